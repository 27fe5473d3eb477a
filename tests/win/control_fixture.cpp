// The window that the control-command tests reach into: `control_fixture TAG RECORD`
// opens "TAG Controls" and appends to the file RECORD one line per thing that happens to
// it, until it is closed (or five minutes have passed, so a failed test leaves nothing
// running). Its children, in creation order:
//
//   Edit "plain text"            EditBox "box text" (a class made from Edit's)
//   Edit "second text"           RichEdit20W "rich text"
//   check boxes "Two State" (clear), "Three State" (indeterminate), "  Padded  " (set)
//   buttons "Press Me" and "Other": a click records "pressed <caption>"
//   button "Hang": a click records "hanging", then the window answers nothing for 15
//     seconds, as a program stuck in a long task
//   a toolbar of three buttons, whose screen rectangles it records as
//     "button <index> <left> <top> <right> <bottom>"
//   a list view in report view, columns Name and Size: alpha 10, Beta 20, gamma ray 30,
//     BETA 40
//   a tree view: Fruits (open: Apple, Banana), Vegetables (closed: Carrot), Nuts
//
// The menu bar holds File (Open 101, Recent > (One 111, Two 112), Exit 102) and Edit
// (Copy 201); a menu command records "menu <id>". Once everything is in place the last
// line "ready" is recorded.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace {

HINSTANCE instance = nullptr;
std::wstring record_path;
WNDPROC edit_procedure = nullptr;

void record(const std::wstring& line) {
  const HANDLE file = ::CreateFileW(record_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string bytes = std::string(line.begin(), line.end()) + "\r\n";  // ASCII lines only
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}

LRESULT CALLBACK edit_box_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  return ::CallWindowProcW(edit_procedure, window, message, w, l);
}

// "EditBox": Edit's class under another name, as programs superclass it.
void register_edit_box() {
  WNDCLASSEXW edit{};
  edit.cbSize = sizeof(edit);
  ::GetClassInfoExW(nullptr, L"Edit", &edit);
  edit_procedure = edit.lpfnWndProc;
  edit.lpfnWndProc = edit_box_procedure;
  edit.hInstance = instance;
  edit.lpszClassName = L"EditBox";
  ::RegisterClassExW(&edit);
}

HWND control(HWND parent, const wchar_t* class_name, const wchar_t* text, DWORD style, int x, int y, int width,
             int height, int id = 0) {
  return ::CreateWindowExW(0, class_name, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

HMENU menu_bar() {
  const HMENU recent = ::CreatePopupMenu();
  ::AppendMenuW(recent, MF_STRING, 111, L"One");
  ::AppendMenuW(recent, MF_STRING, 112, L"Two");
  const HMENU file = ::CreatePopupMenu();
  ::AppendMenuW(file, MF_STRING, 101, L"Open");
  ::AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), L"Recent");
  ::AppendMenuW(file, MF_STRING, 102, L"Exit");
  const HMENU edit = ::CreatePopupMenu();
  ::AppendMenuW(edit, MF_STRING, 201, L"Copy");
  const HMENU bar = ::CreateMenu();
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
  ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"Edit");
  return bar;
}

HWND toolbar(HWND parent) {
  const HWND bar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE,
                                     10, 240, 300, 30, parent, nullptr, instance, nullptr);
  ::SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
  TBBUTTON buttons[3] = {};
  for (int i = 0; i < 3; ++i) {
    buttons[i].iBitmap = I_IMAGENONE;
    buttons[i].idCommand = 500 + i;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = BTNS_BUTTON;
  }
  // A separator between the second and the third, so their rectangles differ in width.
  ::SendMessageW(bar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
  TBBUTTON separator{};
  separator.iBitmap = 12;
  separator.fsStyle = BTNS_SEP;
  ::SendMessageW(bar, TB_INSERTBUTTONW, 2, reinterpret_cast<LPARAM>(&separator));
  return bar;
}

void record_toolbar(HWND bar) {
  const int count = static_cast<int>(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT rect{};
    ::SendMessageW(bar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect));
    ::MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    record(L"button " + std::to_wstring(i) + L" " + std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) +
           L" " + std::to_wstring(rect.right) + L" " + std::to_wstring(rect.bottom));
  }
}

