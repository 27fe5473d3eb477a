// The condition of `If>`: a truth value and the two labels the main loop acts on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "values/command_services.h"
#include "values/expand_text.h"
#include "values/variable_table.h"

namespace dorovev {

// The labels view the parameter text the condition was read from.
struct Condition {
  bool truth = false;
  std::u16string_view true_label;  // as written: neither expanded nor trimmed
  std::u16string_view false_label;
};

// An `If>` condition taken apart as written, before anything is resolved. The run, its
// line plans and the static check all read conditions through this one reader.
struct ConditionText {
  enum class Shape : std::uint8_t {
    kExpression,  // `{expression}` and its labels
    kComparison,  // `left<op>right` and its labels
    kNoOperator,  // neither: no labels either
  };
  enum class Comparison : std::uint8_t { kEqual, kDifferent, kLess, kGreater };

  Shape shape = Shape::kNoOperator;
  std::u16string_view expression;  // kExpression: the text inside the braces
  std::u16string_view left;        // kComparison: the operands, the right one braced as written
  std::u16string_view right;
  bool right_braced = false;
  Comparison comparison = Comparison::kEqual;
  std::u16string_view true_label;  // as written: neither expanded nor trimmed
  std::u16string_view false_label;
};

// The operator is chosen by kind before position: any `=` wins, then `<>`, `<`, `>`. A
// braced right operand runs from the `{` right after the operator to the first `}`, and
// one character after it (the comma a script writes) comes before the labels; otherwise
// the right operand ends at the first comma of the text, which may stand before the
// operator and leave it empty.
ConditionText read_condition_text(std::u16string_view parameters) noexcept;

// Evaluates `condition[,truelabel[,falselabel]]`. With `evaluate` off only the labels
// matter: a whole-expression condition is not evaluated and a missing operator is not
// reported, but the operands of a comparison are still expanded, since expanding can
// show messages of its own. A condition that cannot be evaluated requests a stop.
Condition evaluate_condition(tVarArray& table, std::u16string_view parameters, bool evaluate,
                             CommandServices& services);

// A comparison `left<op>right[,truelabel[,falselabel]]` prepared for one layout of the
// variable table (tVarArray::layout). While the layout stays, evaluate_pure gives what
// evaluate_condition gives, when both operands resolve by the short way (see
// PreparedPiece); false otherwise, and then nothing has been run. The labels view the
// condition's own copy of the text.
class PreparedCondition {
 public:
  // Nothing for the shapes it does not take: a whole expression, a braced right operand,
  // no operator.
  static std::unique_ptr<PreparedCondition> prepare(const tVarArray& table, std::u16string_view parameters);
  bool evaluate_pure(const tVarArray& table, Condition& condition) const;

 private:
  PreparedCondition() = default;
  std::u16string text_;
  int comparison_ = 0;
  PreparedPiece left_;
  PreparedPiece right_;
  std::u16string_view true_label_;
  std::u16string_view false_label_;
};

}  // namespace dorovev
