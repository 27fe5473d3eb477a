// Expressions, variable reads and written words for the static check.
//
// A run substitutes every `%name%` inside a braced expression by a literal before the
// evaluator parses it, so the check puts the literal 0 in its place: whatever the value,
// the text the evaluator parses has the same shape.
//
// The written names follow the command table's layouts, cut as the runtime cuts them, so
// that a word of a message or a file name no longer counts as a variable the script
// assigns. A warning that a read finds no value must never be false, so wherever the check
// cannot tell what a line writes it takes every word of the line as written.
#include "engine/script_check_values.h"

#include "engine/command_rows.h"
#include "engine/flow/subroutines.h"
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

// The variable that a read-and-write field addresses: `%x%` addresses x itself, not the
// variable its value names.
std::u16string_view addressed_name(std::u16string_view field) {
  const std::u16string_view name = trim(field);
  if (!contains_percent(name)) return name;
  return name.size() >= 2 ? name.substr(1, name.size() - 2) : std::u16string_view();
}

// Each comma field of the parameters, trimmed, then its parts before and after its first
// `=` (empty parts included).
template <typename Act>
void for_each_word(std::u16string_view parameters, Act act) {
  std::u16string_view rest = parameters;
  for (;;) {
    const CommaSplit field = split_at_first_comma(rest);
    const std::u16string_view word = trim(field.first);
    const std::size_t equals = word.find(u'=');
    act(word);
    act(trim(word.substr(0, equals)));
    act(equals == std::u16string_view::npos ? std::u16string_view() : trim(word.substr(equals + 1)));
    if (field.first.size() == rest.size()) break;
    rest = field.rest;
  }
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

void WrittenWords::add_line(const CommandRow* row, std::u16string_view parameters) {
  note_words(parameters);
  if (row) {
    write_laid_out(*row, parameters);
  } else {
    write_every_word(parameters);
  }
}

void WrittenWords::write(std::u16string_view name) {
  name = trim(name);
  const std::size_t percent = name.find(u'%');
  if (percent == std::u16string_view::npos) {
    if (!name.empty()) upper_.insert(to_upper_ascii(name));
  } else if (percent > 0) {
    upper_prefixes_.insert(to_upper_ascii(name.substr(0, percent)));
  }
}

void WrittenWords::write_every_word(std::u16string_view parameters) {
  for_each_word(parameters, [this](std::u16string_view word) { write(word); });
}

void WrittenWords::write_laid_out(const CommandRow& row, std::u16string_view parameters) {
  for (const CommandField& field : cut_fields(row.fields, parameters)) {
    if (field.role == u'w') {
      write(field.text);
    } else if (field.role == u'r') {
      write(addressed_name(field.text));
    } else if (field.role == u'a') {
      const std::size_t equals = field.text.find(u'=');
      if (equals != std::u16string_view::npos) write(field.text.substr(0, equals));
    }
  }
  if (row.code == u"GOS"_code) {
    // A call hands each argument to the subroutine in `<name>_var_<n>`.
    const ParameterPieces pieces(parameters);
    const std::u16string name(trim(pieces[0]));
    for (std::size_t i = 1; i < pieces.size(); ++i) write(subroutine_argument_name(name, i));
  }
}

void WrittenWords::note_words(std::u16string_view parameters) {
  for_each_word(parameters, [this](std::u16string_view word) {
    if (!word.empty() && !contains_percent(word)) exact_.insert(std::u16string(word));
  });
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
