// VBSTART blocks, VBRun> and VBEval>: VBScript run by the system's script control.
//
// The control of a run lives on a thread of its own (script_thread.h) and is made when the
// run first needs it, so a macro without VBScript pays nothing for it. Every call goes to
// that thread while the macro's thread keeps its window messages running: the stop key
// ends a script that never returns, and VBS_TIMEOUT bounds one even where the control
// itself does not keep the time.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/integration/integration_commands.h"
#include "commands/integration/script_control.h"
#include "commands/integration/script_thread.h"
#include "engine/dispatch.h"
#include "engine/line_shapes.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "ui/window_layer.h"
#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/number_readers.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

using namespace codes;
using integration::ScriptControl;
using integration::ScriptError;
using integration::ScriptThread;

// The control and what its calls leave behind, shared between the run and the jobs it
// hands to the engine's thread.
struct Engine {
  std::optional<ScriptControl> control;
  std::optional<ScriptError> error;
};

class VbscriptTable final : public RunTable {
 public:
  std::unique_ptr<ScriptThread> thread;
  std::shared_ptr<Engine> engine;
  // The lines the main loop had started when the latest block was added: the engine's
  // line numbers count from there.
  std::int64_t line_offset = 0;
};

// Runs `job` on the engine's thread with the control; a call given up is reported and
// leaves the engine gone, so the next use starts a new one.
ScriptThread::Outcome call_engine(RunContext& run, VbscriptTable& table,
                                  std::function<void(ScriptControl&)> job,
                                  std::optional<std::uint32_t> limit = std::nullopt) {
  std::shared_ptr<Engine> engine = table.engine;
  const ScriptThread::Outcome outcome = table.thread->call(
      run,
      [engine, job = std::move(job)] {
        if (!engine->control) return;
        job(*engine->control);
        engine->error = engine->control->take_error();
      },
      limit, true);
  if (outcome == ScriptThread::Outcome::kTimedOut) {
    const std::u16string text = u"VBScript ran longer than VBS_TIMEOUT allows (" + decimal(*limit) +
                                u" ms) and was stopped.";
    if (run.platform.show_message_dialog(text, MessageKind::kPlain, MessageButtons::kOkAbort) ==
        MessageButton::kAbort) {
      run.stop_macro();
    }
  }
  return outcome;
}

// The engine's complaint, as the control's error object gave it.
void report_engine_error(RunContext& run, const VbscriptTable& table) {
  std::optional<ScriptError> error = std::move(table.engine->error);
  table.engine->error.reset();
  if (!error) return;
  std::u16string text = error->source;
  text += u" :";
  text += decimal(error->number);
  text += u"\r\n\r\n";
  text += error->description;
  text += u"\r\n\r\nLine ";
  text += decimal(table.line_offset + error->line);
  text += u", Column ";
  text += decimal(error->column);
  if (run.platform.show_message_dialog(text, MessageKind::kPlain, MessageButtons::kOkAbort) ==
      MessageButton::kAbort) {
    run.stop_macro();
  }
}

// The run's engine, made on first use. A control that cannot be made switches VBScript
// off for the rest of the process.
VbscriptTable* engine_of(RunContext& run) {
  if (!run.process.vbscript_available) return nullptr;
  VbscriptTable& table = run.table<VbscriptTable>();
  if (table.thread && !table.thread->abandoned()) return &table;
  table.thread = std::make_unique<ScriptThread>();
  table.engine = std::make_shared<Engine>();
  const HWND owner = ui::owner_window();
  std::shared_ptr<Engine> engine = table.engine;
  // Making the engine is waited for to its end; a stop request is seen by the call that
  // follows.
  table.thread->call(
      run,
      [engine, owner] {
        if (std::optional<ScriptControl> made = ScriptControl::create()) engine->control.emplace(std::move(*made));
        if (engine->control && !engine->control->set_language(u"VBScript")) engine->control.reset();
        if (engine->control) engine->control->set_site_window(owner);
      },
      std::nullopt, false);
  if (table.engine->control) return &table;
  table.thread.reset();
  table.engine.reset();
  run.process.vbscript_available = false;
  run.platform.show_message_dialog(u"Error initializing MSSCRIPT control.", MessageKind::kInformation,
                                   MessageButtons::kOk);
  return nullptr;
}

