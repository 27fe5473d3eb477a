// Windows bitmap files into Images.
//
// Every offset is checked against the buffer before it is read: the headers as they are
// parsed, uncompressed pixel data once for the whole picture (the rows must all be
// there), run-length data byte by byte as it is decoded. The picture's size is checked
// against the limit before its pixels are allocated. A run-length picture may end early
// or skip pixels with its delta codes; pixels it never writes keep palette entry 0, and
// runs past the right edge are cut off there. Palette entries that the header promises
// but the file does not hold read as black, as do indexes past the palette.
#include "commands/screen/image/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

namespace dorovev::screen {
namespace {

constexpr std::uint32_t bi_rgb = 0;
constexpr std::uint32_t bi_rle8 = 1;
constexpr std::uint32_t bi_rle4 = 2;
constexpr std::uint32_t bi_bitfields = 3;
constexpr std::uint32_t bi_jpeg = 4;
constexpr std::uint32_t bi_png = 5;
constexpr std::size_t file_header_size = 14;

const char* const not_valid = "Bitmap image is not valid";
const char* const truncated = "Bitmap image is truncated";
const char* const too_large = "Bitmap image is too large";
const char* const not_supported = "Bitmap image uses a format that is not supported";

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint8_t u8(std::size_t offset) const { return static_cast<std::uint8_t>(bytes_[offset]); }
  std::uint32_t u16(std::size_t offset) const { return u8(offset) | std::uint32_t{u8(offset + 1)} << 8; }
  std::uint32_t u32(std::size_t offset) const { return u16(offset) | u16(offset + 2) << 16; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

// One colour channel of a BI_BITFIELDS pixel, widened or narrowed to 8 bits.
class Channel {
 public:
  Channel() = default;
  explicit Channel(std::uint32_t mask)
      : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), bits_(std::popcount(mask)) {}
  bool contiguous() const { return mask_ == 0 || ((mask_ >> shift_) & ((mask_ >> shift_) + 1)) == 0; }
  std::uint32_t read(std::uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return value >> (bits_ - 8);
    // Repeat the bits downwards, so that the largest value becomes 255.
    std::uint32_t out = value << (8 - bits_);
    for (int filled = bits_; filled < 8; filled += bits_) out |= out >> bits_;
    return out & 0xFF;
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
};

struct Header {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool top_down = false;
  std::uint32_t bits = 0;
  std::uint32_t compression = bi_rgb;
  std::uint32_t colours_used = 0;
  std::size_t palette_start = 0;
  std::size_t palette_entry_size = 4;
  std::array<Channel, 3> channels;  // red, green, blue
};

BmpResult failure(const char* error) { return BmpResult{std::nullopt, error}; }

const char* read_masks(const ByteReader& in, std::size_t header_size, Header& header) {
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (header.bits == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  if (header.compression == bi_bitfields) {
    // A plain info header is followed by the three masks; the longer headers hold them.
    const std::size_t at = file_header_size + 40;
    if (!in.has(at, 12)) return truncated;
    for (int i = 0; i < 3; ++i) masks[i] = in.u32(at + 4 * static_cast<std::size_t>(i));
    if (header_size == 40) header.palette_start += 12;
  }
  for (int i = 0; i < 3; ++i) {
    if (header.bits == 16 && masks[i] > 0xFFFF) return not_valid;
    header.channels[static_cast<std::size_t>(i)] = Channel(masks[i]);
    if (!header.channels[static_cast<std::size_t>(i)].contiguous()) return not_valid;
  }
  return nullptr;
}

const char* read_header(const ByteReader& in, Header& header) {
  if (!in.has(0, file_header_size + 4) || in.u8(0) != 'B' || in.u8(1) != 'M') return not_valid;
  const std::uint32_t header_size = in.u32(file_header_size);
  const bool core = header_size == 12;
  if (!core && header_size != 40 && header_size != 52 && header_size != 56 && header_size != 108 &&
      header_size != 124) {
    return header_size == 64 || header_size == 16 ? not_supported : not_valid;
  }
  if (!in.has(file_header_size, header_size)) return truncated;
  const std::size_t h = file_header_size;
  header.palette_start = h + header_size;
  if (core) {
    header.width = in.u16(h + 4);
    header.height = in.u16(h + 6);
    header.bits = in.u16(h + 10);
    header.palette_entry_size = 3;
    if (header.bits != 1 && header.bits != 4 && header.bits != 8 && header.bits != 24) return not_valid;
    return nullptr;
  }
  header.width = static_cast<std::int32_t>(in.u32(h + 4));
  const std::int64_t height = static_cast<std::int32_t>(in.u32(h + 8));
  header.top_down = height < 0;
  header.height = height < 0 ? -height : height;
  header.bits = in.u16(h + 14);
  header.compression = in.u32(h + 16);
  header.colours_used = in.u32(h + 32);
  if (header.width < 0) return not_valid;
  if (header.compression == bi_jpeg || header.compression == bi_png) return not_supported;
  switch (header.compression) {
    case bi_rgb:
      if (header.bits != 1 && header.bits != 4 && header.bits != 8 && header.bits != 16 && header.bits != 24 &&
          header.bits != 32) {
        return header.bits == 0 ? not_supported : not_valid;
      }
      break;
    case bi_rle8:
      if (header.bits != 8 || header.top_down) return not_valid;
      break;
    case bi_rle4:
      if (header.bits != 4 || header.top_down) return not_valid;
      break;
    case bi_bitfields:
      if (header.bits != 16 && header.bits != 32) return not_valid;
      break;
    default:
      return not_supported;
  }
  if (header.bits == 16 || header.bits == 32) return read_masks(in, header_size, header);
  return nullptr;
}

// The whole colour table, as many entries as the depth can index: those the file does not
// hold stay black.
std::vector<std::uint32_t> read_palette(const ByteReader& in, const Header& header, std::size_t data_start) {
  if (header.bits > 8) return {};
  std::vector<std::uint32_t> palette(std::size_t{1} << header.bits, 0);
  std::size_t wanted = palette.size();
  if (header.colours_used != 0 && header.colours_used < wanted) wanted = header.colours_used;
  // The table ends where the pixels begin, when the file says where that is.
  if (data_start > header.palette_start) {
    wanted = std::min(wanted, (data_start - header.palette_start) / header.palette_entry_size);
  }
  for (std::size_t i = 0; i < wanted; ++i) {
    const std::size_t at = header.palette_start + i * header.palette_entry_size;
    if (!in.has(at, 3)) break;
    palette[i] = std::uint32_t{in.u8(at + 2)} << 16 | std::uint32_t{in.u8(at + 1)} << 8 | in.u8(at);
  }
  return palette;
}

std::uint32_t masked_pixel(const Header& header, std::uint32_t value) {
  return header.channels[0].read(value) << 16 | header.channels[1].read(value) << 8 | header.channels[2].read(value);
}

void decode_row(const ByteReader& in, const Header& header, const std::vector<std::uint32_t>& palette, std::size_t at,
                std::uint32_t* out) {
  const std::size_t width = static_cast<std::size_t>(header.width);
  for (std::size_t x = 0; x < width; ++x) {
    switch (header.bits) {
      case 1:
        out[x] = palette[(in.u8(at + x / 8) >> (7 - x % 8)) & 1];
        break;
      case 4:
        out[x] = palette[(in.u8(at + x / 2) >> (x % 2 ? 0 : 4)) & 0xF];
        break;
      case 8:
        out[x] = palette[in.u8(at + x)];
        break;
      case 16:
        out[x] = masked_pixel(header, in.u16(at + 2 * x));
        break;
      case 24:
        out[x] =
            std::uint32_t{in.u8(at + 3 * x + 2)} << 16 | std::uint32_t{in.u8(at + 3 * x + 1)} << 8 | in.u8(at + 3 * x);
        break;
      default:
        out[x] = masked_pixel(header, in.u32(at + 4 * x));
        break;
    }
  }
}

std::uint64_t row_stride(const Header& header) {
  return (static_cast<std::uint64_t>(header.width) * header.bits + 31) / 32 * 4;
}

// The padding after the last row may be missing; the pixels may not.
bool rows_present(const ByteReader& in, const Header& header, std::size_t data_start) {
  const std::uint64_t stride = row_stride(header);
  const std::uint64_t last_row = (static_cast<std::uint64_t>(header.width) * header.bits + 7) / 8;
  const std::uint64_t rows = static_cast<std::uint64_t>(header.height);
  if (rows - 1 > in.size() / stride) return false;
  return in.has(data_start, stride * (rows - 1) + last_row);
}

void decode_uncompressed(const ByteReader& in, const Header& header, const std::vector<std::uint32_t>& palette,
                         std::size_t data_start, Image& image) {
  const std::uint64_t stride = row_stride(header);
  const std::uint64_t rows = static_cast<std::uint64_t>(header.height);
  for (std::uint64_t row = 0; row < rows; ++row) {
    const std::uint64_t y = header.top_down ? row : rows - 1 - row;
    decode_row(in, header, palette, static_cast<std::size_t>(data_start + row * stride),
               image.pixels.data() + y * static_cast<std::uint64_t>(header.width));
  }
}

// Run-length data, bottom row first: pairs of (count, index) runs and escape codes for the
// end of a row, the end of the picture, a jump ahead and a literal run.
void decode_run_length(const ByteReader& in, const Header& header, const std::vector<std::uint32_t>& palette,
                       std::size_t data_start, Image& image) {
  const bool four_bits = header.compression == bi_rle4;
  const std::int64_t width = header.width;
  const std::int64_t height = header.height;
  std::int64_t x = 0;
  std::int64_t row = 0;
  auto put = [&](std::uint32_t index) {
    if (x < width && row < height)
      image.pixels[static_cast<std::size_t>((height - 1 - row) * width + x)] = palette[index];
    ++x;
  };
  std::size_t at = data_start;
  while (in.has(at, 2) && row < height) {
    const std::uint32_t count = in.u8(at);
    const std::uint32_t value = in.u8(at + 1);
    at += 2;
    if (count > 0) {
      for (std::uint32_t i = 0; i < count && x < width; ++i)
        put(four_bits ? (i % 2 ? value & 0xF : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (!in.has(at, 2)) return;
      x += in.u8(at);
      row += in.u8(at + 1);
      at += 2;
    } else {
      const std::size_t bytes = four_bits ? (value + 1) / 2 : value;
      if (!in.has(at, bytes)) return;
      for (std::uint32_t i = 0; i < value && x < width; ++i) {
        put(four_bits ? (in.u8(at + i / 2) >> (i % 2 ? 0 : 4)) & 0xF : in.u8(at + i));
      }
      // Literal runs keep the data aligned to 16 bits.
      at += bytes + bytes % 2;
    }
  }
}

}  // namespace

BmpResult read_bmp(std::string_view bytes, std::int64_t max_pixels) {
  const ByteReader in(bytes);
  Header header;
  if (const char* error = read_header(in, header)) return failure(error);
  // Checked before anything else is sized from the header. An empty dimension counts as
  // one, so that a picture of no columns and a billion rows, which costs a pass per row
  // wherever it goes, is as large as one of a column.
  const std::int64_t columns = std::max<std::int64_t>(header.width, 1);
  const std::int64_t rows = std::max<std::int64_t>(header.height, 1);
  if (header.height > INT32_MAX || columns > max_pixels || rows > max_pixels / columns) {
    return failure(too_large);
  }
  std::size_t data_start = in.u32(10);
  if (data_start == 0)
    data_start = header.palette_start + (header.bits <= 8 ? header.palette_entry_size << header.bits : 0);
  if (data_start < header.palette_start) return failure(not_valid);

  Image image;
  image.width = static_cast<std::int32_t>(header.width);
  image.height = static_cast<std::int32_t>(header.height);
  if (image.width == 0 || image.height == 0) return BmpResult{std::move(image), {}};
  if (!in.has(data_start, 0)) return failure(truncated);
  const std::vector<std::uint32_t> palette = read_palette(in, header, data_start);
  const bool run_length = header.compression == bi_rle8 || header.compression == bi_rle4;
  if (!run_length && !rows_present(in, header, data_start)) return failure(truncated);
  const std::size_t count = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
  image.pixels.assign(count, run_length ? palette[0] : 0);
  if (run_length) {
    decode_run_length(in, header, palette, data_start, image);
  } else {
    decode_uncompressed(in, header, palette, data_start, image);
  }
  return BmpResult{std::move(image), {}};
}

}  // namespace dorovev::screen
