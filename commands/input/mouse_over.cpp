/*
 * Finds a window by its title, then walks its descendant windows for the first one whose trimmed
 * title matches the control text and moves the pointer to that control's centre. The search state
 * reaches the system's enumeration callback as a pointer to a Search, which visit fills before it
 * stops the walk.
 */
#include "commands/input/mouse_over.h"

#include <optional>
#include <string>

#include "commands/windows/window_lookup.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/wide.h"
#include "values/comma_split.h"

namespace dorovev {
namespace {

// Shared by move_over_control and visit through the enumeration's LPARAM; found stays null when no
// title matches.
struct Search {
  std::u16string_view wanted;
  HWND found = nullptr;
};

// Every character at or below the space counts as blank, control characters included.
std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

// No exception may leave the system's enumeration: a title that cannot be held ends the walk.
BOOL CALLBACK visit(HWND child, LPARAM context) noexcept try {
  Search& search = *reinterpret_cast<Search*>(context);
  const int length = ::GetWindowTextLengthW(child);
  // One extra character for the terminator GetWindowTextW writes, so a length of 0 or a failed
  // call still gives a buffer of one.
  std::wstring title(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int read = ::GetWindowTextW(child, title.data(), static_cast<int>(title.size()));
  title.resize(static_cast<std::size_t>(read > 0 ? read : 0));
  if (trimmed(win32::from_wide(title)) != search.wanted) return TRUE;
  // Returning FALSE ends the enumeration at the first match.
  search.found = child;
  return FALSE;
} catch (...) {
  return FALSE;
}

void mouse_over_command(RunContext& run, std::u16string_view parameters) {
  const CommaSplit split = split_at_first_comma(parameters);
  const Text title = run.resolve(split.first);
  const Text control = run.resolve(split.rest);
  // The control is searched only when a window with the title is found.
  if (const std::optional<HWND> window = windows::resolve_window_title(run, title.view())) {
    move_over_control(*window, control.view());
  }
}

}  // namespace

bool move_over_control(HWND window, std::u16string_view control_text) {
  Search search{control_text};
  ::EnumChildWindows(window, visit, reinterpret_cast<LPARAM>(&search));
  RECT frame{};
  if (!search.found || !::GetWindowRect(search.found, &frame)) return false;
  // Width halved and added to the left edge: left 100 and right 201 give 100 + 101 / 2 = 150.
  const LONG x = frame.left + (frame.right - frame.left) / 2;
  const LONG y = frame.top + (frame.bottom - frame.top) / 2;
  ::mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(x), static_cast<DWORD>(y), 0, 0);
  ::SetCursorPos(x, y);
  return true;
}

void bind_mouse_over(CommandTable& table) {
  using namespace codes;
  table.add(u"MVR"_code, mouse_over_command);
}

}  // namespace dorovev
