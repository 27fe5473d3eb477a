// Ownership of Win32 handles: each kind knows its close function and its invalid value.
#pragma once

#include <windows.h>

#include <utility>

namespace dorovev::win32 {

template <typename Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() noexcept = default;
  explicit UniqueResource(Value value) noexcept : value_(value) {}
  UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  ~UniqueResource() { reset(); }

  Value get() const noexcept { return value_; }
  explicit operator bool() const noexcept { return value_ != Traits::invalid(); }
  Value release() noexcept { return std::exchange(value_, Traits::invalid()); }
  void reset(Value value = Traits::invalid()) noexcept {
    if (value_ != Traits::invalid()) Traits::close(value_);
    value_ = value;
  }

 private:
  Value value_ = Traits::invalid();
};

struct FileHandleTraits {
  using Value = HANDLE;
  static Value invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(Value value) noexcept { ::CloseHandle(value); }
};

struct KernelHandleTraits {
  using Value = HANDLE;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::CloseHandle(value); }
};

// Fonts, brushes, bitmaps: anything DeleteObject releases.
template <typename Object>
struct GdiObjectTraits {
  using Value = Object;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DeleteObject(value); }
};

struct IconTraits {
  using Value = HICON;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DestroyIcon(value); }
};

struct MenuTraits {
  using Value = HMENU;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DestroyMenu(value); }
};

struct WindowTraits {
  using Value = HWND;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DestroyWindow(value); }
};

// A memory device context (CreateCompatibleDC), and the screen's (GetDC of no window).
struct MemoryDcTraits {
  using Value = HDC;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DeleteDC(value); }
};

struct ScreenDcTraits {
  using Value = HDC;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::ReleaseDC(nullptr, value); }
};

using UniqueFileHandle = UniqueResource<FileHandleTraits>;
using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFont = UniqueResource<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueResource<GdiObjectTraits<HBRUSH>>;
using UniqueBitmap = UniqueResource<GdiObjectTraits<HBITMAP>>;
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;
using UniqueScreenDc = UniqueResource<ScreenDcTraits>;
using UniqueIcon = UniqueResource<IconTraits>;
using UniqueMenu = UniqueResource<MenuTraits>;
using UniqueWindow = UniqueResource<WindowTraits>;

}  // namespace dorovev::win32
