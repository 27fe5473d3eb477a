// The main loop and every control-flow line, run as whole scripts.
#include <gtest/gtest.h>

#include <string>

#include "engine/core_commands.h"
#include "engine/dispatch.h"
#include "engine/flow/loops.h"
#include "engine/main_loop.h"
#include "engine/run_context.h"
#include "engine/script_extensions.h"
#include "tests/support/fake_platform.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

using namespace codes;
using testing::FakePlatform;
using testing::make_lines;
using testing::u16;

// A stand-in for the expression evaluator (a fake: the real one is built with the
// expressions): constants and one comparison of two numbers or two quoted texts.
class ComparingEvaluator : public ExpressionEvaluator {
 public:
  // Gives TRUE or FALSE for the two constants or for one comparison, and nullopt for anything
  // else. The second argument is ignored.
  std::optional<Text> evaluate(std::u16string_view expression, std::int32_t) override {
    if (expression == u"true") return Text(u"TRUE");
    if (expression == u"false") return Text(u"FALSE");
    // `<>` is tried before `<` and `>`, so `a<>b` is not split at `<`. Whichever operator in this
    // list is found first is used, wherever it stands.
    for (std::u16string_view op : {u"<>", u"=", u"<", u">"}) {
      const std::size_t at = expression.find(op);
      if (at == std::u16string_view::npos) continue;
      const std::u16string_view left = expression.substr(0, at);
      const std::u16string_view right = expression.substr(at + op.size());
      const auto a = read_strict_real(left);
      const auto b = read_strict_real(right);
      // When both sides read as strict reals they are compared as numbers: `3<4` gives -1, so `<`
      // is TRUE. Otherwise the texts are compared; only the sign of `compare` matters below.
      const int order = (a && b) ? (*a < *b ? -1 : *a > *b) : left.compare(right);
      const bool result = op == u"=" ? order == 0 : op == u"<>" ? order != 0 : op == u"<" ? order < 0 : order > 0;
      return Text(result ? u"TRUE" : u"FALSE");
    }
    return std::nullopt;
  }
};

// The one-line tests answer what the test sets.
struct FakeTests : ScriptExtensions {
  // Each flag is the answer its test gives. `releases` counts the calls that free a run's
  // resources, so tests can check that a run's end happened once.
  bool window = false;
  bool file = false;
  bool changed = false;
  int releases = 0;
  bool window_exists(RunContext&, std::u16string_view) override { return window; }
  bool file_exists(std::u16string_view) override { return file; }
  bool file_changed(RunContext&, std::u16string_view) override { return changed; }
  void release_run_resources(RunContext& /*run*/) override { ++releases; }
};

class MainLoopTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so platform, process and evaluator exist before `run`
  // uses them.
  MainLoopTest() : run(platform, process, &evaluator) {
    register_core_commands(table);
    // Log>text appends the resolved text and a `;` to the variable `log`. A script that
    // loops for ever by mistake is stopped once the log grows long, so that it fails
    // instead of hanging.
    table.add_unlisted(u"LOG"_code, [](RunContext& run, std::u16string_view parameters) {
      // An absent `log` starts as empty text. The length is checked on the value before appending,
      // so the run stops once a log has passed 10000 units.
      const Text before = run.variables.value_of(u"log").value_or(Text());
      AssignVariable(run.variables, u"log", before.str() + run.resolve(parameters).str() + u";");
      if (before.size() > 10000) run.stop_macro();
    });
    // Gives the Stop> line in the stop test a command that only calls `stop_macro`.
    table.add_unlisted(u"STO"_code, [](RunContext& run, std::u16string_view) { run.stop_macro(); });
    run.variables.create_fixed_slots();
  }

  // Each script starts afresh as a run does: no stop request, the pointer at the top.
  void run_script(std::initializer_list<const char*> lines) {
    // The stop flag lives in the shared ProcessState, and the Abort test sets it. It is cleared
    // here so that it does not carry into the next script.
    process.stop_requested = false;
    // The same run is reused for every script in a test, so the line pointer is put back to the
    // first line.
    run.next_line = 0;
    run.lines = make_lines(lines);
    run_main_loop(run, table, tests);
  }
  std::u16string log() { return value(u"log"); }
  std::u16string value(std::u16string_view name) { return run.variables.value_of(name).value_or(Text(u"<none>")).str(); }
  std::vector<std::u16string> dialog_texts() {
    std::vector<std::u16string> texts;
    for (const auto& dialog : platform.dialogs) texts.push_back(dialog.text);
    return texts;
  }

  FakePlatform platform;
  ProcessState process;
  ComparingEvaluator evaluator;
  FakeTests tests;
  CommandTable table;
  RunContext run;
};

