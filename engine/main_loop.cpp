// The main loop: it fetches a line, lets a handler whose event fired run first, applies
// the step delay, and then runs the line by its plan, by the control-flow steps, or by
// dispatching it to its command's handler.
//
// The loop pumps the message queue once per line and tests the stop request before and
// right after each fetch.
#include "engine/main_loop.h"

#include <new>
#include <stdexcept>
#include <string>

#include "engine/dispatch.h"
#include "engine/events.h"
#include "engine/flow/control_flow.h"
#include "engine/line_plan.h"
#include "engine/pumped_wait.h"
#include "engine/run_log.h"
#include "engine/run_context.h"
#include "engine/script_extensions.h"
#include "values/ascii.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

// STEP_DELAY is read by its bare name: its value while implicit lookup is on, else a
// command-line argument of that name, else the name itself, which reads as 0.
std::int32_t read_step_delay(RunContext& run) {
  static constexpr std::u16string_view kName = u"STEP_DELAY";
  const tVarArray& variables = run.variables;
  if (variables.implicit_lookup()) {
    // Variables are only ever added, so a name missing at a count stays missing until it grows.
    if (run.step_delay_entry < 0 && run.step_delay_absent_at != variables.count()) {
      run.step_delay_entry = variables.find_entry(kName);
      run.step_delay_absent_at = variables.count();
    }
    if (run.step_delay_entry >= 0) {
      const std::u16string_view value = variables.entry(run.step_delay_entry).Value.view();
      return read_integer_or_zero(variables.trimming() ? trim(value) : value);
    }
  }
  // The arguments never change: which one names the setting is found once.
  if (run.step_delay_argument < 0) {
    run.step_delay_argument = 0;
    const auto& arguments = variables.command_line_variables();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (equals_ignoring_ascii_case(arguments[i].name, kName)) {
        run.step_delay_argument = static_cast<std::int32_t>(i + 1);
        break;
      }
    }
  }
  if (run.step_delay_argument == 0) return 0;
  return read_integer_or_zero(variables.command_line_variables()[run.step_delay_argument - 1].value.view());
}

void step_delay(RunContext& run) {
  // Commonly no variable and no argument has the name: then there is nothing to read.
  const tVarArray& variables = run.variables;
  if (run.step_delay_argument == 0 &&
      (!variables.implicit_lookup() ||
       (run.step_delay_entry < 0 && run.step_delay_absent_at == variables.count()))) {
    return;
  }
  const std::int32_t delay = read_step_delay(run);
  if (delay > 0) pumped_wait(run, static_cast<std::uint64_t>(delay));
}

// Before a line runs: a handler whose event fired is called in its place, and the line
// runs once the handler has returned. Nothing is polled while a handler runs, nor on the
// line right after one returned.
void poll_event_handlers(RunContext& run, ScriptExtensions& extensions) {
  if (run.event_handler_returned) {
    run.event_handler_returned = false;
    return;
  }
  if (run.in_event_handler || run.events.empty()) return;
  const std::optional<Text> handler = poll_events(run, extensions);
  if (!handler) return;
  run.current_line = Text(join({u"Gosub>", handler->view()}));
  --run.next_line;
  run.in_event_handler = true;
}

std::unique_ptr<LinePlan> make_line_plan(const RunContext& run, CommandCode code, std::u16string_view parameters) {
  if (std::unique_ptr<LinePlan> plan = make_control_flow_plan(run, code, parameters)) return plan;
  return make_value_plan(run, code, parameters);
}

void finish_run(RunContext& run, ScriptExtensions& extensions) {
  extensions.release_run_resources(run);
  write_log_entry(run, u"Finished Macro : " + run.log_name);
  run.lines.clear();
  run.macro_result = run.resolve(u"%MACRO_RESULT%");
}

}  // namespace

void run_main_loop(RunContext& run, const CommandTable& commands, ScriptExtensions& extensions) {
  run.last_foreground = extensions.foreground_window().window;
  bool after_plan = false;
  while (run.next_line < run.lines.size() && !run.process.stop_requested) {
    if (run.platform.yield_between_lines(after_plan)) run.directory_may_have_changed = true;
    after_plan = false;
    const std::size_t index = run.next_line;
    run.current_line = run.lines[run.next_line++];
    run.variables.set_line_number(static_cast<std::int32_t>(run.next_line));
    if (run.process.stop_requested) continue;
    if (run.process.vbscript_available) ++run.vbscript_lines;

    // A line that needs more memory than there is ends with a report, wherever it ran out:
    // in a command, a plan, an expansion or the control flow.
    try {
      if (run.logging) log_before_line(run);
      poll_event_handlers(run, extensions);
      step_delay(run);
      AnalysedLine analysed;
      Text current;  // keeps the parameters' text while the line runs
      LinePlan* const plan = run.use_line_plans ? run.analyses.plan(index, run.current_line, run.variables.layout(),
                                                                     run, make_line_plan)
                                                : nullptr;
      if (plan) {
        // A line with a plan is a plain line whose analysis is remembered, and which stands
        // at `index` as long as the plan runs.
        if (run.offers_imported_calls) extensions.offer_imported_function_call(trim_left(run.current_line.view()));
        // Bringing CWD up to date may add it as a variable, and the plan then no longer fits.
        const bool fits = !(plan->is_command() && run.directory_may_have_changed) ||
                          (refresh_current_directory(run), plan->fits(run.variables));
        if (fits && plan->run(run)) {
          if (run.logging) log_after_line(run);
          after_plan = true;
          continue;
        }
        current = run.current_line;
        analysed = *run.analyses.find(index, current);
      } else {
        current = run.current_line;
        LineCursor cursor{run.lines, run.next_line};
        analysed = analyse_line(current, cursor, run.variables, run.platform,
                                run.offers_imported_calls ? &extensions : nullptr, &run.analyses);
        run.next_line = cursor.next;
      }
      const CommandTable::Entry entry = commands.entry(analysed.code);
      if (entry.kind == CommandKind::kEnd) {
        run.process.exit_code = read_integer_or_zero(run.resolve(analysed.parameters).view());
        break;
      }
      if (entry.kind == CommandKind::kLoop) {
        run_control_flow(run, extensions, analysed.code, analysed.parameters);
        run.directory_may_have_changed = true;
      } else {
        dispatch(run, entry.handler, analysed.parameters);
      }
      if (run.logging) log_after_line(run);
    } catch (const std::bad_alloc&) {
      report_out_of_memory(run);
    } catch (const std::length_error&) {
      report_out_of_memory(run);
    }
  }
  finish_run(run, extensions);
}

}  // namespace dorovev
