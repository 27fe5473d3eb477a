// The run context: the state of one run of a script, and the services its commands use.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event_registration.h"
#include "engine/line_analysis.h"
#include "engine/line_list.h"
#include "engine/line_search.h"
#include "engine/platform.h"
#include "engine/process_state.h"
#include "engine/table_set.h"
#include "values/command_services.h"
#include "values/expand_text.h"
#include "values/expression.h"
#include "values/variable_table.h"

namespace dorovev {

class CommandTable;
class ScriptExtensions;

// A table that a subsystem above the interpreter keeps for one run (its custom dialogs,
// sessions, connections). The run owns it, so a nested run has tables of its own; the
// subsystem empties it in the finishing steps.
class RunTable {
 public:
  virtual ~RunTable() = default;
};

// Everything that belongs to one run. A nested run has a context of its own and shares
// only the process state with its caller.
class RunContext final : public CommandServices {
 public:
  // Braced expressions go to `evaluator`, or, without one, to the run's own evaluator.
  RunContext(Platform& platform, ProcessState& process, ExpressionEvaluator* evaluator = nullptr);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  Platform& platform;
  ProcessState& process;
  // The commands and extensions the run was started with; a nested run uses them too.
  const CommandTable* commands = nullptr;
  ScriptExtensions* extensions = nullptr;
  tVarArray variables;
  LineList lines;
  std::size_t next_line = 0;  // index of the line to fetch next
  Text current_line;          // the line being executed, possibly rewritten by the loop
  LineSearchCache searches;   // where the labels and subroutines of `lines` stand
  LineAnalysisCache analyses; // the split of the plain lines already run
  // Whether the run has imported-function declarations: only then is every line offered
  // to them before it runs.
  bool offers_imported_calls = false;
  // Whether lines that run again take their short way (see LinePlan). Off only to compare
  // the short ways with the ordinary ones.
  bool use_line_plans = true;
  // Entries of variables read before every line, once they exist (entries never move).
  std::int32_t step_delay_entry = -1;
  std::int32_t step_delay_absent_at = -1;  // the variable count when it was last looked for
  std::int32_t step_delay_argument = -1;   // 1 + the index of the argument that names it, 0 for none, -1 not yet known
  std::int32_t cwd_entry = -1;
  // Whether the current directory may have changed since CWD was last brought up to date:
  // after every command the ordinary way and every look at the message queue, which may
  // run code of any kind. A line run by its plan changes nothing of the kind.
  bool directory_may_have_changed = true;
  std::u16string condition_text;  // room for the condition an Until> line builds
  // The lines the main loop has started while VBScript is available: a VBScript block's
  // engine line numbers count from here.
  std::int64_t vbscript_lines = 0;

  // Active subroutine calls, innermost last: the name called and the line to return to.
  struct SubroutineCall {
    Text name;
    std::size_t return_line;
  };
  std::vector<SubroutineCall> subroutines;
  // The event registrations in the order they were made, the foreground window as the
  // last WINDOW_NEWACTIVE test saw it, and where a handler stands.
  std::vector<EventRegistration> events;
  std::uint64_t last_foreground = 0;
  bool in_event_handler = false;
  bool event_handler_returned = false;

  // The run's table of kind T, made on first use. Some are asked for before every line,
  // so a kind is told by the address of a variable of its own, not by a cast.
  template <typename T>
  T& table() { return tables_.get<T>(); }

  // What `%MACRO_RESULT%` resolved to when the run finished.
  Text macro_result;

  // Logging is on when the run names a log file (LOGFILE) or inherits its caller's.
  bool logging = false;
  std::u16string log_file;
  // How the start and finish entries name the run: the script file, or the program for
  // a compiled macro.
  std::u16string log_name;

  // Resolves a text with repeat on, as every command reads its parameters.
  Text resolve(std::u16string_view text) const { return ExpandText(variables, text); }

  // CommandServices.
  void report_runtime_error(std::u16string_view message, MessageKind kind = MessageKind::kInformation,
                            MessageButtons buttons = MessageButtons::kOkAbort) override;
  void show_message(std::u16string_view text, MessageKind kind) override;
  // The runtime-error report ("Line: <n> <message>") whatever IGNOREERRORS holds; Abort
  // stops the macro. report_runtime_error makes it unless errors are ignored.
  void report_line(std::u16string_view message, MessageKind kind = MessageKind::kInformation,
                   MessageButtons buttons = MessageButtons::kOkAbort);
  void request_stop() override { process.stop_requested = true; }
  char16_t decimal_separator() override { return platform.decimal_separator(); }
  std::u16string short_date_format() override { return platform.short_date_format(); }
  std::uint32_t& random_seed() override { return process.random_seed; }
  void set_application_title(std::u16string_view title) override { platform.set_application_title(title); }

  // The stop operation: the run ends before its next line, and waits end at once.
  void stop_macro();

  // The settings variable `name`, read as `%name%` resolves: one that was never set gives
  // its own reference text.
  Text setting(std::u16string_view name) const;
  // Whether the settings variable `name` holds exactly "1". One that was never set
  // expands to its own reference text and so is off.
  bool setting_is_on(std::u16string_view name) const;
  // The settings variable `name` when the script has given it a value; nothing for one
  // never set.
  std::optional<Text> defined_setting(std::u16string_view name) const;

  // The runtime-error report of a file that could not be read or written: the message,
  // one space and the path ("Cannot write to file C:\x.txt").
  void report_file_fault(std::u16string_view message, std::u16string_view path);

 private:
  Expressions expressions_{*this};
  TableSet<RunTable> tables_;
};

// Message texts shown to the person are looked up in the message catalogue first; the
// English text is the key and stands when there is no translation.
std::u16string_view translate(std::u16string_view text) noexcept;

}  // namespace dorovev
