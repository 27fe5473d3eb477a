// The waits sleep until a message comes or their next look is due: a stop that arrives as a
// message while one sleeps (as the stop key does) ends it long before its time-out, and
// leaves its result alone. Each wait here would last a minute otherwise. A time-out that
// passes as the stop arrives is a time-out all the same.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <string>

#include "commands/input/input_commands.h"
#include "commands/screen/screen_commands.h"
#include "commands/system/system_commands.h"
#include "commands/windows/window_commands.h"
#include "engine/dispatch.h"
#include "engine/dispatcher_commands.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;

ProcessState* stopping = nullptr;

void CALLBACK stop_from_timer(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  stopping->stop_requested = true;
}

class WaitWakeupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.use_idle_counters(&never_idle);  // WaitReady>1 then lasts until the stop
    register_window_commands(table);
    register_dispatcher_commands(table);
    register_screen_commands(table);
    register_lock_key_commands(table);
    register_program_commands(table);
    run.variables.create_fixed_slots();
    stopping = &process;
  }

  std::u16string get(std::u16string_view name) {
    return std::u16string(run.resolve(u"%" + std::u16string(name) + u"%").view());
  }

  const Platform::IdleCounters never_idle;
  win32::Win32Platform platform;
  ProcessState process;
  RunContext run{platform, process};
  CommandTable table;
};

// A 4 x 4 bitmap of colours in no order a screen shows: a needle WaitScreenImage> never finds.
std::u16string unfindable_needle() {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  constexpr DWORD kPixelBytes = 4 * 4 * 3;  // rows of 12 bytes need no padding
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + kPixelBytes;
  info.biSize = sizeof info;
  info.biWidth = 4;
  info.biHeight = 4;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  for (DWORD i = 0; i < kPixelBytes; ++i) bytes.push_back(static_cast<char>((i * 97 + 13) & 0xFF));
  const std::wstring path = wintest::temp_file(L"dorovev_wakeup_needle.bmp");
  wintest::write_file(path, bytes);
  return std::u16string(path.begin(), path.end());
}

// Another thread holds the clipboard open until the holder goes.
class ClipboardHolder {
 public:
  ClipboardHolder() {
    held_ = std::async(std::launch::async, [this] {
      const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
      bool opened = false;
      for (int i = 0; i < 100 && !opened; ++i) {
        opened = ::OpenClipboard(window) != FALSE;
        if (!opened) ::Sleep(20);
      }
      opened_.set_value(opened);
      let_go_.get_future().wait();
      if (opened) ::CloseClipboard();
      ::DestroyWindow(window);
    });
  }
  ~ClipboardHolder() {
    let_go_.set_value();
    held_.wait();
  }
  bool opened() { return opened_future_.get(); }

 private:
  std::promise<bool> opened_;
  std::future<bool> opened_future_ = opened_.get_future();
  std::promise<void> let_go_;
  std::future<void> held_;
};

