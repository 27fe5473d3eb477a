// Object state through the standard controls' messages.
#include "ui/dialog_controls.h"

#include <algorithm>

#include "engine/line_list.h"
#include "platform/win32/wide.h"

namespace dorovev::ui {
namespace {

// Reads one list or combo item: the length message sizes a buffer with one extra slot for the
// terminating NUL, the text message fills it, and the buffer is cut to the count it reports. A
// negative count becomes 0, giving an empty text. An item of length 0, or an index the control
// rejects, returns empty before the second message is sent.
std::u16string item_text(HWND control, UINT length_message, UINT text_message, int index) {
  const LRESULT length = ::SendMessageW(control, length_message, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      ::SendMessageW(control, text_message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
  return std::u16string(text.begin(), text.end());
}

// A radio group's buttons are spread evenly down its frame, below the caption. The buttons
// are child windows, which the dialog destroys with itself; only the ones that new buttons
// replace are destroyed here.
void make_radio_buttons(CustomDialog& dialog, DialogObject& group, const std::vector<std::u16string>& items) {
  // The old buttons go first, so a second call replaces the group's buttons rather than adding to
  // them. An empty item list leaves the group with none.
  for (HWND radio : group.radio_buttons) ::DestroyWindow(radio);
  group.radio_buttons.clear();
  if (items.empty()) return;
  // The frame is read in screen coordinates and mapped into the parent's client area, since the
  // buttons are made as siblings of the frame in that parent.
  RECT frame;
  ::GetWindowRect(group.window, &frame);
  const HWND parent = ::GetParent(group.window);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&frame), 2);
  // The height of "Ag" (a tall letter and one with a descender) stands for the caption's line
  // height.
  const int caption = text_extent(group.window, u"Ag").cy;
  const int inner_top = frame.top + caption + 2;
  // Example: frame top 10, bottom 110, caption 16 gives inner_top 28 and 78 pixels of room. Three
  // items then get rows of 26. The max keeps the row at least 1 pixel when items outnumber pixels.
  const int row = std::max(1, static_cast<int>((frame.bottom - 4 - inner_top) / static_cast<long>(items.size())));
  const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(group.window, WM_GETFONT, 0, 0));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Bounds bounds{frame.left + 8, inner_top + static_cast<int>(i) * row,
                        std::max(1, static_cast<int>(frame.right - frame.left) - 16), std::min(row, caption + 6)};
    // Only the first button starts a group and takes a tab stop, so Tab enters the group once and
    // the arrow keys move between its buttons.
    const DWORD style = BS_AUTORADIOBUTTON | WS_VISIBLE | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    // Every button carries the group's id, which ties its notifications to the group object.
    const HWND radio = dialog.make_control(L"BUTTON", items[i], style, 0, bounds, group.id, parent);
    // A button that cannot be made is left out, so the group can hold fewer buttons than items,
    // and later indices shift down by one.
    if (!radio) continue;
    ::SendMessageW(radio, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SetWindowPos(radio, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    group.radio_buttons.push_back(radio);
  }
}

}  // namespace

std::u16string join_items(const std::vector<std::u16string>& items) {
  std::u16string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += u"\r\n";
    text += items[i];
  }
  return text;
}

std::vector<std::u16string> split_item_text(std::u16string_view text) {
  std::vector<std::u16string> items;
  for (const Text& line : split_lines(text)) items.push_back(line.str());
  return items;
}

