// Custom dialogs of real runs of dorovev.exe, used from this process as a person would:
// the test finds the dialog by its title and class, reads and sets its controls with
// window messages, presses its buttons, and reads what the script wrote out.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace std::chrono_literals;
using wintest::ChildProcess;
using wintest::temp_file;
using wintest::wait_until;
using wintest::windows_path;

// Filled from the first command-line argument in main, then quoted on the command line that
// start() builds, so a path with spaces still reaches the runtime as one argument.
std::wstring runtime_path;
// Filled from the second command-line argument in main. start() puts it in place of each FIXTURES
// in a script, so a script can name a picture such as colour.jpg by a full path.
std::wstring fixture_folder;  // the pictures in tests/win/fixtures

// dialog() takes a window only if it has this class as well as the title, so no other window of
// the run with the same caption is driven by mistake.
constexpr wchar_t kDialogClass[] = L"DorovevCustomDialog";

using wintest::find_child_window;
using wintest::find_child_windows;

// Replaces each occurrence from left to right. Each search resumes just after the inserted text,
// so a replacement that itself contains `from` is not expanded again. For example, "OUT OUT" with
// OUT replaced by "C:\t\OUT.txt" gives two paths, and the loop ends.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A run of one script, its dialog and what it wrote to its output file.
class CustomDialogTest : public ::testing::Test {
 public:
  // A run still going after a failed or cut-short test is killed, so its windows cannot be found
  // by the next test. A run that has already ended is left alone.
  void TearDown() override {
    if (runtime_.running()) runtime_.terminate();
  }

  // Starts the script; "OUT" in it names the output file and "INNER" the file of
  // `inner`, a script that it may run with Macro>.
  void start(std::string script, std::string inner = {}) {
    ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", nullptr);  // the dialogs are shown for real
    // The output file is deleted before the run starts. wrote() and finish() then see only lines
    // from this run, never ones left by an earlier test.
    output_ = temp_file(L"dorovev_custom_dialog_out.txt");
    ::DeleteFileW(output_.c_str());
    // The path is narrowed one character at a time, because the script is byte text and OUT is
    // replaced inside it.
    const std::string out(output_.begin(), output_.end());
    // The inner script is written on every call, even when it is empty. Its OUT is replaced with
    // the same output file, so the outer and nested runs write to one file.
    const std::wstring inner_path = temp_file(L"dorovev_custom_dialog_inner.scp");
    replace_all(inner, "OUT", out);
    wintest::write_file(inner_path, inner);
    replace_all(script, "INNER", wintest::narrow(inner_path));
    replace_all(script, "FIXTURES", wintest::narrow(windows_path(fixture_folder)));
    replace_all(script, "OUT", out);
    const std::wstring path = temp_file(L"dorovev_custom_dialog.scp");
    wintest::write_file(path, script);
    // The runtime runs the script given after -RUN. An ASSERT inside a helper returns only from
    // start(), so after a failed launch the test goes on, and its later waits time out against a
    // run that never started.
    ASSERT_TRUE(runtime_.start(L"\"" + windows_path(runtime_path) + L"\" -RUN \"" + path + L"\"")) << runtime_.error();
  }

  // Waits until the script has written `text`.
  bool wrote(const std::string& text) {
    // Rereads the whole output file on every poll until the text shows up. It returns false when
    // wait_until gives up, so callers can ASSERT on the result and stop.
    return wait_until([&] { return wintest::read_file(output_).find(text) != std::string::npos; });
  }

  // The visible dialog of that title, of our class.
  HWND dialog(const std::wstring& title) {
    // Each poll looks up a top-level window of the run's process with this title and then checks
    // its class. The result of the last poll is returned.
    HWND found = nullptr;
    wait_until([&] {
      found = wintest::find_top_window(runtime_.id(), title);
      // 64 wide characters are more than enough for kDialogClass plus its terminator.
      wchar_t class_name[64] = {};
      if (found) ::GetClassNameW(found, class_name, 64);
      return found && std::wstring(class_name) == kDialogClass;
    });
    return found;
  }

  // Finds the button by its caption. When no button matches, the failure message lists the caption
  // of every button present. FAIL() returns only from click(), so nothing is posted and the caller
  // must check HasFatalFailure.
  void click(HWND window, const std::wstring& button) {
    const HWND target = find_child_window(window, L"Button", button);
    // PostMessageW, used below, does not wait for the click to be handled. A button that opens a
    // modal chooser therefore does not hold up the test thread.
    if (!target) {
      std::string present;
      for (HWND other : find_child_windows(window, L"Button")) present += " [" + wintest::narrow(wintest::window_text(other)) + "]";
      FAIL() << "no button " << wintest::narrow(button) << "; the buttons are" << present;
    }
    ::PostMessageW(target, BM_CLICK, 0, 0);
  }

  // The lines the script wrote, once it has ended.
  std::string finish() {
    // EXPECT rather than ASSERT, so the output is still read and compared when the run hangs.
    // TearDown then terminates the run.
    EXPECT_TRUE(wait_until([&] { return !runtime_.running(); })) << "the run did not end";
    return wintest::read_file(output_);
  }

  // Public, so the drive functions, which get the test by reference, can reach handle() and id()
  // of the run.
  ChildProcess runtime_;
  std::wstring output_;
};

// Show> with a result variable blocks the script until the dialog ends. The dialog is shown twice:
// the first time it is closed from outside, the second time with the button numbered 5.
TEST_F(CustomDialogTest, AModalDialogEndsWithTheCloseButtonOrANumberedButton) {
  start(
      "Let>who=Ann\r\n"
      "Dialog>Dlg1\r\n"
      "  Caption=Modal %who%\r\n"
      "  Width=320\r\n"
      "  Height=200\r\n"
      "  Button=Five,10,10,75,25,5\r\n"
      "  Button=Zero,100,10,75,25,0\r\n"
      "  Label=Hi %who%,10,60\r\n"
      "EndDialog>Dlg1\r\n"
      "Show>Dlg1,r\r\n"
      "WriteLn>OUT,w,closed=%r%\r\n"
      "Show>Dlg1,r\r\n"
      "WriteLn>OUT,w,five=%r% %Dlg1.plButton2% %Dlg1.plLabel1%\r\n");
  // The title "Modal Ann" shows that Caption resolves %who% before the window is created.
  HWND window = dialog(L"Modal Ann");
  ASSERT_TRUE(window);
  // Lookup is by exact caption, so a label still showing "Hi %who%" would not match.
  EXPECT_TRUE(find_child_window(window, L"Static", L"Hi Ann")) << "the label shows its caption resolved";
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  // The first Show> has returned once the window is hidden. After that the script writes closed=
  // and shows the dialog again.
  ASSERT_TRUE(wait_until([&] { return !::IsWindowVisible(window); }));
  // The dialog is looked up again for the second Show>, not taken from the earlier handle.
  window = dialog(L"Modal Ann");
  ASSERT_TRUE(window);
  click(window, L"Zero");
  // A button numbered 0 only sets the action: the dialog stays up.
  ::Sleep(500);
  // Half a second after the click, a button numbered 0 must still leave the dialog showing.
  EXPECT_TRUE(::IsWindowVisible(window));
  click(window, L"Five");
  // Closing by WM_CLOSE gives 2. plButton2 is the caption of the second button, "Zero", and
  // plLabel1 is the resolved label text.
  EXPECT_EQ(finish(), "closed=2\r\nfive=5 Zero Hi Ann\r\n");
}

