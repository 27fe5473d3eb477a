// Copies of the screen: into memory for the checksums and the image search, and the
// capture of ScreenCapture> and WaitScreenImage>, which goes to the clipboard and a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "commands/screen/image/image.h"

namespace dorovev {
class Platform;
}

namespace dorovev::screen {

// The part of the primary screen whose top-left corner is (left, top), copied with the
// layered windows on it. Nothing when the size is not positive or the system cannot make
// the copy.
std::optional<Image> copy_screen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

// The whole primary screen as the desktop window's rectangle gives it, and as the display's
// resolution gives it (the two agree unless the desktop is offset).
std::optional<Image> copy_desktop_window();
std::optional<Image> copy_display();

// What ScreenCapture> reports in SCREENCAP_RESULT.
enum class CaptureResult : std::int32_t {
  kSaved = 0,
  kUnknownFileType = 1,  // the name holds neither .BMP nor .JPG: the clipboard only
  kSaveFailed = 2,
  kNoFileName = 3,
  kEmptyRectangle = 4,   // nothing captured
};

// Captures the rectangle from (left, top) to (right, bottom), right and bottom excluded:
// the clipboard receives a bitmap of its own, and the file, when its name asks for one,
// the picture as a bitmap at the screen's colour depth or as a JPEG. `pixels`, when given,
// receives the captured picture too.
CaptureResult capture_screen(Platform& platform, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, std::u16string_view file_name, Image* pixels = nullptr);

// The file type that a capture's file name asks for: a substring test on the upper-cased
// name, the bitmap winning over the JPEG.
enum class CaptureFileType { kNone, kBitmap, kJpeg };
CaptureFileType capture_file_type(std::u16string_view file_name);

}  // namespace dorovev::screen
