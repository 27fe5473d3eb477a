// `If>` conditions: the whole-expression form and the two-operand comparison.
//
// The operator is chosen on the raw text by kind before position, so `>=` and `<=` are
// no operators of their own: `If>%a%>=5` compares `%a%>` with `5` for equality. Operands that both read as numbers compare as numbers,
// all others as texts by code unit, upper case before lower case.
#include "values/conditions.h"

#include <optional>

#include "values/comma_split.h"
#include "values/expand_text.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

// The marker for a position that was not found, shared with the npos of the views searched here.
constexpr std::size_t kNone = std::u16string_view::npos;
using Comparison = ConditionText::Comparison;

// The default value, with position kNone, is what find_operator returns when the text holds no
// operator.
struct Operator {
  std::size_t position = kNone;
  std::size_t length = 0;
  Comparison comparison = Comparison::kEqual;
};

// One pass over the text, keeping the first place of each candidate in that order of rank.
Operator find_operator(std::u16string_view text) {
  // An `=` returns at once, since it outranks everything. The other kinds only record their first
  // place, so in `a<b<>c` the `<>` at 3 still wins over the `<` at 1.
  std::size_t different = kNone;
  std::size_t less = kNone;
  std::size_t greater = kNone;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'=') return {i, 1, Comparison::kEqual};
    if (c == u'<') {
      if (less == kNone) less = i;
      if (different == kNone && i + 1 < text.size() && text[i + 1] == u'>') different = i;
    } else if (c == u'>' && greater == kNone) {
      // A `>` that closes a `<>` is recorded here too, but `<>` is checked first below.
      greater = i;
    }
  }
  if (different != kNone) return {different, 2, Comparison::kDifferent};
  if (less != kNone) return {less, 1, Comparison::kLess};
  if (greater != kNone) return {greater, 1, Comparison::kGreater};
  return {};
}

void set_labels(ConditionText& parts, std::u16string_view labels) {
  // Without a comma the whole text is the true label and the false label is empty.
  const CommaSplit split = split_at_first_comma(labels);
  parts.true_label = split.first;
  parts.false_label = split.rest;
}

// The text after the closing brace at `close` and the one character after it, which a
// script writes as the comma before the labels.
std::u16string_view labels_after(std::u16string_view text, std::size_t close) {
  // For `{x},a,b` close is 2, so the labels start at 4 and read `a,b`. When fewer than two
  // characters follow the brace, there are no labels.
  return close + 2 <= text.size() ? text.substr(close + 2) : std::u16string_view();
}

template <typename T>
bool compare(const T& left, Comparison comparison, const T& right) {
  // An enum value outside the four listed falls through to false.
  switch (comparison) {
    case Comparison::kEqual: return left == right;
    case Comparison::kDifferent: return left != right;
    case Comparison::kLess: return left < right;
    case Comparison::kGreater: return left > right;
  }
  return false;
}

bool compare_operands(std::u16string_view left, Comparison comparison, std::u16string_view right) {
  // Both operands must read as numbers for a numeric comparison, so `5` equals `05`, while `5`
  // against `a` compares as text.
  const std::optional<double> left_number = read_strict_real(left);
  const std::optional<double> right_number = read_strict_real(right);
  if (left_number && right_number) return compare(*left_number, comparison, *right_number);
  return compare(left, comparison, right);
}

// The labels keep viewing the text that parts was read from.
Condition with_labels(bool truth, const ConditionText& parts) { return {truth, parts.true_label, parts.false_label}; }

}  // namespace