// Show> without a result variable returns at once. The script then polls GetDialogAction> in Wait>
// loops, so it runs on while the dialog is up.
TEST_F(CustomDialogTest, ANonModalDialogReportsClicksUntilResetAndTwoOnceClosed) {
  start(
      "Dialog>Dlg2\r\n"
      "  Caption=Live\r\n"
      "  Button=Three,10,10,75,25,3\r\n"
      "  Label=Before,10,50\r\n"
      "EndDialog>Dlg2\r\n"
      "Show>Dlg2\r\n"
      "GetDialogAction>Dlg2,r\r\n"
      "WriteLn>OUT,w,first=%r%\r\n"
      "Label>a\r\n"
      "Wait>0.05\r\n"
      "GetDialogAction>Dlg2,r\r\n"
      "If>%r%=0,a\r\n"
      "WriteLn>OUT,w,clicked=%r%\r\n"
      "GetDialogAction>Dlg2,r\r\n"
      "WriteLn>OUT,w,again=%r%\r\n"
      "Let>Dlg2.plLabel1=After\r\n"
      "ResetDialogAction>Dlg2\r\n"
      "GetDialogAction>Dlg2,r\r\n"
      "WriteLn>OUT,w,reset=%r%\r\n"
      "Label>b\r\n"
      "Wait>0.05\r\n"
      "GetDialogAction>Dlg2,r\r\n"
      "If>%r%=0,b\r\n"
      "WriteLn>OUT,w,closed=%r%\r\n");
  // The title is fixed, so it can be found as soon as Show> has made the window.
  const HWND window = dialog(L"Live");
  ASSERT_TRUE(window);
  // The click comes after the script has read the action once.
  ASSERT_TRUE(wait_until([&] { return wintest::read_file(output_).find("first=") != std::string::npos; }));
  // Clicked only after "first=" exists, so first=0 is the action of a dialog nobody has touched
  // yet.
  click(window, L"Three");
  // The label shows After only if setting Dlg2.plLabel1 reaches the control that is already on
  // screen.
  EXPECT_TRUE(wait_until([&] { return find_child_window(window, L"Static", L"After") != nullptr; }))
      << "the label takes its variable's new text";
  // Closed only once the script has read the action after its reset, or it reads "2".
  ASSERT_TRUE(wrote("reset="));
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  // clicked=3 then again=3 show that reading the action does not clear it. reset=0 shows that
  // ResetDialogAction> does, and closed=2 comes from the WM_CLOSE.
  EXPECT_EQ(finish(), "first=0\r\nclicked=3\r\nagain=3\r\nreset=0\r\nclosed=2\r\n");
}

// Multi gets TRUE to allow several selections, and Low gets a lower-case false. The list items are
// split at %CRLF%, and also at %crlf% in lower case.
TEST_F(CustomDialogTest, ListSelectionsReachTheirVariables) {
  start(
      "Dialog>Dlg3\r\n"
      "  Caption=Lists\r\n"
      "  Height=260\r\n"
      "  ListBox=Multi,10,10,100,80,a%CRLF%b%crlf%c,TRUE\r\n"
      "  ListBox=Low,120,10,100,80,x%CRLF%y,false\r\n"
      "  ComboBox=Combo,10,100,100,p%CRLF%q\r\n"
      "  Button=Done,10,160,75,25,1\r\n"
      "EndDialog>Dlg3\r\n"
      "Show>Dlg3,r\r\n"
      "WriteLn>OUT,w,sel=%Dlg3.Multi%|%Dlg3.Multi.ItemIndex%\r\n"
      "WriteLn>OUT,w,low=%Dlg3.Low.Items.Text%|%Dlg3.Low%\r\n"
      "WriteLn>OUT,w,combo=%Dlg3.Combo%|%Dlg3.Combo.ItemIndex%\r\n"
      "Show>Dlg3,r\r\n"
      "WriteLn>OUT,w,none=%Dlg3.Multi%|%Dlg3.Multi.ItemIndex%\r\n");
  HWND window = dialog(L"Lists");
  ASSERT_TRUE(window);
  // The test takes the first list found to be Multi and the second to be Low, and the checks below
  // depend on that order.
  const std::vector<HWND> lists = find_child_windows(window, L"ListBox");
  ASSERT_EQ(lists.size(), 2u);
  const LONG_PTR low_style = ::GetWindowLongPtrW(lists[1], GWL_STYLE);
  // A list with neither extended nor multiple selection allows only one selected item.
  EXPECT_FALSE(low_style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) << "a lower-case false gives no multi-selection";
  // Two items, x and y, show that Low's list split at the %CRLF%.
  EXPECT_EQ(::SendMessageW(lists[1], LB_GETCOUNT, 0, 0), 2);
  ::SendMessageW(lists[0], LB_SETSEL, TRUE, 0);
  ::SendMessageW(lists[0], LB_SETSEL, TRUE, 2);
  ::SendMessageW(lists[1], LB_SETCURSEL, 1, 0);
  ::SendMessageW(find_child_window(window, L"ComboBox"), CB_SETCURSEL, 1, 0);
  // Done is numbered 1, so clicking it ends the modal Show> and the script writes the selections.
  click(window, L"Done");
  ASSERT_TRUE(wait_until([&] { return !::IsWindowVisible(window); }));
  // The script shows the dialog a second time, and the test finds it again by title.
  window = dialog(L"Lists");
  ASSERT_TRUE(window);
  ::SendMessageW(find_child_windows(window, L"ListBox")[0], LB_SETSEL, FALSE, -1);
  click(window, L"Done");
  // Multi's value is its selected items joined by CRLF, and its ItemIndex is 2, the index of c.
  // Low gives all its items as Items.Text and y as its value. Clearing every selection, with -1 as
  // the index, gives an empty value and an ItemIndex of -1.
  EXPECT_EQ(finish(), "sel=a\r\nc|2\r\nlow=x\r\ny|y\r\ncombo=q|1\r\nnone=|-1\r\n");
}

// A 2 x 2 bitmap, 24 bits per pixel, every pixel pure red.
std::string red_bitmap_hex() {
  // The script gets this as hex text after a label. An Image or Button that names the label takes
  // its picture from the data there.
  std::string bytes = "424D46000000000000003600000028000000020000000200000001001800"
                      "000000001000000000000000000000000000000000000000";
  // Two rows are appended to the header text.
  for (int row = 0; row < 2; ++row) bytes += "0000FF0000FF0000";
  return bytes;
}

