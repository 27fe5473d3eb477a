// Ownership of Win32 handles: each kind knows its close function and its invalid value.
//
// A resource is filled into its owner as soon as the call that makes it returns, and is
// handed on with release() only where ownership really passes to someone else (a window
// that keeps its menu, a stream that frees its memory). Kinds whose release needs a second
// value (a window's DC goes back with its window, a string handle with its DDE instance)
// hold both in a small struct, and their traits say by `valid` which values hold something.
// COM pointers live in unique_com.h, sockets in unique_socket.h.
#pragma once

#include <windows.h>
#include <ddeml.h>

#include <type_traits>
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
  explicit operator bool() const noexcept { return holds(value_); }
  Value release() noexcept { return std::exchange(value_, Traits::invalid()); }
  void reset(Value value = Traits::invalid()) noexcept {
    if (holds(value_)) Traits::close(value_);
    value_ = value;
  }
  // Where a function that makes the resource writes it; what was held is closed first.
  Value* put() noexcept {
    reset();
    return &value_;
  }
  // Calls through an interface pointer (COM).
  Value operator->() const noexcept
    requires std::is_class_v<std::remove_pointer_t<Value>>
  {
    return value_;
  }

 private:
  static bool holds(const Value& value) noexcept {
    if constexpr (requires { Traits::valid(value); }) {
      return Traits::valid(value);
    } else {
      return value != Traits::invalid();
    }
  }

  Value value_ = Traits::invalid();
};

// ---- Kernel objects and files ----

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

// A FindFirstFile search.
struct FindHandleTraits {
  using Value = HANDLE;
  static Value invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(Value value) noexcept { ::FindClose(value); }
};

// A reference to a module that LoadLibrary took.
struct ModuleTraits {
  using Value = HMODULE;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::FreeLibrary(value); }
};

// An opened or created registry key (never one of the predefined roots).
struct RegistryKeyTraits {
  using Value = HKEY;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::RegCloseKey(value); }
};

// A view of a file mapping.
struct MappedViewTraits {
  using Value = void*;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::UnmapViewOfFile(value); }
};

// ---- Memory ----

// Movable or fixed memory of GlobalAlloc.
struct GlobalMemoryTraits {
  using Value = HGLOBAL;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::GlobalFree(value); }
};

// Global memory locked by GlobalLock: `data` is where it lies while the lock lasts.
struct GlobalLockTraits {
  struct Value {
    HGLOBAL memory = nullptr;
    void* data = nullptr;
  };
  static Value invalid() noexcept { return {}; }
  static bool valid(const Value& value) noexcept { return value.data != nullptr; }
  static void close(const Value& value) noexcept { ::GlobalUnlock(value.memory); }
};

// Pages of VirtualAlloc, released whole.
struct VirtualMemoryTraits {
  using Value = void*;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::VirtualFree(value, 0, MEM_RELEASE); }
};

// What the system allocated for the caller with LocalAlloc (FormatMessage's text,
// CommandLineToArgvW's list).
template <typename Pointer>
struct LocalMemoryTraits {
  using Value = Pointer;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::LocalFree(value); }
};

// ---- Windows, hooks and menus ----

struct WindowTraits {
  using Value = HWND;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DestroyWindow(value); }
};

struct HookTraits {
  using Value = HHOOK;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::UnhookWindowsHookEx(value); }
};

struct WinEventHookTraits {
  using Value = HWINEVENTHOOK;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::UnhookWinEvent(value); }
};

struct IconTraits {
  using Value = HICON;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DestroyIcon(value); }
};

// A menu that no window holds: a window destroys the menu it holds itself.
struct MenuTraits {
  using Value = HMENU;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DestroyMenu(value); }
};

// ---- GDI ----

// Fonts, brushes, bitmaps: anything DeleteObject releases.
template <typename Object>
struct GdiObjectTraits {
  using Value = Object;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DeleteObject(value); }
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