ConditionText read_condition_text(std::u16string_view text) noexcept {
  ConditionText parts;
  // A leading `{` with no `}` anywhere is searched for an operator like any other text.
  if (!text.empty() && text.front() == u'{') {
    const std::size_t close = text.find(u'}');
    if (close != kNone) {
      parts.shape = ConditionText::Shape::kExpression;
      parts.expression = text.substr(1, close - 1);
      set_labels(parts, labels_after(text, close));
      return parts;
    }
  }
  const Operator found = find_operator(text);
  if (found.position == kNone) return parts;
  parts.shape = ConditionText::Shape::kComparison;
  parts.comparison = found.comparison;
  parts.left = text.substr(0, found.position);
  const std::size_t rest_start = found.position + found.length;
  const std::u16string_view rest = text.substr(rest_start);
  // Without a comma there are no labels, and the right operand runs to the end.
  const std::size_t comma = text.find(u',');
  // A braced right operand takes labels only if the text holds a comma somewhere, which may lie
  // inside the braces.
  const std::size_t close = rest.find(u'}');
  if (!rest.empty() && rest.front() == u'{' && close != kNone) {
    parts.right = rest.substr(0, close + 1);
    parts.right_braced = true;
    if (comma != kNone) set_labels(parts, labels_after(rest, close));
    return parts;
  }
  if (comma == kNone) {
    parts.right = rest;
    return parts;
  }
  // In `a,b=c` the comma at 1 lies before rest_start 4, so the right operand stays empty and the
  // labels are read from `b=c`.
  if (comma > rest_start) parts.right = text.substr(rest_start, comma - rest_start);
  set_labels(parts, text.substr(comma + 1));
  return parts;
}

std::unique_ptr<PreparedCondition> PreparedCondition::prepare(const tVarArray& table, std::u16string_view parameters) {
  std::unique_ptr<PreparedCondition> prepared(new PreparedCondition);
  // The text is copied into the condition first, so the operands and labels taken from it view the
  // condition's own storage.
  prepared->text_ = std::u16string(parameters);
  const ConditionText parts = read_condition_text(prepared->text_);
  // A null result sends the caller to evaluate_condition.
  if (parts.shape != ConditionText::Shape::kComparison || parts.right_braced) return nullptr;
  prepared->comparison_ = static_cast<int>(parts.comparison);
  prepared->left_ = PreparedPiece(table, parts.left);
  prepared->right_ = PreparedPiece(table, parts.right);
  prepared->true_label_ = parts.true_label;
  prepared->false_label_ = parts.false_label;
  return prepared;
}

// On false the condition passed in is left untouched, and the caller falls back to the full
// evaluation.
bool PreparedCondition::evaluate_pure(const tVarArray& table, Condition& condition) const {
  PreparedPiece::PureValue left;
  PreparedPiece::PureValue right;
  if (!left_.read_pure(table, left) || !right_.read_pure(table, right)) return false;
  const auto comparison = static_cast<Comparison>(comparison_);
  // The numeric comparison is used only when both pieces read as numbers, matching
  // compare_operands.
  condition.truth = left.is_number && right.is_number ? compare(left.number, comparison, right.number)
                                                      : compare(left.text, comparison, right.text);
  condition.true_label = true_label_;
  condition.false_label = false_label_;
  return true;
}

Condition evaluate_condition(tVarArray& table, std::u16string_view parameters, bool evaluate,
                             CommandServices& services) {
  const ConditionText parts = read_condition_text(parameters);
  switch (parts.shape) {
    case ConditionText::Shape::kExpression: {
      // With evaluate off, the expression is skipped and the result is false, but the labels are
      // kept so the caller can still act on them.
      if (!evaluate) return with_labels(false, parts);
      const std::optional<bool> value = evaluate_braced_truth(table, parts.expression);
      if (!value) {
        // The evaluator has shown its own message. An empty condition is returned, false with no
        // labels, after the stop is requested.
        services.request_stop();
        return {};
      }
      return with_labels(*value, parts);
    }
    case ConditionText::Shape::kNoOperator:
      // The warning appears only while evaluating. Either way there are no labels.
      if (evaluate) {
        services.report_runtime_error(u"Missing =,<,> or <> in If Statement.", MessageKind::kWarning,
                                      MessageButtons::kOkAbort);
      }
      return {};
    case ConditionText::Shape::kComparison: break;
  }
  // The holders keep any expanded storage alive while the views are compared. The left operand is
  // expanded before the right, so any messages appear in that order.
  Text left_holder;
  const std::u16string_view left = ExpandToView(table, parts.left, left_holder);
  Text right_holder;
  const std::u16string_view right = ExpandToView(table, parts.right, right_holder);
  return with_labels(compare_operands(left, parts.comparison, right), parts);
}

}  // namespace dorovev
