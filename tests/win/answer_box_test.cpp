// The runtime's message dialog as the host installs it: shown for real on this thread and
// answered from another one as a person would answer it, by a button, by Esc or by the
// close button. The window that had the foreground gets it back afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <string>
#include <vector>

#include "ui/message_dialog.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using wintest::wait_until;

// The answering thread finds the dialog by this class name, then its text and icon children by
// these ids; an absent icon child counts as no icon.
constexpr wchar_t kBoxClass[] = L"DorovevAnswerBox";
constexpr int kIconId = 0x14;
constexpr int kTextId = 0xFFFF;

// How the answering thread dismisses the dialog: a click on the first or second button as
// enumerated, an Esc press sent to the first button, or WM_CLOSE to the dialog, which is what its
// close button sends.
enum class Action { kClickFirst, kClickSecond, kEscape, kCloseButton };

// What the answering thread read from the dialog before acting on it; it stays empty if the dialog
// was never found visible.
struct Seen {
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> buttons;  // captions of the buttons, left to right
  bool icon = false;
};

// EnumChildWindows callback that keeps the children of class "Button"; returning TRUE lets the
// enumeration go on through every child.
BOOL CALLBACK collect_button(HWND child, LPARAM data) {
  wchar_t name[32] = {};
  ::GetClassNameW(child, name, 32);
  if (std::wstring(name) == L"Button") reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
  return TRUE;
}

// The buttons come in EnumChildWindows order, which the cases take to be left to right.
std::vector<HWND> buttons_of(HWND box) {
  std::vector<HWND> buttons;
  ::EnumChildWindows(box, collect_button, reinterpret_cast<LPARAM>(&buttons));
  return buttons;
}

