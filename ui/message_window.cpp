// The message window and the two ways of showing it.
//
// The layout follows the client area: the date line across the top, the text box filling
// the middle and the OK button centred under it, all in design pixels scaled by the
// window's DPI. The window's own size and place are the script's pixels.
#include "ui/message_window.h"

#include <windows.h>

#include <algorithm>

#include "engine/run_context.h"
#include "platform/win32/foreground.h"
#include "platform/win32/wide.h"
#include "ui/window_layer.h"

namespace dorovev::ui {
namespace {

// Whether `window` belongs to this process; no window at all does not.
bool of_this_process(HWND window) {
  DWORD process = 0;
  return window && ::GetWindowThreadProcessId(window, &process) && process == ::GetCurrentProcessId();
}

constexpr wchar_t kClassName[] = L"DorovevMessage";
constexpr UINT kStayOnTop = WM_USER + 1;
constexpr int kDateId = 100;
constexpr int kTextId = 101;

// Design pixels, for 96 dots per inch.
constexpr int kClientWidth = 265;
constexpr int kClientHeight = 170;
constexpr int kDateLeft = 11;
constexpr int kDateTop = 8;
constexpr int kDateHeight = 13;
constexpr int kTextLeft = 8;
constexpr int kTextTop = 33;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;  // between the text box and the button, and below the button

class MessageWindow;

// The shared window, kept in the process state, which nested runs share: every call uses it
// until the person closes it, and its destruction clears it. A window still open when the
// process state goes is closed with it.
struct SharedMessageTable final : ProcessTable {
  ~SharedMessageTable() override;
  MessageWindow* window = nullptr;
};

class MessageWindow final : public Window {
 public:
  // A new, hidden window; nullptr when the system refused it. The shared window is given
  // the table that names it.
  static MessageWindow* make(const std::u16string& caption, SharedMessageTable* shared = nullptr) {
    auto* window = new MessageWindow;
    if (!window->create(caption)) {
      delete window;
      return nullptr;
    }
    window->shared_ = shared;
    return window;
  }

  Placement placement() const {
    RECT bounds{};
    ::GetWindowRect(handle(), &bounds);
    return {static_cast<std::int32_t>(bounds.left), static_cast<std::int32_t>(bounds.top),
            static_cast<std::int32_t>(bounds.right - bounds.left),
            static_cast<std::int32_t>(bounds.bottom - bounds.top)};
  }

  void place(const Placement& placed) {
    ::SetWindowPos(handle(), nullptr, placed.left, placed.top, std::max<int>(placed.width, 0),
                   std::max<int>(placed.height, 0),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void set_content(const std::u16string& date_line, const std::u16string& text, bool stay_on_top) {
    ::SetDlgItemTextW(handle(), kDateId, win32::wide(date_line).c_str());
    // The text box shows line breaks only as CR LF.
    std::u16string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) lines += u'\r';
      lines += text[i];
    }
    ::SetDlgItemTextW(handle(), kTextId, win32::wide(lines).c_str());
    stay_on_top_ = stay_on_top;
  }

  bool visible() const { return ::IsWindowVisible(handle()) != FALSE; }

  // Shows the window, or brings an open one forward.
  void show() {
    ::ShowWindow(handle(), SW_SHOW);
    win32::force_foreground(handle());
    focus_button();
  }

  // Shows the window modally; the window and this object are gone afterwards.
  void show_modally(const bool* stop) {
    show_modal(stop);
    close_now();
  }

  // Destroys the window and, with it, this object.
  void close_now() {
    if (handle()) {
      ::DestroyWindow(handle());
    } else {
      delete this;  // already destroyed while it ran modally
    }
  }

 protected:
  LRESULT on_message(UINT message, WPARAM w, LPARAM l) override {
    switch (message) {
      case WM_SIZE: lay_out(); return 0;
      case WM_ACTIVATEAPP:
        // Another program took the activation: a window that stays on top says so again,
        // once the switch is over.
        if (!w && stay_on_top_) ::PostMessageW(handle(), kStayOnTop, 0, 0);
        return default_procedure(message, w, l);
      case WM_ACTIVATE:
        // The activation moving to a window of another program is the program losing it
        // too. When the two programs share their input state no WM_ACTIVATEAPP comes, so
        // this is seen here as well.
        if (LOWORD(w) == WA_INACTIVE && stay_on_top_ && !of_this_process(reinterpret_cast<HWND>(l))) {
          ::PostMessageW(handle(), kStayOnTop, 0, 0);
        }
        return default_procedure(message, w, l);
      case kStayOnTop:
        ::SetWindowPos(handle(), HWND_TOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        return 0;
      default: return default_procedure(message, w, l);
    }
  }

  void on_command(int id, int code, HWND /*control*/) override {
    if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) on_close();
  }

