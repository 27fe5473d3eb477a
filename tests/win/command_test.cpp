// The in-process command fixture.
#include "command_test.h"

#include <windows.h>

#include "win_test_support.h"

namespace dorovev::wintest {

// The file name carries the process id, so separate test processes keep separate records; it is
// deleted first so dialogs() starts empty. Setting DOROVEV_UNATTENDED to it makes reports go to
// this file.
void CommandTest::SetUp() {
  dialogs_ = temp_file(L"dorovev-dialogs-" + std::to_wstring(::GetCurrentProcessId()) + L".txt");
  ::DeleteFileW(dialogs_.c_str());
  ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", dialogs_.c_str());
  run_.variables.create_fixed_slots();
  run_.variables.set_line_number(7);
}

void CommandTest::TearDown() {
  ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", nullptr);
  ::DeleteFileW(dialogs_.c_str());
}

// An unset variable reads as "<unset>", not as an empty string.
std::u16string CommandTest::value(std::u16string_view name) const {
  const auto found = run_.variables.value_of(name);
  return found ? found->str() : u"<unset>";
}

std::string CommandTest::dialogs() const { return read_file(dialogs_); }

// Deleting the file afterwards means the next call returns only reports made since this one.
std::vector<std::string> CommandTest::reports() {
  std::vector<std::string> lines;
  const std::string text = read_file(dialogs_);
  ::DeleteFileW(dialogs_.c_str());
  std::size_t start = 0;
  // Splits on '\n' only: a last line without a newline is dropped, and a '\r' before it stays in
  // the line.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

}  // namespace dorovev::wintest
