// Reading and writing the state of custom dialog objects through their controls: texts,
// item lists, selections, ticks. Shared by the builder and the dialog commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/custom_dialog.h"

namespace dorovev::ui {

// Items as one text: joined by CR LF, none after the last. Splitting takes CR LF, CR or
// LF as a line end; a text that ends with a line end has no empty last item.
std::u16string join_items(const std::vector<std::u16string>& items);
std::vector<std::u16string> split_item_text(std::u16string_view text);

// The items of a list box, combo box or radio group.
std::vector<std::u16string> items_of(const DialogObject& object);
void set_items(CustomDialog& dialog, DialogObject& object, const std::vector<std::u16string>& items);

// The selected index, -1 for none. A multi-selection list box gives its caret item when
// something is selected. Selecting an index out of range selects nothing.
int selected_index(const DialogObject& object);
void select_index(DialogObject& object, int index);

// The selected items of a list box joined by CR LF, or the selected item of a combo box
// or radio group; empty when nothing is selected.
std::u16string selection_text(const DialogObject& object);

bool is_checked(const DialogObject& object);
void set_checked(const DialogObject& object, bool checked);

// A list box scrolls sideways as far as its widest item plus 2 pixels.
void fit_scroll_width(const DialogObject& object);

// The text of a control, and a text set with lone line feeds made CR LF for edit fields.
std::u16string control_text(HWND control);
void set_control_text(HWND control, std::u16string_view text);

}  // namespace dorovev::ui
