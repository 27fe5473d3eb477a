// Custom dialogs of real runs of dorovev.exe, used from this process as a person would:
// the test finds the dialog by its title and class, reads and sets its controls with
// window messages, presses its buttons, and reads what the script wrote out.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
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

std::wstring runtime_path;

constexpr wchar_t kDialogClass[] = L"DorovevCustomDialog";

struct ChildSearch {
  std::wstring class_name;
  std::wstring text;  // empty: any text
  std::vector<HWND> found;
};

BOOL CALLBACK collect_child(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  wchar_t class_name[64] = {};
  ::GetClassNameW(child, class_name, 64);
  if (_wcsicmp(class_name, search->class_name.c_str()) == 0 &&
      (search->text.empty() || wintest::window_text(child) == search->text)) {
    search->found.push_back(child);
  }
  return TRUE;
}

std::vector<HWND> children(HWND parent, const std::wstring& class_name, const std::wstring& text = {}) {
  ChildSearch search{class_name, text, {}};
  ::EnumChildWindows(parent, collect_child, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND child(HWND parent, const std::wstring& class_name, const std::wstring& text = {}) {
  const std::vector<HWND> found = children(parent, class_name, text);
  return found.empty() ? nullptr : found.front();
}

// A run of one script, its dialog and what it wrote to its output file.
class CustomDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (runtime_.running()) runtime_.terminate();
  }

  // Starts the script; "OUT" in it names the output file.
  void start(std::string script) {
    ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", nullptr);  // the dialogs are shown for real
    output_ = temp_file(L"dorovev_custom_dialog_out.txt");
    ::DeleteFileW(output_.c_str());
    const std::string out(output_.begin(), output_.end());
    for (std::size_t at = script.find("OUT"); at != std::string::npos; at = script.find("OUT", at + out.size())) {
      script.replace(at, 3, out);
    }
    const std::wstring path = temp_file(L"dorovev_custom_dialog.scp");
    wintest::write_file(path, script);
    ASSERT_TRUE(runtime_.start(L"\"" + windows_path(runtime_path) + L"\" -RUN \"" + path + L"\"")) << runtime_.error();
  }

  // The visible dialog of that title, of our class.
  HWND dialog(const std::wstring& title) {
    HWND found = nullptr;
    wait_until([&] {
      found = wintest::find_top_window(runtime_.id(), title);
      wchar_t class_name[64] = {};
      if (found) ::GetClassNameW(found, class_name, 64);
      return found && std::wstring(class_name) == kDialogClass;
    });
    return found;
  }

  void click(HWND window, const std::wstring& button) {
    const HWND target = child(window, L"Button", button);
    ASSERT_TRUE(target) << "no button " << wintest::narrow(button);
    ::PostMessageW(target, BM_CLICK, 0, 0);
  }

  // The lines the script wrote, once it has ended.
  std::string finish() {
    EXPECT_TRUE(wait_until([&] { return !runtime_.running(); })) << "the run did not end";
    return wintest::read_file(output_);
  }

  ChildProcess runtime_;
  std::wstring output_;
};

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
  HWND window = dialog(L"Modal Ann");
  ASSERT_TRUE(window);
  EXPECT_TRUE(child(window, L"Static", L"Hi Ann")) << "the label shows its caption resolved";
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(wait_until([&] { return !::IsWindowVisible(window); }));
  window = dialog(L"Modal Ann");
  ASSERT_TRUE(window);
  click(window, L"Zero");
  // A button numbered 0 only sets the action: the dialog stays up.
  ::Sleep(500);
  EXPECT_TRUE(::IsWindowVisible(window));
  click(window, L"Five");
  EXPECT_EQ(finish(), "closed=2\r\nfive=5 Zero Hi Ann\r\n");
}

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
  const HWND window = dialog(L"Live");
  ASSERT_TRUE(window);
  // The click comes after the script has read the action once.
  ASSERT_TRUE(wait_until([&] { return wintest::read_file(output_).find("first=") != std::string::npos; }));
  click(window, L"Three");
  EXPECT_TRUE(wait_until([&] { return child(window, L"Static", L"After") != nullptr; }))
      << "the label takes its variable's new text";
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(finish(), "first=0\r\nclicked=3\r\nagain=3\r\nreset=0\r\nclosed=2\r\n");
}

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
  const std::vector<HWND> lists = children(window, L"ListBox");
  ASSERT_EQ(lists.size(), 2u);
  const LONG_PTR low_style = ::GetWindowLongPtrW(lists[1], GWL_STYLE);
  EXPECT_FALSE(low_style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) << "a lower-case false gives no multi-selection";
  EXPECT_EQ(::SendMessageW(lists[1], LB_GETCOUNT, 0, 0), 2);
  ::SendMessageW(lists[0], LB_SETSEL, TRUE, 0);
  ::SendMessageW(lists[0], LB_SETSEL, TRUE, 2);
  ::SendMessageW(lists[1], LB_SETCURSEL, 1, 0);
  ::SendMessageW(child(window, L"ComboBox"), CB_SETCURSEL, 1, 0);
  click(window, L"Done");
  ASSERT_TRUE(wait_until([&] { return !::IsWindowVisible(window); }));
  window = dialog(L"Lists");
  ASSERT_TRUE(window);
  ::SendMessageW(children(window, L"ListBox")[0], LB_SETSEL, FALSE, -1);
  click(window, L"Done");
  EXPECT_EQ(finish(), "sel=a\r\nc|2\r\nlow=x\r\ny|y\r\ncombo=q|1\r\nnone=|-1\r\n");
}

