// The reader of custom dialog definitions: the lines of a `Dialog>` block turned into
// typed entries for a builder that only has to create the windows.
//
// A block is read line by line from the run's line list, moving the run's line pointer
// past each line, up to the line `EndDialog>name` whose name equals the dialog's name
// exactly (same case, untrimmed) or the end of the script. Every other line is
// `KEY=value`: the key is the text before the first "=" with leading blanks removed and
// upper-cased (blanks before the "=" stay in it, so `WIDTH =5` is no key we know); the
// value is split into fields at commas. Each key reads its fields by its own rules: a
// text field is resolved, a raw field is taken as written, a number is the
// integer-or-zero reading of the resolved field, and some fields take the rest of the
// line, commas included. Item lists are separated by "%CRLF%" in any letter case and
// stay raw until the dialog shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/comma_split.h"
#include "values/text.h"

namespace dorovev {

class RunContext;

namespace dialogs {

// A rectangle in the script's pixels.
struct Placement {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct TabBookEntry {
  Text name;
  Placement placement;
  bool fill = false;  // fills the dialog's client area
};

struct ImageEntry {
  Text source;
  Placement placement;
  Text name;                 // empty: the image cannot be reloaded by name
  std::int32_t number = 0;   // above 0: a click sets the current action to it
};

struct RadioGroupEntry {
  Text name;
  Text caption;
  Placement placement;
  std::vector<Text> items;  // raw
  std::int32_t index = 0;
};

struct ProgressBarEntry {
  Text name;
  Placement placement;
  std::int32_t position = 0;
};

struct ButtonEntry {
  Text caption;
  Placement placement;
  std::int32_t number = 0;
  Text glyph;  // resolved; empty for none
  Text hint;   // raw; empty for none
};

struct EditEntry {
  Text name;
  Placement placement;  // no height: an edit field has the default height
  Text text;
  std::optional<char16_t> password_character;
};

struct MemoEntry {
  Text name;
  Placement placement;
  Text text;
};

struct ListBoxEntry {
  Text name;  // raw
  Placement placement;
  std::vector<Text> items;  // raw
  bool multi_select = false;
};

struct ComboBoxEntry {
  Text name;  // raw
  Placement placement;  // no height
  std::vector<Text> items;  // raw
};

struct LabelEntry {
  Text caption;
  std::int32_t left = 0;
  std::int32_t top = 0;
  bool transparent = false;
};

struct CheckBoxEntry {
  Text name;
  Text caption;
  Placement placement;  // no height
  Text initial_state;   // raw: resolved again whenever the dialog is shown
  bool checked = false;  // the initial state resolved is "TRUE" in any case
};

struct MenuItemEntry {
  Text caption;
  std::int32_t number = 0;
};

struct MainMenuEntry {
  Text caption;
  std::vector<MenuItemEntry> items;
};

struct FileBrowseEntry {
  Text button_caption;
  Text edit_name;
  Text filter;  // raw
  Text mode;    // raw, as written
  Text start;   // raw: a folder, optionally a comma and a file name
};

// The dialog's border icons and border that the form keys can take away.
enum class FormFeature { kMinimizeButton, kMaximizeButton, kSystemMenu, kResizableBorder };

// Creates what the entries describe. A builder may throw: the caller of the reader reports
// that the dialog could not be built. Objects whose creation fails in a way that does not
// spoil the dialog are the builder's to deal with.
class DialogBuilder {
 public:
  virtual ~DialogBuilder() = default;

  virtual void set_width(std::int32_t width) = 0;
  virtual void set_height(std::int32_t height) = 0;
  // Nothing centres the dialog on the screen for the width or height set so far.
  virtual void set_left(std::optional<std::int32_t> left) = 0;
  virtual void set_top(std::optional<std::int32_t> top) = 0;
  virtual void set_caption(const Text& caption) = 0;
  virtual void set_font(std::u16string_view face, std::int32_t size) = 0;
  virtual void set_feature(FormFeature feature, bool present) = 0;
  virtual void make_default_buttons(const Text& caption) = 0;

  virtual void add_tab_book(const TabBookEntry& entry) = 0;
  virtual void add_tab_page(const Text& caption) = 0;
  virtual void end_tab_book() = 0;
  virtual void add_image(const ImageEntry& entry) = 0;
  virtual void add_radio_group(const RadioGroupEntry& entry) = 0;
  virtual void add_progress_bar(const ProgressBarEntry& entry) = 0;
  virtual void add_button(const ButtonEntry& entry) = 0;
  virtual void add_edit(const EditEntry& entry) = 0;
  virtual void add_memo(const MemoEntry& entry) = 0;
  virtual void add_list_box(const ListBoxEntry& entry) = 0;
  virtual void add_combo_box(const ComboBoxEntry& entry) = 0;
  virtual void add_label(const LabelEntry& entry) = 0;
  virtual void add_check_box(const CheckBoxEntry& entry) = 0;
  virtual void add_main_menu(const MainMenuEntry& entry) = 0;
  virtual void add_file_browse(const FileBrowseEntry& entry) = 0;
};

// The fields of a value: split at every comma, counted from 1 as the definition lines
// number them. A missing field is empty.
class Fields {
 public:
  explicit Fields(std::u16string_view value) : pieces_(value) {}
  std::size_t count() const noexcept { return pieces_.size(); }
  std::u16string_view field(std::size_t number) const noexcept { return number == 0 ? u"" : pieces_[number - 1]; }
  // Field `number` and everything after it, commas included; empty when it is missing.
  std::u16string_view rest_from(std::size_t number) const noexcept {
    return number == 0 ? u"" : pieces_.rest_from(number - 1);
  }

 private:
  ParameterPieces pieces_;
};

// The items of an items field: separated by "%CRLF%" in any letter case. An empty field
// holds no items.
std::vector<Text> split_items(std::u16string_view items);

// The items of a list box line (everything after its height) and its multi-selection
// flag: a last field ",TRUE" or ",FALSE" in any letter case is the flag, not an item.
struct ListBoxTail {
  std::u16string_view items;
  bool multi_select = false;
};
ListBoxTail split_list_box_tail(std::u16string_view rest) noexcept;

// A main menu item field "caption(number)": the caption before the first "(", the text
// after it without its last character as the number. Without "(" the whole field is the
// caption and the number text is empty.
struct MenuItemText {
  std::u16string_view caption;
  std::u16string_view number;
};
MenuItemText split_menu_item(std::u16string_view field) noexcept;

// Reads one `KEY=value` line into the builder; lines with no key we know do nothing.
void read_definition_line(RunContext& run, std::u16string_view line, DialogBuilder& builder);

// Reads the block that follows a `Dialog>` line, from `run.next_line` on, up to and
// including the end line of the dialog named `name`. Returns whether that line was
// found; without it the reader has taken the rest of the script. Whatever the builder
// throws passes through, with the line pointer after the line being read.
bool read_dialog_block(RunContext& run, std::u16string_view name, DialogBuilder& builder);

// Passes over the rest of a block without building anything, as after a failed build.
// Returns whether the end line was found.
bool skip_dialog_block(RunContext& run, std::u16string_view name);

}  // namespace dialogs
}  // namespace dorovev
