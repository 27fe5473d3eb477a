// Substitution: how a raw parameter piece becomes its final text.
#pragma once

#include <optional>
#include <string_view>

#include "values/text.h"
#include "values/variable_table.h"

namespace dorovev {

// Resolves one parameter piece: a braced expression, a whole-text variable name (while
// implicit lookup is on), a `/name=value` argument of the command line, and `%name%`
// references. With repeat on, a changed result is expanded again until it stops
// changing, contains the text it came from, or the repetition bound is reached.
// A text that resolves to itself is returned as the same shared text, without copying.
Text ExpandText(const tVarArray& table, const Text& text, bool repeat = true);
Text ExpandText(const tVarArray& table, std::u16string_view text, bool repeat = true);

// ExpandText for a caller that only reads the result: when the text expands to itself
// (or to its trimmed self) the result views `text` and nothing is allocated; otherwise
// `holder` keeps the result. The view lives as long as both `text` and `holder`.
std::u16string_view ExpandToView(const tVarArray& table, std::u16string_view text, Text& holder,
                                 bool repeat = true);

// A parameter piece prepared for one layout of the variable table (tVarArray::layout):
// while the layout stays the same, resolve() gives what ExpandToView gives, by a short way
// when the piece resolves to itself, is a lone `%name%` reference to a variable whose
// value stands as it is, or reads a command-line argument that no variable hides. The
// piece's text and the table must outlive it.
class PreparedPiece {
 public:
  PreparedPiece() = default;
  PreparedPiece(const tVarArray& table, std::u16string_view text);

  std::u16string_view resolve(const tVarArray& table, Text& holder) const;
  // The resolved text when the short way gives it, which never runs anything; nothing
  // otherwise. A view of a variable's value lasts until the variable is written.
  std::optional<std::u16string_view> resolve_pure(const tVarArray& table) const;
  // The stored value that the short way gives for a reference, so that it can be shared.
  const Text* pure_value(const tVarArray& table) const;
  // resolve_pure's text and that text read as a strict real number, in one; false when
  // the short way gives nothing. (Plain fields and an out-parameter: a returned optional
  // of this is copied through the stack in halves that the processor cannot forward.)
  struct PureValue {
    std::u16string_view text;
    double number = 0;
    bool is_number = false;
  };
  bool read_pure(const tVarArray& table, PureValue& value) const;
  // Whether the piece resolves to the same text of its own every time.
  bool is_literal() const noexcept { return kind_ == Kind::kSelf; }
  // The variable a lone reference reads, or -1.
  std::int32_t entry() const noexcept { return kind_ == Kind::kEntry ? entry_ : -1; }

 private:
  enum class Kind : std::uint8_t { kSelf, kEntry, kFull };
  std::u16string_view text_;      // the piece as written
  std::u16string_view resolved_;  // kSelf: what it resolves to; kEntry: the name read
  Kind kind_ = Kind::kFull;
  std::int32_t entry_ = -1;
  std::optional<double> number_;  // kSelf: the resolved text as a number
};

// The short way is taken on every pass of a loop, so it is written here to be inlined.
inline const Text* PreparedPiece::pure_value(const tVarArray& table) const {
  if (kind_ != Kind::kEntry || !table.value_is_plain(entry_)) return nullptr;
  const Text& value = table.entry(entry_).Value;
  return value.view() == resolved_ ? nullptr : &value;
}

inline std::optional<std::u16string_view> PreparedPiece::resolve_pure(const tVarArray& table) const {
  if (kind_ == Kind::kSelf) return resolved_;
  if (const Text* value = pure_value(table)) return value->view();
  return std::nullopt;
}

inline bool PreparedPiece::read_pure(const tVarArray& table, PureValue& value) const {
  if (kind_ == Kind::kSelf) {
    value.text = resolved_;
    value.is_number = number_.has_value();
    value.number = number_.value_or(0);
    return true;
  }
  const Text* stored = pure_value(table);
  if (!stored) return false;
  value.text = stored->view();
  value.is_number = table.read_number_of(entry_, value.number);
  return true;
}

// The expansion without the short ways ExpandText and ExpandToView take for common
// shapes of text. It gives the same results; tests and fuzzing hold the two together.
Text ExpandTextInFull(const tVarArray& table, std::u16string_view text, bool repeat = true);

// The substitution applied to a braced text that contains `%` before it is evaluated:
// every resolved reference is inserted as an expression literal (a number as it stands,
// anything else in double quotes). There is no repeated expansion.
Text ExpandForExpression(const tVarArray& table, std::u16string_view text);

// Hands an expression to the table's evaluator with the current line number. Nothing
// when there is no evaluator or the expression gives no value (the evaluator has said why).
std::optional<Text> evaluate_expression(const tVarArray& table, std::u16string_view expression);

// The inside of a braced text, substituted as braced parameters are (ExpandText, or
// ExpandForExpression when it holds `%`), then evaluated.
std::optional<Text> evaluate_braced_inside(const tVarArray& table, std::u16string_view inside);

// The same two, read as a truth value, as conditions read them.
std::optional<bool> evaluate_expression_truth(const tVarArray& table, std::u16string_view expression);
std::optional<bool> evaluate_braced_truth(const tVarArray& table, std::u16string_view inside);

// Bounds of repeated expansion: variables that refer to each other in a growing cycle
// stop expanding at this depth, or when the repetitions of one call have produced four
// times the first expansion's length (at least the table's repeated_expansion_floor,
// kMinRepeatedExpansion code units), and yield the text reached. The depth also bounds
// nested braces.
inline constexpr int kMaxExpansionDepth = 32;

}  // namespace dorovev
