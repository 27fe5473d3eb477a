// JPEG pictures: the fixtures decode to their colours in every coding, grey and CMYK pictures
// decode, whatever is not a whole picture is refused without a crash, and encoded pixels come
// back as they went in.
//
// The fixtures in tests/win/fixtures come from make_jpeg_fixtures there (Debian's cjpeg). CMYK
// pictures are written here through libjpeg itself, which cjpeg cannot do.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "ui/jpeg_picture.h"
#include "win_test_support.h"

namespace dorovev::ui {
namespace {

std::wstring fixture_folder;

std::string fixture(const std::string& name) {
  return wintest::read_file(fixture_folder + L"\\" + std::wstring(name.begin(), name.end()));
}

struct Colour {
  int red, green, blue;
};

// Lossy coding moves a flat block's middle by a step or two; a wrong colour is far off.
constexpr int kTolerance = 8;

// The pixels of a DIB section that decode_jpeg made, checked to be 32-bit. That its rows run
// top-down the colours show: GetObject does not say (Wine gives the height positive).
struct Picture {
  int width = 0;
  int height = 0;
  int stride = 0;
  const std::uint8_t* bits = nullptr;

  Colour at(int x, int y) const {
    const std::uint8_t* pixel = bits + y * stride + x * 4;
    return {pixel[2], pixel[1], pixel[0]};
  }
  int fourth_byte(int x, int y) const { return bits[y * stride + x * 4 + 3]; }
};

std::optional<Picture> picture_of(HBITMAP bitmap) {
  DIBSECTION section{};
  if (::GetObjectW(bitmap, sizeof section, &section) != sizeof section) return std::nullopt;
  if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits) return std::nullopt;
  return Picture{section.dsBm.bmWidth, section.dsBm.bmHeight, section.dsBm.bmWidthBytes,
                 static_cast<const std::uint8_t*>(section.dsBm.bmBits)};
}

// One decode: the bitmap, and its pixels when it is one decode_jpeg should make. The pixels
// live as long as this does.
struct Decoded {
  explicit Decoded(std::string_view bytes) : bitmap(decode_jpeg(bytes)) {
    if (bitmap) picture = picture_of(bitmap.get());
  }
  win32::UniqueBitmap bitmap;
  std::optional<Picture> picture;
};

::testing::AssertionResult colour_near(const Picture& picture, int x, int y, Colour expected) {
  const Colour actual = picture.at(x, y);
  if (std::abs(actual.red - expected.red) <= kTolerance && std::abs(actual.green - expected.green) <= kTolerance &&
      std::abs(actual.blue - expected.blue) <= kTolerance && picture.fourth_byte(x, y) == 255) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.red << "," << actual.green
                                       << "," << actual.blue << " (fourth byte " << picture.fourth_byte(x, y)
                                       << "), expected " << expected.red << "," << expected.green << ","
                                       << expected.blue;
}

// The colour fixtures and the encode tests share one picture: 48 x 32 in blocks of 16 x 16.
struct Block {
  int x, y;
  Colour colour;
};
const Block kBlocks[] = {
    {8, 8, {255, 0, 0}},       {24, 8, {0, 255, 0}}, {40, 8, {0, 0, 255}},
    {8, 24, {255, 255, 255}}, {24, 24, {0, 0, 0}}, {40, 24, {255, 255, 0}},
};

void expect_blocks(const Picture& picture) {
  ASSERT_EQ(picture.width, 48);
  ASSERT_EQ(picture.height, 32);
  for (const Block& block : kBlocks) EXPECT_TRUE(colour_near(picture, block.x, block.y, block.colour));
  // The corners, in the part of a block the upsampling touches least.
  EXPECT_TRUE(colour_near(picture, 0, 0, {255, 0, 0}));
  EXPECT_TRUE(colour_near(picture, 47, 31, {255, 255, 0}));
}

const char* const kColourFixtures[] = {"colour.jpg", "colour_progressive.jpg", "colour_arithmetic.jpg",
                                       "colour_restart.jpg", "colour_rgb.jpg"};

TEST(JpegDecode, ColourFixturesInEveryCodingGiveTheirBlocks) {
  for (const char* name : kColourFixtures) {
    SCOPED_TRACE(name);
    const std::string bytes = fixture(name);
    ASSERT_FALSE(bytes.empty());
    const Decoded decoded(bytes);
    ASSERT_TRUE(decoded.picture);
    expect_blocks(*decoded.picture);
  }
}

TEST(JpegDecode, GreyPictureOfOddSizeGivesGreyPixelsToItsLastRowAndColumn) {
  const Decoded decoded(fixture("grey.jpg"));
  ASSERT_TRUE(decoded.picture);
  const Picture& picture = *decoded.picture;
  EXPECT_EQ(picture.width, 33);
  EXPECT_EQ(picture.height, 17);
  EXPECT_TRUE(colour_near(picture, 4, 4, {40, 40, 40}));
  EXPECT_TRUE(colour_near(picture, 0, 16, {40, 40, 40}));
  EXPECT_TRUE(colour_near(picture, 24, 8, {200, 200, 200}));
  EXPECT_TRUE(colour_near(picture, 32, 16, {200, 200, 200}));
}

// Inks from 0 (none) to 255 (full).
struct Ink {
  int cyan, magenta, yellow, black;
};

// A CMYK picture of blocks of 16 x 16, one per ink, written through libjpeg in `space` (CMYK
// or YCCK). With Adobe's marker the samples are stored inverted, as Adobe's programs store
// them; without it as they are. The library's own error handler ends the program on an error,
// which fixed, valid input does not meet.
std::string cmyk_jpeg(const std::vector<Ink>& inks, J_COLOR_SPACE space, bool adobe_marker) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(16 * inks.size());
  info.image_height = 16;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, space);
  info.write_Adobe_marker = adobe_marker;
  jpeg_set_quality(&info, 95, TRUE);

  std::vector<JSAMPLE> row;
  for (const Ink& ink : inks) {
    for (int x = 0; x < 16; ++x) {
      for (int sample : {ink.cyan, ink.magenta, ink.yellow, ink.black}) {
        row.push_back(static_cast<JSAMPLE>(adobe_marker ? 255 - sample : sample));
      }
    }
  }
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < 16; ++y) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

