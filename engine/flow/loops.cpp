// Repeat> ... Until> loops: the Until line compares, and goes back to its Repeat line
// by a backward search while the comparison does not hold.
#include "engine/flow/loops.h"

#include "engine/flow/jumps.h"
#include "engine/line_search.h"
#include "engine/run_context.h"
#include "values/ascii.h"
#include "values/expand_text.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

// One side of an Until comparison: a number as it stands, anything else as a quoted
// text, so that the evaluator compares numbers as numbers and texts as texts.
bool reads_as_number(RunContext& run, std::u16string_view value) {
  // Plain digits read as a number whatever the separator; other texts ask the reader.
  std::size_t digits = !value.empty() && value.front() == u'-' ? 1 : 0;
  const std::size_t start = digits;
  while (digits < value.size() && value[digits] >= u'0' && value[digits] <= u'9') ++digits;
  if (digits == value.size() && digits > start) return true;
  return read_locale_real(value, run.decimal_separator()).has_value();
}

}  // namespace

UntilParts read_until_text(std::u16string_view parameters) noexcept {
  UntilParts last;
  for_each_until_form(parameters, [&last](const UntilParts& parts) { last = parts; });
  return last;
}

void until(RunContext& run, std::u16string_view parameters) {
  std::u16string_view name;
  std::u16string& condition = run.condition_text;
  condition = u"1=0";
  for_each_until_form(parameters, [&](const UntilParts& parts) {
    name = parts.name;
    Text left_holder;
    Text right_holder;
    const std::u16string_view left = ExpandToView(run.variables, parts.name, left_holder);
    const std::u16string_view right = ExpandToView(run.variables, parts.right, right_holder);
    const std::u16string_view op = parts.separator == u"," ? u"=" : parts.separator;
    const bool numbers = reads_as_number(run, left) && reads_as_number(run, right);
    const std::u16string_view quote = numbers ? u"" : u"\"";
    condition.clear();
    for (std::u16string_view part : {quote, left, quote, op, quote, right, quote}) condition += part;
  });
  // A condition that gives no value counts as true and ends the loop.
  const std::optional<bool> value = evaluate_expression_truth(run.variables, condition);
  if (!value || *value) return;

  if (const auto found = find_repeat_backward(run.lines, run.next_line - 1, name, ignore_spaces(run))) {
    run.current_line = run.lines[*found];
    run.next_line = *found;
    return;
  }
  run.report_runtime_error(join({translate(u"Error - Repeat>"), name, u" ", translate(u"Not Found!")}));
  run.current_line = run.lines.front();
  run.next_line = 0;
}

}  // namespace dorovev