  void on_close() override {
    if (is_modal()) {
      end_modal(kResultOk);
    } else {
      ::DestroyWindow(handle());
    }
  }

  void on_modal_shown() override {
    win32::force_foreground(handle());
    focus_button();
  }

  void on_destroyed() override {
    if (shared_ && shared_->window == this) shared_->window = nullptr;
    if (!is_modal()) delete this;  // a modal window's caller deletes it
  }

 private:
  MessageWindow() = default;

  bool create(const std::u16string& caption) {
    if (!create_window(kClassName, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW, owner_window(), Bounds{0, 0, 100, 100})) {
      return false;
    }
    add_control(L"STATIC", u"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, Bounds{}, kDateId);
    add_control(L"EDIT", u"", WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                WS_EX_CLIENTEDGE, Bounds{}, kTextId);
    add_control(L"BUTTON", translate(u"&OK"), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, Bounds{}, IDOK);
    set_default_button(IDOK);
    const SIZE outer = outer_size_for_client(handle(), scaled(kClientWidth), scaled(kClientHeight));
    ::SetWindowPos(handle(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    lay_out();
    return true;
  }

  void focus_button() {
    if (const HWND button = ::GetDlgItem(handle(), IDOK)) ::SetFocus(button);
  }

  // Lays the controls out in the client area as it is now.
  void lay_out() {
    const HWND window = handle();
    RECT client{};
    if (!window || !::GetClientRect(window, &client)) return;
    const HWND date = ::GetDlgItem(window, kDateId);
    const HWND text = ::GetDlgItem(window, kTextId);
    const HWND button = ::GetDlgItem(window, IDOK);
    if (!date || !text || !button) return;
    const int width = client.right;
    const int height = client.bottom;
    const int line_height = text_extent(date, u"Ag").cy;
    const int date_height = std::max<int>(scaled(kDateHeight), line_height);
    const int button_width =
        std::max<int>(scaled(kButtonWidth), text_extent(button, window_text(button)).cx + scaled(16));
    const int button_height = std::max<int>(scaled(kButtonHeight), line_height + scaled(10));
    const int text_top = std::max<int>(scaled(kTextTop), scaled(kDateTop) + date_height + scaled(4));
    const int text_height = std::max<int>(height - text_top - 2 * scaled(kButtonGap) - button_height, 0);
    const int button_top = text_top + text_height + scaled(kButtonGap);
    ::MoveWindow(date, scaled(kDateLeft), scaled(kDateTop),
                 std::max<int>(width - scaled(kDateLeft) - scaled(kTextLeft), 0),
                 date_height, TRUE);
    ::MoveWindow(text, scaled(kTextLeft), text_top, std::max<int>(width - 2 * scaled(kTextLeft), 0), text_height, TRUE);
    ::MoveWindow(button, width / 2 - button_width / 2, button_top, button_width, button_height, TRUE);
  }

  bool stay_on_top_ = false;
  SharedMessageTable* shared_ = nullptr;  // the table that names this window, for the shared one
};

SharedMessageTable::~SharedMessageTable() {
  if (window) window->close_now();
}

// Steps 4 to 9 of both ways: size, place, content, show.
void fill_and_show(MessageWindow* window, const MessageRequest& request, bool keep) {
  MessageSettings settings = request.settings;
  settings.keep = keep;
  const SIZE screen = primary_screen_size();
  window->place(place_message(window->placement(), screen.cx, screen.cy, settings));
  window->set_content(request.date_line, request.text, request.stay_on_top);
  if (!request.modal) {
    window->show();
  } else if (request.unattended) {
    window->close_now();
  } else if (!window->visible()) {
    window->show_modally(request.stop);
  }
}

void show_in_shared_window(SharedMessageTable& shared, const MessageRequest& request) {
  bool existed = shared.window != nullptr;
  if (!shared.window) shared.window = MessageWindow::make(request.caption, &shared);
  // A modal message cannot take over a window that the macro has left open: that one
  // goes and a new one waits in its place.
  if (shared.window && request.modal && shared.window->visible() && !shared.window->is_modal()) {
    shared.window->close_now();
    shared.window = MessageWindow::make(request.caption, &shared);
    existed = false;
  }
  if (!shared.window) return;
  fill_and_show(shared.window, request, request.keep_place && existed);
}

}  // namespace

void show_message(ProcessState& process, const MessageRequest& request) {
  if (request.new_window) {
    if (MessageWindow* window = MessageWindow::make(request.caption)) fill_and_show(window, request, false);
    return;
  }
  try {
    show_in_shared_window(process.table<SharedMessageTable>(), request);
  } catch (...) {
    // A message that cannot be shown is not the macro's fault; it goes on without it.
  }
}

bool shared_message_open(ProcessState& process) { return process.table<SharedMessageTable>().window != nullptr; }

}  // namespace dorovev::ui
