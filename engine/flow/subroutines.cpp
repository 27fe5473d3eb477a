// Subroutine calls and returns.
#include "engine/flow/subroutines.h"

#include <algorithm>

#include "engine/flow/jumps.h"
#include "engine/run_context.h"
#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/number_format.h"

namespace dorovev {

void enter_subroutine(RunContext& run, Text name, std::size_t start) {
  run.subroutines.push_back({std::move(name), run.next_line});
  continue_after(run, start);
}

void call_subroutine(RunContext& run, std::u16string_view parameters) {
  const CommaSplit first = split_at_first_comma(parameters);
  const bool has_arguments = first.first.size() != parameters.size();
  const Text name = run.resolve(first.first);
  if (has_arguments) {
    std::u16string_view rest = first.rest;
    for (std::int64_t number = 1;; ++number) {
      const CommaSplit field = split_at_first_comma(rest);
      AssignVariable(run.variables, join({name.view(), u"_var_", decimal(number)}), run.resolve(field.first));
      if (field.first.size() == rest.size()) break;
      rest = field.rest;
    }
  }
  const auto found = run.searches.find_forward(run.lines, 0, LineShape::kSubroutineStart, name.view(), ignore_spaces(run));
  if (found) {
    enter_subroutine(run, name, *found);
    return;
  }
  run.report_runtime_error(
      join({translate(u"Error - Subroutine/Label"), u" ", parameters, u" ", translate(u"Not Found!")}));
  end_run(run);
}

bool is_block_end_line(std::u16string_view line) {
  const std::u16string upper = to_upper_ascii(line);
  return upper.find(u"ENDDIA") != std::u16string::npos || upper.find(u"ENDIF") != std::u16string::npos;
}

void return_from_subroutine(RunContext& run, std::u16string_view name) {
  if (run.subroutines.empty() || name != run.subroutines.back().name.view()) return;
  run.next_line = std::min(run.subroutines.back().return_line, run.lines.size());
  run.subroutines.pop_back();
  if (run.in_event_handler) {
    run.in_event_handler = false;
    run.event_handler_returned = true;
  }
}

void end_subroutine(RunContext& run, std::u16string_view parameters) {
  if (is_block_end_line(run.current_line.view()) || run.subroutines.empty()) return;
  return_from_subroutine(run, run.resolve(parameters).view());
}

void step_over_subroutine(RunContext& run, std::u16string_view parameters) {
  const Text name = run.resolve(parameters);
  const auto found =
      run.searches.find_forward(run.lines, run.next_line, LineShape::kSubroutineEnd, name.view(), ignore_spaces(run));
  if (found) {
    continue_after(run, *found);
    return;
  }
  run.report_runtime_error(
      join({translate(u"Error - ENDSUB For Subroutine"), u" ", parameters, u" ", translate(u"Not Found!")}));
  end_run(run);
}

}  // namespace dorovev
