// The commands that reach into a control's own items through memory of its process:
// ToolBar> (a button's rectangle), GetListItem> and GetTreeNode> (an item by its text).
//
// The requests are laid out for the target's pointer width and placed in blocks of its
// memory; a target whose blocks or handles one side cannot address is not served, and
// the command then does what it does for a missing control. A control that does not
// answer in time ends the walk over its items as if it had no more.
#include "commands/windows/control_handlers.h"
// After windows.h, which control_handlers.h brings.
#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "commands/windows/control_lists.h"
#include "commands/windows/control_process.h"
#include "commands/windows/window_handlers.h"
#include "commands/windows/window_lookup.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "values/comma_split.h"
#include "values/number_readers.h"

namespace dorovev::windows {
namespace {

static_assert(list_item_layout(kRuntimeWidth).size == sizeof(LVITEMW));
static_assert(list_item_layout(kRuntimeWidth).text == offsetof(LVITEMW, pszText));
static_assert(list_item_layout(kRuntimeWidth).text_max == offsetof(LVITEMW, cchTextMax));
static_assert(list_item_layout(kRuntimeWidth).sub_item == offsetof(LVITEMW, iSubItem));
static_assert(tree_item_layout(kRuntimeWidth).size == sizeof(TVITEMW));
static_assert(tree_item_layout(kRuntimeWidth).item == offsetof(TVITEMW, hItem));
static_assert(tree_item_layout(kRuntimeWidth).text == offsetof(TVITEMW, pszText));
static_assert(tree_item_layout(kRuntimeWidth).text_max == offsetof(TVITEMW, cchTextMax));

constexpr std::int32_t kTextCharacters = 1024;
constexpr std::size_t kTextBytes = kTextCharacters * sizeof(char16_t);

struct ItemSearch {
  std::u16string_view text;
  bool prefix = false;
  bool match_case = false;
};

// Where a list or tree command finds its control: the window titled exactly so, letter
// case included, and among its descendants the entry of the class counted from 0. Nothing
// when either is missing; an entry whose handle part is no number is an error.
HWND item_control(std::u16string_view title, std::u16string_view class_prefix, std::u16string_view instance) {
  const HWND window = find_window_handle(title, 1);
  if (!window) return nullptr;
  const EntryPick pick = pick_entry(class_and_handle_entries(window), class_prefix,
                                    read_integer_or_zero(instance), FirstInstance::kZero);
  if (!pick.part) return nullptr;
  const std::optional<std::uint32_t> handle = handle_part(*pick.part);
  if (!handle) throw std::runtime_error(handle_part_error(*pick.part));
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(*handle)));
}

// The text of an item whose request has been answered: the control may have pointed the
// request at its own copy of the text rather than filling the buffer.
std::u16string answered_text(ProcessMemory& memory, RemoteAddress request, std::size_t size, std::size_t text_offset,
                             PointerWidth width) {
  std::vector<std::uint8_t> answer(size);
  memory.read(request, answer.data(), answer.size());
  const RemoteAddress text = pointer_at(answer, text_offset, width);
  return text ? memory.read_string(text) : std::u16string();
}

// The index of the first list item whose column text matches, -1 when none does, nothing
// when the control's process cannot be served.
std::optional<std::int32_t> find_list_item(HWND list, std::int32_t column, const ItemSearch& search) {
  ControlProcess target = open_control_process(list);
  ProcessMemory& memory = *target.memory;
  const RemoteBlock text(memory, kTextBytes);
  const std::size_t request_size = list_item_layout(target.width).size;
  const RemoteBlock request(memory, request_size);
  const RemoteAddress end = std::max(text.address() + kTextBytes, request.address() + request_size);
  const std::optional<PointerWidth> width = request_width(kRuntimeWidth, target.width, end, false);
  if (!width) return std::nullopt;
  const ListItemLayout layout = list_item_layout(*width);
  LRESULT item = -1;
  for (;;) {
    const std::optional<LRESULT> next = send_bounded(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_ALL);
    // Items come in ascending order; anything else is a control to stop asking.
    if (!next || *next < 0 || *next <= item) return -1;
    item = *next;
    const std::vector<std::uint8_t> bytes =
        list_item_request(*width, static_cast<std::int32_t>(item), column, text.address(), kTextCharacters);
    memory.write(bytes.data(), request.address(), bytes.size());
    if (!send_bounded(list, LVM_GETITEMW, 0, static_cast<LPARAM>(request.address()))) return -1;
    const std::u16string item_text = answered_text(memory, request.address(), layout.size, layout.text, *width);
    if (item_matches(item_text, search.text, search.prefix, search.match_case)) return static_cast<std::int32_t>(item);
  }
}