TEST(JpegDecode, CmykAndYcckPicturesGiveTheColoursOfTheirInks) {
  const std::vector<Ink> inks = {{255, 0, 0, 0}, {0, 255, 255, 0}, {0, 0, 0, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}};
  const std::vector<Colour> colours = {{0, 255, 255}, {255, 0, 0}, {127, 127, 127}, {255, 255, 255}, {0, 0, 0}};
  const struct {
    const char* name;
    J_COLOR_SPACE space;
    bool adobe_marker;
  } cases[] = {
      {"CMYK with Adobe's marker", JCS_CMYK, true},
      {"YCCK (always with Adobe's marker)", JCS_YCCK, true},
      {"CMYK without a marker", JCS_CMYK, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded(cmyk_jpeg(inks, c.space, c.adobe_marker));
    ASSERT_TRUE(decoded.picture);
    const Picture& picture = *decoded.picture;
    ASSERT_EQ(picture.width, 16 * static_cast<int>(inks.size()));
    ASSERT_EQ(picture.height, 16);
    for (std::size_t i = 0; i < inks.size(); ++i) {
      EXPECT_TRUE(colour_near(picture, 16 * static_cast<int>(i) + 8, 8, colours[i])) << "ink " << i;
    }
  }
}

// The offset of the first marker `code` (the byte after 0xFF) in a fixture's headers.
std::size_t marker_offset(const std::string& bytes, unsigned char code) {
  for (std::size_t i = 2; i + 1 < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == code) return i;
  }
  return std::string::npos;
}

// The colour fixture with its frame header claiming another size; its data stays as it was.
std::string claiming_size(int width, int height) {
  std::string bytes = fixture("colour.jpg");
  const std::size_t frame = marker_offset(bytes, 0xC0);
  if (frame == std::string::npos) return {};
  // FF C0, length (2), precision (1), then height and width, big-endian.
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height & 0xFF);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width & 0xFF);
  return bytes;
}

