// A custom dialog: the window a `Dialog>` block defines, with its objects, its current
// action and what its objects report while the user works in it.
//
// Objects live in creation order, which is also the order in which Show>,
// GetDialogAction> and ResetDialogAction> visit them. Clicks on buttons, clickable images
// and menu items set the current action; edits and selections that the user makes are
// appended to the process's dialog change list. Changes the runtime itself makes to the
// controls (showing, resetting) are not the user's and are not recorded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "ui/auto_scroll.h"
#include "ui/file_browse.h"
#include "ui/window_layer.h"

namespace dorovev {
struct ProcessState;
}

namespace dorovev::ui {

enum class ObjectKind {
  kTabBook,
  kTabPage,
  kImage,
  kRadioGroup,
  kProgressBar,
  kButton,
  kEdit,
  kMemo,
  kListBox,
  kComboBox,
  kLabel,
  kCheckBox,
};

struct DialogObject {
  ObjectKind kind = ObjectKind::kLabel;
  std::u16string name;
  HWND window = nullptr;  // the control; a radio group's frame
  int id = 0;
  std::int32_t number = 0;  // a button's or clickable image's action number

  bool fill_client = false;         // tab book
  bool multi_select = false;        // list box
  bool transparent = false;         // label
  std::u16string initial_state;     // check box, as written
  std::vector<HWND> radio_buttons;  // radio group, one per item
  std::vector<HWND> pages;          // tab book
  DialogObject* tab_book = nullptr;  // tab page: its book

  // A browse button: the edit field it fills and how. The edit field keeps its filter
  // and its start text (a folder, optionally a comma and a file name).
  BrowseMode browse = BrowseMode::kNone;
  HWND browse_edit = nullptr;
  std::u16string filter;
  std::u16string browse_start;

  win32::UniqueBitmap picture;  // image or button glyph
  win32::UniqueFont font;       // set by SetDialogObjectFont>; the dialog's font otherwise
  LOGFONTW font_shape{};        // what that font was made from, for another DPI
  int font_points = 0;
  std::optional<COLORREF> text_colour;
  std::optional<COLORREF> back_colour;
  win32::UniqueBrush back_brush;
};

// The window class of tab pages, which pass what their controls report to the dialog.
const wchar_t* page_class_name();

class CustomDialog final : public Window {
 public:
  CustomDialog(std::u16string name, ProcessState& process);
  ~CustomDialog() override;

  // Creates the hidden window, owned by the runtime's main window. False when the system
  // refused.
  bool create();

  const std::u16string& name() const noexcept { return name_; }
  // The process state of the run that made the dialog.
  ProcessState& process() const noexcept { return process_; }
  std::vector<std::unique_ptr<DialogObject>>& objects() noexcept { return objects_; }

  // The show mode: non-modal after `Show>` without a result variable.
  bool non_modal = false;
  // The caption as written, saved by Show> before the caption is resolved.
  std::u16string caption_template;
  bool shown_once = false;
  // The number of the last click, as decimal text; "0" after a reset.
  std::u16string current_action = u"0";

  // A control of an object, on the dialog or on `parent` (a tab page).
  HWND make_control(const wchar_t* control_class, std::u16string_view text, DWORD style, DWORD ex_style,
                    Bounds bounds, int id, HWND parent = nullptr) {
    return add_control(control_class, text, style, ex_style, bounds, id, parent);
  }
  // The tool tip window that shows the buttons' hints, made on first use.
  HWND tooltip();

  // The next free id for a control or menu item.
  int next_id() noexcept { return next_id_++; }
  // The smallest `prefix`N (N from 1) that no object of the dialog uses yet.
  std::u16string generated_name(std::u16string_view prefix) const;
  // An object whose name equals `name` ignoring case, or null.
  DialogObject* find_object(std::u16string_view name) const noexcept;
  DialogObject* add_object(std::unique_ptr<DialogObject> object);

  // The menu bar, made by the first MAINMENU line.
  HMENU menu_bar();
  void add_menu_item(int id, std::int32_t number) { menu_numbers_[id] = number; }

  // The font a control gets when it has none of its own.
  HFONT dialog_font() const noexcept { return font(); }
  void set_dialog_font(std::u16string_view face, int points);
  void set_dialog_colour(COLORREF colour);

  // While set, control notifications are the runtime's own doing and are not recorded.
  bool updating = false;

  // Lays out tab books that fill the client area.
  void fit_tab_books();
  void show_page(DialogObject& book, int index);

  // Fits an auto-sized label to its text.
  void fit_label(DialogObject& label);
  // Gives every object its own font, or the dialog's.
  void apply_fonts();
  // Gives an object a font of its own: `shape` (face, weight, style) at `points` at the
  // dialog's DPI, remade whenever the DPI changes. False when the system refused.
  bool set_object_font(DialogObject& object, const LOGFONTW& shape, int points);

  // Shows or hides the scroll bars for where the objects lie now.
  void fit_scroll_bars();

 protected:
  LRESULT on_message(UINT message, WPARAM w, LPARAM l) override;
  void on_command(int id, int code, HWND control) override;
  LRESULT on_notify(const NMHDR& header) override;
  void on_dpi_changed(int dpi, const RECT& suggested) override;

 private:
  DialogObject* object_of(HWND control, int id) const noexcept;
  void record_change(const DialogObject& object);
  void clicked(DialogObject& object);
  // A browse button's click: its chooser fills the linked edit field on OK.
  void browse_into_edit(const DialogObject& button);
  LRESULT control_colour(HDC context, HWND control, UINT message);

  std::u16string name_;
  ProcessState& process_;
  std::vector<std::unique_ptr<DialogObject>> objects_;
  std::map<int, std::int32_t> menu_numbers_;
  win32::UniqueBrush dialog_brush_;
  HWND tooltip_ = nullptr;  // owned by the dialog's window, which destroys it
  AutoScroll scroll_;
  int next_id_ = 1000;
};

}  // namespace dorovev::ui
