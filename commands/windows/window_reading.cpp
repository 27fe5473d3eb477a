// The commands that read a window into variables: GetWindowPos>, GetWindowSize>,
// GetActiveWindow> (and its child variant), GetWindowHandle> and GetWindowProcess>.
#include "commands/windows/window_handlers.h"
// After windows.h, which window_handlers.h brings.
#include <psapi.h>

#include "commands/windows/window_lookup.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace dorovev::windows {
namespace {

// The window rectangle in screen coordinates; all zero for a handle that is no window.
RECT window_rect(HWND window) {
  RECT rect{};
  // GetWindowRect is not trusted to leave the rectangle untouched on failure, so a failed call or
  // a null handle resets it. Callers then get 0 for every value.
  if (!window || !::GetWindowRect(window, &rect)) rect = RECT{};
  return rect;
}

// GetWindowPos> and GetWindowSize>: a title and two variables.
template <bool Size>
void read_geometry(RunContext& run, std::u16string_view parameters, std::u16string_view suffix) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  const std::optional<HWND> window = resolve_window(run, title.view());
  // A window that is not found is reported with the command's own suffix, and both variables keep
  // their old values.
  if (!window) {
    report_window_not_present(run, title.view(), suffix);
    return;
  }
  const RECT rect = window_rect(*window);
  // The width and height are computed in long long so that right minus left cannot overflow. For
  // example, left 100 and right 740 give a size of 640, while the position gives 100.
  const long long first = Size ? static_cast<long long>(rect.right) - rect.left : rect.left;
  const long long second = Size ? static_cast<long long>(rect.bottom) - rect.top : rect.top;
  AssignVariable(run.variables, pieces[1], decimal(first));
  AssignVariable(run.variables, pieces[2], decimal(second));
}

// The first visible descendant of `parent` with a title, in the platform's order.
HWND first_visible_titled_child(HWND parent) {
  // A null parent, as when there is no foreground window, gives no child.
  if (!parent) return nullptr;
  for (HWND child : descendant_windows(parent)) {
    if (::IsWindowVisible(child) && !window_title(child).empty()) return child;
  }
  return nullptr;
}

// The variables of GetActiveWindow>: title, left, top and, when named, width and height.
void assign_active(RunContext& run, const ParameterPieces& pieces, std::u16string title, HWND window) {
  // For a null window, as from active_child when nothing qualifies, the left, top, width and
  // height all come out as 0.
  const RECT rect = window_rect(window);
  AssignVariable(run.variables, pieces[0], std::u16string_view(title));
  AssignVariable(run.variables, pieces[1], decimal(rect.left));
  AssignVariable(run.variables, pieces[2], decimal(rect.top));
  // The fourth and fifth pieces are optional. When they are empty, the width and height are not
  // assigned, so those variables keep their values.
  if (!pieces[3].empty()) AssignVariable(run.variables, pieces[3], decimal(static_cast<long long>(rect.right) - rect.left));
  if (!pieces[4].empty()) AssignVariable(run.variables, pieces[4], decimal(static_cast<long long>(rect.bottom) - rect.top));
}

void active_child(RunContext& run, const ParameterPieces& pieces) {
  const HWND child = first_visible_titled_child(::GetForegroundWindow());
  // With no qualifying child, the title is empty and the rectangle is all zero.
  assign_active(run, pieces, child ? window_title(child) : std::u16string(), child);
}

// The path of the first module of a process; empty when the process cannot be read.
std::u16string process_file_name(DWORD process_id) {
  // Query and VM-read rights are both needed to list the modules. A process that refuses them
  // yields an empty path.
  const win32::UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
  if (!process) return {};
  HMODULE module = nullptr;
  DWORD needed = 0;
  // The buffer holds one module handle, so only the first module is taken. A needed count of zero
  // means the process listed no modules.
  if (!::EnumProcessModules(process.get(), &module, sizeof module, &needed) || needed == 0) return {};
  wchar_t name[MAX_PATH];
  // The returned length excludes the NUL. A path longer than the buffer comes back cut to it.
  const DWORD length = ::GetModuleFileNameExW(process.get(), module, name, MAX_PATH);
  return length > 0 ? win32::from_wide(name, length) : std::u16string();
}

void get_window_pos(RunContext& run, std::u16string_view parameters) {
  read_geometry<false>(run, parameters, u"in GetWindowPos Not Present.");
}

void get_window_size(RunContext& run, std::u16string_view parameters) {
  read_geometry<true>(run, parameters, u"in GetWindowSize Not Present.");
}

void get_active_window(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  // With GAW_TYPE on, GetActiveWindow> behaves like GetActiveChild> and fills the variables from
  // the first visible titled child of the foreground window.
  if (run.setting_is_on(u"GAW_TYPE")) return active_child(run, pieces);
  const HWND window = ::GetForegroundWindow();
  // In handle mode the title variable gets the foreground window's handle text. In title mode a
  // null foreground window gives an empty title.
  std::u16string title =
      handle_mode(run) ? win32::handle_text(window) : (window ? message_text(window) : std::u16string());
  assign_active(run, pieces, std::move(title), window);
}

void get_active_child(RunContext& run, std::u16string_view parameters) {
  active_child(run, ParameterPieces(parameters));
}

void get_window_handle(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  // The lookup here is resolve_window_title, not resolve_window. When nothing matches, the
  // variable is left unchanged and no report is made.
  if (const std::optional<HWND> window = resolve_window_title(run, title.view())) {
    AssignVariable(run.variables, pieces[1], win32::handle_text(*window));
  }
}

void get_window_process(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  // Unlike the geometry commands, a missing window is not reported. The variables get process id 0
  // and an empty path.
  const HWND window = resolve_window(run, title.view()).value_or(nullptr);
  DWORD process_id = 0;
  // A failed thread query also forces the id to 0, so a path is looked up only for a real process
  // id.
  if (!window || !::GetWindowThreadProcessId(window, &process_id)) process_id = 0;
  AssignVariable(run.variables, pieces[1], decimal(process_id));
  AssignVariable(run.variables, pieces[2], process_id ? process_file_name(process_id) : std::u16string());
}

}  // namespace

void bind_window_reading(CommandTable& table) {
  using namespace codes;
  table.add(u"GWP"_code, get_window_pos);
  table.add(u"GWS"_code, get_window_size);
  table.add(u"GAW"_code, get_active_window);
  table.add(u"GAC"_code, get_active_child);
  table.add(u"GWH"_code, get_window_handle);
  table.add(u"GPW"_code, get_window_process);
}

}  // namespace dorovev::windows