TEST_F(MainLoopTest, RunsEveryLineInOrderWithItsNumber) {
  run_script({"Log>%_LINE_NUM%", "Log>%_LINE_NUM%", "Log>%_LINE_NUM%"});
  // `_LINE_NUM` counts from 1. After the run, its lines are cleared and the resources are released
  // once.
  EXPECT_EQ(log(), u"1;2;3;");
  EXPECT_EQ(tests.releases, 1);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_EQ(run.macro_result, u"%MACRO_RESULT%");  // never set: the text itself
}

TEST_F(MainLoopTest, GotoJumpsAndAMissingLabelEndsTheRun) {
  run_script({"Goto>skip", "Log>never", "Label>skip", "Log>after", "GOT>nowhere", "Log>never"});
  EXPECT_EQ(log(), u"after;");
  EXPECT_EQ(dialog_texts(), std::vector<std::u16string>{u"Line: 5 Error - Label nowhere Not Found!"});
}

TEST_F(MainLoopTest, LabelsInBlockCommentsAreInvisible) {
  run_script({"GOT>x", "/*", "Label>x", "*/", "Log>never"});
  EXPECT_EQ(dialog_texts(), std::vector<std::u16string>{u"Line: 1 Error - Label x Not Found!"});
}

TEST_F(MainLoopTest, LabelNamesFollowIgnoreSpaces) {
  // The label carries a trailing blank, so an exact match fails. With IGNORESPACES=1 the second
  // run finds it.
  run_script({"GOT>start", "Log>never", "Label>start ", "Log>found"});
  EXPECT_EQ(dialog_texts().size(), 1u);
  // Dialogs and variables persist on the fixture, so both are cleared between the two scripts.
  platform.dialogs.clear();
  AssignVariable(run.variables, u"log", u"");
  run_script({"Let>IGNORESPACES=1", "GOT>start", "Log>never", "Label>start ", "Log>found"});
  EXPECT_TRUE(platform.dialogs.empty());
  EXPECT_EQ(log(), u"found;");
}

