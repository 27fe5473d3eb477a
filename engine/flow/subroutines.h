// Subroutines: Gosub> calls, the END> that returns, and the SRT> line a run steps over.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/flow/jumps.h"
#include "engine/run_context.h"
#include "values/text.h"

namespace dorovev {

// `Gosub>name[,arg1,...]`: the arguments become `<name>_var_1` and on, the call is
// stacked, and the run goes on after the subroutine's SRT> line.
void call_subroutine(RunContext& run, std::u16string_view parameters);

// The variable that holds argument `n` (from 1) of a call of `subroutine`.
std::u16string subroutine_argument_name(std::u16string_view subroutine, std::size_t n);

// Stacks a call of `name`, returning to the line after the calling one, and goes on
// after the SRT> line at `start`.
inline void enter_subroutine(RunContext& run, Text name, std::size_t start) {
  run.subroutines.push_back({std::move(name), run.next_line});
  continue_after(run, start);
}

// An END> line ends nothing when it is the end of a dialog block or an If> block.
bool is_block_end_line(std::u16string_view line);

// An END> line of the subroutine `name` (resolved): when it is the innermost call's, the
// run returns to the line after that call.
inline void return_from_subroutine(RunContext& run, std::u16string_view name) {
  if (run.subroutines.empty() || name != run.subroutines.back().name.view()) return;
  run.next_line = std::min(run.subroutines.back().return_line, run.lines.size());
  run.subroutines.pop_back();
  if (run.in_event_handler) {
    run.in_event_handler = false;
    run.event_handler_returned = true;
  }
}

// `END>name` as the main loop reaches it.
void end_subroutine(RunContext& run, std::u16string_view parameters);

// A subroutine reached by running into it is stepped over.
void step_over_subroutine(RunContext& run, std::u16string_view parameters);

}  // namespace dorovev
