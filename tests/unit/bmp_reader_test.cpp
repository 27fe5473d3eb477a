// Reading Windows bitmap files: every header kind, depth, compression and row order, and
// the refusals; writing them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/screen/image/bmp_reader.h"
#include "commands/screen/image/bmp_writer.h"
#include "tests/unit/image_search_reference.h"

namespace dorovev::screen {
namespace {

using namespace std::string_literals;

// The tables name only the fields of a file that differ from the defaults below, which g++
// would otherwise report for every case.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF, red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;

// Appends the low 16 bits of v least significant byte first, as every multi-byte field of the file
// is little-endian: 0x1234 gives the bytes 34 then 12.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// Writes the low half before the high half, so 0x12345678 becomes the bytes 78 56 34 12.
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A bitmap file assembled field by field: the file header, the info header of the given
// size (12 is the core header, whose fields are 16-bit and whose palette entries are three
// bytes), the masks after a 40-byte header, the palette, and the pixel data as given.
struct BmpFile {
  // Twelve selects the core layout with 16-bit fields; any other size gets the 40-byte fields,
  // zero-filled up to that size.
  std::uint32_t header_size = 40;
  std::int32_t width = 0;
  // Written as given, so a negative value reaches the file as its two's-complement bits; -2
  // becomes 0xFFFFFFFE, which stands for rows stored top row first.
  std::int32_t height = 0;
  std::uint32_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  // Written after a 40-byte header, inside any longer one, and never with the 12-byte one.
  std::vector<std::uint32_t> masks;    // red, green, blue
  // Each entry is stored blue, green, red, with a fourth zero byte except under the core header.
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  // Raw pixel bytes, bottom row first unless the height is negative; any row padding must already
  // be in the string.
  std::string data;

