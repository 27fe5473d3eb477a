// JPEG pictures to and from 32-bit DIB sections, through libjpeg-turbo.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/unique_handle.h"

namespace dorovev::ui {

// Decodes JPEG bytes into a 32-bit top-down DIB section: blue, green, red and 255 for each
// pixel. Colour, grey, CMYK and YCCK pictures decode, baseline, progressive or arithmetic
// coded. Empty unless the bytes hold a whole picture the library reads: not a JPEG, damaged
// beyond what the library recovers from, cut off anywhere before its EOI marker, or larger
// than kMaxJpegPixels. Bytes after the EOI marker are ignored. Bad bytes never crash and never
// stop the process.
win32::UniqueBitmap decode_jpeg(std::string_view bytes);

// The largest picture decode_jpeg makes (width times height): above any screen's capture, and a
// bound on what a few bytes that claim a huge picture can make us allocate and fill.
inline constexpr long long kMaxJpegPixels = 64LL * 1024 * 1024;

// 32-bit pixels in memory, row after row from the top: blue, green, red and a byte that is
// ignored. `stride` is the distance in bytes from one row to the next; negative when the rows
// lie bottom-up in memory, `data` still pointing at the top row.
struct BgraPixels {
  const void* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Encodes pixels as a baseline JPEG of `quality` (1 to 100; values outside are brought to the
// nearest). Empty when there is nothing to encode (no pixels, a stride shorter than a row) or
// the picture is larger than a JPEG can hold.
std::optional<std::string> encode_jpeg(const BgraPixels& pixels, int quality);

}  // namespace dorovev::ui
