// `If>` conditions: comparisons, whole expressions, labels and the evaluate flag.
#include <gtest/gtest.h>

#include "tests/support/fake_command_services.h"
#include "tests/support/scripted_evaluator.h"
#include "values/conditions.h"

namespace dorovev {
namespace {

using testing::FakeCommandServices;
using testing::ScriptedEvaluator;

// The fixture builds a variable table with no platform, backed by a scripted evaluator, with x set
// to "5". Each test reads conditions through check, which by default evaluates.
class IfTest : public ::testing::Test {
 protected:
  // table is declared after evaluator, so evaluator is already constructed when its address is
  // handed over.
  IfTest() : table(nullptr, &evaluator) {
    table.create_fixed_slots();
    // The table's line number is passed on to each evaluator call; the braced-right-side test
    // expects 7 for every call.
    table.set_line_number(7);
    // These are the only expressions with an answer; any other expression, such as "nosuch",
    // yields no value.
    evaluator.answers = {{u"1<2", u"TRUE"}, {u"1>2", u"FALSE"}, {u"2+3", u"5"}, {u"5=5", u"TRUE"},
                         {u"true", u"TRUE"}, {u"1", u"1"}};
    AssignVariable(table, u"x", u"5");
  }
  // With evaluate false the labels are still read, but the truth of the condition is not worked
  // out.
  Condition check(std::u16string_view parameters, bool evaluate = true) {
    return evaluate_condition(table, parameters, evaluate, services);
  }

