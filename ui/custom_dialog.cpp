// The custom dialog window: its objects' notifications, colours and tab pages.
#include "ui/custom_dialog.h"

#include <string>

#include "engine/process_state.h"
#include "platform/win32/wide.h"
#include "values/ascii.h"
#include "values/number_format.h"

namespace dorovev::ui {
namespace {

constexpr wchar_t kDialogClass[] = L"DorovevCustomDialog";
constexpr wchar_t kPageClass[] = L"DorovevDialogPage";

// A tab page holds controls of its own; what they report belongs to the dialog.
LRESULT CALLBACK page_procedure(HWND page, UINT message, WPARAM w, LPARAM l) noexcept {
  // The top-level window found with GA_ROOT is the dialog. A page's control notifications, colour
  // requests and cursor requests are passed to it, so the dialog handles controls on pages the
  // same way as its direct children.
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_SETCURSOR:
      if (const HWND dialog = ::GetAncestor(page, GA_ROOT); dialog && dialog != page) {
        if (message != WM_SETCURSOR) return ::SendMessageW(dialog, message, w, l);
        // For WM_SETCURSOR the dialog's answer is used only when it set a cursor. Otherwise
        // default processing gives the class's arrow cursor.
        if (::SendMessageW(dialog, message, w, l)) return TRUE;
      }
      break;
    // The page class has no background brush, so the page paints the button-face colour itself.
    case WM_ERASEBKGND: {
      RECT area;
      ::GetClientRect(page, &area);
      ::FillRect(reinterpret_cast<HDC>(w), &area, ::GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    default: break;
  }
  return ::DefWindowProcW(page, message, w, l);
}

bool register_page_class() {
  // The function-local static registers the class once, on first use. A failed registration is
  // remembered and never retried.
  static const bool registered = [] {
    WNDCLASSEXW page_class{};
    page_class.cbSize = sizeof(page_class);
    page_class.lpfnWndProc = page_procedure;
    page_class.hInstance = ::GetModuleHandleW(nullptr);
    page_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    page_class.lpszClassName = kPageClass;
    return ::RegisterClassExW(&page_class) != 0;
  }();
  return registered;
}

}  // namespace

// When registration failed, pages are plain STATIC windows, which do not pass their controls'
// notifications on to the dialog.
const wchar_t* page_class_name() { return register_page_class() ? kPageClass : L"STATIC"; }

CustomDialog::CustomDialog(std::u16string name, ProcessState& process) : name_(std::move(name)), process_(process) {}

CustomDialog::~CustomDialog() = default;

bool CustomDialog::create() {
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  use_script_pixels();
  // WS_EX_CONTROLPARENT lets Tab navigation reach into child containers such as tab pages.
  return create_window(kDialogClass, name_, style, WS_EX_CONTROLPARENT, owner_window(),
                       {CW_USEDEFAULT, CW_USEDEFAULT, 320, 240});
}

std::u16string CustomDialog::generated_name(std::u16string_view prefix) const {
  // Candidates run from prefix1 to prefix32768, each checked against every object. When all are
  // taken the result is empty.
  for (std::int32_t number = 1; number <= 32768; ++number) {
    std::u16string candidate(prefix);
    candidate += decimal(number);
    if (!find_object(candidate)) return candidate;
  }
  return {};
}

DialogObject* CustomDialog::find_object(std::u16string_view name) const noexcept {
  for (const std::unique_ptr<DialogObject>& object : objects_) {
    // An object with an empty name never matches, so unnamed objects cannot be found by name.
    if (!object->name.empty() && equals_ignoring_ascii_case(object->name, name)) return object.get();
  }
  return nullptr;
}

DialogObject* CustomDialog::add_object(std::unique_ptr<DialogObject> object) {
  objects_.push_back(std::move(object));
  // The returned pointer stays valid when objects_ grows, because each object lives in its own
  // unique_ptr.
  return objects_.back().get();
}

HMENU CustomDialog::menu_bar() {
  if (HMENU existing = ::GetMenu(handle())) return existing;
  win32::UniqueMenu bar(::CreateMenu());
  // If SetMenu fails, the UniqueMenu destroys the new menu and null is returned. If CreateMenu
  // failed, release also gives null.
  if (bar && !::SetMenu(handle(), bar.get())) return nullptr;
  return bar.release();  // the window destroys the menu it holds
}

HWND CustomDialog::tooltip() {
  if (!tooltip_) {
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle(), nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  }
  return tooltip_;
}

void CustomDialog::set_dialog_font(std::u16string_view face, int points) {
  remake_font(face, points);
  apply_fonts();
}

void CustomDialog::apply_fonts() {
  for (const std::unique_ptr<DialogObject>& object : objects_) {
    // An object without a font of its own follows the dialog's current font. Labels are refitted
    // because their text size changes with the font.
    const HFONT used = object->font ? object->font.get() : font();
    if (object->window) ::SendMessageW(object->window, WM_SETFONT, reinterpret_cast<WPARAM>(used), TRUE);
    for (HWND radio : object->radio_buttons) ::SendMessageW(radio, WM_SETFONT, reinterpret_cast<WPARAM>(used), TRUE);
    if (object->kind == ObjectKind::kLabel) fit_label(*object);
  }
}

bool CustomDialog::set_object_font(DialogObject& object, const LOGFONTW& shape, int points) {
  LOGFONTW wanted = shape;
  // Points become a negative character height at the font's DPI: 9 points at 96 DPI give
  // -MulDiv(9, 96, 72) = -12.
  wanted.lfHeight = -::MulDiv(points, font_dpi(), 72);
  win32::UniqueFont made(::CreateFontIndirectW(&wanted));
  // On failure the object keeps its old font, shape and size.
  if (!made) return false;
  object.font_shape = shape;
  object.font_points = points;
  // The controls let go of the old font before it is deleted.
  if (object.window) ::SendMessageW(object.window, WM_SETFONT, reinterpret_cast<WPARAM>(made.get()), TRUE);
  for (HWND radio : object.radio_buttons) ::SendMessageW(radio, WM_SETFONT, reinterpret_cast<WPARAM>(made.get()), TRUE);
  // Only after the controls switched to the new font does this assignment destroy the old one.
  object.font = std::move(made);
  if (object.kind == ObjectKind::kLabel) fit_label(object);
  return true;
}

void CustomDialog::fit_scroll_bars() {
  std::vector<HWND> filling;
  for (const std::unique_ptr<DialogObject>& object : objects_) {
    // Tab books that fill the client follow its size, so they are left out of the scroll extent;
    // counting them would always fill the page.
    if (object->kind == ObjectKind::kTabBook && object->fill_client) filling.push_back(object->window);
  }
  scroll_.fit(handle(), filling);
}

void CustomDialog::set_dialog_colour(COLORREF colour) {
  // The previous brush is destroyed here. The repaint then erases with the new colour through
  // WM_ERASEBKGND.
  dialog_brush_.reset(::CreateSolidBrush(colour));
  ::InvalidateRect(handle(), nullptr, TRUE);
}

void CustomDialog::fit_tab_books() {
  RECT client;
  ::GetClientRect(handle(), &client);
  for (const std::unique_ptr<DialogObject>& object : objects_) {
    if (object->kind != ObjectKind::kTabBook || !object->fill_client) continue;
    ::MoveWindow(object->window, 0, 0, client.right, client.bottom, TRUE);
    RECT display{0, 0, client.right, client.bottom};
    // With FALSE, TabCtrl_AdjustRect turns the book's window rectangle into its display area below
    // the tabs, and the pages are sized to that area.
    TabCtrl_AdjustRect(object->window, FALSE, &display);
    for (HWND page : object->pages) {
      ::MoveWindow(page, display.left, display.top, display.right - display.left, display.bottom - display.top, TRUE);
    }
  }
}

void CustomDialog::show_page(DialogObject& book, int index) {
  // An index outside the pages, including -1 from a book with no selection, changes nothing.
  if (index < 0 || index >= static_cast<int>(book.pages.size())) return;
  TabCtrl_SetCurSel(book.window, index);
  for (int i = 0; i < static_cast<int>(book.pages.size()); ++i) {
    ::ShowWindow(book.pages[static_cast<std::size_t>(i)], i == index ? SW_SHOW : SW_HIDE);
  }
}

void CustomDialog::fit_label(DialogObject& label) {
  const std::u16string text = window_text(label.window);
  RECT measured{0, 0, 0, 0};
  {
    const win32::UniqueWindowDc context = win32::window_dc(label.window);
    if (!context) return;
    const win32::UniqueSelection font = win32::select_object(
        context.get().dc, reinterpret_cast<HFONT>(::SendMessageW(label.window, WM_GETFONT, 0, 0)));
    // An empty label is measured as one space, so it keeps a line's height.
    const std::wstring wide = win32::wide(text.empty() ? u" " : text);
    ::DrawTextW(context.get().dc, wide.c_str(), static_cast<int>(wide.size()), &measured, DT_CALCRECT | DT_LEFT);
  }
  ::SetWindowPos(label.window, nullptr, 0, 0, measured.right, measured.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(label.window, nullptr, TRUE);
}

// Window handles are matched first, across all objects and their radio buttons, and ids only after
// that. A null control or an id of 0 skips its pass.
DialogObject* CustomDialog::object_of(HWND control, int id) const noexcept {
  for (const std::unique_ptr<DialogObject>& object : objects_) {
    if (control && object->window == control) return object.get();
    for (HWND radio : object->radio_buttons) {
      if (control && radio == control) return object.get();
    }
  }
  for (const std::unique_ptr<DialogObject>& object : objects_) {
    if (id != 0 && object->id == id) return object.get();
  }
  return nullptr;
}

void CustomDialog::record_change(const DialogObject& object) {
  if (updating) return;
  // Each entry reads as the dialog's name, a colon and the object's name.
  process_.dialog_changes.push_back(name_ + u":" + object.name);
}

void CustomDialog::browse_into_edit(const DialogObject& button) {
  DialogObject* edit = nullptr;
  for (const std::unique_ptr<DialogObject>& object : objects_) {
    if (object->window == button.browse_edit) {
      edit = object.get();
      break;
    }
  }
  if (!edit || !::IsWindow(edit->window)) return;
  if (const std::optional<std::wstring> chosen = browse_for_path(handle(), button.browse, edit->browse_start, edit->filter)) {
    ::SetWindowTextW(edit->window, chosen->c_str());
  }
}

void CustomDialog::clicked(DialogObject& object) {
  if (object.browse != BrowseMode::kNone) {
    // A browse button fills its edit field and leaves the current action and a modal
    // dialog as they are.
    browse_into_edit(object);
    return;
  }
  // The action is set even for number 0, but a modal dialog ends only for a nonzero number. A
  // button numbered 0 therefore sets "0" and leaves the dialog open.
  current_action = decimal(object.number);
  if (is_modal() && object.number != 0) end_modal(object.number);
}

void CustomDialog::on_command(int id, int code, HWND control) {
  // A menu item's WM_COMMAND has no control and notification code 0. Only ids registered through
  // add_menu_item set an action.
  if (!control && code == 0) {  // a menu item
    if (const auto item = menu_numbers_.find(id); item != menu_numbers_.end()) {
      current_action = decimal(item->second);
    }
    return;
  }
  DialogObject* object = object_of(control, id);
  if (!object) return;
  switch (object->kind) {
    case ObjectKind::kButton:
      if (code == BN_CLICKED) clicked(*object);
      break;
    case ObjectKind::kImage:
      if (code == STN_CLICKED && object->number > 0) current_action = decimal(object->number);
      break;
    case ObjectKind::kEdit:
    case ObjectKind::kMemo:
      if (code == EN_CHANGE) record_change(*object);
      break;
    case ObjectKind::kListBox:
      if (code == LBN_SELCHANGE) record_change(*object);
      break;
    case ObjectKind::kComboBox:
      if (code == CBN_SELCHANGE) record_change(*object);
      break;
    case ObjectKind::kRadioGroup:
    case ObjectKind::kCheckBox:
      if (code == BN_CLICKED) record_change(*object);
      break;
    default: break;
  }
}

LRESULT CustomDialog::on_notify(const NMHDR& header) {
  if (header.code != TCN_SELCHANGE) return 0;
  if (DialogObject* book = object_of(header.hwndFrom, 0); book && book->kind == ObjectKind::kTabBook) {
    show_page(*book, TabCtrl_GetCurSel(book->window));
  }
  return 0;
}

LRESULT CustomDialog::control_colour(HDC context, HWND control, UINT message) {
  const DialogObject* object = object_of(control, 0);
  if (!object) return default_procedure(message, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(control));
  // The default procedure runs first so the standard colours are set in the context. The object's
  // own settings then take precedence in order: a back colour with its brush, then transparency,
  // then the dialog's colour.
  const LRESULT standard =
      default_procedure(message, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(control));
  if (object->text_colour) ::SetTextColor(context, *object->text_colour);
  if (object->back_colour && object->back_brush) {
    ::SetBkColor(context, *object->back_colour);
    return reinterpret_cast<LRESULT>(object->back_brush.get());
  }
  if (object->transparent) {
    ::SetBkMode(context, TRANSPARENT);
    return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
  }
  // Read-only and disabled edits also ask with WM_CTLCOLORSTATIC. Edits are excluded, so they keep
  // the standard field background rather than the dialog's colour.
  if (dialog_brush_ && message == WM_CTLCOLORSTATIC && object->kind != ObjectKind::kEdit) {
    LOGBRUSH brush{};
    ::GetObjectW(dialog_brush_.get(), sizeof(brush), &brush);
    ::SetBkColor(context, brush.lbColor);
    return reinterpret_cast<LRESULT>(dialog_brush_.get());
  }
  return standard;
}

LRESULT CustomDialog::on_message(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      return control_colour(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l), message);
    case WM_SETCURSOR: {
      // For WM_SETCURSOR, w is the window under the cursor, so clickable images show the hand.
      const DialogObject* object = object_of(reinterpret_cast<HWND>(w), 0);
      if (object && object->kind == ObjectKind::kImage && object->number > 0) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_ERASEBKGND:
      if (dialog_brush_) {
        RECT area;
        ::GetClientRect(handle(), &area);
        ::FillRect(reinterpret_cast<HDC>(w), &area, dialog_brush_.get());
        return 1;
      }
      break;
    case WM_SIZE:
      // Tab books are resized before the scroll bars are fitted, so the fit measures the children
      // where they now lie. A WM_SIZE that the scroll bars cause is not fitted again while
      // AutoScroll is already fitting.
      fit_tab_books();
      fit_scroll_bars();
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
      if (scroll_.on_message(handle(), message, w)) return 0;
      break;
    default: break;
  }
  return default_procedure(message, w, l);
}

void CustomDialog::on_dpi_changed(int dpi, const RECT& suggested) {
  Window::on_dpi_changed(dpi, suggested);
  // The base gives every direct child the new dialog font; objects with a font of their
  // own get theirs remade for the new DPI, and the controls on tab pages are set again.
  for (const std::unique_ptr<DialogObject>& object : objects_) {
    // The shape and size kept by set_object_font let each object's own font be remade at the new
    // DPI.
    if (object->font) set_object_font(*object, object->font_shape, object->font_points);
  }
  apply_fonts();
  // Font changes resize labels, so the scroll range is measured again afterwards.
  fit_scroll_bars();
}

}  // namespace dorovev::ui
