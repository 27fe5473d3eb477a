// The runtime's own windows at the DPI the screen has (the test is run at 144, 150 %, in
// a Wine prefix of its own): each window is shown for real on this thread, and another
// thread checks that no control's text is clipped, then answers the window.
//
// `clipped_texts` looks at one window; a new kind of window needs one more case that
// shows it and names its class.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/dispatch.h"
#include "engine/process_state.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"
#include "ui/ask_question.h"
#include "ui/dialog_commands.h"
#include "ui/input_box.h"
#include "ui/message_dialog.h"
#include "ui/message_window.h"
#include "ui/window_layer.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using wintest::narrow;
using wintest::wait_until;

int expected_dpi = 96;

std::string describe(HWND control) {
  wchar_t name[64] = {};
  ::GetClassNameW(control, name, 64);
  return narrow(name) + " " + std::to_string(::GetDlgCtrlID(control)) + " \"" +
         narrow(wintest::window_text(control)) + "\"";
}

// A button's caption as drawn: an ampersand marks the next letter and is not shown.
std::u16string drawn_caption(std::u16string text) {
  std::u16string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

struct ClipSearch {
  HWND window;
  std::vector<std::string> problems;
};

BOOL CALLBACK check_control(HWND control, LPARAM data) {
  auto* search = reinterpret_cast<ClipSearch*>(data);
  if (!::IsWindowVisible(control)) return TRUE;
  wchar_t class_name[64] = {};
  ::GetClassNameW(control, class_name, 64);
  const std::wstring kind = class_name;
  const LONG style = static_cast<LONG>(::GetWindowLongPtrW(control, GWL_STYLE));
  RECT client{};
  ::GetClientRect(control, &client);
  const std::u16string text = ui::window_text(control);
  SIZE needed{0, 0};
  if (_wcsicmp(kind.c_str(), L"Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_ICON) return TRUE;
    needed = ui::wrapped_text_extent(control, text, client.right);
  } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
    if (style & (BS_ICON | BS_BITMAP)) return TRUE;
    needed = ui::text_extent(control, drawn_caption(text));
    needed.cx += 2 * ::GetSystemMetrics(SM_CXEDGE);  // the button's own border
  } else if (_wcsicmp(kind.c_str(), L"Edit") == 0) {
    needed.cy = ui::text_extent(control, u"Ag").cy;
    if (!(style & ES_MULTILINE)) needed.cx = 0;  // a line scrolls sideways
  }
  if (needed.cx > client.right || needed.cy > client.bottom) {
    search->problems.push_back(describe(control) + " needs " + std::to_string(needed.cx) + " x " +
                               std::to_string(needed.cy) + ", has " + std::to_string(client.right) + " x " +
                               std::to_string(client.bottom));
  }
  // And the control lies inside its window.
  RECT bounds{};
  ::GetWindowRect(control, &bounds);
  ::MapWindowPoints(nullptr, search->window, reinterpret_cast<POINT*>(&bounds), 2);
  RECT window_client{};
  ::GetClientRect(search->window, &window_client);
  if (bounds.left < 0 || bounds.top < 0 || bounds.right > window_client.right || bounds.bottom > window_client.bottom) {
    search->problems.push_back(describe(control) + " reaches outside its window");
  }
  return TRUE;
}

// What is clipped in the window: one line per control whose text does not fit.
std::vector<std::string> clipped_texts(HWND window) {
  ClipSearch search{window, {}};
  ::EnumChildWindows(window, check_control, reinterpret_cast<LPARAM>(&search));
  if (ui::window_dpi(window) != expected_dpi) {
    search.problems.push_back("the window is at " + std::to_string(ui::window_dpi(window)) + " DPI");
  }
  return search.problems;
}

// Shows a window with `show` on this thread; meanwhile another thread waits for the
// window of `class_name`, checks it and answers it with `answer`.
std::vector<std::string> check_while_shown(const wchar_t* class_name, const std::function<void()>& show,
                                           const std::function<void(HWND)>& answer) {
  auto checker = std::async(std::launch::async, [&] {
    HWND window = nullptr;
    wait_until([&] { return (window = ::FindWindowW(class_name, nullptr)) != nullptr && ::IsWindowVisible(window); });
    if (!window) return std::vector<std::string>{"no window of its class"};
    std::vector<std::string> problems = clipped_texts(window);
    answer(window);
    return problems;
  });
  show();
  return checker.get();
}

void click(HWND window, int id) { ::PostMessageW(::GetDlgItem(window, id), BM_CLICK, 0, 0); }

BOOL CALLBACK click_ok_button(HWND control, LPARAM) {
  if (ui::window_text(control) != u"OK") return TRUE;
  ::PostMessageW(control, BM_CLICK, 0, 0);
  return FALSE;
}

// A script's own dialog: its sizes are the script's pixels, its fonts follow the DPI. The
// sizes here are what a script written on a screen at 96 DPI gives its objects.
void show_custom_dialog() {
  win32::Win32Platform platform;
  ProcessState process;
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  run.lines = split_lines(platform.ansi_to_text(
      "Dialog>Layout\n"
      "  Caption=Custom dialog\n"
      "  Width=320\n"
      "  Height=220\n"
      "  Label=A label that says what the edit field below is for:,10,10\n"
      "  Edit=Name,10,34,200,Edit text\n"
      "  CheckBox=Agree,I agree to this,10,70,200,False\n"
      "  Button=OK,10,110,75,25,1\n"
      "  Button=Cancel,95,110,75,25,2\n"
      "EndDialog>Layout\n"));
  run.next_line = 1;
  ui::consume_dialog_block(run, u"Layout");
  CommandTable commands;
  ui::register_dialog_commands(commands);
  using namespace codes;
  commands.find(u"SHO"_code)(run, u"Layout,result");
  ui::release_run_dialogs(run);
}

constexpr char16_t kLongText[] =
    u"A text long enough to wrap onto several lines, so that the window has to grow downwards to show "
    u"all of it: Wrapping, Widths, Heights.";

TEST(DpiLayout, TheScreenIsAtTheExpectedDpi) { EXPECT_EQ(ui::screen_dpi(), expected_dpi); }

TEST(DpiLayout, NoTextIsClipped) {
  struct Case {
    const char* what;
    const wchar_t* class_name;
    std::function<void()> show;
    std::function<void(HWND)> answer;
  };
  const Case cases[] = {
      {"message window", L"DorovevMessage",
       [] {
         ui::MessageRequest request;
         request.caption = u"Dorovev Message";
         request.text = u"Message at this DPI";
         request.date_line = u"12/31/2026 11:59:59 PM";
         request.settings = {u"273", u"200", u"CENTER", u"CENTER"};
         request.modal = true;
         ProcessState process;
         ui::show_message(process, request);
       },
       [](HWND window) { click(window, IDOK); }},
      {"input box", L"DorovevInput",
       [] {
         ui::InputRequest request;
         request.caption = u"Dorovev Input";
         request.prompt = kLongText;
         request.default_text = u"default";
         ui::ask_for_input(request);
       },
       [](HWND window) { click(window, IDCANCEL); }},
      {"ask box", L"DorovevAnswerBox",
       [] {
         ProcessState process;
         ui::ask_question(process, u"Dorovev", kLongText, 0, nullptr);
       },
       [](HWND window) { click(window, IDYES); }},
      {"message dialog", L"DorovevAnswerBox",
       [] {
         ui::show_message_dialog(u"Dorovev", u"Line: 7 Directory C:\\nowhere Does Not Exist.", MessageKind::kWarning,
                                 MessageButtons::kAbortIgnore);
       },
       [](HWND window) { click(window, IDIGNORE); }},
      {"custom dialog", L"DorovevCustomDialog", show_custom_dialog,
       [](HWND window) { ::EnumChildWindows(window, click_ok_button, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& problem : check_while_shown(c.class_name, c.show, c.answer)) ADD_FAILURE() << problem;
  }
}

TEST(DpiLayout, TheInputBoxGrowsWithItsPrompt) {
  int one_line = 0;
  int many_lines = 0;
  for (const std::u16string& prompt : {std::u16string(u"Short"), std::u16string(kLongText)}) {
    int& height = prompt == u"Short" ? one_line : many_lines;
    check_while_shown(
        L"DorovevInput",
        [&] {
          ui::InputRequest request;
          request.prompt = prompt;
          ui::ask_for_input(request);
        },
        [&](HWND window) {
          RECT bounds{};
          ::GetWindowRect(window, &bounds);
          height = bounds.bottom - bounds.top;
          click(window, IDCANCEL);
        });
  }
  EXPECT_GT(one_line, 0);
  EXPECT_GT(many_lines, one_line + ui::text_extent(nullptr, u"Ag").cy);
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  // The runtime is per-monitor DPI aware by its manifest; this program says so itself.
  using SetAwareness = BOOL(WINAPI*)(HANDLE);
  const auto set_awareness = reinterpret_cast<SetAwareness>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (!set_awareness || !set_awareness(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) ::SetProcessDPIAware();
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: dpi_layout_test <expected dpi>\n");
    return 2;
  }
  dorovev::expected_dpi = std::atoi(argv[1]);
  return RUN_ALL_TESTS();
}
