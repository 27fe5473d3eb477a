// Dispatch, the runtime-error report and the dispatcher's own commands.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/dispatch.h"
#include "engine/dispatcher_commands.h"
#include "engine/run_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/script_line_test.h"

namespace dorovev {
namespace {

using namespace codes;
using testing::FakePlatform;
using testing::make_lines;

// Passes register_dispatcher_commands to the shared line-running fixture, so its table holds the
// dispatcher's own commands; run_line, table, platform, process, run and value come from that
// base.
class DispatchTest : public testing::ScriptLineTest {
 protected:
  DispatchTest() : ScriptLineTest(register_dispatcher_commands) {}
};

// Lines no handler is bound to, here an unknown name, a comment and a label, are passed over
// without a dialog or a stop request.
TEST_F(DispatchTest, UnknownCodesDoNothing) {
  run_line(u"Foo>1");
  run_line(u"// comment");
  run_line(u"Label>start");
  EXPECT_TRUE(platform.dialogs.empty());
  EXPECT_FALSE(process.stop_requested);
}

TEST_F(DispatchTest, CodesAreUniqueAndFoundDirectly) {
  // WAI is bound by the fixture's registration; WWO and the default CommandCode are not.
  EXPECT_EQ(table.find(u"WAI"_code) != nullptr, true);
  EXPECT_EQ(table.find(u"WWO"_code), nullptr);
  EXPECT_EQ(table.find(CommandCode()), nullptr);
  const CommandHandler nothing = [](RunContext&, std::u16string_view) {};
  // Bound twice, a code the language does not have, a line the main loop acts on itself:
  // each is a programming error.
  for (CommandCode code : {u"WAI"_code, u"FOO"_code, u"GOT"_code, u"LAB"_code}) {
    const std::u16string text = code.text();
    // add throws std::logic_error for each of the four; the code's text is narrowed only to name
    // the failing case.
    EXPECT_THROW(table.add(code, nothing), std::logic_error) << std::string(text.begin(), text.end());
  }
  // add_unlisted refuses WWO yet accepts FOO, which add refused, and find then gives back the
  // handler just bound.
  EXPECT_THROW(table.add_unlisted(u"WWO"_code, nothing), std::logic_error);
  table.add_unlisted(u"FOO"_code, nothing);
  EXPECT_EQ(table.find(u"FOO"_code), nothing);
}

TEST_F(DispatchTest, EveryCodeOfTheCommandTableIsKnownWithItsKind) {
  // Built without registration, so every entry still lacks a handler, and a code with no row, such
  // as FOO, gets kind kShape.
  const CommandTable fresh;
  for (const CommandRow& row : kCommandRows) {
    EXPECT_EQ(fresh.entry(row.code).kind, row.kind);
    EXPECT_EQ(fresh.entry(row.code).handler, nullptr);
  }
  EXPECT_EQ(fresh.entry(u"FOO"_code).kind, CommandKind::kShape);
  EXPECT_EQ(fresh.entry(CommandCode()).handler, nullptr);
}

TEST_F(DispatchTest, KeepsCwdCurrent) {
  run_line(u"Foo>1");
  EXPECT_EQ(value(u"CWD"), u"C:\\");
  // ChangeDirectory needs a directory the fake platform lists; a missing one is reported, as the
  // next test shows.
  platform.directories.insert(u"C:\\work");
  run_line(u"ChangeDirectory>C:\\work");
  EXPECT_EQ(value(u"CWD"), u"C:\\");  // the refresh happens before each command
  run_line(u"Foo>1");
  EXPECT_EQ(value(u"CWD"), u"C:\\work");
}

TEST_F(DispatchTest, RuntimeErrorsNameTheLineAndAbortStops) {
  platform.answers = {MessageButton::kOk};
  // CHA, the first three letters of ChangeDirectory, fails on an unlisted directory; 7 is the line
  // number the report starts with, and answering OK lets the run go on.
  run_line(u"CHA>C:\\nowhere", 7);
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].text, u"Line: 7 Directory C:\\nowhere Does Not Exist.");
  EXPECT_EQ(platform.dialogs[0].kind, MessageKind::kWarning);
  EXPECT_EQ(platform.dialogs[0].buttons, MessageButtons::kOkAbort);
  EXPECT_FALSE(process.stop_requested);

  platform.answers = {MessageButton::kAbort};
  run_line(u"CHA>C:\\nowhere", 8);
  EXPECT_TRUE(process.stop_requested);
}

