// A box that asks for one answer: an icon, a text and a row of buttons, each answering
// with its own result. The runtime's message dialog and Ask> are made of it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "ui/window_layer.h"

namespace dorovev::ui {

// The control id of the box's text, the one the system's message box gives its text.
inline constexpr int kAnswerTextId = 0xFFFF;

struct AnswerButton {
  int result;  // the modal result, also the button's control id (IDOK, IDABORT, IDYES...)
  std::u16string caption;
};

struct AnswerRequest {
  std::u16string caption;  // the window's title
  std::u16string text;
  const wchar_t* icon = nullptr;  // a system icon (IDI_QUESTION...), or none
  std::vector<AnswerButton> buttons;  // left to right; the first is the default
  // What Esc and the close button answer.
  int cancel_result = kResultCancel;
  // Shown above all windows that are not topmost themselves.
  bool topmost = false;
};

class AnswerBox final : public Window {
 public:
  AnswerBox() = default;
  // Makes the window, centred on the primary screen and hidden. False when the system
  // refused.
  bool create(const AnswerRequest& request);
  // Shows it modally (see Window::show_modal) and gives the result.
  int ask(const bool* stop = nullptr) { return show_modal(stop); }

 protected:
  void on_command(int id, int code, HWND control) override;
  void on_close() override { end_modal(cancel_result_); }
  void on_modal_shown() override;

 private:
  void lay_out(const AnswerRequest& request);

  win32::UniqueIcon icon_;
  int cancel_result_ = kResultCancel;
  int default_result_ = kResultCancel;
  std::vector<int> results_;
};

}  // namespace dorovev::ui
