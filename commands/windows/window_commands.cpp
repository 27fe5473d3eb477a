// The window command family: its entries in the command table, the shared helpers of its
// handlers, and the window test of IfWindowOpen>.
#include "commands/windows/window_commands.h"

#include "commands/windows/control_handlers.h"
#include "commands/windows/window_handlers.h"
#include "commands/windows/window_lookup.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "values/number_format.h"

namespace dorovev {

// Each call adds the entries of one file of the family. The window commands and the control
// commands share this one table.
void register_window_commands(CommandTable& table) {
  windows::bind_window_waits(table);
  windows::bind_window_actions(table);
  windows::bind_window_reading(table);
  windows::bind_window_texts(table);
  windows::bind_control_commands(table);
  windows::bind_control_items(table);
}

// In handle mode the title is taken as handle text and only tested with IsWindow, so any live
// window handle counts whatever WF_TYPE says. Otherwise the title lookup under WF_TYPE decides.
bool any_window_matches(RunContext& run, std::u16string_view title) {
  if (windows::handle_mode(run)) return ::IsWindow(windows::handle_from_text(title)) != FALSE;
  return windows::find_window_title(title, windows::wf_type(run)).has_value();
}

bool window_matches_type(std::u16string_view title, std::int32_t match_type, bool foreign_only) {
  const std::optional<windows::WindowMatch> match = windows::find_window_title(title, match_type);
  if (!match) return false;
  if (!foreign_only) return true;
  // When the match carries no exact handle, the handle is looked up again by the matched title. A
  // zero handle or a failed thread query then counts as no match.
  const HWND window = match->exact ? match->exact : windows::find_window_handle(match->title, match_type);
  DWORD process = 0;
  return window && ::GetWindowThreadProcessId(window, &process) && process != ::GetCurrentProcessId();
}

namespace windows {

void report_window_not_present(RunContext& run, std::u16string_view title, std::u16string_view suffix) {
  // The fixed pieces and the suffix pass through translate, but the title goes between the quotes
  // as written.
  std::u16string message(translate(u"Specified Window"));
  message += u" \"";
  message += title;
  message += u"\" ";
  message += translate(suffix);
  message += u"\r\n";
  message += translate(u"Any Subsequent Key Sends In Script May Cause Exceptions.");
  run.report_runtime_error(message, MessageKind::kWarning, MessageButtons::kAbortIgnore);
}

}  // namespace windows
}  // namespace dorovev