TEST_F(WaitWakeupTest, AStopArrivingAsAMessageEndsEveryWaitAndLeavesItsResult) {
  // A window of this program that stays open, for WaitWindowClosed>.
  const HWND stays = ::CreateWindowW(L"STATIC", L"Dorovev Wakeup Stays", WS_OVERLAPPED, 0, 0, 100, 50, nullptr,
                                     nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(stays, nullptr);
  ClipboardHolder clipboard;
  ASSERT_TRUE(clipboard.opened());
  const std::u16string needle = unfindable_needle();
  struct Case {
    CommandCode code;
    const char16_t* parameters;
    const char16_t* result;  // the result variable, or nullptr
  };
  const Case cases[] = {
      {u"WAI"_code, u"60", nullptr},
      {u"WWO"_code, u"No Window Is Called This*", u"WW_RESULT"},
      {u"WWO"_code, u"No Window Is Called This", u"WW_RESULT"},
      {u"WWC"_code, u"Dorovev Wakeup Stays", u"WW_RESULT"},
      {u"WWC"_code, u"Dorovev Wakeup St*", u"WW_RESULT"},
      {u"WWX"_code, u"60", u"WWC_RESULT"},
      {u"WPC"_code, u"-1,10,10,60", u"WPC_RESULT"},
      {u"WCC"_code, u"60", u"WCC_RESULT"},
      {u"WKD"_code, u"VK124", nullptr},  // F13, which nobody holds; only the stop ends it
      {u"WRD"_code, u"1", nullptr},
      {u"WRC"_code, u"0,0,10,10,60", u"WRC_RESULT"},
      {u"WSI"_code, needle.c_str(), nullptr},
      {u"WST"_code, u"No Screen Shows This", u"WST_RESULT"},  // without the library: never found
      {u"WCB"_code, u"", nullptr},
  };
  AssignVariable(run.variables, u"WW_TIMEOUT", u"60");
  AssignVariable(run.variables, u"WSI_TIMEOUT", u"60");
  AssignVariable(run.variables, u"WST_TIMEOUT", u"60");
  AssignVariable(run.variables, u"IGNOREERRORS", u"1");  // the missing text-capture library is not reported
  AssignVariable(run.variables, u"WF_TYPE", u"1");
  for (const Case& c : cases) {
    SCOPED_TRACE(wintest::narrow(std::wstring(std::u16string_view(c.parameters).begin(),
                                              std::u16string_view(c.parameters).end())));
    process.stop_requested = false;
    ASSERT_NE(::SetTimer(nullptr, 0, 100, stop_from_timer), 0u);
    const auto start = std::chrono::steady_clock::now();
    dispatch(run, table, c.code, c.parameters);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(process.stop_requested);
    // Far below the minute the wait would last, whatever else the machine does.
    EXPECT_LT(waited, std::chrono::seconds(30));
    if (c.result) {
      EXPECT_EQ(get(c.result), u"TRUE");
    }
  }
  EXPECT_EQ(get(u"WSI_TIMEDOUT"), u"FALSE");
  EXPECT_EQ(get(u"WSI_RESULT"), u"0");
  ::DestroyWindow(stays);
  ::DeleteFileW(std::wstring(needle.begin(), needle.end()).c_str());
}

LRESULT CALLBACK stop_on_message(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_APP) stopping->stop_requested = true;
  return ::DefWindowProcW(window, message, w, l);
}

// A time-out below a millisecond is a time-out of 0 milliseconds, which passes at the first
// test, after the first look and the messages that come with it. A stop among those messages
// leaves the time-out's result: the time-out is tested before the stop request.
TEST_F(WaitWakeupTest, ATimeOutThatPassesAsAStopArrivesGivesTheTimeOutsResult) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = stop_on_message;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"DorovevWakeupStopper";
  ::RegisterClassW(&window_class);
  const HWND stopper = ::CreateWindowW(L"DorovevWakeupStopper", L"Dorovev Wakeup Stopper", WS_OVERLAPPED, 0, 0, 100,
                                       50, nullptr, nullptr, window_class.hInstance, nullptr);
  ASSERT_NE(stopper, nullptr);
  struct Case {
    CommandCode code;
    const char16_t* parameters;
    const char16_t* setting;  // the time-out setting, or nullptr when the parameter holds it
    const char16_t* result;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"WWO"_code, u"No Window Is Called This*", u"WW_TIMEOUT", u"WW_RESULT", u"FALSE"},
      {u"WWC"_code, u"Dorovev Wakeup Stopper", u"WW_TIMEOUT", u"WW_RESULT", u"FALSE"},
      {u"WCC"_code, u"0.0004", nullptr, u"WCC_RESULT", u"FALSE"},
      // Tested before the first look, the time-out passes before any capture.
      {u"WSI"_code, u"no such needle.bmp", u"WSI_TIMEOUT", u"WSI_TIMEDOUT", u"TRUE"},
  };
  AssignVariable(run.variables, u"WF_TYPE", u"1");
  for (const Case& c : cases) {
    SCOPED_TRACE(wintest::narrow(std::wstring(std::u16string_view(c.parameters).begin(),
                                              std::u16string_view(c.parameters).end())));
    if (c.setting) AssignVariable(run.variables, c.setting, u"0.0004");
    AssignVariable(run.variables, u"WSI_RESULT", u"untouched");
    process.stop_requested = false;
    ASSERT_TRUE(::PostMessageW(stopper, WM_APP, 0, 0));
    dispatch(run, table, c.code, c.parameters);
    EXPECT_EQ(get(c.result), c.expected);
    EXPECT_EQ(get(u"WSI_RESULT"), u"untouched");
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  }
  ::DestroyWindow(stopper);
}

}  // namespace
}  // namespace dorovev
