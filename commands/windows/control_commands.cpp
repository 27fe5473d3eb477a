// The commands that act on a control by its class and instance or by its caption:
// GetControlText>, SetControlText>, GetCheckBox>, SetCheckBox>, PushButton> and
// SelectMenu>. GetControlText> reports a missing window or control through marker texts;
// the others do nothing when their window, control or menu item is not there.
#include "commands/windows/control_handlers.h"
#include "commands/windows/control_lists.h"
#include "commands/windows/window_handlers.h"
#include "commands/windows/window_lookup.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/wide.h"
#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/number_readers.h"

namespace dorovev::windows {
namespace {

constexpr std::u16string_view kNoSuchWindow = u"##NOSUCHWINDOW##";
constexpr std::u16string_view kNoSuchObject = u"##NOSUCHOBJECT##";

// The first descendant of `window` whose trimmed title is `caption`, or nullptr.
HWND find_captioned(HWND window, std::u16string_view caption) {
  for (HWND child : controls_of(window)) {
    if (caption_matches(window_title(child), caption)) return child;
  }
  return nullptr;
}

}  // namespace

std::optional<LRESULT> send_bounded(HWND window, UINT message, WPARAM w, LPARAM l) {
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG, kAnswerMilliseconds, &result)) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(result);
}

std::vector<HWND> controls_of(HWND window) {
  if (!window || !::IsWindow(window)) return {};
  return descendant_windows(window);
}

std::vector<std::u16string> class_and_text_entries(HWND window) {
  std::vector<std::u16string> entries;
  for (HWND child : controls_of(window)) entries.push_back(class_name(child) + window_text(child));
  return entries;
}

std::vector<std::u16string> class_and_handle_entries(HWND window) {
  std::vector<std::u16string> entries;
  for (HWND child : controls_of(window)) entries.push_back(class_name(child) + win32::handle_text(child));
  return entries;
}

namespace {

void get_control_text(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  const Text class_prefix = run.resolve(pieces[1]);
  const Text instance = run.resolve(pieces[2]);
  const std::optional<HWND> window = resolve_window(run, title.view());
  if (!window) {
    AssignVariable(run.variables, pieces[3], kNoSuchWindow);
    return;
  }
  const EntryPick pick = pick_entry(class_and_text_entries(*window), class_prefix.view(),
                                    read_integer_or_zero(instance.view()), FirstInstance::kOne);
  if (!pick.any_belongs) {
    AssignVariable(run.variables, pieces[3], kNoSuchObject);
  } else if (pick.part) {
    AssignVariable(run.variables, pieces[3], std::u16string_view(*pick.part));
  }
}

void set_control_text(RunContext& run, std::u16string_view parameters) {
  const MiddleSplit cut = split_around_middle(parameters, 3, 0);
  const Text title = run.resolve(cut.front[0]);
  const Text class_prefix = run.resolve(cut.front[1]);
  const Text instance = run.resolve(cut.front[2]);
  const Text text = run.resolve(cut.middle);
  const std::optional<HWND> window = resolve_window(run, title.view());
  if (!window) return;
  const EntryPick pick = pick_entry(class_and_handle_entries(*window), class_prefix.view(),
                                    read_integer_or_zero(instance.view()), FirstInstance::kOne);
  if (!pick.part) return;
  const HWND control = handle_from_text(*pick.part);
  if (!control) return;
  const std::wstring wide_text = win32::wide(text.view());
  send_bounded(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide_text.c_str()));
}

void get_check_box(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  const Text caption = run.resolve(pieces[1]);
  long long state = -1;
  if (const std::optional<HWND> window = resolve_window(run, title.view())) {
    if (const HWND box = find_captioned(*window, caption.view())) {
      if (const std::optional<LRESULT> answer = send_bounded(box, BM_GETCHECK, 0, 0)) state = *answer;
    }
  }
  AssignVariable(run.variables, pieces[2], decimal(state));
}

void set_check_box(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  const Text caption = run.resolve(pieces[1]);
  const Text state = run.resolve(pieces[2]);
  const std::optional<HWND> window = resolve_window(run, title.view());
  if (!window) return;
  const HWND box = find_captioned(*window, caption.view());
  if (!box) return;
  const bool set = to_upper_ascii(state.view()) == u"TRUE";
  send_bounded(box, BM_SETCHECK, set ? BST_CHECKED : BST_UNCHECKED, 0);
}

void push_button(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  const Text caption = run.resolve(pieces[1]);
  const std::optional<HWND> window = resolve_window_title(run, title.view());
  if (!window) return;
  // A button whose click opens a modal window in its program answers only once that
  // window closes; the click has happened all the same, so a late answer changes nothing.
  if (const HWND button = find_captioned(*window, caption.view())) send_bounded(button, BM_CLICK, 0, 0);
}

void select_menu(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  const std::optional<HWND> window = resolve_window(run, title.view());
  if (!window || pieces.size() < 2) return;
  HMENU menu = ::GetMenu(*window);
  // Every position but the last opens a submenu; the first position without one, or the
  // last, names the item. A position that names a submenu as the item has no command.
  for (std::size_t i = 1; menu && i < pieces.size(); ++i) {
    const int position = read_integer_or_zero(run.resolve(pieces[i]).view());
    const HMENU submenu = i + 1 < pieces.size() ? ::GetSubMenu(menu, position) : nullptr;
    if (submenu) {
      menu = submenu;
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, position);
    if (id != static_cast<UINT>(-1)) ::PostMessageW(*window, WM_COMMAND, MAKEWPARAM(LOWORD(id), 0), 0);
    return;
  }
}

}  // namespace

void bind_control_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"GCT"_code, get_control_text);
  table.add(u"SCT"_code, set_control_text);
  table.add(u"CBX"_code, get_check_box);
  table.add(u"SBX"_code, set_check_box);
  table.add(u"PUS"_code, push_button);
  table.add(u"SEL"_code, select_menu);
  table.add(u"MNU"_code, select_menu);
}

}  // namespace dorovev::windows
