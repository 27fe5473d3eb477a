// The input box. Its prompt wraps at a fixed width and the box grows downwards with it;
// everything below the prompt moves down by as much.
#include "ui/input_box.h"

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "engine/run_context.h"
#include "platform/win32/foreground.h"
#include "platform/win32/unique_com.h"
#include "platform/win32/wide.h"
#include "ui/foreground_return.h"
#include "ui/window_layer.h"

namespace dorovev::ui {
namespace {

// Builds and runs the modal input box behind ask_for_input. create adds a prompt label, an edit
// field, a browse button, OK and Cancel, and then lay_out sizes the prompt to its wrapped height,
// stacks the edit row and the buttons beneath it, and centres the box on the primary screen. While
// show_modal runs, on_command ends the loop with OK or Cancel or opens a file or folder chooser
// whose path replaces the edit text, and the optional timer ends it as Cancel. ask_for_input turns
// the outcome into the entered text, an empty text or nothing.
constexpr wchar_t kClassName[] = L"DorovevInput";
constexpr int kPromptId = 100;
constexpr int kEditId = 101;
constexpr int kBrowseId = 102;
// The timer's id; on_timer ignores any other.
constexpr UINT_PTR kTimeoutTimer = 1;

// Design pixels, for 96 dots per inch.
constexpr int kClientWidth = 322;
constexpr int kMargin = 8;
constexpr int kPromptWidth = 281;
constexpr int kEditGap = 5;  // between the prompt and the edit field
constexpr int kEditHeight = 21;
constexpr int kBrowseLeft = 293;
constexpr int kBrowseWidth = 25;
constexpr int kButtonGap = 11;  // between the edit field and the buttons
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;
constexpr int kButtonSpacing = 7;
constexpr int kBottomMargin = 8;

class InputBox final : public Window {
 public:
  InputBox() = default;
  // The window goes before the glyph its button shows.
  ~InputBox() override {
    if (handle()) ::DestroyWindow(handle());
  }

  // Must run before show_modal, and returns false only when the window itself is refused. The 100
  // by 100 bounds are placeholders that lay_out replaces.
  bool create(const InputRequest& request) {
    browse_ = request.browse;
    if (!create_window(kClassName, request.caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, owner_window(), Bounds{0, 0, 100, 100})) {
      return false;
    }
    add_control(L"STATIC", request.prompt, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0, Bounds{},
                kPromptId);
    const HWND edit = add_control(L"EDIT", request.default_text,
                                  WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (request.password ? ES_PASSWORD : 0),
                                  WS_EX_CLIENTEDGE, Bounds{}, kEditId);
    if (request.password) ::SendMessageW(edit, EM_SETPASSWORDCHAR, L'*', 0);
    // Made in every mode, only without WS_VISIBLE for kNothing, so lay_out and show_folder_glyph
    // always find a control under kBrowseId.
    const HWND browse = add_control(L"BUTTON", u"...",
                                    (browse_ == BrowseFor::kNothing ? 0 : WS_VISIBLE) | WS_TABSTOP | BS_PUSHBUTTON, 0,
                                    Bounds{}, kBrowseId);
    show_folder_glyph(browse);
    add_control(L"BUTTON", translate(u"OK"), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, Bounds{}, IDOK);
    add_control(L"BUTTON", translate(u"Cancel"), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, Bounds{}, IDCANCEL);
    set_default_button(IDOK);
    lay_out(request.prompt);
    // A timeout of 0 or less sets no timer, so only the user or a stop closes the box.
    if (request.timeout > 0) ::SetTimer(handle(), kTimeoutTimer, static_cast<UINT>(request.timeout), nullptr);
    return true;
  }

  std::u16string text() const { return window_text(::GetDlgItem(handle(), kEditId)); }

 protected:
  void on_command(int id, int code, HWND /*control*/) override {
    if (code != BN_CLICKED) return;
    switch (id) {
      case IDOK: end_modal(kResultOk); break;
      case IDCANCEL: end_modal(kResultCancel); break;
      case kBrowseId: browse(); break;
      default: break;
    }
  }

  // SetTimer repeats, so the timer is killed before the loop ends to make it fire once.
  void on_timer(UINT_PTR id) override {
    if (id != kTimeoutTimer) return;
    ::KillTimer(handle(), kTimeoutTimer);
    end_modal(kResultCancel);
  }

  // The whole default text is selected, so typing replaces it.
  void on_modal_shown() override {
    win32::force_foreground(handle());
    const HWND edit = ::GetDlgItem(handle(), kEditId);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
  }