// The count, among the visible items in display order, of the first tree item whose text
// matches; 0 when none does; nothing when the process cannot be served.
std::optional<std::int32_t> find_tree_node(HWND tree, const ItemSearch& search) {
  ControlProcess target = open_control_process(tree);
  ProcessMemory& memory = *target.memory;
  const std::size_t request_size = tree_item_layout(target.width).size;
  const RemoteBlock request(memory, request_size);
  const RemoteBlock text(memory, kTextBytes);
  const RemoteAddress end = std::max(text.address() + kTextBytes, request.address() + request_size);
  const std::optional<PointerWidth> width = request_width(kRuntimeWidth, target.width, end, true);
  if (!width) return std::nullopt;
  const TreeItemLayout layout = tree_item_layout(*width);
  // A tree whose items lead round in a circle ends after as many steps as it has items.
  const std::optional<LRESULT> count = send_bounded(tree, TVM_GETCOUNT, 0, 0);
  if (!count) return 0;
  std::optional<LRESULT> item = send_bounded(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  for (LRESULT index = 0; item && *item && index <= *count; ++index) {
    const std::vector<std::uint8_t> bytes = tree_item_request(
        *width, static_cast<std::uint64_t>(*item), text.address(), kTextCharacters);
    memory.write(bytes.data(), request.address(), bytes.size());
    if (!send_bounded(tree, TVM_GETITEMW, 0, static_cast<LPARAM>(request.address()))) return 0;
    const std::u16string item_text = answered_text(memory, request.address(), layout.size, layout.text, *width);
    if (item_matches(item_text, search.text, search.prefix, search.match_case)) return static_cast<std::int32_t>(index);
    item = send_bounded(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, *item);
  }
  return 0;
}

// The rectangle of a toolbar's button in screen coordinates, or nothing.
std::optional<RECT> button_rect(HWND toolbar, std::int32_t button) {
  ControlProcess target = open_control_process(toolbar);
  const RemoteBlock block(*target.memory, sizeof(RECT));
  if (!request_width(kRuntimeWidth, target.width, block.address() + sizeof(RECT), false)) return std::nullopt;
  const std::optional<LRESULT> found =
      send_bounded(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(button), static_cast<LPARAM>(block.address()));
  if (!found || !*found) return std::nullopt;
  RECT rect{};
  target.memory->read(block.address(), &rect, sizeof(rect));
  ::MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void tool_bar(RunContext& run, std::u16string_view parameters) {
  const ParameterPieces pieces(parameters);
  const Text title = run.resolve(pieces[0]);
  const std::int32_t toolbar_index = read_integer_or_zero(run.resolve(pieces[1]).view());
  const std::int32_t button_index = read_integer_or_zero(run.resolve(pieces[2]).view());
  const std::optional<HWND> window = resolve_window(run, title.view());
  if (!window) return;
  std::vector<HWND> toolbars;
  for (HWND child : controls_of(*window)) {
    if (class_name(child) == u"ToolbarWindow32") toolbars.push_back(child);
  }
  if (toolbar_index < 0 || static_cast<std::size_t>(toolbar_index) >= toolbars.size()) return;
  const std::optional<RECT> rect = button_rect(toolbars[static_cast<std::size_t>(toolbar_index)], button_index);
  if (!rect) return;
  const int x = rect->left + (rect->right - rect->left) / 2;
  const int y = rect->top + (rect->bottom - rect->top) / 2;
  // A movement event first, so that programs watching the mouse see it move, then the
  // pointer placed exactly.
  ::mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(x), static_cast<DWORD>(y), 0, 0);
  ::SetCursorPos(x, y);
}

void get_list_item(RunContext& run, std::u16string_view parameters) {
  const MiddleSplit cut = split_around_middle(parameters, 3, 5);
  const Text title = run.resolve(cut.front[0]);
  const Text class_prefix = run.resolve(cut.front[1]);
  const Text instance = run.resolve(cut.front[2]);
  const Text text = run.resolve(cut.middle);
  const Text column = run.resolve(cut.back[0]);
  const Text prefix = run.resolve(cut.back[1]);
  const Text match_case = run.resolve(cut.back[2]);
  const HWND list = item_control(title.view(), class_prefix.view(), instance.view());
  std::optional<std::int32_t> found;
  if (list) {
    const ItemSearch search{text.view(), prefix.view() == u"1", match_case.view() == u"1"};
    found = find_list_item(list, read_integer_or_zero(column.view()), search);
  }
  AssignVariable(run.variables, cut.back[3], found ? decimal(*found) : u"0");
  AssignVariable(run.variables, cut.back[4], found ? win32::handle_text(list) : u"0");
}

void get_tree_node(RunContext& run, std::u16string_view parameters) {
  const MiddleSplit cut = split_around_middle(parameters, 3, 4);
  const Text title = run.resolve(cut.front[0]);
  const Text class_prefix = run.resolve(cut.front[1]);
  const Text instance = run.resolve(cut.front[2]);
  const Text text = run.resolve(cut.middle);
  const Text prefix = run.resolve(cut.back[0]);
  const Text match_case = run.resolve(cut.back[1]);
  const HWND tree = item_control(title.view(), class_prefix.view(), instance.view());
  std::optional<std::int32_t> found;
  if (tree) {
    found = find_tree_node(tree, ItemSearch{text.view(), prefix.view() == u"1", match_case.view() == u"1"});
  }
  AssignVariable(run.variables, cut.back[2], found ? decimal(*found) : u"0");
  AssignVariable(run.variables, cut.back[3], found ? win32::handle_text(tree) : u"0");
}

}  // namespace

void bind_control_items(CommandTable& table) {
  using namespace codes;
  table.add(u"TOO"_code, tool_bar);
  table.add(u"TBR"_code, tool_bar);
  table.add(u"GLI"_code, get_list_item);
  table.add(u"GTN"_code, get_tree_node);
}

}  // namespace dorovev::windows
