// Fuzzes the bitmap reader: any bytes give either a picture whose pixel array fits its size
// and holds no top byte, or one of the reader's error sentences; never a crash or a read
// outside the input. A picture read also survives a round through the writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/screen/image/bmp_reader.h"
#include "commands/screen/image/bmp_writer.h"

using namespace dorovev::screen;

namespace {

// Lower than the runtime's limit, so that a header promising a huge run-length picture
// costs the fuzzer little: every picture read is checked pixel by pixel and written and
// read again. 32768 pixels is still as many as a 1-bit picture of a 4096-byte input holds.
constexpr std::int64_t fuzz_pixel_limit = std::int64_t{1} << 15;

bool known_error(const std::string& error) {
  return error == "Bitmap image is not valid" || error == "Bitmap image is truncated" ||
         error == "Bitmap image is too large" || error == "Bitmap image uses a format that is not supported";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's length, so that AddressSanitizer sees any read past it.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const BmpResult result = read_bmp(bytes, fuzz_pixel_limit);
  if (!result.image) {
    if (!known_error(result.error)) __builtin_trap();
    return 0;
  }
  const Image& image = *result.image;
  if (!result.error.empty() || image.width < 0 || image.height < 0) __builtin_trap();
  if (std::int64_t{image.width} * image.height > fuzz_pixel_limit) __builtin_trap();
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    __builtin_trap();
  }
  for (std::uint32_t pixel : image.pixels) {
    if (pixel > 0xFFFFFF) __builtin_trap();
  }
  const BmpResult again = read_bmp(write_bmp(image, 24), fuzz_pixel_limit);
  if (!again.image || again.image->width != image.width || again.image->height != image.height ||
      again.image->pixels != image.pixels) {
    __builtin_trap();
  }
  return 0;
}