// The hex data follows the label logo:, and Exit>0 stops the script before it reaches that data.
// The blank line ends the data block.
TEST_F(CustomDialogTest, AnImageShowsTheEmbeddedBitmapNamedByItsSource) {
  start(
      "Dialog>Dlg4\r\n"
      "  Caption=Picture\r\n"
      "  Image=logo,10,10,40,30,Pic,7\r\n"
      "EndDialog>Dlg4\r\n"
      "Show>Dlg4,r\r\n"
      "WriteLn>OUT,w,r=%r%\r\n"
      "Exit>0\r\n"
      "logo:\r\n" +
      red_bitmap_hex() + "\r\n\r\n");
  const HWND window = dialog(L"Picture");
  ASSERT_TRUE(window);
  // The image is the dialog's only Static control, so the first one found is the image.
  const HWND image = find_child_window(window, L"Static");
  ASSERT_TRUE(image);
  // Only tests that a bitmap handle is set. The handle is not used from this process.
  EXPECT_TRUE(::SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0)) << "the image holds a bitmap";
  COLORREF pixel = CLR_INVALID;
  EXPECT_TRUE(wait_until([&] {
    // Read from the screen: the image belongs to another process.
    RECT placed;
    ::GetWindowRect(image, &placed);
    const HDC screen = ::GetDC(nullptr);
    // Samples just inside the top-left corner, and polls for up to five seconds because the
    // runtime may not have painted yet.
    pixel = ::GetPixel(screen, placed.left + 1, placed.top + 1);
    ::ReleaseDC(nullptr, screen);
    return pixel == RGB(255, 0, 0);
  }, 5s)) << "pixel " << std::hex << pixel;
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  // The dialog was closed by WM_CLOSE, so Show> gives 2.
  EXPECT_EQ(finish(), "r=2\r\n");
}

