// The short ways of lines that run again (line plans): each script runs with and without
// them and must end the same, and some also end with values worked out by hand. The
// scripts change what a plan assumed while they loop: a variable is added, a switch is
// flipped, a value stops being plain, an include adds a label, the directory changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_list.h"
#include "engine/line_search.h"
#include "tests/support/plan_comparison.h"
#include "values/expand_text.h"
#include "values/text.h"
#include "values/variable_table.h"

namespace dorovev {
namespace {

using testing::describe;
using testing::make_lines;
using testing::run_for_comparison;
using testing::RunOutcome;

// One script to run: a name for failure messages, its lines, and some variables' final values to
// check. value_in compares names exactly, so they are written as the outcome holds them, here in
// capitals ("I" for the script's "i", "LOG" for what Log> gathers).
struct PlanCase {
  const char* name;
  std::initializer_list<const char*> lines;
  std::vector<std::pair<std::u16string, std::u16string>> expected;  // some variables' final values
};

std::u16string value_in(const RunOutcome& outcome, std::u16string_view name) {
  for (const auto& [variable, value] : outcome.variables) {
    if (variable == name) return value;
  }
  return u"<none>";
}

// The one file both runs can include. Its own Label>top, placed before the script's, is the label
// the include case adds while its loop is running.
const std::map<std::u16string, std::string> kFiles = {{u"C:\\inc.scp", "Label>top\r\nAdd>j,1\r\n"}};

// Each script runs with plans and without them, with the same lines, the same 5000 and the same
// files. A plan that keeps a stale assumption shows up as two different outcomes.
TEST(LinePlans, ScriptsEndAsTheyDoWithoutThem) {
  const PlanCase cases[] = {
      {"a counter loop",
       {"Let>i=0", "Label>top", "Let>x=5", "Add>i,1", "If>%i%<50,top"},
       {{u"I", u"50"}, {u"X", u"5"}}},
      {"counting down by a fraction and a negative amount",
       {"Let>i=3", "Label>top", "Sub>i,0.25", "Add>n,-1", "If>%i%>1,top"},
       {{u"I", u"1"}}},
      {"a literal that becomes a variable's name while the loop runs",
       {"Let>i=0", "Label>top", "Let>y=k", "Add>i,1", "If>%i%=3", "Let>k=now a variable", "EndIf", "If>%i%<5,top"},
       {{u"Y", u"now a variable"}}},
      {"implicit lookup switched off and on in the loop",
       {"Let>k=kv", "Let>i=0", "Label>top", "Let>y=k", "Log>%y%", "Add>i,1", "If>%i%=2", "Let>VAREXPLICIT=1",
        "EndIf", "If>%i%=4", "Let>VAREXPLICIT=0", "EndIf", "If>%i%<6,top"},
       {{u"LOG", u"kv;kv;k;k;kv;kv;"}}},
      {"trimming switched on in the loop",
       {"Let>v= 7 ", "Let>i=0", "Label>top", "Let>w=%v%", "Log>[%w%]", "Add>i,1", "If>%i%=2", "Let>IGNORESPACES=1",
        "EndIf", "If>%i%<4,top"}, {}},
      {"a value that stops standing as it is",
       {"Let>z=deep", "Let>v=plain", "Let>i=0", "Label>top", "Let>w=%v%", "Log>%w%", "Add>i,1", "If>%i%=2",
        "Let>v=%z%", "EndIf", "If>%i%=3", "Let>v={1+2}", "EndIf", "If>%i%<5,top"},
       {{u"LOG", u"plain;plain;deep;3;3;"}}},
      {"a counter that turns into a date and then into text",
       {"Let>d=5", "Let>i=0", "Label>top", "Add>d,1", "Add>i,1", "If>%i%=2", "Let>d=1/30/2009", "EndIf", "If>%i%=4",
        "Let>d=text", "EndIf", "If>%i%<5,top"}, {}},
      {"a sum that overflows", {"Let>big=1e308", "Let>i=0", "Label>top", "Add>big,1e308", "Add>i,1", "If>%i%<3,top"}, {}},
      {"a label held in a variable that changes",
       {"Let>to=one", "Let>i=0", "Label>top", "Add>i,1", "If>%i%>6,end", "Goto>%to%", "Label>one", "Log>1",
        "Let>to=two", "Goto>top", "Label>two", "Log>2", "Let>to=one", "Goto>top", "Label>end"},
       {{u"LOG", u"1;2;1;2;1;2;"}}},
      {"a subroutine called in a loop, its END passed by an ENDIF line",
       {"Let>i=0", "Label>top", "Gosub>count", "If>%i%<4,top", "Goto>end", "SRT>count", "Add>i,1", "If>%i%=2",
        "Log>two", "EndIf", "END>count", "Label>end"},
       {{u"I", u"4"}, {u"LOG", u"two;"}}},
      {"an If> label that names a subroutine",
       {"Let>i=0", "Label>top", "Add>i,1", "If>%i%=2,sub", "If>%i%<3,top", "Goto>end", "SRT>sub", "Log>in sub",
        "END>sub", "Label>end"},
       {{u"LOG", u"in sub;"}}},
      {"texts compared as texts",
       {"Let>a=apple", "Let>i=0", "Label>top", "Add>i,1", "If>%a%<banana,more", "Goto>end", "Label>more",
        "If>%i%=3", "Let>a=cherry", "EndIf", "Goto>top", "Label>end"},
       {{u"I", u"4"}}},
      {"an include that adds an earlier label while the loop runs",
       {"Let>i=0", "Let>j=0", "Goto>top", "Label>inc", "Include>C:\\inc.scp", "Label>top", "Add>i,1",
        "If>%i%=3,inc", "If>%i%<6,top"}, {}},
      {"CWD after the directory changes in the loop",
       {"Let>i=0", "Label>top", "Let>c=%CWD%", "Log>%c%", "Add>i,1", "If>%i%=2", "ChangeDirectory>C:\\work",
        "EndIf", "If>%i%<4,top"},
       {{u"LOG", u"C:\\;C:\\;C:\\work;C:\\work;"}}},
      {"counters stepped in place across a change in the number of digits, up and down",
       {"Let>u=95", "Let>d=105", "Let>z=3", "Let>i=0", "Label>top", "Add>u,1", "Sub>d,1", "Sub>z,1", "Log>%u%/%d%/%z%",
        "Add>i,1", "If>%i%<7,top"},
       {{u"LOG", u"96/104/2;97/103/1;98/102/0;99/101/-1;100/100/-2;101/99/-3;102/98/-4;"}}},
      {"a counter whose text another variable shares is not changed under it",
       {"Let>i=8", "Let>n=0", "Label>top", "Let>j=%i%", "Add>i,1", "Log>%j%<%i%", "Add>n,1", "If>%n%<4,top"},
       {{u"LOG", u"8<9;9<10;10<11;11<12;"}}},
      {"a new variable added by every pass",
       {"Let>i=0", "Label>top", "Add>i,1", "Let>v%i%=%i%", "Let>last=%v3%", "If>%i%<5,top"},
       {{u"LAST", u"3"}}},
  };
  // Every case gets both runs, even when it has no hand-worked values, because equal outcomes are
  // the main check.
  for (const PlanCase& example : cases) {
    const LineList lines = make_lines(example.lines);
    const RunOutcome with_plans = run_for_comparison(lines, true, 5000, kFiles);
    const RunOutcome without = run_for_comparison(lines, false, 5000, kFiles);
    // The whole outcomes are compared, and both are printed in full so that a difference can be
    // traced.
    EXPECT_EQ(with_plans, without) << example.name << "\nwith plans:\n"
                                   << describe(with_plans) << "without:\n"
                                   << describe(without);
    // Hand-worked values are read from the run with plans only. When the line above passes, the
    // run without plans holds the same values.
    for (const auto& [name, value] : example.expected) {
      EXPECT_EQ(value_in(with_plans, name), value) << example.name << ": " << std::string(name.begin(), name.end());
    }
  }
}

// A change of any kind (push_back, replace, insert or clear) must raise the generation, and a copy
// taken before the changes keeps its own lines.
TEST(LineList, EveryChangeGivesANewGeneration) {
  LineList lines = make_lines({"a", "b"});
  const LineList copy = lines;
  // A copy starts with the generation of the list it was copied from.
  EXPECT_EQ(copy.generation(), lines.generation());  // the same lines
  std::vector<std::uint64_t> seen = {lines.generation()};
  lines.push_back(Text(u"c"));
  seen.push_back(lines.generation());
  lines.replace(0, make_lines({"x", "y"}));
  seen.push_back(lines.generation());
  lines.insert(1, Text(u"z"));
  seen.push_back(lines.generation());
  lines.clear();
  seen.push_back(lines.generation());
  // Each generation must be strictly greater than the one before, so no two states of the list
  // share a number.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  // The changes made to `lines` leave the copy's two lines as they were.
  EXPECT_EQ(copy.size(), 2u);
}

// overwrite_if_sole writes in place only when the text alone holds its characters and the new text
// fits; otherwise it returns false and leaves the text as it was.
TEST(TextOverwrite, OnlyASoleOwnerWithRoomIsOverwritten) {
  Text sole(u"12345");
  // Three characters fit where five were, and the text has no other holder.
  EXPECT_TRUE(sole.overwrite_if_sole(u"678"));
  EXPECT_EQ(sole.view(), u"678");
  const Text shared_copy = sole;
  Text shared = sole;
  // After the two copies, three texts hold the same characters, so the write is refused, and the
  // check below shows that the copy still reads "678".
  EXPECT_FALSE(shared.overwrite_if_sole(u"9"));  // another text shares the characters
  EXPECT_EQ(shared_copy.view(), u"678");
  Text small(u"1");
  // A text of one character has no room for 100, so the write is refused.
  EXPECT_FALSE(small.overwrite_if_sole(std::u16string(100, u'x')));  // no room
  EXPECT_EQ(small.view(), u"1");
  Text empty;
  // An empty text is refused too.
  EXPECT_FALSE(empty.overwrite_if_sole(u"a"));
}

// A prepared piece gives what ExpandToView gives while the layout stays, for values
// that change between the reads.
TEST(PreparedPiece, ResolvesAsExpandToViewWhileTheLayoutStays) {
  // The pieces read variables assigned here, variables named by the platform's arguments, a name
  // held in a variable, a value that itself holds %n%, braces, a missing name, an empty piece and
  // a name in capitals.
  testing::FakePlatform platform;
  platform.arguments = {u"/passes=30", u"/x=%n%", u"/same=same", u"/ref={1}"};
  tVarArray table(&platform);
  table.create_fixed_slots();
  AssignVariable(table, u"n", u"5");
  AssignVariable(table, u"name", u"n");
  AssignVariable(table, u"ref", u"%n%");
  const char16_t* pieces[] = {u"%n%", u"n", u"5", u"%name%", u"%ref%", u"text", u"%missing%", u"", u"%n% and",
                              u" %n% ", u"{1}", u"%passes%", u"%x%", u"%same%", u"%ref%", u"%PASSES%"};
  const char16_t* values[] = {u"6", u"name", u"%name%", u" 7 ", u"{2}", u"-3", u"x y", u""};
  for (const char16_t* piece : pieces) {
    // Each piece is prepared once, before n starts changing, so the later reads test whether the
    // preparation follows the new values.
    const PreparedPiece prepared(table, piece);
    for (const char16_t* value : values) {
      // n already exists, so assigning it keeps the layout. The values include blanks, a name, a
      // reference, braces, a negative number, two words and the empty text.
      AssignVariable(table, u"n", value);  // an existing variable: the layout stays
      Text holder;
      // The reference result is what ExpandToView gives for the same piece with the current value.
      const std::u16string expected(ExpandToView(table, piece, holder));
      Text own_holder;
      EXPECT_EQ(std::u16string(prepared.resolve(table, own_holder)), expected)
          << std::u16string(piece).size() << " " << std::u16string(value).size();
      PreparedPiece::PureValue pure;
      // read_pure may decline to give a value. When it does give one, the value must equal the
      // full expansion.
      if (prepared.read_pure(table, pure)) {
        EXPECT_EQ(std::u16string(pure.text), expected);
      }
    }
  }
}

}  // namespace
}  // namespace dorovev