// The DC of a window (GetDC of that window), which goes back with the window.
struct WindowDcTraits {
  struct Value {
    HWND window = nullptr;
    HDC dc = nullptr;
  };
  static Value invalid() noexcept { return {}; }
  static bool valid(const Value& value) noexcept { return value.dc != nullptr; }
  static void close(const Value& value) noexcept { ::ReleaseDC(value.window, value.dc); }
};

// An object selected into a DC: the owner puts back the object it replaced.
struct SelectionTraits {
  struct Value {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
  };
  static Value invalid() noexcept { return {}; }
  static bool valid(const Value& value) noexcept { return value.previous != nullptr; }
  static void close(const Value& value) noexcept { ::SelectObject(value.dc, value.previous); }
};

// ---- DDE ----

// An instance of the DDE management library (DdeInitialize).
struct DdeInstanceTraits {
  using Value = DWORD;
  static Value invalid() noexcept { return 0; }
  static void close(Value value) noexcept { ::DdeUninitialize(value); }
};

struct DdeConversationTraits {
  using Value = HCONV;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::DdeDisconnect(value); }
};

// A string handle, which goes back to the instance that made it.
struct DdeStringTraits {
  struct Value {
    DWORD instance = 0;
    HSZ handle = nullptr;
  };
  static Value invalid() noexcept { return {}; }
  static bool valid(const Value& value) noexcept { return value.handle != nullptr; }
  static void close(const Value& value) noexcept { ::DdeFreeStringHandle(value.instance, value.handle); }
};

using UniqueFileHandle = UniqueResource<FileHandleTraits>;
using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;
using UniqueModule = UniqueResource<ModuleTraits>;
using UniqueRegistryKey = UniqueResource<RegistryKeyTraits>;
using UniqueMappedView = UniqueResource<MappedViewTraits>;
using UniqueGlobalMemory = UniqueResource<GlobalMemoryTraits>;
using UniqueVirtualMemory = UniqueResource<VirtualMemoryTraits>;
using UniqueGlobalLock = UniqueResource<GlobalLockTraits>;
template <typename Pointer = HLOCAL>
using UniqueLocalMemory = UniqueResource<LocalMemoryTraits<Pointer>>;
using UniqueWindow = UniqueResource<WindowTraits>;
using UniqueHook = UniqueResource<HookTraits>;
using UniqueWinEventHook = UniqueResource<WinEventHookTraits>;
using UniqueIcon = UniqueResource<IconTraits>;
using UniqueMenu = UniqueResource<MenuTraits>;
using UniqueFont = UniqueResource<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueResource<GdiObjectTraits<HBRUSH>>;
using UniqueBitmap = UniqueResource<GdiObjectTraits<HBITMAP>>;
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;
using UniqueScreenDc = UniqueResource<ScreenDcTraits>;
using UniqueWindowDc = UniqueResource<WindowDcTraits>;
using UniqueSelection = UniqueResource<SelectionTraits>;
using UniqueDdeInstance = UniqueResource<DdeInstanceTraits>;
using UniqueDdeConversation = UniqueResource<DdeConversationTraits>;
using UniqueDdeString = UniqueResource<DdeStringTraits>;

// Locks `memory`; the owner holds nothing when the lock failed.
inline UniqueGlobalLock lock_global(HGLOBAL memory) noexcept {
  return UniqueGlobalLock({memory, ::GlobalLock(memory)});
}

// The DC of `window`; the owner holds nothing when the system gave none.
inline UniqueWindowDc window_dc(HWND window) noexcept { return UniqueWindowDc({window, ::GetDC(window)}); }

// Selects `object` into `dc` until the owner goes. No object selects nothing, and neither
// does a selection that failed: then there is nothing to put back.
inline UniqueSelection select_object(HDC dc, HGDIOBJ object) noexcept {
  return UniqueSelection({dc, object ? ::SelectObject(dc, object) : nullptr});
}

}  // namespace dorovev::win32