TEST_F(CustomDialogTest, ABrowseButtonFillsItsEditAndLeavesTheModalDialogOpen) {
  // The file is created so that the name typed into the Open chooser names a file that exists.
  const std::wstring chosen = temp_file(L"dorovev_browse_choice.txt");
  wintest::write_file(chosen, "x");
  start(
      "Dialog>Dlg5\r\n"
      "  Caption=Browse\r\n"
      "  Width=360\r\n"
      "  Edit=Path,10,10,200,\r\n"
      "  Button=Browse,220,10,75,25,0\r\n"
      "  Button=OK,220,50,75,25,1\r\n"
      "  FileBrowse=Browse,Path,Text|*.txt\r\n"
      "EndDialog>Dlg5\r\n"
      "Show>Dlg5,r\r\n"
      "WriteLn>OUT,w,path=%Dlg5.Path%|%r%\r\n");
  const HWND window = dialog(L"Browse");
  ASSERT_TRUE(window);
  // The Browse button has action 0, so clicking it opens the chooser and does not end the modal
  // Show>.
  click(window, L"Browse");
  HWND chooser = nullptr;
  // The chooser is a top-level window of the runtime's process titled "Open".
  ASSERT_TRUE(wait_until([&] { return (chooser = wintest::find_top_window(runtime_.id(), L"Open")) != nullptr; }));
  HWND name = ::GetDlgItem(chooser, 0x480);  // the file name field
  // Whichever of the two control ids the chooser has is used for the name field.
  if (!name) name = ::GetDlgItem(chooser, 0x47c);
  ASSERT_TRUE(name);
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
  ::PostMessageW(chooser, WM_COMMAND, IDOK, 0);
  const HWND edit = find_child_window(window, L"Edit");
  // Compared without regard to case, and the actual text is printed when the wait fails.
  EXPECT_TRUE(wait_until([&] { return _wcsicmp(wintest::window_text(edit).c_str(), chosen.c_str()) == 0; }))
      << wintest::narrow(wintest::window_text(edit));
  EXPECT_TRUE(::IsWindowVisible(window)) << "the custom dialog stays open";
  click(window, L"OK");
  const std::string out = finish();
  // Only the result 1 and the file name are checked, not the full path the chooser returned.
  EXPECT_NE(out.find("|1\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("dorovev_browse_choice.txt"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------------------
// Objects, commands and events, one row per behaviour: the script, the title of the window
// the test drives, how a person (or the system) acts on it, and what the script wrote.

std::string lines(std::initializer_list<const char*> text) {
  // Each line gets a CRLF, the last one too, so pieces built with lines() can simply be
  // concatenated.
  std::string joined;
  for (const char* line : text) joined += std::string(line) + "\r\n";
  return joined;
}

// Script lines that wait until the dialog's current action leaves 0, or until the dialog
// has been closed.
std::string until_action(const std::string& dialog, const std::string& label) {
  // The loop ends on any action other than 0, and that includes 2 from a closed dialog. Each label
  // must be unique within its script, hence a, b and c in the cases below.
  return "Label>" + label + "\r\nWait>0.05\r\nGetDialogAction>" + dialog + ",r\r\nIf>%r%=0," + label + "\r\n";
}
std::string until_closed(const std::string& dialog, const std::string& label) {
  // Loops until the action is exactly 2. A button that sets another number, and is not reset,
  // leaves the script waiting here.
  return "Label>" + label + "\r\nWait>0.05\r\nGetDialogAction>" + dialog + ",r\r\nIf>%r%<>2," + label + "\r\n";
}

// Memory in the runtime's process, for the messages whose parameters are pointers.
class RemoteMemory {
 public:
  // The region is committed and readable and writable in the runtime's process. address_ is null
  // if the allocation fails, so callers check get() before using it.
  RemoteMemory(HANDLE process, std::size_t size)
      : process_(process),
        address_(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
  ~RemoteMemory() {
    // MEM_RELEASE frees the whole region and requires a size of 0.
    if (address_) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  // Copies are not allowed, so each region is freed exactly once.
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  void* get() const { return address_; }
  template <typename T>
  bool write(const T& value) {
    return ::WriteProcessMemory(process_, address_, &value, sizeof(T), nullptr);
  }
  template <typename T>
  bool read(T& value) const {
    // Copies sizeof(T) bytes back from the start of the region into `value`.
    return ::ReadProcessMemory(process_, address_, &value, sizeof(T), nullptr);
  }

 private:
  HANDLE process_;
  void* address_;
};

// Reads at most 255 wide characters into a zeroed buffer, so the last character always stays a
// terminator. A null address or a failed read gives an empty string.
std::wstring remote_string(HANDLE process, const void* address) {
  wchar_t text[256] = {};
  if (!address || !::ReadProcessMemory(process, address, text, sizeof(text) - sizeof(wchar_t), nullptr)) return {};
  return text;
}

// WM_SETTEXT sent to a window of another process has its string copied across by the system.
// SMTO_BLOCK with 10 seconds makes the call return after the runtime has handled the text, or
// after it gives up. The result is not checked.
void set_text(HWND control, const wchar_t* text) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 10000, &result);
}

// keybd_event feeds the system input queue, so the keys go to whichever window has focus. Callers
// bring the dialog to the foreground first.
void press(WORD key) {
  ::keybd_event(static_cast<BYTE>(key), 0, 0, 0);
  ::keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
  ::Sleep(300);  // the menu loop of the other process takes each key in turn
}

// Both corners of the screen rectangle are mapped into the window's client coordinates. Once the
// dialog has scrolled, this gives where the control now appears, not where the script placed it.
RECT client_rect_of(HWND control, HWND window) {
  RECT placed{};
  ::GetWindowRect(control, &placed);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
  return placed;
}

// The outer height in screen pixels, used to tell whether a label resized.
int height_of(HWND window) {
  RECT placed{};
  ::GetWindowRect(window, &placed);
  return placed.bottom - placed.top;
}

// Samples the screen, so the colour is that of whatever window is on top at that point. A point
// off the screen gives CLR_INVALID.
COLORREF screen_pixel(int x, int y) {
  const HDC screen = ::GetDC(nullptr);
  const COLORREF pixel = ::GetPixel(screen, x, y);
  ::ReleaseDC(nullptr, screen);
  return pixel;
}

// The size an auto-sized label takes for `text` in a font of that face, size and weight
// at `dpi`, measured as the label measures itself. (The font handle of a control in
// another process cannot be read here: Wine keeps GDI objects per process.)
SIZE label_size(const wchar_t* face, int points, int dpi, int weight, const wchar_t* text) {
  // A negative height asks for a character height in pixels. For 20 points at 96 DPI, MulDiv(20,
  // 96, 72) rounds 26.67 to 27.
  const HFONT font = ::CreateFontW(-::MulDiv(points, dpi, 72), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, face);
  const HDC screen = ::GetDC(nullptr);
  const HGDIOBJ previous = ::SelectObject(screen, font);
  // With DT_CALCRECT, DrawTextW only measures the single line and widens right and bottom from 0,
  // so these two values are the width and height.
  RECT measured{0, 0, 0, 0};
  ::DrawTextW(screen, text, -1, &measured, DT_CALCRECT | DT_LEFT);
  ::SelectObject(screen, previous);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(font);
  // The font that was selected before is restored before the font is deleted, so the font is never
  // deleted while still selected.
  return {measured.right, measured.bottom};
}

// Outer size, for comparing with label_size.
SIZE size_of(HWND window) {
  RECT placed{};
  ::GetWindowRect(window, &placed);
  return {placed.right - placed.left, placed.bottom - placed.top};
}

// owner null means windows with any owner match. found stays null until the callback finds a
// window.
struct ThreadWindowSearch {
  HWND owner;
  std::wstring class_name;
  HWND found = nullptr;
};

// Returning TRUE goes on to the next window and FALSE stops at the first match. The class name is
// compared without regard to case.
BOOL CALLBACK collect_thread_window(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<ThreadWindowSearch*>(data);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (_wcsicmp(name, search->class_name.c_str()) != 0) return TRUE;
  if (search->owner && ::GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  search->found = window;
  return FALSE;
}

// A top-level window of the dialog's thread of that class, owned by the dialog or, with
// a null owner, any other than the dialog.
HWND thread_window(HWND dialog, const std::wstring& class_name, bool owned) {
  // Enumerates the top-level windows of the dialog's thread. A tooltip is searched for as owned by
  // the dialog, and the folder browser's "#32770" with any owner.
  ThreadWindowSearch search{owned ? dialog : nullptr, class_name};
  ::EnumThreadWindows(::GetWindowThreadProcessId(dialog, nullptr), collect_thread_window,
                      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct LiveCase {
  const char* name;
  // Script text in which OUT, INNER and FIXTURES are replaced by start().
  std::string script;
  // Title of the window that drive receives. For a nested run it is the title of the inner
  // script's dialog.
  std::wstring title;
  // A plain function pointer, so only lambdas without captures fit. They reach the run through the
  // test they are given.
  void (*drive)(CustomDialogTest& test, HWND window);
  // The whole output file, compared exactly once the run has ended.
  std::string expected;
  std::string inner = {};  // the script that INNER names
};

// gtest calls this to print the parameter, so a failing row is reported by its name.
void PrintTo(const LiveCase& row, std::ostream* out) { *out << row.name; }

class LiveDialogTest : public CustomDialogTest, public ::testing::WithParamInterface<LiveCase> {};

// One run per row: start it, find the row's window, let the row act on it, then compare what the
// script wrote.
TEST_P(LiveDialogTest, BehavesAsTheUserSeesIt) {
  const LiveCase& row = GetParam();
  start(row.script, row.inner);
  const HWND window = dialog(row.title);
  ASSERT_TRUE(window);
  row.drive(*this, window);
  // An ASSERT inside drive returns only from the lambda. Stopping here keeps finish() from waiting
  // on a run that may never end, and TearDown then terminates it.
  if (HasFatalFailure()) return;
  EXPECT_EQ(finish(), row.expected);
}

std::vector<LiveCase> live_cases() {
  std::vector<LiveCase> cases;
  // The TabBook starts on page 0, and each TabPage holds the objects up to the next page or
  // EndTabBook. After the click on Next the script reads the page, sets the book back to 0 and
  // resets the action.
  cases.push_back({"TabPagesSwitchAndReportTheActivePage",
                   lines({"Dialog>Tabs", "  Caption=Tabs", "  Width=360", "  Height=280",
                          "  TabBook=Book,5,5,300,150,0", "  TabPage=First", "  Edit=OnFirst,10,10,100,one",
                          "  TabPage=Second", "  Edit=OnSecond,10,10,100,two", "  EndTabBook",
                          "  Button=Next,10,170,75,25,9", "EndDialog>Tabs", "Show>Tabs", "WriteLn>OUT,w,shown"}) +
                       until_action("Tabs", "a") +
                       lines({"WriteLn>OUT,w,page=%Tabs.Book%", "Let>Tabs.Book=0", "ResetDialogAction>Tabs",
                              "WriteLn>OUT,w,reset"}) +
                       until_closed("Tabs", "b") + "WriteLn>OUT,w,end=%r%\r\n",
                   L"Tabs",
                   [](CustomDialogTest& test, HWND window) {
                     // Waiting for "shown" means Show> has run, so the tab control and its pages
                     // exist.
                     ASSERT_TRUE(test.wrote("shown"));
                     const HWND book = find_child_window(window, L"SysTabControl32");
                     ASSERT_TRUE(book);
                     // The pages are child windows of the tab control, one per TabPage.
                     const std::vector<HWND> pages = find_child_windows(book, L"DorovevDialogPage");
                     ASSERT_EQ(pages.size(), 2u);
                     EXPECT_EQ(::SendMessageW(book, TCM_GETCURSEL, 0, 0), 0);
                     EXPECT_TRUE(::IsWindowVisible(pages[0]) && !::IsWindowVisible(pages[1]));
                     // What a click on the second tab does: the control selects it and tells
                     // its parent, which shows the page.
                     ::SendMessageW(book, TCM_SETCURFOCUS, 1, 0);
                     // TCM_SETCURFOCUS sends the parent the same selection change notices a click
                     // on a tab would.
                     EXPECT_TRUE(wait_until([&] { return ::IsWindowVisible(pages[1]) && !::IsWindowVisible(pages[0]); }))
                         << "the second page is shown";
                     test.click(window, L"Next");
                     ASSERT_TRUE(test.wrote("reset"));
                     // Setting Tabs.Book to 0 takes effect when ResetDialogAction> runs, and by
                     // "reset" the first page is selected again.
                     EXPECT_EQ(::SendMessageW(book, TCM_GETCURSEL, 0, 0), 0) << "ResetDialogAction> picks the page";
                     EXPECT_TRUE(::IsWindowVisible(pages[0]) && !::IsWindowVisible(pages[1]));
                     ::PostMessageW(window, WM_CLOSE, 0, 0);
                   },
                   "shown\r\npage=1\r\nreset\r\nend=2\r\n"});
  // The last field, 1, picks the second item, Green, and the variable is set by the definition
  // already, before Show>. Clicking Blue gives the value Blue and the index 2.
  cases.push_back({"ARadioGroupGivesTheChosenItemAndItsIndex",
                   lines({"Dialog>Radio", "  Caption=Radio", "  Height=260",
                          "  RadioGroup=Colour,Pick one,10,10,150,110,Red%CRLF%Green%CRLF%Blue,1",
                          "  Button=Done,10,140,75,25,1", "EndDialog>Radio",
                          "WriteLn>OUT,w,defined=%Radio.Colour.ItemIndex%", "Show>Radio,r",
                          "WriteLn>OUT,w,r=%r% %Radio.Colour%|%Radio.Colour.ItemIndex%"}),
                   L"Radio",
                   [](CustomDialogTest& test, HWND window) {
                     const HWND green = find_child_window(window, L"Button", L"Green");
                     const HWND blue = find_child_window(window, L"Button", L"Blue");
                     ASSERT_TRUE(green && blue);
                     EXPECT_EQ(::SendMessageW(green, BM_GETCHECK, 0, 0), BST_CHECKED) << "the defined index shows";
                     // Height=260 leaves room for the group and the button, so the dialog needs no
                     // scroll bars.
                     EXPECT_FALSE(::GetWindowLongPtrW(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL))
                         << "everything fits: no scroll bars";
                     test.click(window, L"Blue");
                     // The radio buttons check themselves on a click, and the checks run until
                     // that check shows.
                     EXPECT_TRUE(wait_until([&] { return ::SendMessageW(blue, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
                     // Within one group, checking Blue unchecks Green.
                     EXPECT_EQ(::SendMessageW(green, BM_GETCHECK, 0, 0), BST_UNCHECKED);
                     test.click(window, L"Done");
                   },
                   "defined=1\r\nr=1 Blue|2\r\n"});
  cases.push_back({"ProgressBarsTakeTheirPositionFromDefinitionAndReset",
                   lines({"Dialog>Bar", "  Caption=Progress", "  ProgressBar=Level,10,10,200,20,30",
                          "  ProgressBar=Later,10,40,200,20,ignored,55", "  Button=Next,10,80,75,25,9",
                          "EndDialog>Bar", "Show>Bar", "WriteLn>OUT,w,shown"}) +
                       until_action("Bar", "a") +
                       lines({"Let>Bar.Level=75", "ResetDialogAction>Bar",
                              "WriteLn>OUT,w,set"}) +
                       until_closed("Bar", "b"),
                   L"Progress",
                   [](CustomDialogTest& test, HWND window) {
                     ASSERT_TRUE(test.wrote("shown"));
                     const std::vector<HWND> bars = find_child_windows(window, L"msctls_progress32");
                     ASSERT_EQ(bars.size(), 2u);
                     EXPECT_EQ(::SendMessageW(bars[0], PBM_GETPOS, 0, 0), 30);
                     EXPECT_EQ(::SendMessageW(bars[1], PBM_GETPOS, 0, 0), 55) << "a seventh field is the position";
                     test.click(window, L"Next");
                     ASSERT_TRUE(test.wrote("set"));
                     EXPECT_EQ(::SendMessageW(bars[0], PBM_GETPOS, 0, 0), 75);
                     // No variable holds this bar's position: its reference text is no number.
                     EXPECT_EQ(::SendMessageW(bars[1], PBM_GETPOS, 0, 0), 0);
                     ::PostMessageW(window, WM_CLOSE, 0, 0);
                   },
                   "shown\r\nset\r\n"});
  // Each MainMenu line makes one entry in the menu bar. The number in brackets after an item is
  // the action that choosing it sets, so Copy gives 21.
  cases.push_back({"EachMainMenuLineIsATopLevelEntryWhoseItemsSetTheAction",
                   lines({"Dialog>Menus", "  Caption=Menus", "  MainMenu=File,Open(11),Save(12)",
                          "  MainMenu=Edit,Copy(21)", "EndDialog>Menus", "Show>Menus", "WriteLn>OUT,w,shown"}) +
                       until_action("Menus", "a") + "WriteLn>OUT,w,action=%r%\r\n" + until_closed("Menus", "b"),
                   L"Menus",
                   [](CustomDialogTest& test, HWND window) {
                     ASSERT_TRUE(test.wrote("shown"));
                     EXPECT_TRUE(::GetMenu(window)) << "the dialog has a menu bar";
                     // From the keyboard, as a person would: into the menu bar, over to the
                     // second entry, open it and take its first item.
                     ASSERT_TRUE(wintest::force_foreground(window));
                     // F10 enters the bar at File, Right moves to Edit, Down opens it and Return
                     // takes Copy.
                     for (const WORD key : {VK_F10, VK_RIGHT, VK_DOWN, VK_RETURN}) press(key);
                     ASSERT_TRUE(test.wrote("action=21"));
                     ::PostMessageW(window, WM_CLOSE, 0, 0);
                   },
                   "shown\r\naction=21\r\n"});
  // The glyph is the bitmap at the label logo. Everything after it, the comma too, is the hint, as
  // the expected tooltip text "Press me, now" shows.
  cases.push_back({"AButtonShowsItsGlyphAndItsHintAsATooltip",
                   lines({"Dialog>Glyph", "  Caption=Glyph", "  Button=Go,10,10,90,40,1,logo,Press me, now",
                          "EndDialog>Glyph", "Show>Glyph,r", "WriteLn>OUT,w,r=%r%", "Exit>0", "logo:"}) +
                       red_bitmap_hex() + "\r\n\r\n",
                   L"Glyph",
                   [](CustomDialogTest& test, HWND window) {
                     const HWND go = find_child_window(window, L"Button", L"Go");
                     ASSERT_TRUE(go);
                     EXPECT_TRUE(::SendMessageW(go, BM_GETIMAGE, IMAGE_BITMAP, 0)) << "the glyph is the button's image";
                     // The tooltip window is owned by the dialog, not a child of it, so it is
                     // looked for among the thread's top-level windows.
                     const HWND tips = thread_window(window, L"tooltips_class32", true);
                     ASSERT_TRUE(tips) << "the dialog has a tooltip window";
                     // Exactly one tool is registered: only the button has a hint.
                     EXPECT_EQ(::SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
                     // The TOOLINFOW and its text buffer lie in one remote block, so lpszText can
                     // point to memory the runtime's process can write.
                     struct Tool {
                       TOOLINFOW info;
                       wchar_t text[256];
                     };
                     // The allocation sits in the runtime's process, because the tooltip control
                     // reads and writes the TOOLINFOW through the pointer in the message.
                     RemoteMemory remote(test.runtime_.handle(), sizeof(Tool));
                     ASSERT_TRUE(remote.get());
                     Tool tool{};
                     tool.info.cbSize = sizeof(TOOLINFOW);
                     // Only the address of the text member is taken from the remote base: nothing
                     // is read through that pointer here.
                     tool.info.lpszText = static_cast<Tool*>(remote.get())->text;
                     ASSERT_TRUE(remote.write(tool));
                     // TTM_ENUMTOOLSW with index 0 fills the block with the first tool. It returns
                     // zero when there is no tool.
                     ASSERT_TRUE(::SendMessageW(tips, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(remote.get())));
                     ASSERT_TRUE(remote.read(tool));
                     // The tool's uId is the button's window handle.
                     EXPECT_EQ(tool.info.uId, reinterpret_cast<UINT_PTR>(go)) << "the tool is the button";
                     // The control either fills the buffer given or points at its own copy.
                     EXPECT_EQ(remote_string(test.runtime_.handle(), tool.info.lpszText), L"Press me, now");
                     test.click(window, L"Go");
                   },
                   "r=1\r\n"});
  // After the click, CloseDialog> hides the dialog. The script then polls GetDialogAction>, which
  // refreshes Closing.Name, until the hidden edit reads "again". Show> then brings the dialog
  // back.
  cases.push_back({"CloseDialogHidesTheDialogAndShowBringsItBackWithItsValues",
                   lines({"Dialog>Closing", "  Caption=Closing", "  Edit=Name,10,10,100,start",
                          "  Button=Next,10,50,75,25,9", "EndDialog>Closing", "Show>Closing", "WriteLn>OUT,w,shown"}) +
                       until_action("Closing", "a") +
                       lines({"CloseDialog>Closing", "GetDialogAction>Closing,r",
                              "WriteLn>OUT,w,closed=%r% %Closing.Name%", "Label>b", "Wait>0.05",
                              "GetDialogAction>Closing,r", "If>%Closing.Name%<>again,b", "Show>Closing",
                              "WriteLn>OUT,w,shown again"}) +
                       until_closed("Closing", "c") + "WriteLn>OUT,w,end=%r%\r\n",
                   L"Closing",
                   [](CustomDialogTest& test, HWND window) {
                     ASSERT_TRUE(test.wrote("shown"));
                     const HWND edit = find_child_window(window, L"Edit");
                     ASSERT_TRUE(edit);
                     // Typed before the click, so CloseDialog> finds "typed" in the edit and the
                     // script writes it.
                     set_text(edit, L"typed");
                     test.click(window, L"Next");
                     ASSERT_TRUE(test.wrote("closed="));
                     EXPECT_FALSE(::IsWindowVisible(window)) << "CloseDialog> hides the dialog";
                     // The handle is still valid: the dialog is hidden, not destroyed.
                     EXPECT_TRUE(::IsWindow(window)) << "and keeps it";
                     set_text(edit, L"again");  // the hidden dialog keeps its objects
                     ASSERT_TRUE(test.wrote("shown again"));
                     EXPECT_TRUE(::IsWindowVisible(window));
                     // The text set while the dialog was hidden is still there after Show>.
                     EXPECT_EQ(wintest::window_text(edit), L"again");
                     ::PostMessageW(window, WM_CLOSE, 0, 0);
                   },
                   "shown\r\nclosed=2 typed\r\nshown again\r\nend=2\r\n"});
  // Label 1 gets bold 20-point Courier New, and the edit Coloured gets 65280, which is RGB(0, 255,
  // 0). Button 1 is hidden and the focus goes to Other.
  cases.push_back({"ObjectFontColourVisibilityAndFocusFollowTheirCommands",
                   lines({"Dialog>Looks", "  Caption=Looks", "  Width=420", "  Height=300", "  Label=Sample,10,10",
                          "  Label=Plain,10,220", "  Edit=Coloured,10,100,150,", "  Edit=Other,10,140,150,",
                          "  Button=Hide me,250,10,75,25,0", "  Button=Next,250,60,75,25,9", "EndDialog>Looks",
                          "Show>Looks", "SetDialogObjectFont>Looks,plLabel1,Courier New,20,1,255",
                          "SetDialogObjectColor>Looks,Coloured,65280", "SetDialogObjectVisible>Looks,plButton1,0",
                          "SetDialogObjectFocus>Looks,Other", "WriteLn>OUT,w,set"}) +
                       until_closed("Looks", "a"),
                   L"Looks",
                   [](CustomDialogTest& test, HWND window) {
                     ASSERT_TRUE(test.wrote("set"));
                     const HWND sample = find_child_window(window, L"Static", L"Sample");
                     const HWND plain = find_child_window(window, L"Static", L"Plain");
                     ASSERT_TRUE(sample && plain);
                     // The label sizes itself to its text in its font: bold 20 point Courier New,
                     // made for 96 DPI as every font of a dialog laid out in the script's pixels.
                     const int dpi = 96;
                     // Measured here, because the label's font cannot be read across processes.
                     // The label sizes itself to its text, so its outer size must match this
                     // measure.
                     const SIZE expected = label_size(L"Courier New", 20, dpi, FW_BOLD, L"Sample");
                     const SIZE normal = label_size(L"Courier New", 20, dpi, FW_NORMAL, L"Sample");
                     // If the bold and the normal width were equal, a matching size would not
                     // prove the font is bold.
                     EXPECT_NE(expected.cx, normal.cx) << "(the bold face must differ here for this test to tell)";
                     EXPECT_EQ(size_of(sample).cx, expected.cx);
                     EXPECT_EQ(size_of(sample).cy, expected.cy);

                     // SetDialogObjectVisible> with 0 hid plButton1, "Hide me", and left Next
                     // visible.
                     EXPECT_FALSE(::IsWindowVisible(find_child_window(window, L"Button", L"Hide me")));
                     EXPECT_TRUE(::IsWindowVisible(find_child_window(window, L"Button", L"Next")));

                     const std::vector<HWND> edits = find_child_windows(window, L"Edit");
                     ASSERT_EQ(edits.size(), 2u);
                     GUITHREADINFO thread{};
                     thread.cbSize = sizeof(thread);
                     // GetGUIThreadInfo tells which window has focus on the runtime's thread,
                     // which GetFocus cannot tell from this process.
                     ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &thread));
                     // The test takes Other to be the second edit found.
                     EXPECT_EQ(thread.hwndFocus, edits[1]) << "the focus is on the edit named Other";

                     RECT coloured;
                     ::GetWindowRect(edits[0], &coloured);
                     COLORREF pixel = CLR_INVALID;
                     EXPECT_TRUE(wait_until([&] {
                       // Sampled 8 pixels in from the right edge at half the height, away from the
                       // text and from the border.
                       pixel = screen_pixel(coloured.right - 8, (coloured.top + coloured.bottom) / 2);
                       return pixel == RGB(0, 255, 0);
                     }, 5s)) << "the edit's background is green, pixel " << std::hex << pixel;

                     // The dialog moves to a screen of twice the DPI: it stays in the script's
                     // pixels, its size and its fonts with them, whatever size the system
                     // suggests.
                     const int plain_before = height_of(plain);
                     RECT outer;
                     ::GetWindowRect(window, &outer);
                     const RECT before = outer;
                     // The suggested rectangle is doubled in width and height, as the system would
                     // suggest for a screen of twice the DPI.
                     outer.right = outer.left + 2 * (outer.right - outer.left);
                     outer.bottom = outer.top + 2 * (outer.bottom - outer.top);
                     // The RECT must be in the runtime's process, because WM_DPICHANGED passes it
                     // by pointer.
                     RemoteMemory suggested(test.runtime_.handle(), sizeof(RECT));
                     ASSERT_TRUE(suggested.get() && suggested.write(outer));
                     DWORD_PTR ignored = 0;
                     // Sent with a timeout rather than posted, so every size read below comes
                     // after the dialog has handled the message.
                     ASSERT_TRUE(::SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi),
                                                       reinterpret_cast<LPARAM>(suggested.get()), SMTO_BLOCK, 10000,
                                                       &ignored));
                     // After the change the label keeps the same size, and so does its font.
                     EXPECT_EQ(size_of(sample).cx, expected.cx);
                     EXPECT_EQ(size_of(sample).cy, expected.cy);
                     EXPECT_EQ(height_of(plain), plain_before);
                     RECT after;
                     ::GetWindowRect(window, &after);
                     // The dialog keeps its outer size and does not take the doubled rectangle it
                     // was given.
                     EXPECT_EQ(after.right - after.left, before.right - before.left);
                     EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
                     ::PostMessageW(window, WM_CLOSE, 0, 0);
                   },
                   "set\r\n"});
  // Far at 300,400 lies beyond a 240 by 180 window, so the dialog gets both scroll bars.
  cases.push_back({"ObjectsBeyondTheClientAreaGiveScrollBarsThatScrollThem",
                   lines({"Dialog>Scroll", "  Caption=Scroll", "  Width=240", "  Height=180",
                          "  Button=Near,10,10,75,25,0", "  Button=Far,300,400,75,25,1", "EndDialog>Scroll",
                          "Show>Scroll,r", "WriteLn>OUT,w,r=%r%"}),
                   L"Scroll",
                   [](CustomDialogTest& test, HWND window) {
                     const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
                     EXPECT_TRUE(style & WS_VSCROLL) << "a vertical scroll bar";
                     EXPECT_TRUE(style & WS_HSCROLL) << "a horizontal scroll bar";
                     const HWND far_button = find_child_window(window, L"Button", L"Far");
                     const HWND near_button = find_child_window(window, L"Button", L"Near");
                     ASSERT_TRUE(far_button && near_button);
                     RECT client;
                     ::GetClientRect(window, &client);
                     // Before any scrolling, client coordinates match the script's coordinates, so
                     // Far's top is 400.
                     EXPECT_EQ(client_rect_of(far_button, window).top, 400);
                     ::SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
                     ::SendMessageW(window, WM_HSCROLL, SB_BOTTOM, 0);
                     // Scrolling to the end of both bars brings Far into view.
                     RECT seen = client_rect_of(far_button, window);
                     EXPECT_TRUE(seen.left >= 0 && seen.top >= 0 && seen.right <= client.right &&
                                 seen.bottom <= client.bottom)
                         << "scrolled to the end, the far button lies within the client area: " << seen.left << ","
                         << seen.top << " in " << client.right << "x" << client.bottom;
                     // The scroll range ends at the lowest object edge, 400 + 25 = 425 in script
                     // pixels, so Far's bottom sits on the client bottom exactly.
                     EXPECT_EQ(seen.bottom, client.bottom) << "and no further than the objects reach";
                     ::SendMessageW(window, WM_VSCROLL, SB_TOP, 0);
                     ::SendMessageW(window, WM_HSCROLL, SB_TOP, 0);
                     seen = client_rect_of(near_button, window);
                     // Scrolling back to the top restores the script's coordinates, and Near is at
                     // 10,10 again.
                     EXPECT_EQ(seen.left, 10);
                     EXPECT_EQ(seen.top, 10);
                     ::SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
                     // Far is numbered 1, so this click ends the modal Show> with r=1.
                     test.click(window, L"Far");
                   },
                   "r=1\r\n"});
  // A fourth field of save makes the button open a "Save As" chooser instead of an Open one.
  cases.push_back({"ASaveBrowseButtonFillsItsEditFromTheSaveDialog",
                   lines({"Dialog>Saving", "  Caption=Saving", "  Width=360", "  Edit=Path,10,10,200,",
                          "  Button=Save to,220,10,75,25,0", "  Button=OK,220,50,75,25,1",
                          "  FileBrowse=Save to,Path,Text|*.txt,save", "EndDialog>Saving", "Show>Saving,r",
                          "WriteLn>OUT,w,r=%r%"}),
                   L"Saving",
                   [](CustomDialogTest& test, HWND window) {
                     const std::wstring chosen = temp_file(L"dorovev_browse_saved.txt");
                     ::DeleteFileW(chosen.c_str());
                     test.click(window, L"Save to");
                     HWND chooser = nullptr;
                     ASSERT_TRUE(wait_until(
                         [&] { return (chooser = wintest::find_top_window(test.runtime_.id(), L"Save As")) != nullptr; }));
                     // The two ids are tried in the opposite order to the Open case.
                     HWND name = ::GetDlgItem(chooser, 0x47c);  // the file name field
                     if (!name) name = ::GetDlgItem(chooser, 0x480);
                     ASSERT_TRUE(name);
                     set_text(name, chosen.c_str());
                     ::PostMessageW(chooser, WM_COMMAND, IDOK, 0);
                     const HWND edit = find_child_window(window, L"Edit");
                     EXPECT_TRUE(wait_until(
                         [&] { return _wcsicmp(wintest::window_text(edit).c_str(), chosen.c_str()) == 0; }))
                         << wintest::narrow(wintest::window_text(edit));
                     // Choosing a file does not end the dialog, because the browse button has
                     // action 0.
                     EXPECT_TRUE(::IsWindowVisible(window));
                     test.click(window, L"OK");
                   },
                   "r=1\r\n"});
  // The empty filter and DIR make the button open a folder browser, a "#32770" window of the
  // dialog's thread.
  cases.push_back({"ADirBrowseButtonFillsItsEditFromTheFolderBrowser",
                   lines({"Dialog>Folder", "  Caption=Folder", "  Width=360", "  Edit=Path,10,10,200,",
                          "  Button=Pick,220,10,75,25,0", "  Button=OK,220,50,75,25,1",
                          "  FileBrowse=Pick,Path,,DIR", "EndDialog>Folder", "Show>Folder,r", "WriteLn>OUT,w,r=%r%"}),
                   L"Folder",
                   [](CustomDialogTest& test, HWND window) {
                     test.click(window, L"Pick");
                     HWND chooser = nullptr;
                     HWND tree = nullptr;
                     ASSERT_TRUE(wait_until([&] {
                       chooser = thread_window(window, L"#32770", false);
                       tree = chooser ? find_child_window(chooser, L"SysTreeView32") : nullptr;
                       // Waits until the tree has items, so there is a root to select.
                       return tree && ::SendMessageW(tree, TVM_GETCOUNT, 0, 0) > 0;
                     })) << "the folder browser opens";
                     // The tree's first item (the desktop), as a click on it would choose it.
                     const LPARAM root = ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
                     ASSERT_TRUE(root);
                     ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, root);
                     ::PostMessageW(chooser, WM_COMMAND, IDOK, 0);
                     const HWND edit = find_child_window(window, L"Edit");
                     std::wstring folder;
                     // The edit gets whatever folder the root stands for, so the check is only
                     // that it names an existing folder.
                     EXPECT_TRUE(wait_until([&] { return !(folder = wintest::window_text(edit)).empty(); }));
                     const DWORD attributes = ::GetFileAttributesW(folder.c_str());
                     EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                         << "a folder: " << wintest::narrow(folder);
                     EXPECT_TRUE(::IsWindowVisible(window));
                     test.click(window, L"OK");
                   },
                   "r=1\r\n"});
  // The object name and dialog name match without regard to case (name, evdlg). The action "05"
  // does not match button 5, so Wrong never runs. Clicked resets the action and lets the main loop
  // end.
  cases.push_back({"DialogEventsFireOncePerChangeAndOnTheClickedAction",
                   lines({"Let>n=0", "Let>finished=0", "Dialog>EvDlg", "  Caption=Events", "  Edit=Name,10,10,100,start",
                          "  Button=Done,10,50,75,25,5", "EndDialog>EvDlg",
                          "OnEvent>DIALOG_CHANGE,EvDlg,name,Changed", "OnEvent>DIALOG_EVENT,evdlg,5,Clicked",
                          "OnEvent>DIALOG_EVENT,EvDlg,05,Wrong", "Show>EvDlg", "WriteLn>OUT,w,shown", "Label>w",
                          "Wait>0.05", "If>%finished%=0,w", "WriteLn>OUT,w,end %n%", "Exit>0", "SRT>Changed", "  Add>n,1",
                          "  WriteLn>OUT,w,change %n%", "END>Changed", "SRT>Clicked", "  ResetDialogAction>EvDlg",
                          "  Let>finished=1", "  WriteLn>OUT,w,clicked", "END>Clicked", "SRT>Wrong", "  Let>finished=1",
                          "  WriteLn>OUT,w,wrong", "END>Wrong"}),
                   L"Events",
                   [](CustomDialogTest& test, HWND window) {
                     ASSERT_TRUE(test.wrote("shown"));
                     const HWND edit = find_child_window(window, L"Edit");
                     ASSERT_TRUE(edit);
                     // WM_SETTEXT makes the edit report a change as typing does.
                     set_text(edit, L"a");
                     // Each change must be written before the next one, so each is counted on its
                     // own.
                     ASSERT_TRUE(test.wrote("change 1"));
                     set_text(edit, L"ab");
                     ASSERT_TRUE(test.wrote("change 2"));
                     ::Sleep(300);  // lines run meanwhile: a consumed change does not fire again
                     // Done sets action 5. Clicked then runs, and the final count must still be 2.
                     test.click(window, L"Done");
                   },
                   "shown\r\nchange 1\r\nchange 2\r\nclicked\r\nend 2\r\n"});
  // The outer script sets a handler for the dialog Inner before the nested run makes that dialog.
  // After Macro> returns, the Let> and Wait> lines give a pending change the chance to fire.
  cases.push_back({"ChangesOfANestedRunsDialogDoNotOutliveTheRun",
                   lines({"Let>fired=0", "OnEvent>DIALOG_CHANGE,Inner,Field,Fired", "Macro>INNER", "Let>a=1",
                          "Wait>0.3", "Let>b=2", "WriteLn>OUT,w,fired=%fired%", "Exit>0", "SRT>Fired", "  Let>fired=1",
                          "END>Fired"}),
                   L"Inner",
                   [](CustomDialogTest& test, HWND window) {
                     const HWND edit = find_child_window(window, L"Edit");
                     ASSERT_TRUE(edit);
                     // The change happens while the nested run is still waiting for its action.
                     set_text(edit, L"changed");
                     test.click(window, L"Done");
                     // The nested run writes the field's value, "changed", and then ends.
                     ASSERT_TRUE(test.wrote("inner="));
                     // When the nested run ends, its dialog is destroyed, not only hidden.
                     EXPECT_TRUE(wait_until([&] { return !::IsWindow(window); })) << "the nested run's dialog is gone";
                   },
                   "inner=changed\r\nfired=0\r\n",
                   lines({"Dialog>Inner", "  Caption=Inner", "  Edit=Field,10,10,100,x", "  Button=Done,10,50,75,25,1",
                          "EndDialog>Inner", "Show>Inner"}) +
                       until_action("Inner", "w") + "WriteLn>OUT,w,inner=%Inner.Field%\r\n"});
  // FIXTURES is replaced by the fixture folder, so the image is read from colour.jpg there.
  cases.push_back({"AnImageShowsTheColoursOfAJpegFile",
                   lines({"Dialog>Photo", "  Caption=Photo", "  Image=FIXTURES\\colour.jpg,10,10,48,32",
                          "EndDialog>Photo", "Show>Photo,r", "WriteLn>OUT,w,r=%r%"}),
                   L"Photo",
                   [](CustomDialogTest&, HWND window) {
                     const HWND image = find_child_window(window, L"Static");
                     ASSERT_TRUE(image);
                     EXPECT_TRUE(::SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0)) << "the image holds a bitmap";
                     // The picture is 48 x 32 in blocks of 16 x 16: red, green, blue over
                     // white, black, yellow.
                     static constexpr struct {
                       int x, y;
                       COLORREF colour;
                     } blocks[] = {{8, 8, RGB(255, 0, 0)},      {24, 8, RGB(0, 255, 0)}, {40, 8, RGB(0, 0, 255)},
                                   {8, 24, RGB(255, 255, 255)}, {24, 24, RGB(0, 0, 0)},  {40, 24, RGB(255, 255, 0)}};
                     // Each channel may be off by up to 24, because JPEG compression changes the
                     // colours a little.
                     const auto close_to = [](COLORREF a, COLORREF b) {
                       return std::abs(GetRValue(a) - GetRValue(b)) <= 24 && std::abs(GetGValue(a) - GetGValue(b)) <= 24 &&
                              std::abs(GetBValue(a) - GetBValue(b)) <= 24;
                     };
                     RECT placed;
                     ::GetWindowRect(image, &placed);
                     for (const auto& block : blocks) {
                       COLORREF pixel = CLR_INVALID;
                       EXPECT_TRUE(wait_until([&] {
                         // Each sample is the centre of a 16 by 16 block, at 8, 24 and 40 across
                         // and 8 and 24 down.
                         pixel = screen_pixel(placed.left + block.x, placed.top + block.y);
                         return close_to(pixel, block.colour);
                       }, 5s)) << "at " << block.x << "," << block.y << ": " << std::hex << pixel;
                     }
                     ::PostMessageW(window, WM_CLOSE, 0, 0);
                   },
                   "r=2\r\n"});
  // Rows are copied into the vector, and ValuesIn takes them from there.
  return cases;
}

// Each test is named after its row's name, so every name must be a valid gtest name made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Live, LiveDialogTest, ::testing::ValuesIn(live_cases()),
                         [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken out its own flags, so only the program name and the two paths
  // should be left.
  if (argc != 3) {
    std::fprintf(stderr, "usage: custom_dialog_test <dorovev.exe> <fixture folder>\n");
    return 2;
  }
  const std::string path = argv[1];
  // The path is widened one byte at a time, so only single-byte characters carry over unchanged.
  dorovev::runtime_path.assign(path.begin(), path.end());
  const std::string fixtures = argv[2];
  dorovev::fixture_folder.assign(fixtures.begin(), fixtures.end());
  return RUN_ALL_TESTS();
}
