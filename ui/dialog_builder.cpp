// Building custom dialogs: one control per object, laid out in the script's pixels.
#include "ui/dialog_builder.h"

#include <stdexcept>
#include <string>

#include "engine/run_context.h"
#include "platform/win32/wide.h"
#include "platform/win32/window_handle_text.h"
#include "ui/dialog_controls.h"
#include "ui/dialog_pictures.h"
#include "values/ascii.h"
#include "values/number_format.h"
#include "values/variable_table.h"

namespace dorovev::ui {
namespace {

// Copies each item's text out as a plain u16string, in order, so set_items receives strings rather
// than Text values; an empty list gives an empty vector.
std::vector<std::u16string> strings(const std::vector<Text>& items) {
  std::vector<std::u16string> result;
  for (const Text& item : items) result.push_back(item.str());
  return result;
}

// Ctrl+A in a memo selects all its text (the control itself only beeps at it).
LRESULT CALLBACK memo_procedure(HWND memo, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) noexcept {
  // In WM_CHAR, Ctrl+A arrives as character code 1. EM_SETSEL with 0 and -1 selects from the start
  // through the end, and returning 0 keeps the character away from the edit control.
  if (message == WM_CHAR && w == 1) {
    ::SendMessageW(memo, EM_SETSEL, 0, -1);
    return 0;
  }
  // WM_NCDESTROY is the last message a window gets, so the subclass comes off here, using the same
  // procedure and id 1 that add_memo installed. The message still goes on to DefSubclassProc.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(memo, memo_procedure, 1);
  return ::DefSubclassProc(memo, message, w, l);
}

// Every failure becomes a std::runtime_error carrying only a short tag. consume_dialog_block
// catches std::exception and reports the whole dialog as failed.
void fail(const char* what) { throw std::runtime_error(what); }

}  // namespace

bool is_identifier(std::u16string_view name) noexcept {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    // Only ASCII letters and "_" count as letters, and a digit passes only when i > 0. So "x9" and
    // "_a" are accepted, while "9x", "a-b" and any non-ASCII letter end the check with false.
    if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
  }
  return true;
}

WindowDialogBuilder::WindowDialogBuilder(RunContext& run, CustomDialog& dialog) : run_(run), dialog_(dialog) {
  // updating stays true for the builder's whole life and the destructor clears it. outer_ starts
  // at 0, 0, 320, 240 and takes the window's real rectangle when GetWindowRect succeeds, with
  // right and bottom turned into width and height.
  dialog_.updating = true;
  RECT placed;
  if (::GetWindowRect(dialog_.handle(), &placed)) {
    outer_ = {placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top};
  }
}

// The destructor also runs when a builder method throws, because the builder is a local inside the
// try block of consume_dialog_block. Scroll bars are fitted once, after all objects exist.
WindowDialogBuilder::~WindowDialogBuilder() {
  dialog_.updating = false;
  dialog_.fit_scroll_bars();
}

