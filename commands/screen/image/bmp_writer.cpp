// Windows bitmap files from Images: the plainest form every reader accepts.
#include "commands/screen/image/bmp_writer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace dorovev::screen {
namespace {

// Appends the low 16 bits, low byte first, as the file format stores every number.
void put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

std::string write_bmp(const Image& image, int bits_per_pixel) {
  if (bits_per_pixel != 24 && bits_per_pixel != 32) throw std::invalid_argument("write_bmp: 24 or 32 bits per pixel");
  if (image.width < 0 || image.height < 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    throw std::invalid_argument("write_bmp: the pixel count does not match the size");
  }
  const std::size_t bytes_per_pixel = static_cast<std::size_t>(bits_per_pixel) / 8;
  // Each row is padded to a multiple of 4 bytes: a 24-bit row of 5 pixels holds 15 bytes and takes
  // 16.
  const std::size_t stride = (static_cast<std::size_t>(image.width) * bytes_per_pixel + 3) / 4 * 4;
  const std::size_t data_size = stride * static_cast<std::size_t>(image.height);
  // These are the file header and the info header; the pixels follow them directly, with no
  // palette.
  constexpr std::uint32_t headers = 14 + 40;

  std::string out;
  out.reserve(headers + data_size);
  out += "BM";
  put32(out, static_cast<std::uint32_t>(headers + data_size));
  // The two reserved 16-bit fields are written as one zero.
  put32(out, 0);
  put32(out, headers);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(image.width));
  put32(out, static_cast<std::uint32_t>(image.height));
  // One plane, then the depth.
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(bits_per_pixel));
  put32(out, 0);  // BI_RGB
  put32(out, static_cast<std::uint32_t>(data_size));
  put32(out, 2835);  // 72 dots per inch
  put32(out, 2835);
  // No palette entries are used and none are important.
  put32(out, 0);
  put32(out, 0);
  // Rows go bottom first, which the positive height stored above signals.
  for (std::int32_t y = image.height - 1; y >= 0; --y) {
    const std::size_t row_start = out.size();
    const std::uint32_t* row =
        image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    for (std::int32_t x = 0; x < image.width; ++x) {
      // The bytes go blue, green, red: the pixel holds red in bits 16 to 23 and blue in its low
      // byte.
      out.push_back(static_cast<char>(row[x] & 0xFF));
      out.push_back(static_cast<char>((row[x] >> 8) & 0xFF));
      out.push_back(static_cast<char>((row[x] >> 16) & 0xFF));
      if (bytes_per_pixel == 4) out.push_back('\0');
    }
    // Pads with zeros up to the stride.
    out.append(stride - (out.size() - row_start), '\0');
  }
  return out;
}

}  // namespace dorovev::screen
