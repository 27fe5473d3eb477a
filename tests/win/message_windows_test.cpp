// The message, input and ask windows of real runs of dorovev.exe, answered from this
// process as a person would answer them: find the window by its class, read and set its
// controls, press its buttons. Each script writes what its variables came to into a file,
// and waits at numbered gates (a file appearing) while the test looks at its windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "win_test_support.h"

namespace dorovev {
namespace {

using wintest::ChildProcess;
using wintest::narrow;
using wintest::read_file;
using wintest::temp_file;
using wintest::wait_until;
using wintest::windows_path;
using wintest::write_file;

// Path of the runtime executable; main passes it to wintest::run_tests_with_runtime, and
// ScriptRun::start converts it with windows_path and quotes it on each command line.
std::wstring runtime_path;

// Class names of the runtime's top-level windows, compared exactly (case matters, as std::wstring
// equality) with what GetClassNameW reports.
constexpr wchar_t kMessageClass[] = L"DorovevMessage";
constexpr wchar_t kInputClass[] = L"DorovevInput";
constexpr wchar_t kAskClass[] = L"DorovevAnswerBox";
// Control ids of the runtime's windows.
constexpr int kDateLine = 100;
// The ids overlap between window kinds (kDateLine and kPrompt are both 100, kMessageText and
// kInputText both 101), so each id only means something with a window of its own class.
constexpr int kMessageText = 101;
constexpr int kPrompt = 100;
constexpr int kInputText = 101;
constexpr int kBrowse = 102;
// Id of the ask box's question text; its buttons are looked up by the standard IDYES and IDNO
// instead.
constexpr int kAskText = 0xFFFF;

// Filter and result of one EnumWindows pass, handed to collect_window through the LPARAM.
struct WindowSearch {
  DWORD process;
  const wchar_t* class_name;
  std::vector<HWND> found;
};

// Keeps a window only when process, class and visibility all match; it returns TRUE in every case
// so the enumeration goes on and every match is collected, not just the first.
BOOL CALLBACK collect_window(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  // Invisible windows are skipped, so a window counts only once it is shown.
  if (process == search->process && std::wstring(name) == search->class_name && ::IsWindowVisible(window)) {
    search->found.push_back(window);
  }
  return TRUE;
}

// The visible top-level windows of a process with a class.
std::vector<HWND> top_windows(DWORD process, const wchar_t* class_name) {
  // The search lives on this stack frame; EnumWindows makes all its callbacks before it returns,
  // so the pointer it passes stays valid throughout.
  WindowSearch search{process, class_name, {}};
  ::EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring control_text(HWND window, int id) { return wintest::window_text(::GetDlgItem(window, id)); }

// WM_SETTEXT is sent, not posted, so the text buffer is still alive while the runtime reads it;
// SMTO_ABORTIFHUNG with 5000 ms keeps a hung runtime from blocking the test, and the result is
// ignored.
void set_control_text(HWND window, int id, const std::wstring& text) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(::GetDlgItem(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &result);
}

// BM_CLICK is posted rather than sent, so the test never waits while the runtime handles the
// click, which may end a modal loop or the whole run.
void click(HWND window, int id) { ::PostMessageW(::GetDlgItem(window, id), BM_CLICK, 0, 0); }

RECT rectangle_of(HWND window) {
  RECT bounds{};
  ::GetWindowRect(window, &bounds);
  return bounds;
}

// The lines that hold a script at gate `n` until the test opens it.
std::string gate(int n) {
  // The script polls every 0.05 s for the file %gate%n, which open_gate creates; for n = 2 this
  // gives Label>gate2, IfFileExists>%gate%2,open2, Wait>0.05, Goto>gate2, Label>open2, so each n
  // can be used once per script.
  const std::string number = std::to_string(n);
  return "Label>gate" + number + "\r\nIfFileExists>%gate%" + number + ",open" + number +
         "\r\nWait>0.05\r\nGoto>gate" + number + "\r\nLabel>open" + number + "\r\n";
}

// One run of the runtime on a script. The script finds the file for its results in %out%.
class ScriptRun {
 public:
  // gate_ is only a prefix: gate n is the file gate_ followed by the digits of n.
  explicit ScriptRun(const std::wstring& name)
      : script_(temp_file(L"dorovev_" + name + L".scp")),
        out_(temp_file(L"dorovev_" + name + L".out")),
        gate_(temp_file(L"dorovev_" + name + L".gate")) {}
  // Only gates 1 to 9 are deleted, the same range start clears, so scripts here stay within
  // gate(1) to gate(9).
  ~ScriptRun() {
    for (int n = 1; n <= 9; ++n) ::DeleteFileW((gate_ + std::to_wstring(n)).c_str());
    ::DeleteFileW(out_.c_str());
    ::DeleteFileW(script_.c_str());
  }

  // Leftovers of an earlier run under the same name are removed first, so an old gate file cannot
  // open a gate early and an old out file cannot pass for new results.
  bool start(const std::string& body, const std::wstring& arguments = L"") {
    for (int n = 1; n <= 9; ++n) ::DeleteFileW((gate_ + std::to_wstring(n)).c_str());
    ::DeleteFileW(out_.c_str());
    // The two Let lines come before the body, so the script can use %out% and %gate% from its
    // first line on.
    write_file(script_, "Let>out=" + narrow(out_) + "\r\nLet>gate=" + narrow(gate_) + "\r\n" + body);
    ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", nullptr);  // the windows are shown for real
    // The command line is the quoted runtime path, -RUN, the quoted script path, then arguments
    // exactly as given; on failure a non-fatal failure records runtime_.error() and false lets the
    // caller's ASSERT_TRUE end the test.
    if (runtime_.start(L"\"" + windows_path(runtime_path) + L"\" -RUN \"" + script_ + L"\" " + arguments)) return true;
    ADD_FAILURE() << runtime_.error();
    return false;
  }

  // The id every window search filters on.
  DWORD process() const { return runtime_.id(); }

  // Waits until the process shows `count` windows of the class; gives them.
  std::vector<HWND> wait_for_windows(const wchar_t* class_name, std::size_t count = 1) {
    // found is reassigned on each poll, so after wait_until it holds the last list whether or not
    // the count was reached; only an exact count ends the wait, more windows than count keep it
    // going.
    std::vector<HWND> found;
    wait_until([&] { return (found = top_windows(runtime_.id(), class_name)).size() == count; });
    // On a time-out the actual count is reported and the list is still returned; callers check it
    // with ASSERT.
    if (found.size() != count) ADD_FAILURE() << found.size() << " windows of class " << narrow(class_name);
    return found;
  }

  HWND wait_for_window(const wchar_t* class_name) {
    const std::vector<HWND> found = wait_for_windows(class_name);
    // An empty list gives nullptr, which the callers' ASSERT_TRUE turns into a stop.
    return found.empty() ? nullptr : found.front();
  }

  // The file's contents do not matter: the script only tests that it exists.
  void open_gate(int n) { write_file(gate_ + std::to_wstring(n), "open"); }

  // Waits for the run to end; gives what the script wrote to %out%.
  std::string finish() {
    // A run that does not end within wait_until's wait is terminated, so no runtime outlives the
    // test.
    if (!wait_until([&] { return !runtime_.running(); })) {
      ADD_FAILURE() << "the run did not end";
      runtime_.terminate();
    }
    ::GetExitCodeProcess(runtime_.handle(), &exit_code_);
    return read_file(out_);
  }

  // Reads without waiting, to see what the script has written so far.
  std::string results() const { return read_file(out_); }
  DWORD exit_code() const { return exit_code_; }

 private:
  std::wstring script_;
  std::wstring out_;
  std::wstring gate_;
  ChildProcess runtime_;
  // Stays at this value until finish stores the real exit code.
  DWORD exit_code_ = 259;
};

// --- Message> and MessageModal> ---

TEST(MessageWindow, ASecondMessageReusesTheWindowWithNewTextDateAndPlace) {
  ScriptRun run(L"message_twice");
  // Gate 1 holds the script after the first message, so the window stays put while the test
  // inspects and disturbs it.
  ASSERT_TRUE(run.start("Message>first\r\n" + gate(1) + "Message>second\r\n" + gate(2)));
  const HWND window = run.wait_for_window(kMessageClass);
  ASSERT_TRUE(window);
  EXPECT_EQ(wintest::window_text(window), L"Dorovev Message");
  EXPECT_EQ(control_text(window, kMessageText), L"first");
  // Only checked for some text; the date itself varies.
  EXPECT_FALSE(control_text(window, kDateLine).empty());
  // Moved away by hand and its date line overwritten: the next message puts both back.
  ::SetWindowPos(window, nullptr, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The date line is overwritten by hand so the test can see whether the next message rewrites it.
  set_control_text(window, kDateLine, L"stale");
  run.open_gate(1);
  EXPECT_TRUE(wait_until([&] { return control_text(window, kMessageText) == L"second"; }));
  // Exactly one message window, and the same handle: the second message reused the window instead
  // of opening another.
  EXPECT_EQ(top_windows(run.process(), kMessageClass), std::vector<HWND>{window});
  EXPECT_NE(control_text(window, kDateLine), L"stale");
  const RECT bounds = rectangle_of(window);
  // The default size is 273 by 200, centred with integer halves: on a 1920 by 1080 screen, left =
  // 960 - 136 = 824 and top = 540 - 100 = 440.
  EXPECT_EQ(bounds.right - bounds.left, 273);
  EXPECT_EQ(bounds.bottom - bounds.top, 200);
  EXPECT_EQ(bounds.left, ::GetSystemMetrics(SM_CXSCREEN) / 2 - 273 / 2);
  EXPECT_EQ(bounds.top, ::GetSystemMetrics(SM_CYSCREEN) / 2 - 200 / 2);
  // The window is closed before gate 2 opens, so the script ends with no message window left.
  click(window, IDOK);
  EXPECT_TRUE(wait_until([&] { return !::IsWindow(window); }));
  run.open_gate(2);
  run.finish();
}

TEST(MessageWindow, SizeAndPlaceComeFromTheSettings) {
  const int screen_width = ::GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = ::GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* settings;
    RECT expected;  // left, top, right, bottom
  };
  // First case: explicit place and size, so right = 10 + 300 = 310 and bottom = 20 + 150 = 170.
  // Third case: MSG_CENTERED wins over XPOS and YPOS; 136 left of centre plus 137 right of it
  // makes the 273 width.
  const Case cases[] = {
      {"Let>MSG_XPOS=10\r\nLet>MSG_YPOS=20\r\nLet>MSG_WIDTH=300\r\nLet>MSG_HEIGHT=150\r\n", {10, 20, 310, 170}},
      // Lower case is not CENTER: the number 0.
      {"Let>MSG_XPOS=center\r\n", {0, screen_height / 2 - 100, 273, screen_height / 2 + 100}},
      {"Let>MSG_XPOS=10\r\nLet>MSG_YPOS=20\r\nLet>MSG_CENTERED=1\r\n",
       {screen_width / 2 - 136, screen_height / 2 - 100, screen_width / 2 + 137, screen_height / 2 + 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Every case reuses the same name; start clears leftovers and the destructor deletes the files
    // at the end of each pass.
    ScriptRun run(L"message_place");
    ASSERT_TRUE(run.start(std::string(c.settings) + "Message>placed\r\n" + gate(1)));
    const HWND window = run.wait_for_window(kMessageClass);
    ASSERT_TRUE(window);
    const RECT bounds = rectangle_of(window);
    EXPECT_EQ(bounds.left, c.expected.left);
    EXPECT_EQ(bounds.top, c.expected.top);
    EXPECT_EQ(bounds.right, c.expected.right);
    EXPECT_EQ(bounds.bottom, c.expected.bottom);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(wait_until([&] { return !::IsWindow(window); }));
    run.open_gate(1);
    run.finish();
  }
}

TEST(MessageWindow, PositionMemoryKeepsAMovedWindowUntilItCloses) {
  ScriptRun run(L"message_memory");
  // MSG_MEMPOS=1 makes a reused window keep the place and size the user gave it.
  ASSERT_TRUE(run.start("Let>MSG_MEMPOS=1\r\nMessage>a\r\n" + gate(1) + "Message>b\r\n" + gate(2) + "Message>c\r\n" +
                        gate(3)));
  const HWND window = run.wait_for_window(kMessageClass);
  ASSERT_TRUE(window);
  ::SetWindowPos(window, nullptr, 30, 40, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  run.open_gate(1);
  ASSERT_TRUE(wait_until([&] { return control_text(window, kMessageText) == L"b"; }));
  RECT bounds = rectangle_of(window);
  EXPECT_EQ(bounds.left, 30);
  EXPECT_EQ(bounds.top, 40);
  EXPECT_EQ(bounds.right, 430);
  EXPECT_EQ(bounds.bottom, 340);
  // Closed, the window forgets: the next one is placed from the settings again.
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(wait_until([&] { return !::IsWindow(window); }));
  run.open_gate(2);
  // A fresh window, opened after the old one closed, and placed as the default again.
  const HWND next = run.wait_for_window(kMessageClass);
  ASSERT_TRUE(next);
  EXPECT_EQ(control_text(next, kMessageText), L"c");
  bounds = rectangle_of(next);
  EXPECT_EQ(bounds.right - bounds.left, 273);
  EXPECT_EQ(bounds.left, ::GetSystemMetrics(SM_CXSCREEN) / 2 - 273 / 2);
  click(next, IDOK);
  EXPECT_TRUE(wait_until([&] { return !::IsWindow(next); }));
  run.open_gate(3);
  run.finish();
}

TEST(MessageWindow, ManyWindowsEachCloseOnTheirOwn) {
  ScriptRun run(L"message_multi");
  // MSG_MULTI=1 gives each Message> its own window, so all three are open at once before gate 1.
  ASSERT_TRUE(run.start("Let>MSG_MULTI=1\r\nMessage>one\r\nMessage>two\r\nMessage>three\r\n" + gate(1)));
  std::vector<HWND> windows = run.wait_for_windows(kMessageClass, 3);
  // ASSERT ends the test if fewer than three were found, before the loop below indexes them.
  ASSERT_EQ(windows.size(), 3u);
  std::vector<std::wstring> texts;
  for (HWND window : windows) texts.push_back(control_text(window, kMessageText));
  // Sorted because enumeration order need not match creation order; alphabetically the texts come
  // out as one, three, two.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"one", L"three", L"two"}));
  for (std::size_t closed = 0; closed < windows.size(); ++closed) {
    click(windows[closed], IDOK);
    EXPECT_TRUE(wait_until([&] { return !::IsWindow(windows[closed]); }));
    // Each close removes exactly one window: after the first, 3 - 0 - 1 = 2 remain.
    EXPECT_EQ(top_windows(run.process(), kMessageClass).size(), windows.size() - closed - 1);
  }
  run.open_gate(1);
  run.finish();
}

TEST(MessageWindow, ModalMessageReplacesAnOpenMessageAndWaitsForIt) {
  ScriptRun run(L"message_modal");
  // The WriteLn runs only once MessageModal> returns, so its line shows whether the script waited.
  ASSERT_TRUE(run.start("Message>plain\r\n" + gate(1) + "MessageModal>modal\r\nWriteLn>%out%,r,after\r\n"));
  const HWND plain = run.wait_for_window(kMessageClass);
  ASSERT_TRUE(plain);
  run.open_gate(1);
  // The plain message closes on its own once the modal one is shown.
  EXPECT_TRUE(wait_until([&] { return !::IsWindow(plain); }));
  const HWND modal = run.wait_for_window(kMessageClass);
  ASSERT_TRUE(modal);
  EXPECT_TRUE(wait_until([&] { return control_text(modal, kMessageText) == L"modal"; }));
  ::Sleep(500);  // time in which a macro that did not wait would have written its line
  // Nothing written yet while the modal window is open.
  EXPECT_EQ(run.results(), "");
  click(modal, IDOK);
  // After OK the script goes on and writes its single line.
  EXPECT_EQ(run.finish(), "after\r\n");
}

TEST(MessageWindow, StayOnTopPutsItselfOnTopWhenTheProgramLosesActivation) {
  struct Case {
    const char* settings;
    bool topmost;
  };
  // The second case has no setting, so the window must not make itself topmost.
  const Case cases[] = {{"Let>MSG_STAYONTOP=1\r\n", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    ScriptRun run(L"message_on_top");
    ASSERT_TRUE(run.start(std::string(c.settings) + "Message>on top\r\n" + gate(1)));
    const HWND window = run.wait_for_window(kMessageClass);
    ASSERT_TRUE(window);
    // The runtime must hold the activation before it can lose it; on a slow machine the window may
    // not have taken it by itself yet.
    ASSERT_TRUE(wintest::force_foreground(window));
    // The foreground changes at once, the runtime's thread takes the activation when it reads its
    // queue; one that has not taken it yet by the time it is taken away is never told it lost it.
    const DWORD runtime_thread = ::GetWindowThreadProcessId(window, nullptr);
    // The test goes on only once the runtime's own thread reports the message window as its active
    // window.
    EXPECT_TRUE(wait_until([&] {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      return ::GetGUIThreadInfo(runtime_thread, &info) && info.hwndActive == window;
    }));
    // A sent WM_NULL returns only after the runtime's thread has read its queue, so it has handled
    // the activation before the activation is taken away; 10 s bounds the wait.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
    // A window of this process takes the activation from the runtime.
    const HWND other = ::CreateWindowExW(0, L"STATIC", L"dorovev message test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                         10, 200, 100, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(other);
    EXPECT_TRUE(wintest::force_foreground(other));
    // Topmost is read from the window's extended style, not from the z-order.
    const auto topmost = [&] { return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    if (c.topmost) {
      EXPECT_TRUE(wait_until(topmost));
    } else {
      // Without the setting the window gets 2 s in which it could turn topmost; it must still not
      // be topmost after them.
      wait_until(topmost, std::chrono::seconds(2));
      EXPECT_FALSE(topmost());
    }
    ::DestroyWindow(other);
    click(window, IDOK);
    EXPECT_TRUE(wait_until([&] { return !::IsWindow(window); }));
    run.open_gate(1);
    run.finish();
  }
}

// --- Input> ---

enum class Answer { kOk, kCancel, kEscape, kCloseButton, kNothing };

// Maps an Answer to what a person would do; the ask test reuses it for the close button and for no
// answer at all.
void answer_input(HWND box, Answer answer) {
  switch (answer) {
    case Answer::kOk: click(box, IDOK); break;
    case Answer::kCancel: click(box, IDCANCEL); break;
    case Answer::kEscape: {
      // Esc is posted to the edit control as a key press and release, so the runtime handles it
      // through its own key handling.
      const HWND edit = ::GetDlgItem(box, kInputText);
      ::PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      ::PostMessageW(edit, WM_KEYUP, VK_ESCAPE, 0xC0010001);
      break;
    }
    case Answer::kCloseButton: ::PostMessageW(box, WM_CLOSE, 0, 0); break;
    // Nothing is done, leaving the box to its time-out.
    case Answer::kNothing: break;
  }
}

TEST(InputBox, TheAnswerDependsOnHowTheBoxCloses) {
  struct Case {
    const char* what;
    const char* script;   // ends with an Input> of v
    const wchar_t* prompt;
    const wchar_t* shown;  // the text the box starts with
    const wchar_t* typed;  // replaces it; nullptr types nothing
    Answer answer;
    const char* result;
    bool browse_visible;
  };
  // Only the first comma after v ends the prompt: Amount,1,000,5 shows the prompt Amount with the
  // default 1,000,5. Cancel with eve typed still gives [], and v starts as before, so [] shows the
  // variable was emptied, not left alone.
  const Case cases[] = {
      {"OK takes the typed text", "Input>v,Your name?", L"Your name?", L"", L"ann", Answer::kOk, "[ann]", true},
      {"OK takes the default", "Input>v,Amount,1,000,5", L"Amount", L"1,000,5", nullptr, Answer::kOk, "[1,000,5]",
       true},
      {"Cancel empties", "Input>v,Name?,bob", L"Name?", L"bob", L"eve", Answer::kCancel, "[]", true},
      {"Esc empties", "Input>v,Name?,bob", L"Name?", L"bob", nullptr, Answer::kEscape, "[]", true},
      {"the close button empties", "Input>v,Name?,bob", L"Name?", L"bob", nullptr, Answer::kCloseButton, "[]", true},
      {"no browse button", "Let>INPUT_BROWSE=0\r\nInput>v,Where?,x", L"Where?", L"x", nullptr, Answer::kOk, "[x]",
       false},
      {"a folder to browse for", "Let>INPUT_BROWSE=2\r\nInput>v,Where?,x", L"Where?", L"x", nullptr, Answer::kOk,
       "[x]", true},
      {"the time-out empties", "Let>INPUT_TIMEOUT=1500\r\nInput>v,Wait,x", L"Wait", L"x", nullptr, Answer::kNothing,
       "[]", true},
      {"a resolved prompt and default", "Let>p=Pick one\r\nLet>d=a,b\r\nInput>v,%p%,%d%", L"Pick one", L"a,b",
       nullptr, Answer::kOk, "[a,b]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run(L"input");
    // The brackets make an empty value visible as [] in the results.
    ASSERT_TRUE(run.start(std::string("Let>v=before\r\n") + c.script + "\r\nWriteLn>%out%,r,[%v%]\r\n"));
    const HWND box = run.wait_for_window(kInputClass);
    ASSERT_TRUE(box);
    EXPECT_EQ(wintest::window_text(box), L"Dorovev Input");
    EXPECT_EQ(control_text(box, kPrompt), c.prompt);
    // Waited for, as the default may be filled in only after the box is shown.
    EXPECT_TRUE(wait_until([&] { return control_text(box, kInputText) == c.shown; }));
    // IsWindowVisible returns a BOOL, compared with FALSE to get a bool for the expectation.
    EXPECT_EQ(::IsWindowVisible(::GetDlgItem(box, kBrowse)) != FALSE, c.browse_visible);
    // WM_SETTEXT replaces the whole text at once; no keystrokes are typed.
    if (c.typed) set_control_text(box, kInputText, c.typed);
    answer_input(box, c.answer);
    EXPECT_EQ(run.finish(), std::string(c.result) + "\r\n");
  }
}

TEST(InputBox, APasswordShowsStars) {
  ScriptRun run(L"input_password");
  // The password only changes how the text is shown: v still gets the real text.
  ASSERT_TRUE(run.start("Let>INPUT_PASSWORD=1\r\nInput>v,Password?,secret\r\nWriteLn>%out%,r,[%v%]\r\n"));
  const HWND box = run.wait_for_window(kInputClass);
  ASSERT_TRUE(box);
  const HWND edit = ::GetDlgItem(box, kInputText);
  // The edit control's password character is asked for directly.
  EXPECT_EQ(::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), L'*');
  click(box, IDOK);
  EXPECT_EQ(run.finish(), "[secret]\r\n");
}

// The system's dialog that the input box opened and owns.
HWND wait_for_owned_dialog(DWORD process, HWND box) {
  HWND dialog = nullptr;
  wait_until([&] {
    for (HWND candidate : top_windows(process, L"#32770")) {
      if (::GetWindow(candidate, GW_OWNER) == box) dialog = candidate;
    }
    return dialog != nullptr;
  });
  return dialog;
}

// True when the window has a child showing exactly this text.
bool shows_text(HWND window, const wchar_t* text) { return wintest::find_child_window(window, L"", text) != nullptr; }

TEST(InputBox, TheBrowseButtonPutsTheChosenFileIntoTheBox) {
  ScriptRun run(L"input_browse");
  // The file is written first, so it exists when the dialog is given its name.
  const std::wstring chosen = temp_file(L"dorovev_input_browse_choice.txt");
  write_file(chosen, "x");
  ASSERT_TRUE(run.start("Input>v,Which file?\r\nWriteLn>%out%,r,[%v%]\r\n"));
  const HWND box = run.wait_for_window(kInputClass);
  ASSERT_TRUE(box);
  click(box, kBrowse);
  const HWND dialog = wait_for_owned_dialog(run.process(), box);
  ASSERT_TRUE(dialog) << "no file dialog";
  // Its file name field is the combo box cmb13 of the Explorer style, or the edit edt1.
  HWND name = ::GetDlgItem(dialog, 0x47C);
  // Falls back to the other id when the dialog has no control with the first.
  if (!name) name = ::GetDlgItem(dialog, 0x480);
  ASSERT_TRUE(name);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()), SMTO_ABORTIFHUNG, 5000, &result);
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(wait_until([&] { return !::IsWindow(dialog); }));
  EXPECT_TRUE(wait_until([&] {
    const std::wstring text = control_text(box, kInputText);
    // The box's text must be non-empty and equal to the chosen path, letters compared without
    // regard to case.
    return !text.empty() && _wcsicmp(text.c_str(), chosen.c_str()) == 0;
  })) << narrow(control_text(box, kInputText));
  click(box, IDOK);
  const std::string written = run.finish();
  ::DeleteFileW(chosen.c_str());
  // Only the length is compared, since the path may differ in case: a 40-character path gives 44
  // bytes.
  EXPECT_EQ(written.size(), narrow(chosen).size() + 4) << written;  // "[", the path, "]", CR LF
}

TEST(InputBox, BrowsingForAFolderAndCancellingKeepsTheText) {
  ScriptRun run(L"input_folder");
  // INPUT_BROWSE=2 makes the browse button look for a folder; the box starts with C:\kept.
  ASSERT_TRUE(run.start("Let>INPUT_BROWSE=2\r\nInput>v,Which folder?,C:\\kept\r\nWriteLn>%out%,r,[%v%]\r\n"));
  const HWND box = run.wait_for_window(kInputClass);
  ASSERT_TRUE(box);
  click(box, kBrowse);
  const HWND dialog = wait_for_owned_dialog(run.process(), box);
  ASSERT_TRUE(dialog) << "no folder dialog";
  // The folder dialog is known by this text among its children.
  EXPECT_TRUE(wait_until([&] { return shows_text(dialog, L"Browse For Folder"); }));
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(wait_until([&] { return !::IsWindow(dialog); }));
  // Cancelling the folder dialog leaves the box's text as it was.
  EXPECT_EQ(control_text(box, kInputText), L"C:\\kept");
  click(box, IDOK);
  EXPECT_EQ(run.finish(), "[C:\\kept]\r\n");
}

// --- Ask> ---

TEST(AskBox, YesNoAndTheCloseButton) {
  struct Case {
    const char* what;
    const char* settings;
    // The Answer values are reused here; the time-out case gives YES, every other way of closing
    // without Yes gives NO.
    Answer answer;  // kOk stands for Yes, kCancel for No
    const char* result;
  };
  const Case cases[] = {
      {"Yes", "", Answer::kOk, "YES"},
      {"No", "", Answer::kCancel, "NO"},
      {"the close button", "", Answer::kCloseButton, "NO"},
      {"Esc", "", Answer::kEscape, "NO"},
      {"the time-out", "Let>ASK_TIMEOUT=3000\r\n", Answer::kNothing, "YES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run(L"ask");
    // The question is resolved from %q%, so the box shows Go on?; a is written without brackets.
    ASSERT_TRUE(run.start(std::string(c.settings) + "Let>q=Go on\r\nAsk>%q%?,a\r\nWriteLn>%out%,r,%a%\r\n"));
    const HWND box = run.wait_for_window(kAskClass);
    ASSERT_TRUE(box);
    EXPECT_EQ(wintest::window_text(box), L"Dorovev");
    EXPECT_EQ(control_text(box, kAskText), L"Go on?");
    EXPECT_EQ(control_text(box, IDYES), L"&Yes");
    EXPECT_EQ(control_text(box, IDNO), L"&No");
    switch (c.answer) {
      case Answer::kOk: click(box, IDYES); break;
      case Answer::kCancel: click(box, IDNO); break;
      // Esc goes to the Yes button, since answer_input's Escape looks for the input box's edit id.
      case Answer::kEscape:
        ::PostMessageW(::GetDlgItem(box, IDYES), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageW(::GetDlgItem(box, IDYES), WM_KEYUP, VK_ESCAPE, 0xC0010001);
        break;
      // Covers the close button and giving no answer, both handled by answer_input.
      default: answer_input(box, c.answer); break;
    }
    EXPECT_EQ(run.finish(), std::string(c.result) + "\r\n");
  }
}


// The value of v in the last variable dump of a log.
std::string last_dumped_v(const std::string& log) {
  // rfind finds the last dump; the value runs from after the five characters of " - V=" to the
  // next CR or the end of the log, so "... - V=untouched\r\n" gives untouched. No dump gives
  // "(none)".
  const std::size_t at = log.rfind(" - V=");
  if (at == std::string::npos) return "(none)";
  const std::size_t start = at + 5;
  return log.substr(start, log.find('\r', start) - start);
}

// Shift+Esc is one key for the whole desktop: while another program holds it (another
// runtime, say), the runtime started here cannot have it.
bool stop_key_free() {
  // Registering with no window ties the hot key to this thread; success means no one else holds
  // it, and it is released at once so the runtime can take it.
  if (!::RegisterHotKey(nullptr, 1, MOD_SHIFT, VK_ESCAPE)) return false;
  ::UnregisterHotKey(nullptr, 1);
  return true;
}

// A stop closes whichever window the macro waits in, and the macro's variable keeps the
// value it had: no answer was given.
TEST(Stop, ClosesTheWindowAndLeavesTheVariableAlone) {
  struct Case {
    const char* line;
    const wchar_t* class_name;
  };
  const Case cases[] = {
      {"Input>v,Prompt,typed", kInputClass},
      {"Ask>Go on?,v", kAskClass},
      {"MessageModal>waiting", kMessageClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Waits up to 60 s for the key to come free, and skips the test if it never does.
    if (!wait_until(stop_key_free, std::chrono::seconds(60))) GTEST_SKIP() << "another program holds Shift+Esc";
    ScriptRun run(L"stop");
    // The old log is deleted first, so a dump from an earlier run cannot be read as this one's.
    const std::wstring log = temp_file(L"dorovev_stop_in_window.log");
    ::DeleteFileW(log.c_str());
    // _DUMP_VARS=1 together with /LOGFILE makes the runtime log its variables; the last dump shows
    // v as it stood when the run stopped.
    ASSERT_TRUE(run.start(std::string("Let>v=untouched\r\nLet>_DUMP_VARS=1\r\n") + c.line +
                              "\r\nWriteLn>%out%,r,[%v%]\r\n",
                          L"/LOGFILE=" + log));
    const HWND window = run.wait_for_window(c.class_name);
    ASSERT_TRUE(window);
    wintest::press_stop_key();
    EXPECT_TRUE(wait_until([&] { return !::IsWindow(window); })) << "the stop left the window open";
    // Nothing was written: the WriteLn after the window never ran.
    EXPECT_EQ(run.finish(), "");  // no line ran after the stop
    // A stop ends the run with exit code 0.
    EXPECT_EQ(run.exit_code(), 0u);
    const std::string written = read_file(log);
    ::DeleteFileW(log.c_str());
    EXPECT_EQ(last_dumped_v(written), "untouched") << written;
  }
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  // runtime_path and this test's name are handed to the shared runner, whose result is the process
  // exit code.
  return dorovev::wintest::run_tests_with_runtime(argc, argv, "message_windows_test", dorovev::runtime_path);
}