// Each of the four position setters writes the whole outer_ rectangle back, so every setting takes
// effect at once; z-order and activation are left as they are.
void WindowDialogBuilder::place_window() {
  ::SetWindowPos(dialog_.handle(), nullptr, outer_.left, outer_.top, outer_.width, outer_.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowDialogBuilder::set_width(std::int32_t width) {
  outer_.width = width;
  place_window();
}

void WindowDialogBuilder::set_height(std::int32_t height) {
  outer_.height = height;
  place_window();
}

void WindowDialogBuilder::set_left(std::optional<std::int32_t> left) {
  // With no value, the window is centred on the primary screen using the width already in outer_,
  // so the width must be set before left. For example, a screen 1920 wide and a width of 320 give
  // 960 - 160 = 800.
  outer_.left = left ? *left : ::GetSystemMetrics(SM_CXSCREEN) / 2 - outer_.width / 2;
  place_window();
}

void WindowDialogBuilder::set_top(std::optional<std::int32_t> top) {
  // Same centring as set_left, using the current height: a screen 1080 high and a height of 240
  // give 540 - 120 = 420.
  outer_.top = top ? *top : ::GetSystemMetrics(SM_CYSCREEN) / 2 - outer_.height / 2;
  place_window();
}

void WindowDialogBuilder::set_caption(const Text& caption) {
  const std::wstring text = win32::wide(caption.view());
  // A caption that cannot be set throws, which spoils the whole dialog.
  if (!::SetWindowTextW(dialog_.handle(), text.c_str())) fail("caption");
}

void WindowDialogBuilder::set_font(std::u16string_view face, std::int32_t size) {
  // A size of zero or less falls back to 8.
  dialog_.set_dialog_font(face, size > 0 ? size : 8);
}

void WindowDialogBuilder::set_feature(dialogs::FormFeature feature, bool present) {
  LONG_PTR style = ::GetWindowLongPtrW(dialog_.handle(), GWL_STYLE);
  LONG_PTR bits = 0;
  switch (feature) {
    case dialogs::FormFeature::kMinimizeButton: bits = WS_MINIMIZEBOX; break;
    case dialogs::FormFeature::kMaximizeButton: bits = WS_MAXIMIZEBOX; break;
    case dialogs::FormFeature::kSystemMenu: bits = WS_SYSMENU; break;
    case dialogs::FormFeature::kResizableBorder: bits = WS_THICKFRAME; break;
  }
  // For a feature outside the four cases, bits stays 0 and the style is written back unchanged.
  // SWP_FRAMECHANGED makes the window recompute and redraw its frame with the new bits.
  style = present ? (style | bits) : (style & ~bits);
  ::SetWindowLongPtrW(dialog_.handle(), GWL_STYLE, style);
  ::SetWindowPos(dialog_.handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void WindowDialogBuilder::make_default_buttons(const Text& caption) {
  for (const std::unique_ptr<DialogObject>& object : dialog_.objects()) {
    // Only buttons already added at this point are considered, and the caption must match exactly.
    // Every matching button gets the default style, and set_default_button is called for each one
    // in object order.
    if (object->kind != ObjectKind::kButton || control_text(object->window) != caption.view()) continue;
    ::SendMessageW(object->window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    dialog_.set_default_button(object->id);
  }
}

// While a tab page is open, new controls become its children; otherwise they go on the dialog
// window.
HWND WindowDialogBuilder::parent() const noexcept { return page_ ? page_ : dialog_.handle(); }

// The height used for edits and check boxes is the extent of "Ag", which spans both ascender and
// descender, plus 8 pixels.
int WindowDialogBuilder::edit_height() const { return text_extent(dialog_.handle(), u"Ag").cy + 8; }

DialogObject* WindowDialogBuilder::add_unchecked(ObjectKind kind, std::u16string name, const wchar_t* control_class,
                                                 std::u16string_view text, DWORD style, DWORD ex_style, Bounds bounds,
                                                 HWND parent) {
  auto object = std::make_unique<DialogObject>();
  object->kind = kind;
  object->name = std::move(name);
  object->id = dialog_.next_id();
  // WS_VISIBLE is always added. The id comes from the dialog's counter, the same one that menu
  // items draw from.
  object->window = dialog_.make_control(control_class, text, style | WS_VISIBLE, ex_style, bounds, object->id, parent);
  // If the control cannot be created, the unique_ptr frees the object and null is returned. There
  // is no name check here; callers either validate first or use generated or empty names.
  if (!object->window) return nullptr;
  return dialog_.add_object(std::move(object));
}

DialogObject* WindowDialogBuilder::add(ObjectKind kind, std::u16string_view name, const wchar_t* control_class,
                                       std::u16string_view text, DWORD style, DWORD ex_style, Bounds bounds) {
  // The name is checked before anything is created, so an invalid or taken name leaves the object
  // out without using up an id.
  if (!is_identifier(name) || dialog_.find_object(name)) return nullptr;
  DialogObject* object =
      add_unchecked(kind, std::u16string(name), control_class, text, style, ex_style, bounds, parent());
  if (object) set_handle_variable(*object);
  return object;
}

void WindowDialogBuilder::set_handle_variable(const DialogObject& object) {
  // The variable is "<dialog>.<object>.HANDLE". For dialog "Main" and edit "Name" it is
  // "Main.Name.HANDLE", holding the control's window handle as text.
  AssignVariable(run_.variables, dialog_.name() + u"." + object.name + u".HANDLE",
                 Text(win32::handle_text(object.window)));
}

void WindowDialogBuilder::add_tab_book(const dialogs::TabBookEntry& entry) {
  // Starting a book closes any open page and book first. So if this book fails, later tab pages
  // are ignored (book_ stays null) and later controls go on the dialog.
  page_ = nullptr;
  book_ = nullptr;
  const dialogs::Placement& p = entry.placement;
  if (!is_identifier(entry.name.view()) || dialog_.find_object(entry.name.view())) return;
  // A tab book is always a child of the dialog window, never of an open page, so books do not
  // nest.
  DialogObject* book = add_unchecked(ObjectKind::kTabBook, entry.name.str(), WC_TABCONTROLW, u"",
                                     WS_CLIPSIBLINGS | WS_TABSTOP, 0, {p.left, p.top, p.width, p.height},
                                     dialog_.handle());
  if (!book) return;
  set_handle_variable(*book);
  book->fill_client = entry.fill;
  book_ = book;
  dialog_.fit_tab_books();
}

void WindowDialogBuilder::add_tab_page(const Text& caption) {
  if (!book_) return;
  std::wstring text = win32::wide(caption.view());
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  // The new tab is inserted after the pages added so far. If insertion fails, page_ stays as it
  // was and later controls go on the previous page.
  const int index = TabCtrl_InsertItem(book_->window, static_cast<int>(book_->pages.size()), &item);
  if (index < 0) return;
  RECT display;
  ::GetClientRect(book_->window, &display);
  // With FALSE, AdjustRect shrinks the tab control's client rectangle to the display area below
  // the tabs, which the page then fills exactly.
  TabCtrl_AdjustRect(book_->window, FALSE, &display);
  DialogObject* page = add_unchecked(ObjectKind::kTabPage, u"", page_class_name(), u"", WS_CLIPSIBLINGS,
                                     WS_EX_CONTROLPARENT,
                                     {display.left, display.top, display.right - display.left,
                                      display.bottom - display.top},
                                     book_->window);
  if (!page) return;
  page->tab_book = book_;
  book_->pages.push_back(page->window);
  set_handle_variable(*page);  // a page has no name: "<dlg>..HANDLE"
  page_ = page->window;
  // The newest page is shown while it is being filled; end_tab_book later switches back to page 0.
  dialog_.show_page(*book_, index);
}

void WindowDialogBuilder::end_tab_book() {
  if (book_) dialog_.show_page(*book_, 0);
  // Clearing both means controls after the book go on the dialog window, and any further tab pages
  // are ignored until another book starts.
  book_ = nullptr;
  page_ = nullptr;
}

void WindowDialogBuilder::add_image(const dialogs::ImageEntry& entry) {
  Picture picture = load_picture(run_.lines, entry.source.view());
  // The picture is loaded before the name is checked. An unreadable file silently leaves the image
  // out, while a picture that loads without a bitmap still yields an empty image control.
  if (picture.unreadable_file) return;
  // An empty name is allowed for images and skips the identifier check. Images never get a HANDLE
  // variable.
  if (!entry.name.empty() && (!is_identifier(entry.name.view()) || dialog_.find_object(entry.name.view()))) return;
  const dialogs::Placement& p = entry.placement;
  // SS_NOTIFY is set only for images with a positive number, so only those send click
  // notifications to the dialog.
  const DWORD style = SS_BITMAP | (entry.number > 0 ? SS_NOTIFY : 0);
  DialogObject* image =
      add_unchecked(ObjectKind::kImage, entry.name.str(), L"STATIC", u"", style, 0, {p.left, p.top, p.width, p.height},
                    parent());
  if (!image) return;
  image->number = entry.number;
  // The bitmap moves into the object, so it lives as long as the control that displays it.
  image->picture = std::move(picture.bitmap);
  if (image->picture) ::SendMessageW(image->window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image->picture.get()));
  // Setting a bitmap sizes the control to it; the image keeps the size it was given.
  ::SetWindowPos(image->window, nullptr, 0, 0, p.width, p.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowDialogBuilder::add_radio_group(const dialogs::RadioGroupEntry& entry) {
  const dialogs::Placement& p = entry.placement;
  DialogObject* group = add(ObjectKind::kRadioGroup, entry.name.view(), L"BUTTON", entry.caption.view(),
                            BS_GROUPBOX, 0, {p.left, p.top, p.width, p.height});
  if (!group) return;
  set_items(dialog_, *group, strings(entry.items));
  // The ItemIndex variable is read back from the control after selecting. It therefore shows what
  // the group actually holds, not necessarily entry.index.
  select_index(*group, entry.index);
  AssignVariable(run_.variables, dialog_.name() + u"." + group->name + u".ItemIndex",
                 Text(decimal(selected_index(*group))));
}

void WindowDialogBuilder::add_progress_bar(const dialogs::ProgressBarEntry& entry) {
  const dialogs::Placement& p = entry.placement;
  DialogObject* bar =
      add(ObjectKind::kProgressBar, entry.name.view(), PROGRESS_CLASSW, u"", 0, 0, {p.left, p.top, p.width, p.height});
  if (!bar) return;
  ::SendMessageW(bar->window, PBM_SETRANGE32, 0, 100);
  ::SendMessageW(bar->window, PBM_SETSTEP, 1, 0);
  ::SendMessageW(bar->window, PBM_SETPOS, static_cast<WPARAM>(entry.position), 0);
}

void WindowDialogBuilder::add_button(const dialogs::ButtonEntry& entry) {
  const dialogs::Placement& p = entry.placement;
  // Buttons get generated names based on "plButton" instead of a name from the definition, and
  // failure to create one throws.
  DialogObject* button = add_unchecked(ObjectKind::kButton, dialog_.generated_name(u"plButton"), L"BUTTON",
                                       entry.caption.view(), BS_PUSHBUTTON | WS_TABSTOP, 0,
                                       {p.left, p.top, p.width, p.height}, parent());
  if (!button) fail("button");
  set_handle_variable(*button);
  button->number = entry.number;
  if (!entry.glyph.empty()) {
    Picture glyph = load_picture(run_.lines, entry.glyph.view());
    // An unreadable glyph file throws and spoils the dialog, whereas an unreadable image only
    // leaves that image out.
    if (glyph.unreadable_file) fail("glyph");
    button->picture = std::move(glyph.bitmap);
    if (button->picture) {
      ::SendMessageW(button->window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(button->picture.get()));
    }
  }
  if (!entry.hint.empty()) {
    // A hint is added only when the dialog has a tooltip window. TTF_IDISHWND makes uId the
    // button's handle, and TTF_SUBCLASS lets the tooltip watch the button's mouse messages itself.
    if (const HWND tips = dialog_.tooltip()) {
      std::wstring hint = win32::wide(entry.hint.view());
      TOOLINFOW tool{};
      tool.cbSize = sizeof(tool);
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = dialog_.handle();
      tool.uId = reinterpret_cast<UINT_PTR>(button->window);
      tool.lpszText = hint.data();
      ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
}

void WindowDialogBuilder::add_edit(const dialogs::EditEntry& entry) {
  const dialogs::Placement& p = entry.placement;
  const DWORD style = ES_AUTOHSCROLL | WS_TABSTOP | (entry.password_character ? ES_PASSWORD : 0);
  // The placement height is ignored; edits always take edit_height(). ES_PASSWORD is set only when
  // a password character is given.
  DialogObject* edit = add(ObjectKind::kEdit, entry.name.view(), L"EDIT", u"", style, WS_EX_CLIENTEDGE,
                           {p.left, p.top, p.width, edit_height()});
  if (!edit) return;
  if (entry.password_character) {
    ::SendMessageW(edit->window, EM_SETPASSWORDCHAR, static_cast<WPARAM>(*entry.password_character), 0);
  }
  set_control_text(edit->window, entry.text.view());
}

void WindowDialogBuilder::add_memo(const dialogs::MemoEntry& entry) {
  const dialogs::Placement& p = entry.placement;
  const DWORD style = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
  DialogObject* memo = add(ObjectKind::kMemo, entry.name.view(), L"EDIT", u"", style, WS_EX_CLIENTEDGE,
                           {p.left, p.top, p.width, p.height});
  if (!memo) return;
  ::SetWindowSubclass(memo->window, memo_procedure, 1, 0);
  set_control_text(memo->window, entry.text.view());
}

void WindowDialogBuilder::add_list_box(const dialogs::ListBoxEntry& entry) {
  const dialogs::Placement& p = entry.placement;
  // LBS_NOINTEGRALHEIGHT keeps the given height exactly instead of rounding it to whole lines.
  // LBS_EXTENDEDSEL is added only for multi-select lists.
  const DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP |
                      (entry.multi_select ? LBS_EXTENDEDSEL : 0);
  DialogObject* list = add(ObjectKind::kListBox, entry.name.view(), L"LISTBOX", u"", style, WS_EX_CLIENTEDGE,
                           {p.left, p.top, p.width, p.height});
  if (!list) return;
  list->multi_select = entry.multi_select;
  set_items(dialog_, *list, strings(entry.items));
}

void WindowDialogBuilder::add_combo_box(const dialogs::ComboBoxEntry& entry) {
  const dialogs::Placement& p = entry.placement;
  // The height includes the dropped-down list.
  DialogObject* combo = add(ObjectKind::kComboBox, entry.name.view(), L"COMBOBOX", u"",
                            CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, {p.left, p.top, p.width, 200});
  if (!combo) return;
  set_items(dialog_, *combo, strings(entry.items));
  // The first item is selected only when there are items; otherwise the list is left with no
  // selection.
  if (!entry.items.empty()) select_index(*combo, 0);
}

void WindowDialogBuilder::add_label(const dialogs::LabelEntry& entry) {
  DialogObject* label = add_unchecked(ObjectKind::kLabel, dialog_.generated_name(u"plLabel"), L"STATIC",
                                      entry.caption.view(), SS_LEFT, 0, {entry.left, entry.top, 1, 1}, parent());
  if (!label) fail("label");
  label->transparent = entry.transparent;
  dialog_.fit_label(*label);
}

void WindowDialogBuilder::add_check_box(const dialogs::CheckBoxEntry& entry) {
  const dialogs::Placement& p = entry.placement;
  DialogObject* box = add(ObjectKind::kCheckBox, entry.name.view(), L"BUTTON", entry.caption.view(),
                          BS_AUTOCHECKBOX | WS_TABSTOP, 0, {p.left, p.top, p.width, edit_height()});
  if (!box) return;
  box->initial_state = entry.initial_state.str();
  set_checked(*box, entry.checked);
}

void WindowDialogBuilder::add_main_menu(const dialogs::MainMenuEntry& entry) {
  const HMENU bar = dialog_.menu_bar();
  if (!bar) fail("menu");
  // UniqueMenu owns the popup until the bar accepts it, so a throw from any failing append
  // destroys it.
  win32::UniqueMenu popup(::CreatePopupMenu());
  if (!popup) fail("menu");
  for (const dialogs::MenuItemEntry& item : entry.items) {
    // Menu ids come from the same counter as control ids, so a command id never names both a menu
    // item and a control. add_menu_item maps each id to the item's number.
    const int id = dialog_.next_id();
    const std::wstring caption = win32::wide(item.caption.view());
    if (!::AppendMenuW(popup.get(), MF_STRING, static_cast<UINT_PTR>(id), caption.c_str())) fail("menu item");
    dialog_.add_menu_item(id, item.number);
  }
  const std::wstring caption = win32::wide(entry.caption.view());
  if (!::AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.get()), caption.c_str())) {
    fail("menu");
  }
  popup.release();  // the menu bar holds it now
  ::DrawMenuBar(dialog_.handle());
}

void WindowDialogBuilder::add_file_browse(const dialogs::FileBrowseEntry& entry) {
  // The first button with that caption; a second one of the same caption stays a button.
  DialogObject* button = nullptr;
  for (const std::unique_ptr<DialogObject>& object : dialog_.objects()) {
    if (object->kind == ObjectKind::kButton && control_text(object->window) == entry.button_caption.view()) {
      button = object.get();
      break;
    }
  }
  // Only buttons added before this entry are searched; if none has the caption, the entry does
  // nothing.
  if (!button) return;
  // The mode is compared in ASCII upper case, so "open", "Save" and "dir" all work, and anything
  // else gives kNone.
  const std::u16string mode = to_upper_ascii(entry.mode.view());
  const BrowseMode browse = mode == u"OPEN" ? BrowseMode::kOpen
                            : mode == u"SAVE" ? BrowseMode::kSave
                            : mode == u"DIR"  ? BrowseMode::kFolder
                                              : BrowseMode::kNone;
  for (const std::unique_ptr<DialogObject>& object : dialog_.objects()) {
    if (object->kind != ObjectKind::kEdit || object->name != entry.edit_name.view()) continue;
    object->browse_start = entry.start.str();
    object->filter = entry.filter.str();
    // Every edit with exactly the given name gets the start folder and filter, even for an unknown
    // mode. Only a known mode links the button to the edit, and with several matches the button
    // ends up linked to the last one.
    if (browse == BrowseMode::kNone) continue;
    button->browse = browse;
    button->browse_edit = object->window;
  }
}

}  // namespace dorovev::ui
