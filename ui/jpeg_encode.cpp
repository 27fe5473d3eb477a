// 32-bit pixels into JPEG bytes, through libjpeg-turbo. The library's fatal errors longjmp
// back into the one function that drives it, as for decoding; see jpeg_decode.cpp. Kept apart
// from decoding so that a program that only reads pictures links no encoder.
#include "ui/jpeg_picture.h"

#include <cstddef>
#include <cstdlib>

#include "ui/jpeg_error_handler.h"

namespace dorovev::ui {
namespace {

using jpeg::ErrorHandler;
using jpeg::install_handler;

// The library's whole encode into a buffer it allocates with malloc, which the caller frees.
// As above, the library longjmps into this frame.
bool encode_with_library(const BgraPixels& pixels, int quality, unsigned char** out, unsigned long* out_size) {
  jpeg_compress_struct info{};
  ErrorHandler handler;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  install_handler(handler);
  info.err = &handler.manager;
  if (setjmp(handler.escape)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(pixels.width);
  info.image_height = static_cast<JDIMENSION>(pixels.height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);  // which brings it into 1 to 100
  jpeg_start_compress(&info, TRUE);
  const auto* top = static_cast<const JSAMPLE*>(pixels.data);
  while (info.next_scanline < info.image_height) {
    // The library only reads the rows it is given, for all that its type says otherwise.
    JSAMPROW row = const_cast<JSAMPLE*>(top + static_cast<std::ptrdiff_t>(info.next_scanline) * pixels.stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  *out = buffer;
  *out_size = size;
  return true;
}

}  // namespace

std::optional<std::string> encode_jpeg(const BgraPixels& pixels, int quality) {
  if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return std::nullopt;
  if (std::abs(static_cast<long long>(pixels.stride)) < static_cast<long long>(pixels.width) * 4) return std::nullopt;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (!encode_with_library(pixels, quality, &buffer, &size)) return std::nullopt;
  std::string encoded(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return encoded;
}

}  // namespace dorovev::ui