TEST(JpegDecode, WhatIsNoWholePictureIsRefused) {
  const std::string colour = fixture("colour.jpg");
  ASSERT_FALSE(colour.empty());
  const std::size_t scan = marker_offset(colour, 0xDA);
  ASSERT_NE(scan, std::string::npos);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"text", "This is no picture at all, only text."},
      {"a PNG signature", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"the start marker alone", "\xFF\xD8"},
      {"the start marker and garbage", "\xFF\xD8" + std::string(300, '\x5A')},
      {"the start marker and the end marker", "\xFF\xD8\xFF\xD9"},
      {"the headers without a scan", colour.substr(0, scan) + "\xFF\xD9"},
      {"a scan header and no data, then the end", colour.substr(0, scan + 14) + "\xFF\xD9"},
      // 60000 x 60000 is far above the bound, and the data does not fill it either way.
      {"a frame claiming 60000 x 60000", claiming_size(60000, 60000)},
      {"a frame claiming 0 x 32", claiming_size(0, 32)},
      // More pixels than the data holds: the blocks past the data are missing.
      {"a frame claiming 480 x 320", claiming_size(480, 320)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_jpeg(c.bytes));
  }
}

TEST(JpegDecode, EveryFixtureCutAnywhereBeforeItsEndIsRefused) {
  std::vector<std::string> names(std::begin(kColourFixtures), std::end(kColourFixtures));
  names.push_back("grey.jpg");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string bytes = fixture(name);
    ASSERT_GT(bytes.size(), 2u);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      EXPECT_FALSE(decode_jpeg(std::string_view(bytes).substr(0, length))) << "cut to " << length << " bytes";
    }
  }
}

TEST(JpegDecode, BytesAfterTheEndMarkerAreIgnored) {
  for (const std::string& tail : {std::string(64, '\0'), std::string("trailing text"), fixture("grey.jpg")}) {
    const Decoded decoded(fixture("colour.jpg") + tail);
    ASSERT_TRUE(decoded.picture);
    expect_blocks(*decoded.picture);
  }
}

// The progressive fixture with its last scan (a refinement of the luma's high frequencies)
// given `copies` more times. The library only warns about the repeats, and decodes them all.
std::string progressive_with_last_scan_repeated(int copies) {
  const std::string bytes = fixture("colour_progressive.jpg");
  const std::size_t last_scan = bytes.rfind("\xFF\xDA");
  const std::size_t end = bytes.rfind("\xFF\xD9");
  if (last_scan == std::string::npos || end == std::string::npos || end < last_scan) return {};
  std::string repeated = bytes.substr(0, end);
  for (int i = 0; i < copies; ++i) repeated += bytes.substr(last_scan, end - last_scan);
  return repeated + "\xFF\xD9";
}

TEST(JpegDecode, AFewScansMoreDecodeButAThousandAreRefused) {
  EXPECT_TRUE(decode_jpeg(progressive_with_last_scan_repeated(10)));
  EXPECT_FALSE(decode_jpeg(progressive_with_last_scan_repeated(1000)));
}

// Whatever a damaged byte does, the decoder returns: either nothing or a picture that is a
// 32-bit top-down DIB section within the bound.
TEST(JpegDecode, DamagedBytesAnywhereGiveAPictureOrNothing) {
  for (const char* name : {"colour.jpg", "colour_progressive.jpg", "colour_arithmetic.jpg"}) {
    SCOPED_TRACE(name);
    const std::string original = fixture(name);
    ASSERT_FALSE(original.empty());
    for (std::size_t at = 0; at < original.size(); ++at) {
      for (const int replacement : {0x00, 0xFF, static_cast<unsigned char>(original[at]) ^ 0x21}) {
        std::string bytes = original;
        bytes[at] = static_cast<char>(replacement);
        const Decoded decoded(bytes);
        if (!decoded.bitmap) continue;
        ASSERT_TRUE(decoded.picture) << "byte " << at << " set to " << replacement;
        EXPECT_LE(static_cast<long long>(decoded.picture->width) * decoded.picture->height, kMaxJpegPixels);
      }
    }
  }
}