TEST_F(DispatchTest, IgnoreErrorsSilencesReports) {
  // With IGNOREERRORS at 1 the same failing line raises no dialog.
  AssignVariable(run.variables, u"IGNOREERRORS", u"1");
  run_line(u"CHA>C:\\nowhere", 7);
  EXPECT_TRUE(platform.dialogs.empty());
  AssignVariable(run.variables, u"IGNOREERRORS", u"yes");  // only "1" silences
  run_line(u"CHA>C:\\nowhere", 7);
  EXPECT_EQ(platform.dialogs.size(), 1u);
}

TEST_F(DispatchTest, AnEscapingExceptionBecomesAReportAndTheRunGoesOn) {
  table.add_unlisted(u"BOO"_code, [](RunContext&, std::u16string_view) { throw std::runtime_error("disk on fire"); });
  run_line(u"Boom>x", 3);
  ASSERT_EQ(platform.dialogs.size(), 1u);
  // A thrown exception gets the same Line: N prefix as a runtime error, followed by its message.
  EXPECT_EQ(platform.dialogs[0].text, u"Line: 3 disk on fire");
  EXPECT_FALSE(process.stop_requested);
}

TEST_F(DispatchTest, WaitWaitsTheSecondsAndEndsOnAStopRequest) {
  struct Case {
    const char16_t* line;
    std::uint32_t milliseconds;
  };
  // Seconds are rounded to the nearest millisecond, so 1.25 waits 1250 and 0.0006 waits 1 but
  // 0.0004 waits 0; non-numbers and negative values wait 0.
  const Case cases[] = {{u"Wait>1.25", 1250}, {u"Wait>0.5", 500}, {u"Wait>0", 0}, {u"Wait>abc", 0}, {u"Wait>-3", 0},
                        {u"Wait>0.0004", 0}, {u"Wait>0.0006", 1}};
  for (const Case& c : cases) {
    const std::uint32_t start = platform.ticks;
    run_line(c.line);
    EXPECT_EQ(platform.ticks - start, c.milliseconds) << std::u16string_view(c.line).size();
  }
  // %delay% expands to 2 before the seconds are read, so 2000 ms pass.
  AssignVariable(run.variables, u"delay", u"2");
  const std::uint32_t start = platform.ticks;
  run_line(u"Wait>%delay%");
  EXPECT_EQ(platform.ticks - start, 2000u);

  // The stop hotkey arrives as a message during the wait.
  platform.on_pump = [&] {
    // start predates the 2000 ms of Wait>%delay%, so the stop comes about 100 ms into Wait>3600,
    // and the check below allows under 100 ms more.
    if (platform.ticks - start > 2100) process.stop_requested = true;
  };
  run_line(u"Wait>3600");
  EXPECT_LT(platform.ticks - start, 2200u);
}

TEST_F(DispatchTest, WaitReadyWaitsForQuietSecondsOfItsKind) {
  struct Case {
    const char16_t* line;
    std::uint32_t input_quiet_for;  // milliseconds before the line
    std::uint32_t painted_ago;      // milliseconds before the line
    std::uint32_t waited;           // by the fake clock, to the 10 ms step
  };
  // Kind 0, also chosen by an empty parameter, waits until input has been quiet 2000 ms, so 1500
  // ms of quiet leaves 500; kind 1 waits until input and painting have both been quiet 10000 ms,
  // so 9000 and 4000 leave 6000.
  const Case cases[] = {
      {u"WaitReady>0", 0, 0, 2000},      {u"WaitReady>", 1500, 0, 500},     {u"WaitReady>0", 5000, 0, 0},
      {u"WaitReady>1", 0, 0, 10000},     {u"WaitReady>1", 9000, 4000, 6000}, {u"WaitReady>1", 12000, 12000, 0},
      {u"WaitReady>%one%", 9000, 9000, 1000},
  };
  AssignVariable(run.variables, u"one", u"1");
  for (const Case& c : cases) {
    platform.input_reset_at = platform.ticks - c.input_quiet_for;
    platform.paint_reset_at = platform.ticks - c.painted_ago;
    platform.run_indicator = true;
    const std::uint32_t start = platform.ticks;
    run_line(c.line);
    const std::uint32_t waited = platform.ticks - start;
    EXPECT_GE(waited, c.waited) << std::u16string_view(c.line).size();
    EXPECT_LT(waited, c.waited + 20) << std::u16string_view(c.line).size();
    EXPECT_TRUE(platform.run_indicator);  // switched off for a painting wait, then on again
    EXPECT_FALSE(platform.foreground_input_attached);
  }

  // A wait for painting to stop ends on a stop request; the wait for input does not look.
  platform.input_reset_at = platform.paint_reset_at = platform.ticks;
  bool indicator_during_wait = true;
  platform.on_pump = [&] {
    indicator_during_wait = platform.run_indicator;
    process.stop_requested = true;
  };
  std::uint32_t start = platform.ticks;
  run_line(u"WaitReady>1");
  // The painting wait had switched the indicator off and ended on the first stop request.
  EXPECT_LT(platform.ticks - start, 20u);
  EXPECT_FALSE(indicator_during_wait);
  platform.input_reset_at = platform.ticks;
  start = platform.ticks;
  run_line(u"WaitReady>0");
  EXPECT_GE(platform.ticks - start, 2000u);

  // Nothing to wait for while one of our own windows is in the foreground.
  process.stop_requested = false;
  platform.on_pump = nullptr;
  platform.foreground_own = true;
  const int attachments = platform.foreground_attachments;
  start = platform.ticks;
  run_line(u"WaitReady>1");
  EXPECT_EQ(platform.ticks, start);
  // No time passes and no attachment to foreground input is made.
  EXPECT_EQ(platform.foreground_attachments, attachments);
}

