// `Macro>`: nested runs of other script files, their parameters and results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core_commands.h"
#include "engine/dispatch.h"
#include "engine/interpreter.h"
#include "engine/macro_command.h"
#include "engine/run_context.h"
#include "engine/run_start.h"
#include "engine/script_extensions.h"
#include "tests/support/fake_platform.h"

namespace dorovev {
namespace {

using testing::FakePlatform;

// Each test gets a fresh fake platform, process state and command table with the core commands
// registered. Members are built in declaration order, so `platform` and `process` already exist
// when `run` is built from them.
class MacroCommandTest : public ::testing::Test {
 protected:
  MacroCommandTest() { register_core_commands(table); }

  // Stores the text under `path`, so that a later Macro> line that names that path reads this text
  // as the called script.
  void file(const char16_t* path, const char* script) { platform.files[path] = script; }

  // Runs `script` as the top-level run; gives the caller's variable `name` afterwards.
  void run_main(const char* script) {
    // The text is converted with the platform's `ansi_to_text`, split into lines and run as the
    // top-level script. It uses a default-constructed RunStart, unlike the logging test, which
    // sets `macro_parameters`.
    run.lines = split_lines(platform.ansi_to_text(script));
    run_loaded_script(run, table, extensions, RunStart{});
  }
  std::u16string value(std::u16string_view name) {
    // The finished run keeps its variables.
    return run.variables.value_of(name).value_or(Text(u"<none>")).str();
  }
  // Collects the text of every report the fake platform showed, in the order shown.
  std::vector<std::u16string> dialog_texts() {
    std::vector<std::u16string> texts;
    for (const auto& dialog : platform.dialogs) texts.push_back(dialog.text);
    return texts;
  }