// The 48 x 32 blocks as 32-bit pixels, top row first.
std::vector<std::uint8_t> block_pixels() {
  std::vector<std::uint8_t> pixels(48 * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      const Colour colour = kBlocks[(y / 16) * 3 + x / 16].colour;
      std::uint8_t* pixel = &pixels[(y * 48 + x) * 4];
      pixel[0] = static_cast<std::uint8_t>(colour.blue);
      pixel[1] = static_cast<std::uint8_t>(colour.green);
      pixel[2] = static_cast<std::uint8_t>(colour.red);
      pixel[3] = 0;  // ignored, as in a screen capture
    }
  }
  return pixels;
}

void expect_decodes_to_blocks(const std::optional<std::string>& encoded) {
  ASSERT_TRUE(encoded);
  const Decoded decoded(*encoded);
  ASSERT_TRUE(decoded.picture);
  expect_blocks(*decoded.picture);
}

TEST(JpegEncode, PixelsTopDownOrBottomUpComeBackAsTheyWentIn) {
  const std::vector<std::uint8_t> top_down = block_pixels();
  expect_decodes_to_blocks(encode_jpeg({top_down.data(), 48, 32, 48 * 4}, 90));

  // The same rows in the opposite order in memory, as a bottom-up DIB holds them; the pointer
  // is at the top row, now the last in memory.
  std::vector<std::uint8_t> bottom_up(top_down.size());
  for (int y = 0; y < 32; ++y) {
    std::copy_n(&top_down[y * 48 * 4], 48 * 4, &bottom_up[(31 - y) * 48 * 4]);
  }
  expect_decodes_to_blocks(encode_jpeg({&bottom_up[31 * 48 * 4], 48, 32, -48 * 4}, 90));

  // Rows padded beyond their pixels.
  std::vector<std::uint8_t> padded(32 * 200, 0xEE);
  for (int y = 0; y < 32; ++y) std::copy_n(&top_down[y * 48 * 4], 48 * 4, &padded[y * 200]);
  expect_decodes_to_blocks(encode_jpeg({padded.data(), 48, 32, 200}, 90));
}

TEST(JpegEncode, QualityIsBroughtIntoItsRangeAndDecidesTheSize) {
  const std::vector<std::uint8_t> pixels = block_pixels();
  const BgraPixels picture{pixels.data(), 48, 32, 48 * 4};
  const std::optional<std::string> lowest = encode_jpeg(picture, 1);
  const std::optional<std::string> highest = encode_jpeg(picture, 100);
  ASSERT_TRUE(lowest);
  ASSERT_TRUE(highest);
  EXPECT_LT(lowest->size(), highest->size());
  EXPECT_EQ(encode_jpeg(picture, -5), lowest);
  EXPECT_EQ(encode_jpeg(picture, 1000), highest);
  EXPECT_TRUE(decode_jpeg(*lowest));
}

TEST(JpegEncode, NothingToEncodeOrTooLargeGivesNothing) {
  const std::vector<std::uint8_t> pixels(70000 * 4, 0x80);
  const struct {
    const char* name;
    BgraPixels pixels;
  } cases[] = {
      {"no data", {nullptr, 4, 4, 16}},
      {"no width", {pixels.data(), 0, 4, 16}},
      {"no height", {pixels.data(), 4, 0, 16}},
      {"a negative width", {pixels.data(), -4, 4, 16}},
      {"a stride shorter than a row", {pixels.data(), 4, 4, 15}},
      {"a negative stride shorter than a row", {pixels.data() + 48, 4, 4, -15}},
      // Wider than a JPEG can be: the library itself refuses it.
      {"70000 pixels wide", {pixels.data(), 70000, 1, 70000 * 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(encode_jpeg(c.pixels, 75));
  }
}

}  // namespace
}  // namespace dorovev::ui

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: jpeg_picture_test <fixture folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  dorovev::ui::fixture_folder = dorovev::wintest::windows_path(std::wstring(folder.begin(), folder.end()));
  return RUN_ALL_TESTS();
}
