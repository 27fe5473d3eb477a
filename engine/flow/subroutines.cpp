// Subroutine calls and returns.
#include "engine/flow/subroutines.h"

#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/number_format.h"

namespace dorovev {

// Each argument after the name is resolved and assigned before the search. The arguments stay set
// even when the subroutine is not found. For example, `Gosub>Calc,5,x` sets Calc_var_1 and
// Calc_var_2. The error report shows the parameters as written, not the resolved name.
void call_subroutine(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text name = run.resolve(pieces[0]);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    AssignVariable(run.variables, subroutine_argument_name(name.view(), i), run.resolve(pieces[i]));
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

// The count is written in decimal, so subroutine "Calc" with n = 2 gives "Calc_var_2".
std::u16string subroutine_argument_name(std::u16string_view subroutine, std::size_t n) {
  return join({subroutine, u"_var_", decimal(static_cast<std::int64_t>(n))});
}

// The whole line is upper-cased and searched anywhere. Any line containing ENDDIA or ENDIF in any
// case counts, including one whose name merely holds those letters.
bool is_block_end_line(std::u16string_view line) {
  const std::u16string upper = to_upper_ascii(line);
  return upper.find(u"ENDDIA") != std::u16string::npos || upper.find(u"ENDIF") != std::u16string::npos;
}

// This tests the text of the current line, not the parameters. With no call stacked, the END> line
// is passed over without effect.
void end_subroutine(RunContext& run, std::u16string_view parameters) {
  if (is_block_end_line(run.current_line.view()) || run.subroutines.empty()) return;
  return_from_subroutine(run, run.resolve(parameters).view());
}

// The search starts at next_line, the line after the SRT> line, so it finds the matching END>
// further down. The run continues after that END>.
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
