// The commands that read the texts of windows: GetWindowText>, GetWindowList> and
// FindWindowByText>. They walk the whole desktop and take no account of WF_TYPE.
#include "commands/windows/window_handlers.h"
#include "commands/windows/window_lookup.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/foreground.h"

namespace dorovev::windows {
namespace {

void get_window_text(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  // The inventory is rebuilt on every call, and WF_TYPE plays no part.
  const std::u16string texts = child_texts(window_inventory(run), title.view(), handle_mode(run));
  AssignVariable(run.variables, pieces[1], std::u16string_view(texts));
}

void get_window_list(RunContext& run, std::u16string_view parameters) {
  std::u16string list;
  for (HWND window : top_level_windows()) {
    // Only visible top-level windows with non-empty text are listed, each followed by CR LF, so a
    // non-empty list ends with CR LF.
    if (!::IsWindowVisible(window)) continue;
    const std::u16string title = window_text(window);
    if (title.empty()) continue;
    list += title;
    list += u"\r\n";
  }
  // The whole parameter text is the variable name, since the command takes no other piece.
  AssignVariable(run.variables, parameters, std::u16string_view(list));
}

void find_window_by_text(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text text = run.resolve(pieces[0]);
  const std::vector<InventoryEntry> inventory = window_inventory(run);
  const std::optional<std::size_t> found = window_with_child_text(inventory, text.view());
  const bool by_handle = handle_mode(run);
  std::u16string result;
  if (found) {
    // In handle mode the result is the top-level window's handle in decimal. Otherwise it is that
    // window's text.
    result = by_handle ? window_handle_decimal(inventory[*found].handle) : inventory[*found].text;
  } else {
    result = by_handle ? u"0" : u"NOT FOUND";
  }
  AssignVariable(run.variables, pieces[2], std::u16string_view(result));
  // Only a second piece of exactly "1", compared unresolved, brings the window forward. This
  // happens after the variable has been assigned.
  if (found && pieces[1] == u"1") {
    // The inventory keeps handles as 64-bit integers, which are converted back to a window handle
    // here.
    win32::force_foreground(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(inventory[*found].handle)));
  }
}

}  // namespace

void bind_window_texts(CommandTable& table) {
  using namespace codes;
  // The three codes of this file go into the family's shared table.
  table.add(u"GWT"_code, get_window_text);
  table.add(u"GWL"_code, get_window_list);
  table.add(u"FIN"_code, find_window_by_text);
}

}  // namespace dorovev::windows