 private:
  void lay_out(const std::u16string& prompt) {
    const HWND window = handle();
    const HWND prompt_label = ::GetDlgItem(window, kPromptId);
    const HWND ok = ::GetDlgItem(window, IDOK);
    const HWND cancel = ::GetDlgItem(window, IDCANCEL);
    const int margin = scaled(kMargin);
    // The height of one line; the prompt is never shorter than this, even when empty.
    const int line_height = text_extent(prompt_label, u"Ag").cy;
    const int prompt_height =
        std::max<int>(wrapped_text_extent(prompt_label, prompt, scaled(kPromptWidth)).cy, line_height);
    // At 96 dots per inch with 16-pixel lines and a two-line prompt: prompt_height 32, edit_top 8
    // + 32 + 5 = 45, edit_height max(21, 24) = 24, buttons_top 45 + 24 + 11 = 80, button_height
    // max(25, 26) = 26, and a client height of 80 + 26 + 8 = 114.
    const int edit_top = margin + prompt_height + scaled(kEditGap);
    const int edit_height = std::max<int>(scaled(kEditHeight), line_height + scaled(8));
    const int buttons_top = edit_top + edit_height + scaled(kButtonGap);
    const int button_height = std::max<int>(scaled(kButtonHeight), line_height + scaled(10));
    // A button widens past its design width when its translated caption plus 16 pixels of padding
    // needs more.
    const int ok_width = std::max<int>(scaled(kButtonWidth), text_extent(ok, window_text(ok)).cx + scaled(16));
    const int cancel_width =
        std::max<int>(scaled(kButtonWidth), text_extent(cancel, window_text(cancel)).cx + scaled(16));
    ::MoveWindow(prompt_label, margin, margin, scaled(kPromptWidth), prompt_height, FALSE);
    ::MoveWindow(::GetDlgItem(window, kEditId), margin, edit_top, scaled(kPromptWidth), edit_height, FALSE);
    ::MoveWindow(::GetDlgItem(window, kBrowseId), scaled(kBrowseLeft), edit_top, scaled(kBrowseWidth), edit_height,
                 FALSE);
    ::MoveWindow(ok, margin, buttons_top, ok_width, button_height, FALSE);
    ::MoveWindow(cancel, margin + ok_width + scaled(kButtonSpacing), buttons_top, cancel_width, button_height, FALSE);
    // The client size becomes the outer size, caption and frame included, which is then centred on
    // the primary screen.
    const SIZE outer =
        outer_size_for_client(window, scaled(kClientWidth), buttons_top + button_height + scaled(kBottomMargin));
    const SIZE screen = primary_screen_size();
    ::SetWindowPos(window, nullptr, screen.cx / 2 - outer.cx / 2, screen.cy / 2 - outer.cy / 2, outer.cx, outer.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The browse button shows the shell's folder; without one it keeps its dots.
  void show_folder_glyph(HWND button) {
    SHSTOCKICONINFO folder{};
    folder.cbSize = sizeof(folder);
    if (!button || FAILED(::SHGetStockIconInfo(SIID_FOLDER, SHGSI_ICON | SHGSI_SMALLICON, &folder))) return;
    folder_glyph_.reset(folder.hIcon);
    ::SetWindowLongPtrW(button, GWL_STYLE, ::GetWindowLongPtrW(button, GWL_STYLE) | BS_ICON);
    ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(folder_glyph_.get()));
  }

  void browse() {
    // Every mode other than kFolder picks a file; cancelling either chooser leaves the edit text
    // unchanged.
    const std::optional<std::u16string> chosen = browse_ == BrowseFor::kFolder ? pick_folder() : pick_file();
    if (chosen) ::SetDlgItemTextW(handle(), kEditId, win32::wide(*chosen).c_str());
  }

  std::optional<std::u16string> pick_file() {
    // Zero-filled, so the chosen path ends in a null that wcslen finds.
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = handle();
    // Pairs of null-terminated strings; the literal's own terminator supplies the final extra
    // null.
    dialog.lpstrFilter = L"All Files\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    // Cancelling and failing both return false and give nothing.
    if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::u16string(file.data(), file.data() + ::wcslen(file.data()));
  }

  std::optional<std::u16string> pick_folder() {
    // The dialog of the new style needs COM on this thread; a thread that has it already
    // keeps it as it is.
    const win32::UniqueComApartment apartment = win32::enter_single_threaded_apartment();
    BROWSEINFOW dialog{};
    dialog.hwndOwner = handle();
    dialog.lpszTitle = L"Browse For Folder";
    dialog.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    std::optional<std::u16string> chosen;
    // A cancelled chooser returns null and skips the conversion; a choice with no file-system path
    // also gives nothing.
    if (const win32::UniqueCoTaskMemory<PIDLIST_ABSOLUTE> folder{::SHBrowseForFolderW(&dialog)}) {
      std::vector<wchar_t> path(32768, L'\0');
      if (::SHGetPathFromIDListEx(folder.get(), path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) {
        chosen = std::u16string(path.data(), path.data() + ::wcslen(path.data()));
      }
    }
    return chosen;
  }

  BrowseFor browse_ = BrowseFor::kFile;
  win32::UniqueIcon folder_glyph_;
};

}  // namespace

std::optional<std::u16string> ask_for_input(const InputRequest& request) {
  // Made before the box so that it is destroyed after the box window, and the foreground goes back
  // only once that window is gone.
  const ForegroundReturn foreground;
  InputBox box;
  if (!box.create(request)) return std::nullopt;
  const int result = box.show_modal(request.stop);
  // A stop outweighs any result, so the caller leaves its variable unchanged.
  if (request.stop && *request.stop) return std::nullopt;
  // Every result other than OK (Cancel, Esc, the close button, the time-out) gives an empty text.
  return result == kResultOk ? box.text() : std::u16string();
}

}  // namespace dorovev::ui