void list_view(HWND parent) {
  const HWND list = control(parent, WC_LISTVIEWW, L"", LVS_REPORT | WS_BORDER, 330, 10, 260, 150);
  const wchar_t* headings[] = {L"Name", L"Size"};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    column.pszText = const_cast<wchar_t*>(headings[i]);
    ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  const wchar_t* rows[][2] = {{L"alpha", L"10"}, {L"Beta", L"20"}, {L"gamma ray", L"30"}, {L"BETA", L"40"}};
  for (int row = 0; row < 4; ++row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(rows[row][0]);
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(rows[row][1]);
    ::SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  }
}

HTREEITEM tree_item(HWND tree, HTREEITEM parent, const wchar_t* text) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<wchar_t*>(text);
  return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void tree_view(HWND parent) {
  const HWND tree = control(parent, WC_TREEVIEWW, L"", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER,
                            330, 170, 260, 150);
  const HTREEITEM fruits = tree_item(tree, TVI_ROOT, L"Fruits");
  tree_item(tree, fruits, L"Apple");
  tree_item(tree, fruits, L"Banana");
  const HTREEITEM vegetables = tree_item(tree, TVI_ROOT, L"Vegetables");
  tree_item(tree, vegetables, L"Carrot");
  tree_item(tree, TVI_ROOT, L"Nuts");
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(fruits));
}

std::wstring window_text(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      if (l == 0 && HIWORD(w) == 0) {
        record(L"menu " + std::to_wstring(LOWORD(w)));
      } else if (HIWORD(w) == BN_CLICKED && LOWORD(w) == 402) {
        record(L"hanging");
        ::Sleep(15000);
      } else if (HIWORD(w) == BN_CLICKED && LOWORD(w) >= 400) {
        record(L"pressed " + window_text(reinterpret_cast<HWND>(l)));
      }
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, w, l);
  }
}

void create_children(HWND window) {
  control(window, L"Edit", L"plain text", WS_BORDER, 10, 10, 150, 22);
  control(window, L"EditBox", L"box text", WS_BORDER, 170, 10, 150, 22);
  control(window, L"Edit", L"second text", WS_BORDER, 10, 40, 150, 22);
  if (::LoadLibraryW(L"riched20.dll")) control(window, L"RichEdit20W", L"rich text", WS_BORDER, 170, 40, 150, 22);
  control(window, L"Button", L"Two State", BS_AUTOCHECKBOX, 10, 80, 150, 20, 300);
  const HWND three = control(window, L"Button", L"Three State", BS_AUTO3STATE, 10, 105, 150, 20, 301);
  ::SendMessageW(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  const HWND padded = control(window, L"Button", L"  Padded  ", BS_AUTOCHECKBOX, 10, 130, 150, 20, 302);
  ::SendMessageW(padded, BM_SETCHECK, BST_CHECKED, 0);
  control(window, L"Button", L"Press Me", BS_PUSHBUTTON, 10, 160, 100, 26, 400);
  control(window, L"Button", L"Other", BS_PUSHBUTTON, 120, 160, 100, 26, 401);
  control(window, L"Button", L"Hang", BS_PUSHBUTTON, 230, 160, 80, 26, 402);
  toolbar(window);
  list_view(window);
  tree_view(window);
}

// Ends the fixture that a failed test left behind.
void CALLBACK give_up(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(0); }

}  // namespace

int WINAPI wWinMain(HINSTANCE this_instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (count < 3) return 2;
  instance = this_instance;
  record_path = arguments[2];
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  register_edit_box();
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"DorovevControlFixture";
  ::RegisterClassW(&window_class);
  const HWND window = ::CreateWindowW(L"DorovevControlFixture", (std::wstring(arguments[1]) + L" Controls").c_str(),
                                      WS_OVERLAPPEDWINDOW, 40, 40, 620, 400, nullptr, menu_bar(), instance, nullptr);
  create_children(window);
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  ::UpdateWindow(window);
  record_toolbar(::FindWindowExW(window, nullptr, TOOLBARCLASSNAMEW, nullptr));
  record(L"ready");
  ::SetTimer(window, 1, 5 * 60 * 1000, give_up);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