TEST_F(MainLoopTest, RepeatLoopsWithEveryUntilForm) {
  struct Case {
    const char* until;
    const char16_t* log;
  };
  // Trace of `i>4`: after passes with i = 1 to 4 the condition is false, and at 5 it is true, so
  // the loop ends and `end` is logged. `i>0` and `i<>3` are already true after the first pass.
  const Case cases[] = {{"Until>i,5", u"1;2;3;4;5;"}, {"Until>i=5", u"1;2;3;4;5;"}, {"Until>i>4", u"1;2;3;4;5;"},
                        {"Until>i>0", u"1;"},         {"Until>i<>3", u"1;"}};
  for (const Case& c : cases) {
    AssignVariable(run.variables, u"log", u"");
    run_script({"Let>i=0", "Repeat>i", "Add>i,1", "Log>%i%", c.until, "Log>end"});
    EXPECT_EQ(log(), std::u16string(c.log) + u"end;") << c.until;
  }
  // Texts compare as texts.
  AssignVariable(run.variables, u"log", u"");
  // `name` changes on the second pass, and `Until>name,Joe` compares texts, so the loop logs Ann,
  // then Joe, and stops.
  run_script({"Let>name=Ann", "Let>n=0", "Repeat>name", "Add>n,1", "If>%n%=2", "Let>name=Joe", "EndIf", "Log>%name%",
              "Until>name,Joe"});
  EXPECT_EQ(log(), u"Ann;Joe;");
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(MainLoopTest, AnUntilWithoutItsRepeatStartsOverFromTheTop) {
  AssignVariable(run.variables, u"n", u"0");
  run_script({"Add>n,1", "If>%n%=2,done", "Until>i,5", "Label>done", "Log>%n%"});
  EXPECT_EQ(dialog_texts(), std::vector<std::u16string>{u"Line: 3 Error - Repeat>i Not Found!"});
  EXPECT_EQ(log(), u"2;");
}

TEST_F(MainLoopTest, FalseBlocksAreSkippedCountingNestedOnes) {
  // x=2, so the outer If is false. The inner If block and the IfFileExists block, each with its
  // own EndIf, are counted while skipping, so the skip stops at the outer Else at the twelfth
  // line; `e` and `f` are logged.
  run_script({"Let>x=2", "If>x=1", "Log>a", "If>x=2", "Log>b", "Else", "Log>c", "EndIf",
              "IfFileExists>f", "Log>d", "EndIf", "Else", "Log>e", "EndIf", "Log>f"});
  EXPECT_EQ(log(), u"e;f;");
  AssignVariable(run.variables, u"log", u"");
  // x=1: `a` runs, the inner If is false, so its Else logs `c`, and the outer Else block is
  // skipped to its EndIf.
  run_script({"Let>x=1", "If>x=1", "Log>a", "If>x=2", "Log>b", "Else", "Log>c", "EndIf", "Else", "Log>d", "EndIf"});
  EXPECT_EQ(log(), u"a;c;");
}

TEST_F(MainLoopTest, MissingBlockEndsAreReported) {
  run_script({"If>1=2", "Log>never"});
  run_script({"If>1=1", "Else", "Log>never"});
  EXPECT_EQ(dialog_texts(), (std::vector<std::u16string>{u"Line: 1 Error - missing ELSE/ENDIF",
                                                         u"Line: 2 Error - missing IF/ENDIF"}));
  EXPECT_EQ(log(), u"<none>");
}

TEST_F(MainLoopTest, IfWithLabelsJumpsOrCallsASubroutine) {
  // With two labels, a true test jumps to the first; `no` is never logged.
  run_script({"Let>x=1", "If>x=1,yes,no", "Label>no", "Log>no", "GOT>end", "Label>yes", "Log>yes", "Label>end"});
  EXPECT_EQ(log(), u"yes;");
  AssignVariable(run.variables, u"log", u"");
  // `done` is no label, so the line calls the subroutine and the run goes on after it.
  run_script({"Let>x=1", "If>x=1,done", "Log>after", "GOT>end", "SRT>done", "Log>in done", "END>done", "Label>end"});
  EXPECT_EQ(log(), u"in done;after;");
  AssignVariable(run.variables, u"log", u"");
  // `nothing` is neither a label nor a subroutine, so the line is reported and nothing after it
  // runs.
  run_script({"If>1=1,nothing", "Log>never"});
  EXPECT_EQ(dialog_texts(), std::vector<std::u16string>{u"Line: 1 Error - Subroutine/Label nothing Not Found!"});
}

TEST_F(MainLoopTest, SubroutinesTakeArgumentsAndReturn) {
  // The empty middle argument still takes `Tell_var_2`. END>other names another subroutine, so the
  // body goes on to END>Tell and returns to the line after GOS.
  run_script({"GOS>Tell,Hello,,World", "Log>back", "GOT>end", "SRT>Tell", "Log>%Tell_var_1%|%Tell_var_2%|%Tell_var_3%",
              "END>other", "Log>still inside", "END>Tell", "Label>end"});
  EXPECT_EQ(log(), u"Hello||World;still inside;back;");
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(MainLoopTest, RunningIntoASubroutineStepsOverIt) {
  run_script({"Log>a", "SRT>sub", "Log>never", "EndIf", "END>sub", "Log>b", "SRT>open", "Log>never"});
  EXPECT_EQ(log(), u"a;b;");
  EXPECT_EQ(dialog_texts(), std::vector<std::u16string>{u"Line: 7 Error - ENDSUB For Subroutine open Not Found!"});
}

TEST_F(MainLoopTest, SubroutinesRecurse) {
  // Each call adds 1 and calls again while n<4. After four levels unwind, `done 4` is logged and
  // the subroutine stack is empty.
  run_script({"Let>n=0", "GOS>down", "Log>done %n%", "GOT>end", "SRT>down", "Add>n,1", "If>%n%<4,down", "END>down",
              "Label>end"});
  EXPECT_EQ(log(), u"done 4;");
  EXPECT_TRUE(run.subroutines.empty());
}

TEST_F(MainLoopTest, ExitEndsTheRunWithItsCode) {
  run_script({"Let>MACRO_RESULT=ok", "Exit>3", "Log>never"});
  EXPECT_EQ(process.exit_code, 3);
  // The result set before Exit> is kept, and the run still finishes once, as `releases` shows.
  EXPECT_EQ(run.macro_result, u"ok");
  EXPECT_EQ(tests.releases, 1);
  // A code that does not read as a number gives exit code 0.
  run_script({"Let>c=x", "EXI>%c%"});
  EXPECT_EQ(process.exit_code, 0);
}

TEST_F(MainLoopTest, AStopRequestEndsTheRunAndItStillFinishes) {
  run_script({"Log>a", "Stop>", "Log>never"});
  EXPECT_EQ(log(), u"a;");
  EXPECT_EQ(tests.releases, 1);
}

TEST_F(MainLoopTest, AbortInAReportStopsBeforeTheNextLine) {
  platform.answers = {MessageButton::kAbort};
  // The CHA> line raises a report, and the fake answers it with Abort. This sets the process's
  // stop flag, so the next line never runs.
  run_script({"CHA>C:\\nowhere", "Log>never"});
  EXPECT_EQ(log(), u"<none>");
  EXPECT_TRUE(process.stop_requested);
}

TEST_F(MainLoopTest, StepDelayWaitsBeforeEveryLine) {
  const std::uint32_t start = platform.ticks;
  // The first line runs before STEP_DELAY exists, and no argument sets it, so only the two later
  // lines wait: 2 × 200 = 400.
  run_script({"Let>STEP_DELAY=200", "Log>a", "Log>b"});
  EXPECT_EQ(platform.ticks - start, 400u);
  const std::uint32_t explicit_start = platform.ticks;
  // STEP_DELAY is still 200 from the first script, so the first line waits. After VAREXPLICIT=1
  // the variable is no longer read, and with no argument the next two lines wait nothing.
  run_script({"Let>VAREXPLICIT=1", "Log>a", "Log>b"});
  EXPECT_EQ(platform.ticks - explicit_start, 200u);  // only before the first line
}

// Without a variable of that name (or with implicit lookup off), the setting comes from
// a `/STEP_DELAY=` argument of the command line, wherever it stands among them.
TEST(StepDelay, ComesFromTheCommandLineWhenNoVariableHasIt) {
  FakePlatform platform;
  // The argument is found in lower case and among other arguments.
  platform.arguments = {u"/x=1", u"/step_delay=150", u"/y=2"};
  ProcessState process;
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  CommandTable table;
  register_core_commands(table);
  ScriptExtensions extensions;
  run.lines = make_lines({"Let>a=1", "Let>b=2"});
  const std::uint32_t start = platform.ticks;
  run_main_loop(run, table, extensions);
  // No variable exists, so both lines wait the argument's 150.
  EXPECT_EQ(platform.ticks - start, 300u);
  // The run is reused, so its pointer goes back to the first line.
  run.next_line = 0;
  run.lines = make_lines({"Let>STEP_DELAY=10", "Let>b=2", "Let>VAREXPLICIT=1", "Let>c=3"});
  const std::uint32_t second = platform.ticks;
  run_main_loop(run, table, extensions);
  // 150 before the first line, the variable's 10 before the next two, the argument's again once lookup is off.
  EXPECT_EQ(platform.ticks - second, 150u + 10u + 10u + 150u);
}

// The Until line's forms, as the run and the static check both take them apart.
TEST(UntilText, TheLastFormThatOccursNamesTheLoop) {
  struct Case {
    std::u16string_view parameters;
    std::u16string_view name;
    std::u16string_view separator;
    std::u16string_view right;
  };
  // When several separators occur, the one taken decides the name, and the right side keeps the
  // rest, other separators included: `x=1,y` gives right `1,y`. Text with no separator gives all
  // three parts empty, not even a name.
  const Case cases[] = {
      {u"i,5", u"i", u",", u"5"},       {u"i>4", u"i", u">", u"4"},     {u"a<>b", u"a", u"<>", u"b"},
      {u"x=1,y", u"x", u"=", u"1,y"},   {u"a<b>c", u"a", u"<", u"b>c"}, {u"abc", u"", u"", u""},
      {u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    const UntilParts parts = read_until_text(c.parameters);
    EXPECT_EQ(parts.name, c.name) << std::string(c.parameters.begin(), c.parameters.end());
    EXPECT_EQ(parts.separator, c.separator) << std::string(c.parameters.begin(), c.parameters.end());
    EXPECT_EQ(parts.right, c.right) << std::string(c.parameters.begin(), c.parameters.end());
  }
}

TEST_F(MainLoopTest, OneLineTestsBecomeIfLines) {
  struct Case {
    bool window;
    const char* line;
    const char16_t* log;
  };
  // A true test with labels jumps to the first label; a false one jumps to the second. False with
  // only a true label goes on to the next line, and the stray EndIf below is passed over. Without
  // labels the line opens a block that runs or is skipped to its EndIf.
  const Case cases[] = {
      {true, "IfWindowOpen>Notepad*,yes,no", u"yes;"}, {false, "IfWindowOpen>Notepad*,yes,no", u"no;yes;"},
      {false, "IfWindowOpen>Notepad*,yes", u"block;next;no;yes;"},  // false without a false label: next line
      {true, "IfWindowOpen>Notepad*", u"block;next;no;yes;"},       // a block
      {false, "IfWindowOpen>Notepad*", u"next;no;yes;"},            // a skipped block
  };
  for (const Case& c : cases) {
    // Only the window test's answer changes between the cases.
    tests.window = c.window;
    AssignVariable(run.variables, u"log", u"");
    run_script({c.line, "Log>block", "EndIf", "Log>next", "Label>no", "Log>no", "Label>yes", "Log>yes"});
    EXPECT_EQ(log(), c.log) << c.line;
  }
  AssignVariable(run.variables, u"log", u"");
  // IfDirExists> is answered from the fake platform's directories, not from a FakeTests field, and
  // it jumps to `d`.
  platform.directories.insert(u"C:\\data");
  tests.changed = true;
  // With `changed` true, the IfFileChanged> line must reach `Label>c2` without a report, so that
  // `changed` is the only entry logged.
  run_script({"IfDirExists>C:\\data,d", "Label>d", "IfFileChanged>f,a,c2,x", "Label>c2", "Log>changed"});
  EXPECT_EQ(log(), u"changed;");
}

}  // namespace
}  // namespace dorovev
