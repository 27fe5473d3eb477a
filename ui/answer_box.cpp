// The answer box, laid out from its measured text at the window's DPI.
#include "ui/answer_box.h"

#include <algorithm>

#include "platform/win32/foreground.h"

namespace dorovev::ui {
namespace {

constexpr wchar_t kClassName[] = L"DorovevAnswerBox";
constexpr int kIconId = 0x14;  // the icon's id in the system's message box

// Design pixels, for 96 dots per inch.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kLongestLine = 420;  // the text wraps beyond this width
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kButtonPadding = 20;  // beside a button's caption, both sides together

}  // namespace

// The cancel and default results are stored before the window exists because lay_out marks the
// button whose result equals default_result_ as the default. With no buttons the default falls
// back to the cancel result. The 100 by 100 bounds are only a starting size: lay_out resizes and
// centres the window once its content is measured.
bool AnswerBox::create(const AnswerRequest& request) {
  cancel_result_ = request.cancel_result;
  default_result_ = request.buttons.empty() ? request.cancel_result : request.buttons.front().result;
  const HWND owner = owner_window();
  const DWORD ex_style = WS_EX_DLGMODALFRAME | (request.topmost ? WS_EX_TOPMOST : 0);
  if (!create_window(kClassName, request.caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, ex_style, owner,
                     Bounds{0, 0, 100, 100})) {
    return false;
  }
  if (request.icon) {
    const int size = scaled(kIconSize);
    icon_.reset(static_cast<HICON>(::LoadImageW(nullptr, request.icon, IMAGE_ICON, size, size, 0)));
    // LoadImageW gives the icon at the scaled size. If that fails, LoadIconW's shared system icon
    // is copied, so that icon_ owns and can destroy what it holds.
    if (!icon_) icon_.reset(::CopyIcon(::LoadIconW(nullptr, request.icon)));
  }
  // The layout measures text through the controls and the window's handle, so it runs only after
  // create_window succeeded.
  lay_out(request);
  return true;
}

void AnswerBox::lay_out(const AnswerRequest& request) {
  const int margin = scaled(kMargin);
  int text_left = margin;
  int icon_bottom = 0;
  if (icon_) {
    const int size = scaled(kIconSize);
    const HWND icon = add_control(L"STATIC", u"", WS_VISIBLE | SS_ICON | SS_REALSIZECONTROL, 0,
                                  Bounds{margin, margin, size, size}, kIconId);
    ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(icon_.get()), 0);
    ::SetWindowPos(icon, nullptr, margin, margin, size, size, SWP_NOZORDER | SWP_NOACTIVATE);
    // The text starts right of the icon. At 96 DPI that is 12 + 32 + 12 = 56 pixels from the left
    // edge.
    text_left += size + scaled(kIconGap);
    icon_bottom = margin + size;
  }
  const HWND text = add_control(L"STATIC", request.text, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0,
                                Bounds{text_left, margin, 10, 10}, kAnswerTextId);
  SIZE text_size = wrapped_text_extent(text, request.text, scaled(kLongestLine));
  const SIZE line = text_extent(text, u"Ag");
  // The text is at least one line tall, so an empty text still gets a line's height.
  text_size.cy = std::max(text_size.cy, line.cy);
  // A short text stands level with the middle of the icon.
  const int icon_size = scaled(kIconSize);
  // With an icon of 32 and a one-line text 16 tall, text_top = 12 + (32 - 16) / 2 = 20.
  const int text_top = icon_ && text_size.cy < icon_size ? margin + (icon_size - text_size.cy) / 2 : margin;
  ::SetWindowPos(text, nullptr, text_left, text_top, text_size.cx, text_size.cy, SWP_NOZORDER | SWP_NOACTIVATE);

  int button_width = scaled(kButtonWidth);
  for (const AnswerButton& button : request.buttons) {
    // Every button gets one shared width: at least 75 design pixels, or the widest caption plus
    // its padding.
    button_width = std::max<int>(button_width, text_extent(handle(), button.caption).cx + scaled(kButtonPadding));
  }
  const int button_height = std::max<int>(scaled(kButtonHeight), line.cy + scaled(10));
  const int count = static_cast<int>(request.buttons.size());
  // Three buttons of 75 with gaps of 6 give 3 * 75 + 2 * 6 = 237. With no buttons the row width is
  // 0.
  const int row_width = count * button_width + std::max<int>(count - 1, 0) * scaled(kButtonGap);
  const int client_width = std::max<int>(text_left + text_size.cx + margin, row_width + 2 * margin);
  // The buttons sit one margin below whichever is lower, the text or the icon.
  const int buttons_top = std::max<int>(text_top + text_size.cy, icon_bottom) + margin;
  const int client_height = buttons_top + button_height + margin;

  // The button row is centred in the client area. A client 464 wide and a row of 237 give left =
  // 113.
  int left = (client_width - row_width) / 2;
  for (const AnswerButton& button : request.buttons) {
    const bool is_default = button.result == default_result_;
    add_control(L"BUTTON", button.caption,
                WS_VISIBLE | WS_TABSTOP | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                Bounds{left, buttons_top, button_width, button_height}, button.result);
    // results_ lists the ids that on_command accepts as answers, since each button's id is its
    // result.
    results_.push_back(button.result);
    left += button_width + scaled(kButtonGap);
  }
  if (!request.buttons.empty()) set_default_button(default_result_);

  const SIZE outer = outer_size_for_client(handle(), client_width, client_height);
  const SIZE screen = primary_screen_size();
  ::SetWindowPos(handle(), nullptr, screen.cx / 2 - outer.cx / 2, screen.cy / 2 - outer.cy / 2, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// GetDlgItem finds the default button because its control id is its result. When no control has
// that id, focus is left as it is.
void AnswerBox::on_modal_shown() {
  win32::force_foreground(handle());
  if (const HWND button = ::GetDlgItem(handle(), default_result_)) ::SetFocus(button);
}

void AnswerBox::on_command(int id, int code, HWND /*control*/) {
  if (code != BN_CLICKED) return;
  if (std::find(results_.begin(), results_.end(), id) != results_.end()) {
    end_modal(id);
  } else if (id == IDCANCEL) {
    end_modal(cancel_result_);  // Esc
  }
}

}  // namespace dorovev::ui