// Messages are posted, not sent, so this thread never waits on the dialog's thread while that
// thread sits in its modal loop. at() throws if the dialog has fewer buttons than the action
// needs.
void act(HWND box, Action action) {
  const std::vector<HWND> buttons = buttons_of(box);
  switch (action) {
    case Action::kClickFirst: ::PostMessageW(buttons.at(0), BM_CLICK, 0, 0); break;
    case Action::kClickSecond: ::PostMessageW(buttons.at(1), BM_CLICK, 0, 0); break;
    // Esc goes to a button, where keyboard input would land, as a key-down followed by a key-up.
    case Action::kEscape:
      ::PostMessageW(buttons.at(0), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      ::PostMessageW(buttons.at(0), WM_KEYUP, VK_ESCAPE, 0xC0010001);
      break;
    case Action::kCloseButton: ::PostMessageW(box, WM_CLOSE, 0, 0); break;
  }
}

// The dialog runs on the calling thread and blocks it until answered, while an async thread waits
// for it, copies what it shows into seen and acts. seen is shared by reference and is read only
// after answerer.wait().
MessageButton show_and_answer(MessageKind kind, MessageButtons buttons, Action action, Seen& seen) {
  auto answerer = std::async(std::launch::async, [&] {
    HWND box = nullptr;
    // The lookup is assigned inside the predicate so the last found handle is kept, and the dialog
    // is read only once it is visible.
    wait_until([&] { return (box = ::FindWindowW(kBoxClass, nullptr)) != nullptr && ::IsWindowVisible(box); });
    // wait_until gave up: nothing is read or answered, and the checks on seen fail.
    if (!box) return;
    seen.caption = wintest::window_text(box);
    seen.text = wintest::window_text(::GetDlgItem(box, kTextId));
    for (HWND button : buttons_of(box)) seen.buttons.push_back(wintest::window_text(button));
    seen.icon = ::GetDlgItem(box, kIconId) != nullptr;
    act(box, action);
  });
  // A dialog that gives no button fails the check below; value_or keeps the comparison going.
  const std::optional<MessageButton> chosen = ui::show_message_dialog(u"Dorovev", u"Line: 3 went wrong", kind, buttons);
  // Joined before seen is read and before the lambda's captured references go out of scope.
  answerer.wait();
  EXPECT_TRUE(chosen.has_value());
  return chosen.value_or(MessageButton::kOk);
}

TEST(AnswerBox, ButtonsEscAndCloseAnswerAsTheyShould) {
  struct Case {
    const char* what;
    MessageKind kind;
    MessageButtons buttons;
    Action action;
    MessageButton answer;
    std::vector<std::wstring> captions;
    bool icon;
  };
  const Case cases[] = {
      {"OK of OK/Abort", MessageKind::kInformation, MessageButtons::kOkAbort, Action::kClickFirst, MessageButton::kOk,
       {L"OK", L"Abort"}, true},
      {"Abort of OK/Abort", MessageKind::kInformation, MessageButtons::kOkAbort, Action::kClickSecond,
       MessageButton::kAbort, {L"OK", L"Abort"}, true},
      // Esc and the close button never stop a macro: they go on as OK or Ignore do.
      {"Esc on OK/Abort", MessageKind::kWarning, MessageButtons::kOkAbort, Action::kEscape, MessageButton::kOk,
       {L"OK", L"Abort"}, true},
      {"close on OK/Abort", MessageKind::kError, MessageButtons::kOkAbort, Action::kCloseButton, MessageButton::kOk,
       {L"OK", L"Abort"}, true},
      {"Abort of Abort/Ignore", MessageKind::kWarning, MessageButtons::kAbortIgnore, Action::kClickFirst,
       MessageButton::kAbort, {L"Abort", L"Ignore"}, true},
      {"Ignore of Abort/Ignore", MessageKind::kWarning, MessageButtons::kAbortIgnore, Action::kClickSecond,
       MessageButton::kIgnore, {L"Abort", L"Ignore"}, true},
      {"close on Abort/Ignore", MessageKind::kWarning, MessageButtons::kAbortIgnore, Action::kCloseButton,
       MessageButton::kIgnore, {L"Abort", L"Ignore"}, true},
      {"plain OK", MessageKind::kPlain, MessageButtons::kOk, Action::kEscape, MessageButton::kOk, {L"OK"}, false},
  };
  // SCOPED_TRACE names the case in any failure it reports.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seen seen;
    EXPECT_EQ(show_and_answer(c.kind, c.buttons, c.action, seen), c.answer);
    EXPECT_EQ(seen.caption, L"Dorovev");
    EXPECT_EQ(seen.text, L"Line: 3 went wrong");
    EXPECT_EQ(seen.buttons, c.captions);
    EXPECT_EQ(seen.icon, c.icon);
  }
}

// A visible window of the test's own is put in front first; the dialog must hold the foreground
// while shown and hand it back to this window once closed.
TEST(AnswerBox, TheForegroundWindowGetsTheForegroundBack) {
  const HWND own = ::CreateWindowExW(0, L"STATIC", L"dorovev answer box test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                     300, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(own);
  ASSERT_TRUE(wintest::force_foreground(own));
  HWND box_was_foreground = nullptr;
  auto answerer = std::async(std::launch::async, [&] {
    HWND box = nullptr;
    // Waits for the dialog to be the foreground window, not merely present, before clicking OK.
    wait_until([&] { return (box = ::FindWindowW(kBoxClass, nullptr)) != nullptr && ::GetForegroundWindow() == box; });
    box_was_foreground = box;
    if (box) act(box, Action::kClickFirst);
  });
  ui::show_message_dialog(u"Dorovev", u"in front", MessageKind::kPlain, MessageButtons::kOk);
  answerer.wait();
  EXPECT_TRUE(box_was_foreground) << "the box never had the foreground";
  // The foreground comes back after the call returns, so it is polled for up to ten seconds.
  EXPECT_TRUE(wait_until([&] { return ::GetForegroundWindow() == own; }, std::chrono::seconds(10)));
  ::DestroyWindow(own);
}

}  // namespace
}  // namespace dorovev
