// The condition of `If>`: a truth value and the two labels the main loop acts on.
#pragma once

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
