// Loading dialog pictures. Every picture ends as a bitmap of its own size: icons and
// metafiles are drawn once onto the button face colour, so the controls only ever show
// bitmaps. Parsing is left to the system's loaders, and JPEG to our own decoder; the bytes
// of an embedded block go through a temporary file so that the same loader reads them.
#include "ui/dialog_pictures.h"

#include <objbase.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>

#include "engine/line_analysis.h"
#include "platform/win32/file_writes.h"
#include "platform/win32/unique_com.h"
#include "ui/jpeg_picture.h"

namespace dorovev::ui {
namespace {

std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

bool is_file(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string read_all(const std::wstring& path) {
  win32::UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > (256 << 20)) return {};
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
  bytes.resize(read);
  return bytes;
}

// A bitmap of `width` x `height` on the button face colour, drawn by `draw`.
template <typename Draw>
win32::UniqueBitmap draw_bitmap(int width, int height, Draw draw) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
  win32::UniqueBitmap bitmap;
  win32::UniqueMemoryDc memory;
  {
    const win32::UniqueScreenDc screen(::GetDC(nullptr));
    if (!screen) return {};
    bitmap.reset(::CreateCompatibleBitmap(screen.get(), width, height));
    memory.reset(::CreateCompatibleDC(screen.get()));
  }
  if (!memory) return {};
  if (bitmap) {
    // The bitmap leaves the DC before the DC goes.
    const win32::UniqueSelection selected = win32::select_object(memory.get(), bitmap.get());
    RECT area{0, 0, width, height};
    ::FillRect(memory.get(), &area, ::GetSysColorBrush(COLOR_BTNFACE));
    draw(memory.get());
  }
  return bitmap;
}

win32::UniqueBitmap load_icon(const std::wstring& path) {
  win32::UniqueIcon icon(static_cast<HICON>(::LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
  if (!icon) return {};
  ICONINFO info{};
  if (!::GetIconInfo(icon.get(), &info)) return {};
  BITMAP colour{};
  {
    // GetIconInfo makes copies of the icon's bitmaps for the caller.
    const win32::UniqueBitmap colour_bitmap(info.hbmColor);
    const win32::UniqueBitmap mask_bitmap(info.hbmMask);
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(colour), &colour);
  }
  const int height = info.hbmColor ? colour.bmHeight : colour.bmHeight / 2;
  return draw_bitmap(colour.bmWidth, height, [&](HDC memory) {
    ::DrawIconEx(memory, 0, 0, icon.get(), colour.bmWidth, height, 0, nullptr, DI_NORMAL);
  });
}

// Metafiles, GIF and whatever else the system's picture objects read.
win32::UniqueBitmap load_ole_picture(const std::string& bytes) {
  win32::UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
  if (!memory) return {};
  if (const win32::UniqueGlobalLock locked = win32::lock_global(memory.get())) {
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(locked.get().data));
  }
  win32::UniqueComPointer<IStream> stream;
  if (FAILED(::CreateStreamOnHGlobal(memory.get(), TRUE, stream.put()))) return {};
  memory.release();  // the stream frees it now
  win32::UniqueComPointer<IPicture> picture;
  const HRESULT loaded = ::OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                          reinterpret_cast<void**>(picture.put()));
  stream.reset();
  if (FAILED(loaded) || !picture) return {};
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  int pixels_x = 0;
  int pixels_y = 0;
  {
    const win32::UniqueScreenDc screen(::GetDC(nullptr));
    pixels_x = ::MulDiv(width, screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 96, 2540);
    pixels_y = ::MulDiv(height, screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96, 2540);
  }
  return draw_bitmap(pixels_x, pixels_y, [&](HDC target) {
    picture->Render(target, 0, 0, pixels_x, pixels_y, 0, height, width, -height, nullptr);
  });
}

win32::UniqueBitmap load_bitmap_file(const std::wstring& path) {
  return win32::UniqueBitmap(static_cast<HBITMAP>(
      ::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
}

win32::UniqueBitmap load_file(const std::wstring& path) {
  const std::string bytes = read_all(path);
  if (bytes.size() < 4) return {};
  if (bytes.starts_with("BM")) return load_bitmap_file(path);
  if (bytes.starts_with(std::string_view("\0\0\1\0", 4))) return load_icon(path);
  if (bytes.starts_with("\xFF\xD8")) return decode_jpeg(bytes);
  return load_ole_picture(bytes);
}

// The data of an embedded block, read as a bitmap file.
win32::UniqueBitmap load_block(const std::string& bytes) {
  if (!std::string_view(bytes).starts_with("BM")) return {};
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t path[MAX_PATH + 1] = {};
  if (!::GetTempPathW(MAX_PATH, folder) || !::GetTempFileNameW(folder, L"dlg", 0, path)) return {};
  win32::UniqueBitmap bitmap;
  {
    win32::UniqueFileHandle file(
        ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    const bool complete = file && win32::write_all(file.get(), bytes);
    file.reset();
    if (complete) bitmap = load_bitmap_file(path);
  }
  ::DeleteFileW(path);
  return bitmap;
}

}  // namespace

Picture load_picture(const LineList& lines, std::u16string_view source) {
  Picture picture;
  const std::wstring path = wide(source);
  if (!source.empty() && is_file(path)) {
    picture.bitmap = load_file(path);
    picture.unreadable_file = !picture.bitmap;
    return picture;
  }
  if (const std::optional<std::string> block = find_data_block(lines, source)) picture.bitmap = load_block(*block);
  return picture;
}

}  // namespace dorovev::ui
