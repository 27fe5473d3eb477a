// Expressions, variable reads and written words for the static check.
//
// A run substitutes every `%name%` inside a braced expression by a literal before the
// evaluator parses it, so the check puts the literal 0 in its place: whatever the value,
// the text the evaluator parses has the same shape.
#include "engine/script_check_values.h"

#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/conditions.h"
#include "values/expression.h"

namespace dorovev {
namespace {

using namespace codes;

bool is_braced(std::u16string_view text) noexcept {
  return text.size() >= 2 && text.front() == u'{' && text.back() == u'}';
}

void add_upper(std::unordered_set<std::u16string>& set, std::u16string_view word) {
  if (!word.empty()) set.insert(to_upper_ascii(word));
}

}  // namespace

void MessageRecorder::keep(std::u16string_view text) {
  if (!message_.empty()) return;
  // "Line: n " comes first; the check names the line itself.
  if (text.starts_with(u"Line: ")) {
    const std::size_t blank = text.find(u' ', 6);
    if (blank != std::u16string_view::npos) text = text.substr(blank + 1);
  }
  message_ = std::u16string(trim(text));
  if (message_.empty()) message_ = u"the expression does not parse";
}

std::vector<std::u16string_view> braced_expressions(CommandCode code, std::u16string_view parameters) {
  std::vector<std::u16string_view> found;
  if (code == u"IF>"_code) {
    const ConditionText condition = read_condition_text(parameters);
    if (condition.shape == ConditionText::Shape::kExpression) found.push_back(condition.expression);
    if (condition.right_braced) found.push_back(condition.right.substr(1, condition.right.size() - 2));
    return found;
  }
  if (code == u"LET"_code) {
    const std::size_t equals = parameters.find(u'=');
    if (equals == std::u16string_view::npos) return found;
    const std::u16string_view value = trim(parameters.substr(equals + 1));
    if (is_braced(value)) found.push_back(value.substr(1, value.size() - 2));
    return found;
  }
  std::u16string_view rest = parameters;
  for (;;) {
    const CommaSplit field = split_at_first_comma(rest);
    const std::u16string_view piece = trim(field.first);
    if (is_braced(piece)) found.push_back(piece.substr(1, piece.size() - 2));
    if (field.first.size() == rest.size()) break;
    rest = field.rest;
  }
  return found;
}

std::u16string expression_fault(std::u16string_view inside) {
  std::u16string text;
  text.reserve(inside.size());
  std::size_t at = 0;
  while (at < inside.size()) {
    const std::size_t open = inside.find(u'%', at);
    const std::size_t close = open == std::u16string_view::npos ? open : inside.find(u'%', open + 1);
    if (close == std::u16string_view::npos) {
      text += inside.substr(at);
      break;
    }
    text += inside.substr(at, open - at);
    text += u'0';
    at = close + 1;
  }
  MessageRecorder recorder;
  Expressions expressions(recorder);
  if (expressions.parses(text, 0)) return {};
  return recorder.message().empty() ? std::u16string(u"the expression does not parse") : recorder.message();
}

std::vector<std::u16string_view> variable_reads(std::u16string_view text) {
  std::vector<std::u16string_view> names;
  std::size_t open = text.find(u'%');
  while (open != std::u16string_view::npos) {
    const std::size_t close = text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) break;
    const std::u16string_view name = text.substr(open + 1, close - open - 1);
    bool plain = !name.empty();
    for (char16_t c : name) plain = plain && !is_blank_or_control(c);
    if (plain) {
      names.push_back(name);
      open = text.find(u'%', close + 1);
    } else {
      // The closing sign may open the next reference, as in "100% of %total%".
      open = close;
    }
  }
  return names;
}

void WrittenWords::add_line(std::u16string_view parameters) {
  std::u16string_view rest = parameters;
  for (;;) {
    const CommaSplit field = split_at_first_comma(rest);
    const std::u16string_view word = trim(field.first);
    const std::size_t equals = word.find(u'=');
    for (std::u16string_view part : {word, trim(word.substr(0, equals)),
                                     equals == std::u16string_view::npos ? std::u16string_view()
                                                                         : trim(word.substr(equals + 1))}) {
      if (part.empty()) continue;
      const std::size_t percent = part.find(u'%');
      if (percent == std::u16string_view::npos) {
        add_upper(upper_, part);
        exact_.insert(std::u16string(part));
      } else if (percent > 0) {
        upper_prefixes_.insert(to_upper_ascii(part.substr(0, percent)));
      }
    }
    if (field.first.size() == rest.size()) break;
    rest = field.rest;
  }
}

bool WrittenWords::assigns(std::u16string_view name) const {
  const std::u16string upper = to_upper_ascii(name);
  if (upper_.contains(upper)) return true;
  for (std::size_t at = upper.find_first_of(u"_."); at != std::u16string::npos; at = upper.find_first_of(u"_.", at + 1)) {
    if (at > 0 && upper_.contains(upper.substr(0, at))) return true;
  }
  for (std::size_t length = 1; length <= upper.size() && !upper_prefixes_.empty(); ++length) {
    if (upper_prefixes_.contains(upper.substr(0, length))) return true;
  }
  return false;
}

bool WrittenWords::names(std::u16string_view word) const { return exact_.contains(std::u16string(trim(word))); }

}  // namespace dorovev
