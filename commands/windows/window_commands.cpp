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

using namespace codes;

void register_window_commands(CommandTable& table) {
  using namespace windows;
  table.add(u"SET"_code, set_focus);
  table.add(u"WWO"_code, wait_window_open);
  table.add(u"WWC"_code, wait_window_closed);
  table.add(u"WWX"_code, wait_window_changed);
  table.add(u"WIN"_code, window_action);
  table.add(u"MVW"_code, move_window);
  table.add(u"RSW"_code, resize_window);
  table.add(u"CLO"_code, close_window);
  table.add(u"GWP"_code, get_window_pos);
  table.add(u"GWS"_code, get_window_size);
  table.add(u"GAW"_code, get_active_window);
  table.add(u"GAC"_code, get_active_child);
  table.add(u"GWT"_code, get_window_text);
  table.add(u"GWL"_code, get_window_list);
  table.add(u"GWH"_code, get_window_handle);
  table.add(u"GPW"_code, get_window_process);
  table.add(u"FIN"_code, find_window_by_text);
  table.add(u"GCT"_code, get_control_text);
  table.add(u"SCT"_code, set_control_text);
  table.add(u"CBX"_code, get_check_box);
  table.add(u"SBX"_code, set_check_box);
  table.add(u"PUS"_code, push_button);
  table.add(u"SEL"_code, select_menu);
  table.add(u"MNU"_code, select_menu);
  table.add(u"TOO"_code, tool_bar);
  table.add(u"TBR"_code, tool_bar);
  table.add(u"GLI"_code, get_list_item);
  table.add(u"GTN"_code, get_tree_node);
}

bool any_window_matches(RunContext& run, std::u16string_view title) {
  if (windows::handle_mode(run)) return ::IsWindow(windows::handle_from_text(title)) != FALSE;
  return windows::find_window_title(title, windows::wf_type(run)).has_value();
}

bool window_matches_type(std::u16string_view title, std::int32_t match_type, bool foreign_only) {
  const std::optional<windows::WindowMatch> match = windows::find_window_title(title, match_type);
  if (!match) return false;
  if (!foreign_only) return true;
  const HWND window = match->exact ? match->exact : windows::find_window_handle(match->title, match_type);
  DWORD process = 0;
  return window && ::GetWindowThreadProcessId(window, &process) && process != ::GetCurrentProcessId();
}

namespace windows {

void report_window_not_present(RunContext& run, std::u16string_view title, std::u16string_view suffix) {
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