// ChangeDirectory sets the fake platform's current directory, and neither command shows a dialog.
TEST_F(DispatchTest, DirectoriesAreCreatedAndChanged) {
  run_line(u"CreateDir>C:\\new");
  EXPECT_TRUE(platform.directories.count(u"C:\\new"));
  run_line(u"CreateDir>C:\\new");  // already there: silent
  run_line(u"ChangeDirectory>C:\\new");
  EXPECT_EQ(platform.current, u"C:\\new");
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(DispatchTest, AssTestsVariablesAndArguments) {
  platform.arguments = {u"/user=ann"};
  // A separate context built after the arguments are set; lines are dispatched to it directly
  // rather than through run_line.
  RunContext with_arguments(platform, process);
  with_arguments.variables.create_fixed_slots();
  AssignVariable(with_arguments.variables, u"X", u"1");
  struct Case {
    const char16_t* line;
    const char16_t* result;
  };
  // A name is assigned if a variable or an argument such as /user=ann has it, in any case; %x%
  // expands to 1 first, which nothing has.
  const Case cases[] = {{u"Assigned>x,res", u"TRUE"}, {u"ASS>nosuch,res", u"FALSE"}, {u"ASS>USER,res", u"TRUE"},
                        {u"ASS>%x%,res", u"FALSE"}};
  for (const Case& c : cases) {
    const AnalysedLine analysed = split_line(c.line);
    dispatch(with_arguments, table, analysed.code, analysed.parameters);
    EXPECT_EQ(with_arguments.variables.value_of(u"res"), Text(c.result)) << std::u16string_view(c.line).size();
  }
}

TEST_F(DispatchTest, RgbKeepsTheLowByteOfEachChannel) {
  AssignVariable(run.variables, u"b", u"255");
  struct Case {
    const char16_t* line;
    const char16_t* colour;
  };
  // Each channel keeps its low byte and the colour is r + 256*g + 65536*b: 1,2,3 gives 197121, 300
  // keeps 44, x reads as 0 and -1 as 255.
  const Case cases[] = {{u"RGB>0,0,255,c", u"16711680"}, {u"RGB>300,0,0,c", u"44"}, {u"RGB>255,255,255,c", u"16777215"},
                        {u"RGB>x,-1,%b%,c", u"16776960"}, {u"RGB>1,2,3,c", u"197121"}};
  for (const Case& c : cases) {
    run_line(c.line);
    EXPECT_EQ(value(u"c"), c.colour);
  }
}

TEST_F(DispatchTest, ExportWritesTheDecodedBlock) {
  // The calling line, a block labelled logo: with one hex line ended by a blank, an empty block,
  // and a final line.
  run.lines = make_lines({"EXP>logo,%out%", "logo:", "48656C6C6F", "", "empty:", "", "x"});
  AssignVariable(run.variables, u"out", u"C:\\logo.bin");
  // %out% is expanded and the block's hex is written to the file decoded.
  export_data_block(run, u"logo,%out%");
  EXPECT_EQ(platform.files[u"C:\\logo.bin"], "Hello");
  export_data_block(run, u"empty,C:\\empty.bin");
  // Neither an empty block nor a missing label writes a file.
  export_data_block(run, u"nosuch,C:\\none.bin");
  EXPECT_FALSE(platform.files.count(u"C:\\empty.bin"));
  EXPECT_FALSE(platform.files.count(u"C:\\none.bin"));
}

}  // namespace
}  // namespace dorovev
