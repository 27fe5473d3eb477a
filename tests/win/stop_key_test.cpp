// Shift+Esc stops a running macro at once: dorovev.exe runs a script that waits ten
// seconds and would then exit with code 3; the test presses Shift+Esc during the wait. A
// stopped run exits with code 0 and still writes the finishing line of its log.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "win_test_support.h"

namespace dorovev {
namespace {

using wintest::ChildProcess;
using wintest::read_file;
using wintest::temp_file;
using wintest::wait_until;
using wintest::windows_path;
using wintest::write_file;

std::wstring runtime_path;

struct WindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK match_main_window(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (process == search->process && std::wstring(name) == L"TfrmDivoruvo") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The hidden main window of a process.
HWND main_window(DWORD process) {
  WindowSearch search{process, nullptr};
  ::EnumWindows(match_main_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}


struct Outcome {
  DWORD exit_code = 259;
  std::string log;
};

// Runs `text` and presses the stop key once the log shows that the line `busy` has begun.
Outcome run_and_stop(const std::string& text, const std::string& busy) {
  const std::wstring script = temp_file(L"dorovev_stop_key_test.scp");
  const std::wstring log = temp_file(L"dorovev_stop_key_test.log");
  ::DeleteFileW(log.c_str());
  write_file(script, text);
  ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", nullptr);
  ChildProcess runtime;
  Outcome outcome;
  if (!runtime.start(L"\"" + windows_path(runtime_path) + L"\" -RUN \"" + script + L"\" /LOGFILE=" + log)) {
    ADD_FAILURE() << runtime.error();
    return outcome;
  }
  if (!wait_until([&] { return main_window(runtime.id()) != nullptr; })) {
    ADD_FAILURE() << "the main window never appeared";
    return outcome;
  }
  // The log shows the line has begun once it has been started.
  wait_until([&] { return read_file(log).find("START: " + busy) != std::string::npos; });
  wintest::press_stop_key();
  wait_until([&] { return !runtime.running(); }, std::chrono::seconds(30));
  ::GetExitCodeProcess(runtime.handle(), &outcome.exit_code);
  outcome.log = read_file(log);
  return outcome;
}

TEST(StopKey, ShiftEscapeEndsTheWaitAndTheRunWhoseFinishingStepsStillRun) {
  const Outcome outcome = run_and_stop("Wait>10\r\nExit>3\r\n", "Wait>10");
  EXPECT_EQ(outcome.exit_code, 0u);  // Exit>3 was never reached
  EXPECT_NE(outcome.log.find("Finished Macro"), std::string::npos) << outcome.log;
}

// A window wait without a time-out sleeps between its looks; the key still ends it.
TEST(StopKey, ShiftEscapeEndsAWindowWaitThatHasNoTimeOut) {
  const Outcome outcome = run_and_stop("WaitWindowOpen>No Window Is Called This*\r\nExit>3\r\n",
                                       "WaitWindowOpen>No Window Is Called This*");
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_NE(outcome.log.find("Finished Macro"), std::string::npos) << outcome.log;
}

TEST(StopKey, ShiftEscapeEndsAVbscriptProcedureThatNeverReturns) {
  const Outcome outcome = run_and_stop(
      "VBSTART\r\nSub Forever()\r\n  Do\r\n  Loop\r\nEnd Sub\r\nVBEND\r\nVBRun>Forever\r\nExit>3\r\n", "VBRun>Forever");
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_NE(outcome.log.find("Finished Macro"), std::string::npos) << outcome.log;
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  return dorovev::wintest::run_tests_with_runtime(argc, argv, "stop_key_test", dorovev::runtime_path);
}
