// The window base, DPI scaling and the modal loop.
#include "ui/window_layer.h"

#include <algorithm>
#include <vector>

#include "platform/win32/dialog_keys.h"
#include "platform/win32/wide.h"

namespace dorovev::ui {
namespace {

// The main form's window, set by the main form for its life. Namespace scope: the answer box
// of the platform's message dialog, a callback that gets no context pointer, reaches it.
HWND owner = nullptr;

// A window being created: its procedure meets WM_NCCREATE before CreateWindowExW returns.
// Namespace scope: the creation thunk has nothing else to find the object by.
Window* window_being_created = nullptr;

using DpiForWindow = UINT(WINAPI*)(HWND);

// GetDpiForWindow is looked up once at run time. When user32 lacks it, the result is null and
// window_dpi falls back to the screen's DPI.
DpiForWindow dpi_for_window() {
  static const DpiForWindow function = [] {
    const HMODULE user = ::GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(::GetProcAddress(user, "GetDpiForWindow")))
                : nullptr;
  }();
  return function;
}

// `keep` is the modal window itself. `windows` records exactly what show_modal disabled, so it can
// enable those windows again and no others.
struct DisabledWindows {
  HWND keep;
  std::vector<HWND> windows;
};

// Hidden and already disabled windows are skipped, so that a window disabled for another reason is
// not enabled again afterwards. Returning TRUE lets the enumeration go on.
BOOL CALLBACK disable_other_window(HWND window, LPARAM data) {
  auto* disabled = reinterpret_cast<DisabledWindows*>(data);
  if (window != disabled->keep && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
    ::EnableWindow(window, FALSE);
    disabled->windows.push_back(window);
  }
  return TRUE;
}

}  // namespace

void set_owner_window(HWND window) noexcept { owner = window; }
HWND owner_window() noexcept { return owner; }