// The engine of a run whose VBScript works, else the report that it does not, shown
// whatever IGNOREERRORS holds.
VbscriptTable* engine_or_report(RunContext& run) {
  if (VbscriptTable* table = engine_of(run)) return table;
  run.report_line(translate(u"VBScript Runtimes Are Not Properly Installed"));
  return nullptr;
}

// VBS_TIMEOUT, read before every call: the control's limit (-1 for none while the setting
// is not defined), and the runtime's own bound for a positive one.
std::int32_t timeout_setting(RunContext& run) { return milliseconds_setting(run, u"VBS_TIMEOUT").value_or(-1); }

std::optional<std::uint32_t> runtime_bound(std::int32_t timeout) {
  if (timeout <= 0) return std::nullopt;
  return static_cast<std::uint32_t>(timeout);
}

// VBRun>procedure[,arg1,arg2,...]: each argument is resolved on its own and passed as a
// string; an empty piece between commas is an empty string, one after the last comma is
// not passed.
void vbscript_run(RunContext& run, std::u16string_view parameters) {
  VbscriptTable* table = engine_or_report(run);
  if (!table) return;
  const std::int32_t timeout = timeout_setting(run);
  const CommaSplit split = split_at_first_comma(parameters);
  const Text procedure = run.resolve(split.first);
  const ParameterPieces pieces(trim(split.rest));
  std::vector<std::u16string> arguments;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i + 1 == pieces.size() && pieces[i].empty()) break;  // nothing after the last comma
    arguments.push_back(run.resolve(pieces[i]).str());
  }
  auto built = std::make_shared<bool>(true);
  const ScriptThread::Outcome outcome = call_engine(
      run, *table,
      [timeout, name = procedure.str(), arguments = std::move(arguments), built](ScriptControl& control) {
        control.set_timeout(timeout);
        *built = control.run(name, arguments);
      },
      runtime_bound(timeout));
  if (outcome != ScriptThread::Outcome::kFinished) return;
  report_engine_error(run, *table);
  if (!*built) run.report_runtime_error(u"Error creating OLE parameter array");
}

// VBEval>expression,result: split at the last comma, so the expression may hold commas.
void vbscript_eval(RunContext& run, std::u16string_view parameters) {
  VbscriptTable* table = engine_or_report(run);
  if (!table) return;
  const std::int32_t timeout = timeout_setting(run);
  // Without a comma the whole parameter names the variable and the expression is empty.
  const bool has_expression = contains_comma(parameters);
  const LastCommaSplit split = split_at_last_comma(parameters);
  const std::u16string_view name = has_expression ? split.last : parameters;
  const std::u16string expression = has_expression ? run.resolve(split.front).str() : std::u16string();
  auto value = std::make_shared<std::u16string>();
  const ScriptThread::Outcome outcome = call_engine(
      run, *table,
      [timeout, expression, value](ScriptControl& control) {
        control.set_timeout(timeout);
        *value = control.eval(expression);
      },
      runtime_bound(timeout));
  if (outcome == ScriptThread::Outcome::kFinished) report_engine_error(run, *table);
  AssignVariable(run.variables, name, outcome == ScriptThread::Outcome::kFinished ? *value : std::u16string());
}

}  // namespace

void register_vbscript_commands(CommandTable& table) {
  table.add(u"VBR"_code, vbscript_run);
  table.add(u"VBE"_code, vbscript_eval);
}

// Nothing is made here: the engine comes with the run's first use of VBScript.
void create_script_control(RunContext&) {}

void release_script_control(RunContext& run) {
  VbscriptTable& table = run.table<VbscriptTable>();
  if (table.thread && !table.thread->abandoned() && table.engine) {
    std::shared_ptr<Engine> engine = table.engine;
    table.thread->call_to_end([engine] { engine->control.reset(); });
  }
  table.engine.reset();
  table.thread.reset();
}

std::size_t consume_vbscript_block(RunContext& run, std::size_t after) {
  const VbscriptBlock block = read_vbscript_block(run.lines, after);
  VbscriptTable* table = engine_of(run);
  if (!table) return block.next;
  table->line_offset = run.vbscript_lines;
  const HWND owner = ui::owner_window();
  const ScriptThread::Outcome outcome =
      call_engine(run, *table, [source = block.source, owner](ScriptControl& control) {
        control.set_language(u"VBScript");
        control.set_site_window(owner);
        control.add_code(source);
      });
  if (outcome == ScriptThread::Outcome::kFinished) report_engine_error(run, *table);
  return block.next;
}

}  // namespace dorovev