  ScriptedEvaluator evaluator;
  FakeCommandServices services;
  tVarArray table;
};

struct IfCase {
  const char16_t* parameters;
  bool truth;
  const char16_t* true_label;
  const char16_t* false_label;
};

// The length of the parameters is streamed as a marker for the failing case, since the char16_t
// text itself is not printed.
void expect_condition(const Condition& condition, const IfCase& c) {
  const std::u16string_view parameters(c.parameters);
  EXPECT_EQ(condition.truth, c.truth) << parameters.size();
  EXPECT_EQ(condition.true_label, c.true_label) << parameters.size();
  EXPECT_EQ(condition.false_label, c.false_label) << parameters.size();
}

// When both sides read as numbers they compare numerically, so "5.0" equals "5" and "-1" is below
// "1e-3". Otherwise the comparison is by text and letter case counts: "B<a" holds because 'B'
// comes before 'a', while "abc=ABC" fails. "10<9x" is therefore a text comparison and holds.
// "5>=5>" splits at '=' into "5>" and "5>", which are equal.
TEST_F(IfTest, ComparesNumbersAsNumbersAndEverythingElseAsText) {
  const IfCase cases[] = {
      {u"%x%=5,L1,L2", true, u"L1", u"L2"}, {u"%x%=5.0,L1,L2", true, u"L1", u"L2"},
      {u"%x%=6,L1,L2", false, u"L1", u"L2"}, {u"%x%<>5,A", false, u"A", u""}, {u"%x%<>6,A", true, u"A", u""},
      {u"%x%>4,A,B", true, u"A", u"B"}, {u"%x%<4,A,B", false, u"A", u"B"},
      {u"10<9,A", false, u"A", u""}, {u"10>9,A", true, u"A", u""}, {u"-1<1e-3,A", true, u"A", u""},
      {u"abc<abd,L", true, u"L", u""}, {u"B<a,L", true, u"L", u""}, {u"a<B,L", false, u"L", u""},
      {u"abc=ABC,L", false, u"L", u""}, {u"10<9x,A", true, u"A", u""}, {u"=,A", true, u"A", u""},
      // `>=` and `<=` are no operators: the first `=` is.
      {u"%x%>=5,A", false, u"A", u""}, {u"%x%<=5,A", false, u"A", u""}, {u"5>=5>,A", true, u"A", u""},
      // Whole parameters follow implicit lookup.
      {u"x=5,A", true, u"A", u""},
  };
  for (const IfCase& c : cases) expect_condition(check(c.parameters), c);
  // quiet means no report was made and no stop was asked for during these plain comparisons.
  EXPECT_TRUE(services.quiet());
}

TEST_F(IfTest, ATrailingSpaceMakesATextComparison) {
  // "5 " does not read as a number, so it is compared to "5" as text and the two differ.
  AssignVariable(table, u"x", u"5 ");
  EXPECT_FALSE(check(u"%x%=5,L1,L2").truth);
}

TEST_F(IfTest, LabelsAreSplitAtTheFirstCommaAndKeptAsWritten) {
  const IfCase cases[] = {
      {u"%x%=5", true, u"", u""}, {u"1=1,,B", true, u"", u"B"}, {u"1=1,A,B,C", true, u"A", u"B,C"},
      {u"1=1, A , B ", true, u" A ", u" B "}, {u"1=1,%x%", true, u"%x%", u""},
      // A comma before the operator leaves the right side empty and starts the labels.
      {u"a,b=c", false, u"b=c", u""},
  };
  for (const IfCase& c : cases) expect_condition(check(c.parameters), c);
}

// The braced right side is handed to the evaluator and its answer is compared. With "{nosuch}" the
// missing value leaves the comparison false.
TEST_F(IfTest, ABracedRightSideIsEvaluatedAndEndsAtItsBrace) {
  const IfCase cases[] = {
      {u"%x%={2+3},Yes,No", true, u"Yes", u"No"}, {u"%x%={2+3}", true, u"", u""},
      {u"4<{2+3},Yes", true, u"Yes", u""}, {u"%x%={nosuch},Yes", false, u"Yes", u""},
  };
  for (const IfCase& c : cases) expect_condition(check(c.parameters), c);
  EXPECT_EQ(evaluator.lines, std::vector<std::int32_t>(4, 7));
}

// Truth comes from the evaluator's answer. "TRUE" gives true, and "1" gives false even though it
// is a number. Variables are expanded before asking, so "{%x%=5}" is sent as "5=5". In "{1<2}x,A"
// the skipped character is 'x', so ",A" leaves an empty true label and "A" as the false label.
TEST_F(IfTest, AWholeExpressionGivesItsTruth) {
  const IfCase cases[] = {
      {u"{1<2},Yes,No", true, u"Yes", u"No"}, {u"{1>2},Yes", false, u"Yes", u""}, {u"{1<2}", true, u"", u""},
      {u"{%x%=5},A", true, u"A", u""}, {u"{true},L1,L2", true, u"L1", u"L2"}, {u"{1},A", false, u"A", u""},
      // The one character after the brace is skipped, whatever it is.
      {u"{1<2}x,A", true, u"", u"A"},
  };
  for (const IfCase& c : cases) expect_condition(check(c.parameters), c);
  // The evaluator is asked once per case, in case order, with the expanded text.
  EXPECT_EQ(evaluator.asked, (std::vector<std::u16string>{u"1<2", u"1>2", u"1<2", u"5=5", u"true", u"1", u"1<2"}));
  EXPECT_TRUE(services.quiet());
}

// A whole expression with no value, or no evaluator at all, asks the services to stop the run once
// per check and reads as false with no labels.
TEST_F(IfTest, AnExpressionWithoutValueStopsTheRunAndIsFalse) {
  expect_condition(check(u"{nosuch},A,B"), {u"", false, u"", u""});
  EXPECT_EQ(services.stop_requests, 1);
  table.set_evaluator(nullptr);
  expect_condition(check(u"{1<2},A,B"), {u"", false, u"", u""});
  EXPECT_EQ(services.stop_requests, 2);
}

// A condition without an operator is reported once, as a warning with OK and Abort buttons, and
// gives empty labels. Without evaluating, it is not reported.
TEST_F(IfTest, AMissingOperatorIsAWarningOnlyWhenEvaluating) {
  expect_condition(check(u"abc,L1,L2"), {u"", false, u"", u""});
  ASSERT_EQ(services.reports.size(), 1u);
  EXPECT_EQ(services.reports[0].message, u"Missing =,<,> or <> in If Statement.");
  EXPECT_EQ(services.reports[0].kind, MessageKind::kWarning);
  EXPECT_EQ(services.reports[0].buttons, MessageButtons::kOkAbort);
  expect_condition(check(u"abc,L1,L2", false), {u"", false, u"", u""});
  EXPECT_EQ(services.reports.size(), 1u);
}

TEST_F(IfTest, WithoutEvaluatingOnlyTheLabelsMatter) {
  expect_condition(check(u"{nosuch},A,B", false), {u"", false, u"A", u"B"});
  EXPECT_TRUE(evaluator.asked.empty());
  EXPECT_TRUE(services.quiet());
  // The operands of a comparison are still expanded, braced ones included.
  const Condition condition = check(u"a={2+3},L1,L2", false);
  EXPECT_EQ(condition.true_label, u"L1");
  EXPECT_EQ(condition.false_label, u"L2");
  EXPECT_EQ(evaluator.asked, std::vector<std::u16string>{u"2+3"});
}

// The one reader that the run, its plans and the static check share.
struct TextCase {
  const char16_t* parameters;
  ConditionText::Shape shape;
  // For the kExpression shape this field holds the text inside the braces; for the other shapes it
  // holds the left operand.
  const char16_t* left_or_expression;
  const char16_t* right;
  ConditionText::Comparison comparison;
  const char16_t* true_label;
  const char16_t* false_label;
};

// read_condition_text only splits the text; nothing is expanded or evaluated. So "{unclosed=1" is
// read as a comparison with "{unclosed" on the left, and "a>=5" leaves "a>" on the left.
TEST(ConditionText, TakesTheConditionApartAsWritten) {
  using Shape = ConditionText::Shape;
  using Op = ConditionText::Comparison;
  const TextCase cases[] = {
      {u"%x%=5,A,B", Shape::kComparison, u"%x%", u"5", Op::kEqual, u"A", u"B"},
      // Any `=` wins over `<` and `>`, wherever it stands.
      {u"a<b={1},L", Shape::kComparison, u"a<b", u"{1}", Op::kEqual, u"L", u""},
      {u"a>=5", Shape::kComparison, u"a>", u"5", Op::kEqual, u"", u""},
      {u"a<>b,L1,L2,L3", Shape::kComparison, u"a", u"b", Op::kDifferent, u"L1", u"L2,L3"},
      {u"a<b", Shape::kComparison, u"a", u"b", Op::kLess, u"", u""},
      {u"a>b,", Shape::kComparison, u"a", u"b", Op::kGreater, u"", u""},
      // A comma before the operator leaves the right side empty and starts the labels.
      {u"a,b=c", Shape::kComparison, u"a,b", u"", Op::kEqual, u"b=c", u""},
      // A braced right side runs to its first brace, and one character after it is passed.
      {u"x={1,2},L", Shape::kComparison, u"x", u"{1,2}", Op::kEqual, u"L", u""},
      {u"x={1}", Shape::kComparison, u"x", u"{1}", Op::kEqual, u"", u""},
      {u"{a=b},T,F", Shape::kExpression, u"a=b", u"", Op::kEqual, u"T", u"F"},
      {u"{unclosed=1", Shape::kComparison, u"{unclosed", u"1", Op::kEqual, u"", u""},
      {u"abc,L1,L2", Shape::kNoOperator, u"", u"", Op::kEqual, u"", u""},
      {u"", Shape::kNoOperator, u"", u"", Op::kEqual, u"", u""},
  };
  for (const TextCase& c : cases) {
    const std::u16string_view parameters(c.parameters);
    SCOPED_TRACE(std::string(parameters.begin(), parameters.end()));
    const ConditionText parts = read_condition_text(parameters);
    EXPECT_EQ(parts.shape, c.shape);
    EXPECT_EQ(parts.shape == Shape::kExpression ? parts.expression : parts.left, c.left_or_expression);
    EXPECT_EQ(parts.right, c.right);
    // right_braced must agree with the right side's first character, so a plain right side never
    // reports braces.
    EXPECT_EQ(parts.right_braced, !parts.right.empty() && parts.right.front() == u'{');
    EXPECT_EQ(parts.comparison, c.comparison);
    EXPECT_EQ(parts.true_label, c.true_label);
    EXPECT_EQ(parts.false_label, c.false_label);
  }
}

}  // namespace
}  // namespace dorovev
