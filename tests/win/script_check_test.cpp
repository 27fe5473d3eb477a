// `dorovev.exe -CHECK`: the runtime binds a handler to every dispatched code of the command
// table, and the program, run with its output handles given, prints the findings as
// text or JSON with the exit codes of the check.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/command_rows.h"
#include "engine/dispatch.h"
#include "host/run_mode.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using wintest::temp_file;
using wintest::write_file;

// Path of the runtime program, passed by reference to run_tests_with_runtime in main; run_runtime
// quotes it as the first word of every command line it starts.
std::wstring runtime_path;

// Registers the runtime's handlers, then walks every row of kCommandRows, skipping rows that are
// not kDispatched, and expects each dispatched code to be found in the table.
TEST(CommandTable, TheRuntimeBindsEveryDispatchedCode) {
  CommandTable table;
  register_runtime_commands(table);
  std::size_t dispatched = 0;
  for (const CommandRow& row : kCommandRows) {
    if (row.kind != CommandKind::kDispatched) continue;
    ++dispatched;
    const std::u16string text = row.code.text();
    EXPECT_NE(table.find(row.code), nullptr) << "no family binds " << std::string(text.begin(), text.end());
  }
  // Binding refuses codes the table does not dispatch, so equal counts mean equal sets.
  EXPECT_EQ(table.size(), dispatched);
}

struct Outcome {
  DWORD exit_code = 0;
  std::string output;
};

// Runs the runtime with `arguments`, its standard output and error going to one file.
Outcome run_runtime(const std::wstring& arguments) {
  const std::wstring output_path = temp_file(L"dorovev_check_output.txt");
  // The handle must be inheritable, and CreateProcessW below passes TRUE for inheritance, so the
  // child can write to it as its standard output and error.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  win32::UniqueFileHandle output(::CreateFileW(output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(output) << wintest::error_text(::GetLastError());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  // The child gets no standard input.
  startup.hStdInput = nullptr;
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  PROCESS_INFORMATION started{};
  std::wstring command_line = L"\"" + runtime_path + L"\" " + arguments;
  Outcome outcome;
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
    ADD_FAILURE() << "CreateProcess: " << wintest::error_text(::GetLastError());
    // On a failed start the outcome keeps exit code 0 and empty output; ADD_FAILURE has already
    // marked the test failed.
    return outcome;
  }
  const win32::UniqueHandle process(started.hProcess);
  const win32::UniqueHandle thread(started.hThread);
  // If the 60-second wait runs out, GetExitCodeProcess reports STILL_ACTIVE (259), so the
  // exit-code expectations fail as well.
  EXPECT_EQ(::WaitForSingleObject(process.get(), 60'000), WAIT_OBJECT_0) << "the check did not end";
  ::GetExitCodeProcess(process.get(), &outcome.exit_code);
  // This process's copy of the handle is closed before the file is read back and deleted.
  output.reset();
  outcome.output = wintest::read_file(output_path);
  ::DeleteFileW(output_path.c_str());
  return outcome;
}

std::string narrow_path(const std::wstring& path) { return wintest::narrow(path); }

TEST(CheckMode, PrintsFindingsAsTextWithTheirExitCode) {
  const std::wstring part = temp_file(L"dorovev_check_part.scp");
  write_file(part, "Let>y=1\r\nBar>baz\r\n");
  const std::wstring script = temp_file(L"dorovev_check_faults.scp");
  write_file(script, "Let>x=1\r\nFoo>bar\r\nInclude>" + narrow_path(part) + "\r\nMessage>%nobody%\r\n");
  const Outcome outcome = run_runtime(L"-CHECK \"" + script + L"\"");
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.output,
            narrow_path(script) + ":2: error: unknown command \"Foo\": the line would be ignored\n" +
                narrow_path(part) + ":2: error: unknown command \"Bar\": the line would be ignored\n" +
                narrow_path(script) +
                ":4: warning: %nobody% is read, but no line assigns it and the runtime does not define it\n");
  ::DeleteFileW(part.c_str());
  ::DeleteFileW(script.c_str());
}

TEST(CheckMode, WarningsAloneExitWithZeroAndArgumentsNameVariables) {
  const std::wstring script = temp_file(L"dorovev_check_warnings.scp");
  write_file(script, "Message>%user%\r\nExit>0\r\nLet>x=1\r\n");
  const Outcome warned = run_runtime(L"-CHECK \"" + script + L"\" /user=ann");
  EXPECT_EQ(warned.exit_code, 0u);
  EXPECT_EQ(warned.output, narrow_path(script) +
                               ":3: warning: this line is never reached: it follows a Goto> or Exit> and no label "
                               "comes before it\n");
  ::DeleteFileW(script.c_str());
}

TEST(CheckMode, PrintsJson) {
  const std::wstring script = temp_file(L"dorovev_check_json.scp");
  // The file starts with a UTF-8 byte order mark, and its label is UTF-8 text. The expected
  // message carries the same bytes unchanged.
  write_file(script, "\xEF\xBB\xBFGoto>\xC3\xA9t\xC3\xA9\r\n");
  // The flags are given in lower case here and in upper case below, so their case is not
  // significant.
  const Outcome outcome = run_runtime(L"-check -json \"" + script + L"\"");
  EXPECT_EQ(outcome.exit_code, 1u);
  std::string file = narrow_path(script);
  std::string escaped;
  // The Windows path's backslashes must be doubled to match the JSON string. Quotes inside the
  // message appear as \".
  for (char c : file) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_EQ(outcome.output, "[\n  {\"file\": \"" + escaped +
                                "\", \"line\": 1, \"severity\": \"error\", \"message\": \"Goto> jumps to label "
                                "\\\"\xC3\xA9t\xC3\xA9\\\", which no line defines\"}\n]\n");
  ::DeleteFileW(script.c_str());

  const std::wstring clean = temp_file(L"dorovev_check_clean.scp");
  write_file(clean, "Let>x=1\r\nMessage>%x%\r\n");
  const Outcome none = run_runtime(L"-CHECK -JSON \"" + clean + L"\"");
  EXPECT_EQ(none.exit_code, 0u);
  // With no findings the JSON output is an empty array, and the exit code is 0.
  EXPECT_EQ(none.output, "[]\n");
  ::DeleteFileW(clean.c_str());
}

// Exit code 2 covers a script that cannot be read and -CHECK with no script at all. In the bare
// case the text mentions something "built at run time". -HELP prints usage and exits with 0.
TEST(CheckMode, UnreadableScriptAndHelp) {
  const Outcome missing = run_runtime(L"-CHECK \"" + temp_file(L"dorovev_no_such_script.scp") + L"\"");
  EXPECT_EQ(missing.exit_code, 2u);
  EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos) << missing.output;

  const Outcome bare = run_runtime(L"-CHECK");
  EXPECT_EQ(bare.exit_code, 2u);
  EXPECT_NE(bare.output.find("built at run time"), std::string::npos) << bare.output;

  const Outcome help = run_runtime(L"-CHECK -HELP");
  EXPECT_EQ(help.exit_code, 0u);
  EXPECT_NE(help.output.find("usage: dorovev -CHECK"), std::string::npos) << help.output;
}

}  // namespace
}  // namespace dorovev

// The test name and runtime_path go to run_tests_with_runtime, which runs the tests and returns
// their result.
int main(int argc, char** argv) {
  return dorovev::wintest::run_tests_with_runtime(argc, argv, "script_check_test", dorovev::runtime_path);
}
