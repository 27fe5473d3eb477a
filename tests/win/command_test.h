// The fixture of the tests that run commands in the test's own process, as the main loop
// hands them over: a run with its fixed variables, at line 7, whose reports are recorded
// in a file (the unattended mode) instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"

namespace dorovev::wintest {

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void line(CommandCode code, std::u16string_view parameters) { dispatch(run_, table_, code, parameters); }
  void set(std::u16string_view name, std::u16string_view value) { AssignVariable(run_.variables, name, value); }
  // A variable's value, or "<unset>".
  std::u16string value(std::u16string_view name) const;
  // The reports recorded so far: kind, buttons and text, tab-separated, one line each.
  std::string dialogs() const;
  // The same one text each; they are forgotten afterwards.
  std::vector<std::string> reports();

  win32::Win32Platform platform_;
  ProcessState process_;
  CommandTable table_;
  RunContext run_{platform_, process_};
  std::wstring dialogs_;
};

}  // namespace dorovev::wintest
