// What the VBScript commands do when the runtimes are missing, and the life of a run's
// engine. The scripts test drives the engine itself. Reports are recorded in a file
// instead of shown.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "commands/integration/integration_commands.h"
#include "command_test.h"

namespace dorovev {
namespace {

using namespace codes;

class VbscriptTest : public wintest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    register_vbscript_commands(table_);
  }
  void TearDown() override {
    release_script_control(run_);
    CommandTest::TearDown();
  }
};

// The process whose stop the timer below requests.
ProcessState* stopping = nullptr;

void CALLBACK request_stop(HWND, UINT, UINT_PTR, DWORD) {
  if (stopping) stopping->stop_requested = true;
}

constexpr const char* kNotInstalled = "information\tOK Abort\tLine: 7 VBScript Runtimes Are Not Properly Installed\n";

TEST_F(VbscriptTest, WithoutTheRuntimesEveryCommandReportsEvenWhenErrorsAreIgnoredAndBlocksAreSkipped) {
  process_.vbscript_available = false;
  set(u"IGNOREERRORS", u"1");
  line(u"VBR"_code, u"Anything,1,2");
  line(u"VBE"_code, u"1+1,result");
  EXPECT_EQ(dialogs(), std::string(kNotInstalled) + kNotInstalled);
  EXPECT_EQ(value(u"result"), u"<unset>");

  for (const char16_t* text : {u"VBSTART", u"x = 1", u"VBEND", u"Let>after=1"}) run_.lines.emplace_back(text);
  EXPECT_EQ(consume_vbscript_block(run_, 1), 3u);
}

// The same engine, made on demand, serves the commands of a run in order; a run that made
// none releases nothing.
TEST_F(VbscriptTest, TheEngineIsMadeOnFirstUseAndKeepsItsStateUntilTheRunReleasesIt) {
  process_.vbscript_available = true;
  release_script_control(run_);
  for (const char16_t* text : {u"VBSTART", u"Dim total", u"total = 40", u"VBEND"}) run_.lines.emplace_back(text);
  EXPECT_EQ(consume_vbscript_block(run_, 1), 4u);
  line(u"VBE"_code, u"total + 2,answer");
  EXPECT_EQ(value(u"answer"), u"42");
  release_script_control(run_);
  line(u"VBE"_code, u"IsEmpty(total),fresh");
  EXPECT_EQ(value(u"fresh"), u"True");
  EXPECT_EQ(dialogs(), "");
}

// A stop request that comes while a call runs on (it arrives as a message, which the wait
// serves) gives the call up and leaves its result empty; the next use makes a new engine.
TEST_F(VbscriptTest, AStopRequestGivesUpACallThatRunsOn) {
  process_.vbscript_available = true;
  for (const char16_t* text : {u"VBSTART", u"Function Spin()", u"Do", u"Loop", u"End Function", u"VBEND"}) {
    run_.lines.emplace_back(text);
  }
  EXPECT_EQ(consume_vbscript_block(run_, 1), 6u);
  stopping = &process_;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, request_stop);
  line(u"VBE"_code, u"Spin(),spun");
  ::KillTimer(nullptr, timer);
  stopping = nullptr;
  EXPECT_TRUE(process_.stop_requested);
  EXPECT_EQ(value(u"spun"), u"");  // a call given up leaves its result empty

  process_.stop_requested = false;
  line(u"VBE"_code, u"20 + 22,answer");
  EXPECT_EQ(value(u"answer"), u"42");
  EXPECT_EQ(dialogs(), "");
}

}  // namespace
}  // namespace dorovev