  // Assembles the 14-byte file header, the header size, the rest of the info header, then masks
  // and palette, then the data.
  std::string bytes() const {
    std::string header;
    if (header_size == 12) {
      put16(header, static_cast<std::uint32_t>(width));
      put16(header, static_cast<std::uint32_t>(height));
      put16(header, 1);
      put16(header, bits);
    } else {
      put32(header, static_cast<std::uint32_t>(width));
      put32(header, static_cast<std::uint32_t>(height));
      put16(header, 1);
      put16(header, bits);
      put32(header, compression);
      // The image-size field gets the data length as given, even when that data is short or
      // unpadded.
      put32(header, static_cast<std::uint32_t>(data.size()));
      // Horizontal and vertical resolution; no case varies them.
      put32(header, 2835);
      put32(header, 2835);
      put32(header, colours_used);
      put32(header, 0);
      // Longer headers carry the three masks right after the 40-byte fields; for the 52-byte
      // header that fills it exactly: 36 + 12 = 48 = 52 - 4.
      if (header_size > 40) {
        for (std::uint32_t m : masks) put32(header, m);
      }
    }
    // The four-byte size field is written separately below, so the rest is padded with zeros to
    // header_size - 4: 8 bytes fill the core header, 36 the 40-byte one, and a 108-byte header
    // gets 56 zero bytes after its 48.
    header.resize(header_size - 4, '\0');
    std::string extra;
    // With the 40-byte header the masks sit between header and palette, where they count toward
    // the data offset.
    if (header_size == 40) {
      for (std::uint32_t m : masks) put32(extra, m);
    }
    for (std::uint32_t c : palette) {
      extra += static_cast<char>(c & 0xFF);
      extra += static_cast<char>((c >> 8) & 0xFF);
      extra += static_cast<char>((c >> 16) & 0xFF);
      if (header_size != 12) extra += '\0';
    }
    // A plain 40-byte header without palette gives 14 + 40 = 54, the offset the writing test
    // expects.
    const std::uint32_t offset = 14 + header_size + static_cast<std::uint32_t>(extra.size());
    std::string out = "BM";
    // The file-size field: everything before the data, plus the data.
    put32(out, offset + static_cast<std::uint32_t>(data.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, header_size);
    return out + header + extra + data;
  }
};

// Indices 0 to 4 are black, red, green, blue and white; the other eleven are mid grey, which no
// expected picture contains.
std::vector<std::uint32_t> sixteen_colours() {
  std::vector<std::uint32_t> palette(16, 0x808080);
  palette[0] = black;
  palette[1] = red;
  palette[2] = green;
  palette[3] = blue;
  palette[4] = white;
  return palette;
}

// A file to read, with the size and pixels the reader must return for it.
struct ReadCase {
  const char* name;
  BmpFile file;
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint32_t> pixels;  // top row first
};

// Each picture is small enough that every pixel is compared, so a wrong bit order, row order,
// padding or channel scale shows as a mismatch.
TEST(ReadBmp, EveryDepthAndOrder) {
  // Traced cases: at 1 bit the bottom byte 0x60 is 0110 read from the top bit, giving black,
  // white, white; at 8 bits index 0xC8 lies past the four-entry palette and is expected as black;
  // at 5-5-5 a blue field of 16 out of 31 scales to 16 * 255 / 31 = 131.6, rounded to 0x84; at
  // 5-6-5 a green field of 1 out of 63 gives 0x04; 10-bit fields of 0x3FF give 0xFF.
  const ReadCase cases[] = {
      {"1 bit", {.width = 3, .height = 2, .bits = 1, .palette = {black, white}, .data = "\x60\0\0\0\xA0\0\0\0"s},
       3, 2, {white, black, white, black, white, white}},
      {"4 bits", {.width = 3, .height = 2, .bits = 4, .palette = sixteen_colours(), .data = "\x31\x20\0\0\x12\x30\0\0"s},
       3, 2, {red, green, blue, blue, red, green}},
      {"8 bits, short palette", {.width = 3, .height = 2, .bits = 8, .colours_used = 4, .palette = {black, red, green, blue},
        .data = "\x03\xC8\x01\0\x01\x02\x03\0"s},
       3, 2, {red, green, blue, blue, black, red}},
      {"16 bits 5-5-5", {.width = 3, .height = 1, .bits = 16, .data = "\x00\x7C\xE0\x03\x10\x00\0\0"s},
       3, 1, {red, green, 0x000084}},
      {"16 bits 5-6-5 fields", {.width = 3, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
        .data = "\x00\xF8\xE0\x07\x20\x00\0\0"s},
       3, 1, {red, green, 0x000400}},
      {"24 bits, padded rows", {.width = 2, .height = 2, .bits = 24, .data = "\x01\x02\x03\x04\x05\x06\0\0\x07\x08\x09\x0A\x0B\x0C\0\0"s},
       2, 2, {0x090807, 0x0C0B0A, 0x030201, 0x060504}},
      {"24 bits, top-down", {.width = 2, .height = -2, .bits = 24, .data = "\x01\x02\x03\x04\x05\x06\0\0\x07\x08\x09\x0A\x0B\x0C\0\0"s},
       2, 2, {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
      {"32 bits, top byte ignored", {.width = 2, .height = 1, .bits = 32, .data = "\x11\x22\x33\x80\x44\x55\x66\xFF"s},
       2, 1, {0x332211, 0x665544}},
      {"32 bits, fields in another order", {.width = 1, .height = 1, .bits = 32, .compression = 3,
        .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}, .data = "\x11\x22\x33\x00"s},
       1, 1, {0x112233}},
      {"32 bits, 10-bit fields", {.width = 1, .height = 1, .bits = 32, .compression = 3,
        .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}, .data = "\xFF\x03\xF0\x3F"s},
       1, 1, {0xFF00FF}},
      {"core header, 8 bits", {.header_size = 12, .width = 2, .height = 1, .bits = 8, .palette = std::vector<std::uint32_t>(256, green),
        .data = "\x00\x01\0\0"s},
       2, 1, {green, green}},
      {"core header, 24 bits", {.header_size = 12, .width = 1, .height = 2, .bits = 24, .data = "\x01\x02\x03\0\x04\x05\x06\0"s},
       1, 2, {0x060504, 0x030201}},
      {"v4 header, fields inside", {.header_size = 108, .width = 1, .height = 1, .bits = 16, .compression = 3,
        .masks = {0xF800, 0x07E0, 0x001F}, .data = "\x1F\x00\0\0"s},
       1, 1, {blue}},
      {"v5 header, top-down", {.header_size = 124, .width = 1, .height = -2, .bits = 24, .data = "\x01\x02\x03\0\x04\x05\x06\0"s},
       1, 2, {0x030201, 0x060504}},
      {"52-byte header", {.header_size = 52, .width = 1, .height = 1, .bits = 32, .compression = 3,
        .masks = {0xFF0000, 0xFF00, 0xFF}, .data = "\x01\x02\x03\x04"s},
       1, 1, {0x030201}},
      {"last row without padding", {.width = 1, .height = 2, .bits = 24, .data = "\x01\x02\x03\0\x04\x05\x06"s},
       1, 2, {0x060504, 0x030201}},
      {"no rows", {.width = 5, .height = 0, .bits = 24}, 5, 0, {}},
  };
  for (const ReadCase& c : cases) {
    const BmpResult result = read_bmp(c.file.bytes());
    // ASSERT ends the test at the first case that fails to read, before its empty image is
    // dereferenced, and shows the reader's error.
    ASSERT_TRUE(result.image) << c.name << ": " << result.error;
    EXPECT_EQ(result.image->width, c.width) << c.name;
    EXPECT_EQ(result.image->height, c.height) << c.name;
    EXPECT_EQ(result.image->pixels, c.pixels) << c.name;
  }
}

// The cases follow the usual run-length codes: a count and an index paint a run, 00 00 ends a row,
// 00 01 ends the picture, 00 02 dx dy moves, and 00 n starts n literal indices.
TEST(ReadBmp, RunLengthEncoding) {
  const std::vector<std::uint32_t> palette = sixteen_colours();
  // Traced: in the overlong case 05 01 paints only the two columns of the bottom row red, then 00
  // 02 01 01 moves from the start of the middle row one right and one up, so 01 02 makes column 1
  // of the top row green; past the top, every later code leaves the single pixel black; in the cut
  // literal run five indices are promised but one is present, and that red is not drawn.
  const ReadCase cases[] = {
      // Bottom row: a run of three, a run of one, end of row. Middle row: a literal run of
      // three (padded to an even length), end of row; its last pixel is never written.
      // Top row: a jump two pixels right, a run of two, end of picture.
      {"8 bits", {.width = 4, .height = 3, .bits = 8, .compression = 1, .palette = palette,
        .data = "\x03\x01\x01\x02\x00\x00" "\x00\x03\x01\x02\x03\x00\x00\x00" "\x00\x02\x02\x00\x02\x03\x00\x01"s},
       4, 3, {black, black, blue, blue, red, green, blue, black, red, red, red, green}},
      // Bottom row: a run of five alternating 1, 2; top row: a literal run of three
      // nibbles in two bytes, then a run of two of colour 4, and no end code at all.
      {"4 bits", {.width = 5, .height = 2, .bits = 4, .compression = 2, .palette = palette,
        .data = "\x05\x12\x00\x00" "\x00\x03\x31\x20\x02\x44"s},
       5, 2, {blue, red, green, white, white, red, green, red, green, red}},
      // Runs longer than the row are cut at its edge; a jump down skips whole rows.
      {"8 bits, overlong run and jump down", {.width = 2, .height = 3, .bits = 8, .compression = 1, .palette = palette,
        .data = "\x05\x01\x00\x00\x00\x02\x01\x01\x01\x02\x00\x01"s},
       2, 3, {black, green, black, black, red, red}},
      {"8 bits, runs past the top", {.width = 1, .height = 1, .bits = 8, .compression = 1, .palette = palette,
        .data = "\x00\x00\x00\x00\x01\x01\x00\x02\xFF\xFF\x01\x02"s},
       1, 1, {black}},
      {"8 bits, literal run cut short", {.width = 3, .height = 1, .bits = 8, .compression = 1, .palette = palette,
        .data = "\x01\x04\x00\x05\x01"s},
       3, 1, {white, black, black}},
  };
  for (const ReadCase& c : cases) {
    const BmpResult result = read_bmp(c.file.bytes());
    ASSERT_TRUE(result.image) << c.name << ": " << result.error;
    EXPECT_EQ(result.image->pixels, c.pixels) << c.name;
  }
}

// Each case must give no image and exactly the expected one of the four messages, so the message
// chosen for each fault is part of the contract.
TEST(ReadBmp, RefusesWithAReason) {
  const std::string not_valid = "Bitmap image is not valid";
  const std::string truncated = "Bitmap image is truncated";
  const std::string too_large = "Bitmap image is too large";
  const std::string not_supported = "Bitmap image uses a format that is not supported";
  // 54 bytes of headers plus two rows of 8 bytes, six of pixels and two of padding: 70 bytes in
  // all.
  const std::string good = BmpFile{.width = 2, .height = 2, .bits = 24, .data = std::string(16, '\x7F')}.bytes();
  std::string bad_offset = good;
  // Byte 10 is the low byte of the data offset, so 0xF0 = 240 points past the end of the 70-byte
  // file.
  bad_offset[10] = '\xF0';
  std::string offset_inside_header = good;
  // An offset of 20 points into the 54 bytes of headers.
  offset_inside_header[10] = 20;
  const struct {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"empty", "", not_valid},
      {"signature only", "BM", not_valid},
      {"other signature", "BA" + good.substr(2), not_valid},
      {"header cut off", good.substr(0, 30), truncated},
      {"unknown header size", good.substr(0, 14) + "\x41\0\0\0"s + good.substr(18), not_valid},
      {"OS/2 2.x header", BmpFile{.header_size = 64, .width = 1, .height = 1, .data = "\0\0\0\0"s}.bytes(), not_supported},
      {"JPEG inside", BmpFile{.width = 1, .height = 1, .compression = 4, .data = "\xFF\xD8"s}.bytes(), not_supported},
      {"PNG inside", BmpFile{.width = 1, .height = 1, .bits = 0, .compression = 5}.bytes(), not_supported},
      {"unknown compression", BmpFile{.width = 1, .height = 1, .compression = 9, .data = "\0\0\0\0"s}.bytes(), not_supported},
      {"7 bits", BmpFile{.width = 1, .height = 1, .bits = 7, .data = "\0\0\0\0"s}.bytes(), not_valid},
      {"core header, 16 bits", BmpFile{.header_size = 12, .width = 1, .height = 1, .bits = 16, .data = "\0\0\0\0"s}.bytes(), not_valid},
      {"RLE8 at 4 bits", BmpFile{.width = 1, .height = 1, .bits = 4, .compression = 1, .palette = sixteen_colours()}.bytes(), not_valid},
      {"RLE top-down", BmpFile{.width = 1, .height = -1, .bits = 8, .compression = 1, .palette = {black}}.bytes(), not_valid},
      {"fields at 24 bits", BmpFile{.width = 1, .height = 1, .compression = 3, .masks = {1, 2, 4}, .data = "\0\0\0\0"s}.bytes(), not_valid},
      {"gap in a mask", BmpFile{.width = 1, .height = 1, .bits = 32, .compression = 3, .masks = {0xF0F000, 0xF00, 0xFF},
                                 .data = "\0\0\0\0"s}.bytes(), not_valid},
      {"16-bit mask too wide", BmpFile{.width = 1, .height = 1, .bits = 16, .compression = 3, .masks = {0x1F0000, 0x7E0, 0x1F},
                                        .data = "\0\0\0\0"s}.bytes(), not_valid},
      {"no pixel data", good.substr(0, 54), truncated},
      {"negative width", BmpFile{.width = -1, .height = 1, .data = "\0\0\0\0"s}.bytes(), not_valid},
      {"a pixel missing", good.substr(0, good.size() - 3), truncated},
      {"data offset past the end", bad_offset, truncated},
      {"data offset inside the header", offset_inside_header, not_valid},
      {"too large", BmpFile{.width = 100000, .height = 100000, .data = "\0\0\0\0"s}.bytes(), too_large},
      {"too large, top-down", BmpFile{.width = 1, .height = INT32_MIN, .data = "\0\0\0\0"s}.bytes(), too_large},
      {"no columns, too many rows", BmpFile{.width = 0, .height = INT32_MIN}.bytes(), too_large},
      {"no columns, a billion rows", BmpFile{.width = 0, .height = 1000000000}.bytes(), too_large},
      {"too large, run-length", BmpFile{.width = 65536, .height = 65536, .bits = 8, .compression = 1, .palette = {black}}.bytes(), too_large},
  };
  // Among the cases: bytes 14 to 17 hold the header size, replaced by 0x41; dropping 3 bytes
  // removes the last row's two padding bytes and one pixel byte; INT32_MIN rows have no positive
  // int32 count; and a zero width with a billion rows is refused as too large, not read as empty.
  for (const auto& c : cases) {
    const BmpResult result = read_bmp(c.bytes);
    EXPECT_FALSE(result.image) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
  }
  // The limit is the caller's to lower.
  EXPECT_TRUE(read_bmp(good, 4).image);
  // The good file has exactly four pixels: a limit of 4 admits it, 3 refuses it, so a picture at
  // the limit is read.
  EXPECT_EQ(read_bmp(good, 3).error, too_large);
}

TEST(WriteBmp, ReadsBackForEveryRowPadding) {
  for (int bits : {24, 32}) {
    // At 24 bits these widths give rows of 3, 6, 9, 12 and 15 bytes, every remainder modulo 4.
    for (std::int32_t width : {1, 2, 3, 4, 5}) {
      const Image image = reference::noise_image(width, 3, static_cast<std::uint32_t>(width));
      const std::string bytes = write_bmp(image, bits);
      // Rows round up to four bytes: width 5 at 24 bits is 15 bytes, (15 + 3) / 4 * 4 = 16.
      const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits / 8) + 3) / 4 * 4;
      // 54 bytes of headers and no palette, then three full rows, the last one padded too.
      EXPECT_EQ(bytes.size(), 54 + 3 * stride);
      const BmpResult result = read_bmp(bytes);
      ASSERT_TRUE(result.image) << result.error;
      EXPECT_EQ(result.image->pixels, image.pixels) << bits << " bits, width " << width;
    }
  }
  // Bottom-up, the bottom row first.
  const Image two_rows{1, 2, {red, blue}};
  // Bottom row first: blue as FF 00 00 in blue-green-red order plus one padding byte, then red as
  // 00 00 FF plus padding.
  EXPECT_EQ(write_bmp(two_rows, 24).substr(54), "\xFF\0\0\0\0\0\xFF\0"s);
  // A depth of 16 is refused by throwing rather than written.
  EXPECT_THROW(write_bmp(two_rows, 16), std::invalid_argument);
}

}  // namespace
}  // namespace dorovev::screen