void ensure_common_controls() noexcept {
  // The lambda runs once per process, on the first call. A failure is not retried and is not
  // reported.
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    return ::InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

int screen_dpi() noexcept {
  const win32::UniqueScreenDc screen(::GetDC(nullptr));
  // Without a screen DC, or with a non-positive answer, 96 is used, so scaling never divides out
  // to 0.
  const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

int window_dpi(HWND window) noexcept {
  if (const DpiForWindow function = dpi_for_window(); function && window) {
    // A 0 from GetDpiForWindow falls through to the screen's DPI.
    if (const UINT dpi = function(window)) return static_cast<int>(dpi);
  }
  return screen_dpi();
}

// MulDiv rounds to the nearest pixel: 73 design pixels at 144 DPI are 109.5, so 110.
int scale(int design_pixels, int dpi) noexcept { return ::MulDiv(design_pixels, dpi, 96); }

win32::UniqueFont make_font(std::u16string_view face, int points, int dpi, int weight, BYTE charset) {
  const std::wstring name = face.empty() ? std::wstring(L"MS Shell Dlg") : win32::wide(face);
  // A negative height asks for the character height. For example, 8 points at 96 DPI give
  // -MulDiv(8, 96, 72) = -11 pixels.
  return win32::UniqueFont(::CreateFontW(-::MulDiv(points, dpi, 72), 0, 0, 0, weight, FALSE, FALSE, FALSE, charset,
                                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                         DEFAULT_PITCH | FF_DONTCARE, name.c_str()));
}

SIZE text_extent(HWND window, std::u16string_view text) {
  SIZE size{0, 0};
  const win32::UniqueWindowDc context = win32::window_dc(window);
  if (!context) return size;
  const HDC dc = context.get().dc;
  // A window's DC does not start with the window's font, so the font the window reports through
  // WM_GETFONT is selected before measuring.
  const win32::UniqueSelection font =
      win32::select_object(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
  const std::wstring line = win32::wide(text);
  ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
  return size;
}

SIZE wrapped_text_extent(HWND window, std::u16string_view text, int width) {
  const win32::UniqueWindowDc context = win32::window_dc(window);
  if (!context) return SIZE{0, 0};
  const HDC dc = context.get().dc;
  const win32::UniqueSelection font =
      win32::select_object(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
  const std::wstring lines = win32::wide(text);
  // The line width is at least 1, so a zero or negative width still wraps. The bottom starts at 0,
  // and DT_CALCRECT moves it down to the height of the laid-out text.
  RECT bounds{0, 0, std::max(width, 1), 0};
  ::DrawTextW(dc, lines.c_str(), static_cast<int>(lines.size()), &bounds,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
  return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

SIZE outer_size_for_client(HWND window, int client_width, int client_height) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  // AdjustWindowRectExForDpi is looked up once. Without it, AdjustWindowRectEx sizes the frame at
  // the system's DPI instead of the window's own.
  static const AdjustForDpi adjust_for_dpi = [] {
    const HMODULE user = ::GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<AdjustForDpi>(
                      reinterpret_cast<void*>(::GetProcAddress(user, "AdjustWindowRectExForDpi")))
                : nullptr;
  }();
  RECT rectangle{0, 0, client_width, client_height};
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  const BOOL adjusted =
      adjust_for_dpi ? adjust_for_dpi(&rectangle, style, FALSE, ex_style, static_cast<UINT>(window_dpi(window)))
                     : ::AdjustWindowRectEx(&rectangle, style, FALSE, ex_style);
  // If the adjustment fails, the client size is returned unchanged as the outer size.
  if (!adjusted) return SIZE{client_width, client_height};
  return SIZE{rectangle.right - rectangle.left, rectangle.bottom - rectangle.top};
}

SIZE primary_screen_size() noexcept {
  return SIZE{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

std::u16string window_text(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return {};
  // One extra character leaves room for the terminator that GetWindowTextW writes.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  // The string is cut to what was actually copied, since the text can be shorter than the length
  // reported a moment before.
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return std::u16string(text.begin(), text.end());
}

Window::~Window() {
  if (handle_) {
    const HWND window = handle_;
    // The procedure must not reach this half-destroyed object any more.
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    win32::remove_keyboard_dialog(window);
    handle_ = nullptr;
    ::DestroyWindow(window);
  }
}

bool Window::create_window(const wchar_t* class_name, std::u16string_view caption, DWORD style, DWORD ex_style,
                           HWND owner_window, Bounds outer) {
  ensure_common_controls();
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  // The class is registered only the first time its name is used in this module; later windows of
  // the same name reuse it.
  if (!::GetClassInfoExW(instance, class_name, &window_class)) {
    window_class = WNDCLASSEXW{};
    window_class.cbSize = sizeof(WNDCLASSEXW);
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = class_name;
    if (!::RegisterClassExW(&window_class)) return false;
  }
  const std::wstring title = win32::wide(caption);
  // The pointer is set just around CreateWindowExW so that procedure can bind the object at
  // WM_NCCREATE. It is cleared at once, so that a later creation cannot bind to this object.
  window_being_created = this;
  const HWND created = ::CreateWindowExW(ex_style, class_name, title.c_str(), style, outer.left, outer.top, outer.width,
                                         outer.height, owner_window, nullptr, instance, nullptr);
  window_being_created = nullptr;
  if (!created) return false;
  // The DPI is read from the created window, because its monitor is known only now; the font is
  // then made at font_dpi.
  dpi_ = window_dpi(created);
  font_ = make_font(font_face_, font_points_, font_dpi());
  ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  win32::add_keyboard_dialog(created);
  return true;
}

HWND Window::add_control(const wchar_t* control_class, std::u16string_view text, DWORD style, DWORD ex_style,
                         Bounds bounds, int id, HWND parent) {
  const std::wstring caption = win32::wide(text);
  const HWND control =
      ::CreateWindowExW(ex_style, control_class, caption.c_str(), style | WS_CHILD, bounds.left, bounds.top,
                        bounds.width, bounds.height, parent ? parent : handle_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
  // A control that was made gets the window's current font; a failed control gets nothing.
  if (control) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  return control;
}

void Window::remake_font(std::u16string_view face, int points) {
  font_face_ = face;
  font_points_ = points;
  win32::UniqueFont font = make_font(font_face_, font_points_, font_dpi());
  // Without a window, or if the new font could not be made, only the face and size are stored, and
  // the old font stays in use.
  if (!handle_ || !font) return;
  ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  for (HWND child = ::GetWindow(handle_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  }
  font_ = std::move(font);  // the old font goes only once no control uses it
}

int Window::show_modal(const bool* stop) {
  if (!handle_) return kResultCancel;
  modal_ = true;
  modal_result_ = kNoResult;
  // Every visible, enabled window of this thread except this one is disabled, as a system modal
  // box does.
  DisabledWindows disabled{handle_, {}};
  ::EnumThreadWindows(::GetCurrentThreadId(), disable_other_window, reinterpret_cast<LPARAM>(&disabled));
  ::ShowWindow(handle_, SW_SHOW);
  ::SetForegroundWindow(handle_);
  on_modal_shown();
  MSG message;
  // The stop flag is read only between messages, so it takes effect once some message arrives
  // after it becomes true. A destroyed window nulls handle_, and that also ends the loop.
  while (modal_result_ == kNoResult && handle_ && !(stop && *stop)) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop sees it too
      break;
    }
    // -1 is GetMessageW's error; the loop ends instead of spinning on it.
    if (got < 0) break;
    if (win32::route_dialog_keys(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // Enable the others before hiding this one, so that activation passes to them.
  for (HWND window : disabled.windows) {
    // A window destroyed during the loop is skipped.
    if (::IsWindow(window)) ::EnableWindow(window, TRUE);
  }
  if (handle_) ::ShowWindow(handle_, SW_HIDE);
  modal_ = false;
  // A loop ended by destruction, by the stop flag, by WM_QUIT or by an error, with no result set,
  // reports Cancel.
  return modal_result_ == kNoResult ? kResultCancel : modal_result_;
}

void Window::on_close() {
  if (modal_) {
    end_modal(kResultCancel);
  } else {
    ::ShowWindow(handle_, SW_HIDE);
  }
}

void Window::on_dpi_changed(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  // dpi_ follows the new monitor even here, so scaled stays current. Only the rectangle and the
  // font keep their 96-DPI sizes.
  if (fonts_in_script_pixels_) return;  // the script's pixels stay as they are
  ::SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  remake_font(font_face_, font_points_);
}

LRESULT Window::on_message(UINT message, WPARAM w, LPARAM l) { return default_procedure(message, w, l); }

LRESULT Window::default_procedure(UINT message, WPARAM w, LPARAM l) noexcept {
  return ::DefWindowProcW(handle_, message, w, l);
}

LRESULT Window::dispatch_message(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      on_command(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
      return 0;
    case WM_NOTIFY: return on_notify(*reinterpret_cast<const NMHDR*>(l));
    case WM_TIMER: on_timer(w); return 0;
    case WM_CLOSE: on_close(); return 0;
    // This answers a dialog's default-button query with the button's id, flagged DC_HASDEFID, or
    // with 0 when there is none.
    case DM_GETDEFID: return default_button_ ? MAKELRESULT(default_button_, DC_HASDEFID) : 0;
    case WM_DPICHANGED:
      // The high word of wParam is the new Y DPI; lParam points to the rectangle the system
      // suggests.
      on_dpi_changed(HIWORD(w), *reinterpret_cast<const RECT*>(l));
      return 0;
    default: return on_message(message, w, l);
  }
}

LRESULT CALLBACK Window::procedure(HWND window, UINT message, WPARAM w, LPARAM l) noexcept {
  // Messages sent before WM_NCCREATE find no user data and go to DefWindowProcW below.
  if (message == WM_NCCREATE && window_being_created) {
    window_being_created->handle_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window_being_created));
  }
  auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, w, l);
  // WM_NCDESTROY is the window's last message. The binding is undone and handle_ nulled first, so
  // that on_destroyed may delete the object safely.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    win32::remove_keyboard_dialog(window);
    self->handle_ = nullptr;
    try {
      self->on_destroyed();  // may delete the object: nothing of it is touched after this
    } catch (...) {
    }
    return ::DefWindowProcW(window, message, w, l);
  }
  // A handler that throws leaves the message to DefWindowProcW, as though it had not been handled.
  try {
    return self->dispatch_message(message, w, l);
  } catch (...) {
    return ::DefWindowProcW(window, message, w, l);
  }
}

}  // namespace dorovev::ui