// Kinds other than the three with items give an empty list.
std::vector<std::u16string> items_of(const DialogObject& object) {
  std::vector<std::u16string> items;
  switch (object.kind) {
    case ObjectKind::kListBox: {
      const LRESULT count = ::SendMessageW(object.window, LB_GETCOUNT, 0, 0);
      // An error count (LB_ERR, negative) fails the loop test at once and gives no items.
      for (int i = 0; i < count; ++i) items.push_back(item_text(object.window, LB_GETTEXTLEN, LB_GETTEXT, i));
      break;
    }
    case ObjectKind::kComboBox: {
      const LRESULT count = ::SendMessageW(object.window, CB_GETCOUNT, 0, 0);
      for (int i = 0; i < count; ++i) items.push_back(item_text(object.window, CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
      break;
    }
    case ObjectKind::kRadioGroup:
      // A radio group's items are its buttons' captions, in the order the buttons were made.
      for (HWND radio : object.radio_buttons) items.push_back(window_text(radio));
      break;
    default: break;
  }
  return items;
}

void set_items(CustomDialog& dialog, DialogObject& object, const std::vector<std::u16string>& items) {
  const bool list = object.kind == ObjectKind::kListBox;
  if (object.kind == ObjectKind::kRadioGroup) {
    make_radio_buttons(dialog, object, items);
    return;
  }
  // Kinds without items are left untouched.
  if (!list && object.kind != ObjectKind::kComboBox) return;
  ::SendMessageW(object.window, list ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
  for (const std::u16string& item : items) {
    const std::wstring text = win32::wide(item);
    ::SendMessageW(object.window, list ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The sideways scroll range is refitted to the new widest item.
  if (list) fit_scroll_width(object);
}

int selected_index(const DialogObject& object) {
  switch (object.kind) {
    case ObjectKind::kListBox:
      if (object.multi_select) {
        // LB_GETCURSEL does not tell whether anything is selected in a multi-selection box, so the
        // selection count is checked first; 0 or an error gives -1.
        if (::SendMessageW(object.window, LB_GETSELCOUNT, 0, 0) <= 0) return -1;
        return static_cast<int>(::SendMessageW(object.window, LB_GETCARETINDEX, 0, 0));
      }
      return static_cast<int>(::SendMessageW(object.window, LB_GETCURSEL, 0, 0));
    case ObjectKind::kComboBox: return static_cast<int>(::SendMessageW(object.window, CB_GETCURSEL, 0, 0));
    case ObjectKind::kRadioGroup:
      // The first checked button wins; with none checked the result is -1.
      for (std::size_t i = 0; i < object.radio_buttons.size(); ++i) {
        if (::SendMessageW(object.radio_buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
      }
      return -1;
    default: return -1;
  }
}

void select_index(DialogObject& object, int index) {
  switch (object.kind) {
    case ObjectKind::kListBox:
      if (object.multi_select) {
        ::SendMessageW(object.window, LB_SETSEL, FALSE, -1);
        if (index >= 0) {
          ::SendMessageW(object.window, LB_SETSEL, TRUE, index);
          ::SendMessageW(object.window, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
        }
      } else {
        ::SendMessageW(object.window, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      }
      break;
    case ObjectKind::kComboBox: ::SendMessageW(object.window, CB_SETCURSEL, static_cast<WPARAM>(index), 0); break;
    case ObjectKind::kRadioGroup:
      // Every button is written, so an index outside 0 to count-1, including -1, leaves none
      // checked.
      for (std::size_t i = 0; i < object.radio_buttons.size(); ++i) {
        ::SendMessageW(object.radio_buttons[i], BM_SETCHECK,
                       static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      break;
    default: break;
  }
}

std::u16string selection_text(const DialogObject& object) {
  const std::vector<std::u16string> items = items_of(object);
  if (object.kind == ObjectKind::kListBox && object.multi_select) {
    std::vector<std::u16string> chosen;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Example: items a, b, c with a and c selected give "a\r\nc".
      if (::SendMessageW(object.window, LB_GETSEL, i, 0) > 0) chosen.push_back(items[i]);
    }
    return join_items(chosen);
  }
  const int index = selected_index(object);
  // The range check also covers -1 and an index past the items read, either of which gives an
  // empty text.
  return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                              : std::u16string();
}

bool is_checked(const DialogObject& object) {
  // An indeterminate state counts as not checked.
  return ::SendMessageW(object.window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void set_checked(const DialogObject& object, bool checked) {
  ::SendMessageW(object.window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void fit_scroll_width(const DialogObject& object) {
  int widest = 0;
  // Each item is measured with the control's own font context, so an empty list gets an extent of
  // 2.
  for (const std::u16string& item : items_of(object)) widest = std::max<int>(widest, text_extent(object.window, item).cx);
  ::SendMessageW(object.window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 2), 0);
}

std::u16string control_text(HWND control) { return window_text(control); }

void set_control_text(HWND control, std::u16string_view text) {
  std::wstring wide;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Example: "a\nb\r\nc" becomes "a\r\nb\r\nc"; an LF that already follows a CR is kept as it
    // is, and a lone CR is not changed.
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) wide.push_back(L'\r');
    wide.push_back(static_cast<wchar_t>(text[i]));
  }
  ::SetWindowTextW(control, wide.c_str());
}

}  // namespace dorovev::ui
