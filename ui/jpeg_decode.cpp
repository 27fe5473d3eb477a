// JPEG pictures into 32-bit DIB sections, through libjpeg-turbo.
//
// libjpeg reports a fatal error by calling the error manager's error_exit, which must not
// return. Ours longjmps back to the setjmp in the one C-style function that drives the library
// for a decode (and the one for an encode). Between that setjmp and any longjmp lie only the
// library's C frames and the plain callbacks below, never a C++ object with a destructor, so the
// jump skips nothing; what those functions own (the library's state, the DIB section, the
// output buffer) they release by hand on both paths, and the C++ callers wrap the results in
// owners once the library is done.
//
// A picture is decoded whole or not at all. When the data of a file ends early, libjpeg fills
// what is missing grey (or, for a progressive file, stops refining) and carries on, only
// warning: that the input ended before its EOI marker (JWRN_JPEG_EOF), or that a scan's data
// ended before its blocks did (JWRN_HIT_MARKER). Either warning makes us refuse the file. A file
// that lacks no more than its last two bytes is refused with the rest: in arithmetic-coded or
// progressive data nothing tells it apart from one cut short, and a picture grey at the bottom
// must never pass for the real one when a script searches the screen for it.
#include "ui/jpeg_picture.h"

#include <climits>
#include <cstddef>
#include <cstdint>

#include "ui/jpeg_error_handler.h"

namespace dorovev::ui {
namespace {

using jpeg::ErrorHandler;
using jpeg::install_handler;

// A bound on the scans of a progressive picture: real ones have about ten, while a crafted file
// of thousands of empty scans would keep the decoder busy over the whole picture for each.
constexpr int kMaxScans = 100;

// The library calls this as it goes; past the bound it ends the decode as an error would.
void limit_scans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) info->err->error_exit(info);
}

// CMYK samples to blue, green, red and 255, in place. Each colour is the light that its ink and
// the black let through. Adobe's files (those with its marker) store the inks inverted, 255
// meaning no ink, which is that light already; others store the inks themselves.
void cmyk_row_to_bgra(JSAMPLE* row, JDIMENSION width, bool inverted) {
  const auto light = [inverted](JSAMPLE sample) -> unsigned { return inverted ? sample : 255u - sample; };
  for (JDIMENSION x = 0; x < width; ++x, row += 4) {
    const unsigned red = light(row[0]), green = light(row[1]), blue = light(row[2]), black = light(row[3]);
    row[0] = static_cast<JSAMPLE>((blue * black + 127) / 255);
    row[1] = static_cast<JSAMPLE>((green * black + 127) / 255);
    row[2] = static_cast<JSAMPLE>((red * black + 127) / 255);
    row[3] = 255;
  }
}

HBITMAP make_dib_section(JDIMENSION width, JDIMENSION height, void** bits) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = static_cast<LONG>(width);
  format.bmiHeader.biHeight = -static_cast<LONG>(height);  // negative: the rows run top-down
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  return ::CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, bits, nullptr, 0);
}

// The library's whole decode, from the header to the last row. No C++ object with a destructor
// may live in this frame: the library longjmps into it. So the bitmap is deleted by hand here
// when the decode fails, and its caller puts a finished one into an owner at once.
HBITMAP decode_with_library(const unsigned char* bytes, unsigned long size) {
  jpeg_decompress_struct info{};
  ErrorHandler handler;
  jpeg_progress_mgr progress{};
  HBITMAP volatile bitmap = nullptr;
  install_handler(handler);
  info.err = &handler.manager;
  if (setjmp(handler.escape)) {
    jpeg_destroy_decompress(&info);
    if (bitmap) ::DeleteObject(bitmap);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  progress.progress_monitor = limit_scans;
  info.progress = &progress;
  jpeg_mem_src(&info, bytes, size);
  jpeg_read_header(&info, TRUE);

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_calc_output_dimensions(&info);
  if (static_cast<long long>(info.output_width) * info.output_height > kMaxJpegPixels) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  void* bits = nullptr;
  bitmap = make_dib_section(info.output_width, info.output_height, &bits);
  if (!bitmap) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }

  jpeg_start_decompress(&info);
  const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
  // From memory the library delivers every row asked for; it never suspends.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = static_cast<JSAMPLE*>(bits) + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) cmyk_row_to_bgra(row, info.output_width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (!handler.data_missing) return bitmap;
  ::DeleteObject(bitmap);
  return nullptr;
}

}  // namespace

win32::UniqueBitmap decode_jpeg(std::string_view bytes) {
  // The library counts its input in unsigned longs, which are 32 bits on Windows.
  if (bytes.empty() || bytes.size() > ULONG_MAX) return {};
  return win32::UniqueBitmap(
      decode_with_library(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size())));
}

}  // namespace dorovev::ui