  FakePlatform platform;
  ProcessState process;
  CommandTable table;
  ScriptExtensions extensions;
  RunContext run{platform, process};
};

TEST_F(MacroCommandTest, AChainOfThreeScriptsPassesParametersAndResults) {
  // The middle script checks with Assigned> whether the caller's `first_only` is visible, and
  // passes `n` on with a braced sum. It then appends to the third script's result.
  file(u"C:\\jobs\\second.scp",
       "Assigned>first_only,seen\n"
       "Macro>C:\\jobs\\third.scp /n={%n%+1} /tag=%tag%\n"
       "Let>MACRO_RESULT=%MACRO_RESULT%+%n%-%seen%\n");
  file(u"C:\\jobs\\third.scp", "Let>MACRO_RESULT=third:%n%:%tag%:%MACRO_PARMS%");
  // Trace: the third run resolves `{%n%+1}` to 4 and sees MACRO_PARMS as `n={3+1} /tag=x`, with
  // the caller's `%n%` already replaced but the braces kept. Back in the middle run, `+3-FALSE` is
  // appended: its own `n` is 3, and `seen` is FALSE because `first_only` belongs to the top run.
  run_main(
      "Let>first_only=secret\n"
      "Macro>C:\\jobs\\second.scp /n=3 /tag=x\n"
      "Let>after=%MACRO_RESULT%\n"
      "Let>still=%first_only%\n");
  // The parameters are resolved as one text: the braces reach the third run whole.
  EXPECT_EQ(value(u"after"), u"third:4:x:n={3+1} /tag=x+3-FALSE");
  EXPECT_EQ(value(u"still"), u"secret");  // the caller's variables are its own
  EXPECT_EQ(value(u"n"), u"<none>");      // and the called script's vanish
  // No report was shown, so every step of the chain ran without error.
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(MacroCommandTest, ANameWithoutTheExtensionIsLookedForBesideTheProgram) {
  file(u"C:\\Program Files\\report.scp", "Let>MACRO_RESULT=%MACRO_PARMS%;%SCRIPT_FILE%");
  file(u"C:\\Program Files\\silent.scp", "Let>x=1");
  // `report` gets `.scp` and the folder of the program path that the fake platform reports; that
  // path also shows as SCRIPT_FILE inside the called run. The second call leaves the caller's
  // MACRO_RESULT unresolved, as a literal, because `silent.scp` never sets it.
  run_main("Macro>report\nLet>one=%MACRO_RESULT%\nMacro> silent / a=1\nLet>two=%MACRO_RESULT%");
  EXPECT_EQ(value(u"one"), u"0;C:\\Program Files\\dorovev.exe");  // no "/": the parameters are "0"
  EXPECT_EQ(value(u"two"), u"%MACRO_RESULT%");                     // never set by the called script
}

TEST_F(MacroCommandTest, AMissingFileIsReportedUnlessErrorsAreIgnored) {
  run_main("Let>MACRO_RESULT=before\nMacro>none\nLet>IGNOREERRORS=1\nMacro>gone.scp\nLet>after=%MACRO_RESULT%");
  EXPECT_EQ(dialog_texts(), std::vector<std::u16string>{u"Line: 2 Macro, C:\\Program Files\\none.scp, specified in "
                                                        u"Macro> command Does Not Exist"});
  EXPECT_EQ(value(u"after"), u"before");
}

TEST_F(MacroCommandTest, ExitEndsOnlyTheCalledRunAndAbortEndsBoth) {
  // Exit>7 ends the called script before its last line, so the caller still runs its next line and
  // reads `early`. The exit code lands in the shared ProcessState.
  file(u"C:\\exits.scp", "Let>MACRO_RESULT=early\nExit>7\nLet>MACRO_RESULT=late");
  run_main("Macro>C:\\exits.scp\nLet>after=%MACRO_RESULT%");
  EXPECT_EQ(value(u"after"), u"early");
  EXPECT_EQ(process.exit_code, 7);

  // An error in the called script carries its own line number; Abort stops the caller too.
  file(u"C:\\fails.scp", "Let>x=1\nGoto>nowhere\nLet>never=1");
  // The first report is answered with Abort.
  platform.answers = {MessageButton::kAbort};
  // A second run on the same platform and process, so its dialogs are appended to the ones before;
  // hence `back()` below.
  RunContext second(platform, process);
  second.lines = split_lines(u"Macro>C:\\fails.scp\nLet>reached=1");
  run_loaded_script(second, table, extensions, RunStart{});
  EXPECT_EQ(platform.dialogs.back().text, u"Line: 2 Error - Label nowhere Not Found!");
  EXPECT_FALSE(second.variables.value_of(u"reached").has_value());
}

TEST_F(MacroCommandTest, AnUnreadableFileEndsTheCalledRunWithAnEmptyResult) {
  file(u"C:\\locked.scp", "Let>x=1");
  platform.unreadable.push_back(u"C:\\locked.scp");
  run_main("Let>MACRO_RESULT=before\nMacro>C:\\locked.scp\nLet>after=[%MACRO_RESULT%]");
  // Unlike a missing file, an unreadable one still runs the call: MACRO_RESULT comes back empty
  // instead of keeping `before`.
  EXPECT_EQ(dialog_texts(), std::vector<std::u16string>{u"Error Attempting to Read : C:\\locked.scp"});
  EXPECT_EQ(value(u"after"), u"[]");
}

TEST_F(MacroCommandTest, TheCalledRunLogsWhereItsCallerLogs) {
  file(u"C:\\inner.scp", "Let>x=1");
  // The caller turns logging off, yet the called run writes `own.log` because its own LOGFILE
  // parameter turns it on.
  run_main("Let>_WRITE_LOG_FILE=0\nMacro>C:\\inner.scp /LOGFILE=C:\\own.log");
  EXPECT_EQ(platform.files.count(u"C:\\own.log"), 1u);  // its own LOGFILE switches logging on for it

  // The first half's log is removed, so the second half checks only the caller's log.
  platform.files.erase(u"C:\\own.log");
  RunStart logging;
  logging.macro_parameters = u"LOGFILE=C:\\caller.log";
  RunContext caller(platform, process);
  caller.lines = split_lines(u"Macro>C:\\inner.scp");
  // The caller is started with a LOGFILE parameter, and the called script has none. The caller's
  // log must still show where the nested run started and finished.
  run_loaded_script(caller, table, extensions, logging);
  const std::string log = platform.files[u"C:\\caller.log"];
  EXPECT_NE(log.find("Started Macro : C:\\inner.scp"), std::string::npos);
  EXPECT_NE(log.find("Finished Macro : C:\\inner.scp"), std::string::npos);
}

TEST_F(MacroCommandTest, AScriptCallingItselfStopsAtTheNestingBound) {
  file(u"C:\\self.scp", "Macro>C:\\self.scp");
  platform.answers = {};  // every report is answered OK
  // The script calls itself until the nesting bound stops it. Exactly one report is expected, and
  // the shared nesting counter is back at 0 once every level has unwound.
  run_main("Let>IGNOREERRORS=0\nMacro>C:\\self.scp\nLet>after=%MACRO_RESULT%");
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_NE(platform.dialogs[0].text.find(u"nested too deeply"), std::u16string::npos);
  EXPECT_EQ(process.macro_nesting, 0);
}

}  // namespace
}  // namespace dorovev
