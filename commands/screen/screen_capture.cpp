#include "commands/screen/screen_capture.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/unique_handle.h"
#include "ui/jpeg_picture.h"
#include "values/ascii.h"

namespace dorovev::screen {
namespace {

// The quality of JPEG captures: the encoder's own default.
constexpr int kJpegQuality = 75;

// How long a capture waits for another program to let go of the clipboard.
constexpr DWORD kClipboardPatience = 500;

// A capture held in a bitmap compatible with the screen.
struct ScreenBitmap {
  win32::UniqueBitmap bitmap;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int depth = 0;  // the screen's bits per pixel
};

std::optional<ScreenBitmap> grab(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const win32::UniqueScreenDc screen(::GetDC(nullptr));
  if (!screen) return std::nullopt;
  const win32::UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
  ScreenBitmap grabbed;
  grabbed.bitmap.reset(::CreateCompatibleBitmap(screen.get(), width, height));
  if (!memory || !grabbed.bitmap) return std::nullopt;
  bool copied = false;
  {
    // The bitmap leaves the memory DC at once: it cannot be read while a DC holds it.
    const win32::UniqueSelection selected = win32::select_object(memory.get(), grabbed.bitmap.get());
    copied = ::BitBlt(memory.get(), 0, 0, width, height, screen.get(), left, top, SRCCOPY | CAPTUREBLT) != FALSE;
  }
  if (!copied) return std::nullopt;
  grabbed.width = width;
  grabbed.height = height;
  grabbed.depth = ::GetDeviceCaps(screen.get(), BITSPIXEL) * ::GetDeviceCaps(screen.get(), PLANES);
  return grabbed;
}

// A BITMAPINFO with room for the largest colour table.
struct DibHeader {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

// The rows of the capture as a device-independent bitmap of `bits` per pixel: bottom-up
// when `bottom_up`, each row padded to four bytes. The colour table, for depths of 8 bits
// and less, lands in `info`.
std::optional<std::string> dib_rows(const ScreenBitmap& grabbed, int bits, bool bottom_up, DibHeader& info) {
  std::memset(&info, 0, sizeof info);
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = grabbed.width;
  info.header.biHeight = bottom_up ? grabbed.height : -grabbed.height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  info.header.biCompression = BI_RGB;
  const std::size_t stride = (static_cast<std::size_t>(grabbed.width) * bits + 31) / 32 * 4;
  std::string rows(stride * static_cast<std::size_t>(grabbed.height), '\0');
  const win32::UniqueScreenDc screen(::GetDC(nullptr));
  if (!screen) return std::nullopt;
  const int lines = ::GetDIBits(screen.get(), grabbed.bitmap.get(), 0, static_cast<UINT>(grabbed.height), rows.data(),
                                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  if (lines != grabbed.height) return std::nullopt;
  return rows;
}

std::optional<Image> to_image(const ScreenBitmap& grabbed) {
  DibHeader info;
  std::optional<std::string> rows = dib_rows(grabbed, 32, false, info);
  if (!rows) return std::nullopt;
  Image image;
  image.width = grabbed.width;
  image.height = grabbed.height;
  image.pixels.resize(static_cast<std::size_t>(grabbed.width) * static_cast<std::size_t>(grabbed.height));
  std::memcpy(image.pixels.data(), rows->data(), image.pixels.size() * sizeof(std::uint32_t));
  // The fourth byte of a screen pixel means nothing.
  for (std::uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFFu;
  return image;
}

// A bitmap file at the screen's depth (the colour table included for the palette depths).
std::optional<std::string> bitmap_file(const ScreenBitmap& grabbed) {
  int bits = grabbed.depth;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) bits = 24;
  DibHeader info;
  const std::optional<std::string> rows = dib_rows(grabbed, bits, true, info);
  if (!rows) return std::nullopt;
  const std::size_t colours = bits <= 8 ? (std::size_t{1} << bits) : 0;
  const std::size_t offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
  info.header.biSizeImage = static_cast<DWORD>(rows->size());
  info.header.biClrUsed = 0;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(offset + rows->size());
  file.bfOffBits = static_cast<DWORD>(offset);
  std::string bytes;
  bytes.reserve(offset + rows->size());
  bytes.append(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info.header), sizeof info.header);
  bytes.append(reinterpret_cast<const char*>(info.colours), colours * sizeof(RGBQUAD));
  bytes += *rows;
  return bytes;
}

std::optional<std::string> jpeg_file(const ScreenBitmap& grabbed) {
  DibHeader info;
  const std::optional<std::string> rows = dib_rows(grabbed, 32, false, info);
  if (!rows) return std::nullopt;
  return ui::encode_jpeg({rows->data(), grabbed.width, grabbed.height, grabbed.width * 4}, kJpegQuality);
}

// The clipboard takes the bitmap over when it accepts it; otherwise it stays ours.
void put_on_clipboard(win32::UniqueBitmap bitmap) {
  const win32::OpenClipboard clipboard(kClipboardPatience);
  if (!clipboard || !::EmptyClipboard()) return;
  if (::SetClipboardData(CF_BITMAP, bitmap.get())) bitmap.release();
}

}  // namespace

std::optional<Image> copy_screen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  const std::optional<ScreenBitmap> grabbed = grab(left, top, width, height);
  if (!grabbed) return std::nullopt;
  return to_image(*grabbed);
}

std::optional<Image> copy_desktop_window() {
  RECT desktop{};
  if (!::GetWindowRect(::GetDesktopWindow(), &desktop)) return std::nullopt;
  return copy_screen(desktop.left, desktop.top, desktop.right - desktop.left, desktop.bottom - desktop.top);
}

std::optional<Image> copy_display() {
  const win32::UniqueScreenDc screen(::GetDC(nullptr));
  if (!screen) return std::nullopt;
  return copy_screen(0, 0, ::GetDeviceCaps(screen.get(), HORZRES), ::GetDeviceCaps(screen.get(), VERTRES));
}

CaptureFileType capture_file_type(std::u16string_view file_name) {
  const std::u16string upper = to_upper_ascii(file_name);
  if (upper.find(u".BMP") != std::u16string::npos) return CaptureFileType::kBitmap;
  if (upper.find(u".JPG") != std::u16string::npos) return CaptureFileType::kJpeg;
  return CaptureFileType::kNone;
}

CaptureResult capture_screen(Platform& platform, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, std::u16string_view file_name, Image* pixels) {
  if (top >= bottom || left >= right) return CaptureResult::kEmptyRectangle;
  const std::int64_t width = std::int64_t{right} - left;
  const std::int64_t height = std::int64_t{bottom} - top;
  if (width > INT32_MAX || height > INT32_MAX) return CaptureResult::kEmptyRectangle;
  std::optional<ScreenBitmap> grabbed =
      grab(left, top, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  if (!grabbed) return CaptureResult::kEmptyRectangle;

  if (pixels) {
    if (std::optional<Image> image = to_image(*grabbed)) *pixels = std::move(*image);
  }
  const CaptureFileType type = file_name.empty() ? CaptureFileType::kNone : capture_file_type(file_name);
  std::optional<std::string> file_bytes;
  if (type == CaptureFileType::kBitmap) file_bytes = bitmap_file(*grabbed);
  if (type == CaptureFileType::kJpeg) file_bytes = jpeg_file(*grabbed);

  put_on_clipboard(std::move(grabbed->bitmap));

  if (file_name.empty()) return CaptureResult::kNoFileName;
  if (type == CaptureFileType::kNone) return CaptureResult::kUnknownFileType;
  if (!file_bytes || !platform.write_file(file_name, *file_bytes)) return CaptureResult::kSaveFailed;
  return CaptureResult::kSaved;
}

}  // namespace dorovev::screen