// A 2 x 2 bitmap, 24 bits per pixel, every pixel pure red.
std::string red_bitmap_hex() {
  std::string bytes = "424D46000000000000003600000028000000020000000200000001001800"
                      "000000001000000000000000000000000000000000000000";
  for (int row = 0; row < 2; ++row) bytes += "0000FF0000FF0000";
  return bytes;
}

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
  const HWND image = child(window, L"Static");
  ASSERT_TRUE(image);
  EXPECT_TRUE(::SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0)) << "the image holds a bitmap";
  COLORREF pixel = CLR_INVALID;
  EXPECT_TRUE(wait_until([&] {
    // Read from the screen: the image belongs to another process.
    RECT placed;
    ::GetWindowRect(image, &placed);
    const HDC screen = ::GetDC(nullptr);
    pixel = ::GetPixel(screen, placed.left + 1, placed.top + 1);
    ::ReleaseDC(nullptr, screen);
    return pixel == RGB(255, 0, 0);
  }, 5s)) << "pixel " << std::hex << pixel;
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(finish(), "r=2\r\n");
}

TEST_F(CustomDialogTest, ABrowseButtonFillsItsEditAndLeavesTheModalDialogOpen) {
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
  click(window, L"Browse");
  HWND chooser = nullptr;
  ASSERT_TRUE(wait_until([&] { return (chooser = wintest::find_top_window(runtime_.id(), L"Open")) != nullptr; }));
  HWND name = ::GetDlgItem(chooser, 0x480);  // the file name field
  if (!name) name = ::GetDlgItem(chooser, 0x47c);
  ASSERT_TRUE(name);
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
  ::PostMessageW(chooser, WM_COMMAND, IDOK, 0);
  const HWND edit = child(window, L"Edit");
  EXPECT_TRUE(wait_until([&] { return _wcsicmp(wintest::window_text(edit).c_str(), chosen.c_str()) == 0; }))
      << wintest::narrow(wintest::window_text(edit));
  EXPECT_TRUE(::IsWindowVisible(window)) << "the custom dialog stays open";
  click(window, L"OK");
  const std::string out = finish();
  EXPECT_NE(out.find("|1\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("dorovev_browse_choice.txt"), std::string::npos) << out;
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: custom_dialog_test <dorovev.exe>\n");
    return 2;
  }
  const std::string path = argv[1];
  dorovev::runtime_path.assign(path.begin(), path.end());
  return RUN_ALL_TESTS();
}
