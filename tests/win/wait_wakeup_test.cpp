// The waits sleep until a message comes or their next look is due: a stop that arrives as a
// message while one sleeps (as the stop key does) ends it long before its time-out, and
// leaves its result alone. Each wait here would last a minute otherwise.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>

#include "commands/input/input_commands.h"
#include "commands/screen/screen_commands.h"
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

TEST_F(WaitWakeupTest, AStopArrivingAsAMessageEndsEveryWaitAndLeavesItsResult) {
  // A window of this program that stays open, for WaitWindowClosed>.
  const HWND stays = ::CreateWindowW(L"STATIC", L"Dorovev Wakeup Stays", WS_OVERLAPPED, 0, 0, 100, 50, nullptr,
                                     nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(stays, nullptr);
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
  };
  AssignVariable(run.variables, u"WW_TIMEOUT", u"60");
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
  ::DestroyWindow(stays);
}

}  // namespace
}  // namespace dorovev
