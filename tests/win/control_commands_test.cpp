// The control commands in real runs of dorovev.exe, against windows of other processes:
// the control fixture (edits of several classes, check boxes, buttons, a menu bar, a
// toolbar, a list view and a tree view), Wine's notepad and regedit, and a custom dialog
// of the run itself for menus. Each script writes its variables to a file; the fixture
// records what happened to it in another; the test reads both, and the controls directly.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "win_test_support.h"

namespace dorovev {
namespace {

using wintest::ChildProcess;
using wintest::narrow;
using wintest::read_file;
using wintest::temp_file;
using wintest::wait_until;
using wintest::windows_path;
using wintest::write_file;

std::wstring runtime_path;
std::wstring fixture_path;

constexpr char kTitle[] = "Dorovev Ctl Controls";

// One run of a script through the runtime. "OUT" in the script names its output file; the
// runtime runs unattended, so an error report is logged to dialogs() and answered.
class ScriptRun {
 public:
  explicit ScriptRun(const std::string& body) {
    const std::wstring script = temp_file(L"dorovev_controls.scp");
    out_ = temp_file(L"dorovev_controls.out");
    dialogs_ = temp_file(L"dorovev_controls.dialogs");
    ::DeleteFileW(out_.c_str());
    ::DeleteFileW(dialogs_.c_str());
    std::string text = body;
    for (std::size_t at = text.find("OUT"); at != std::string::npos; at = text.find("OUT", at)) {
      text.replace(at, 3, narrow(out_));
    }
    write_file(script, text);
    ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", dialogs_.c_str());
    const bool started = runtime_.start(L"\"" + windows_path(runtime_path) + L"\" -RUN \"" + script + L"\"");
    ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", nullptr);
    if (!started) ADD_FAILURE() << runtime_.error();
  }

  // Waits for the run to end; gives what it wrote.
  std::string finish() {
    if (!wait_until([&] { return !runtime_.running(); })) {
      ADD_FAILURE() << "the run did not end";
      runtime_.terminate();
    }
    return read_file(out_);
  }

  std::string dialogs() const { return read_file(dialogs_); }
  DWORD process() const { return runtime_.id(); }

 private:
  ChildProcess runtime_;
  std::wstring out_;
  std::wstring dialogs_;
};

// The script's lines joined with CR LF.
std::string lines(std::initializer_list<std::string> text) {
  std::string joined;
  for (const std::string& line : text) joined += line + "\r\n";
  return joined;
}

// The line "name=value" that a script wrote for each variable named.
std::string dump(std::initializer_list<const char*> names) {
  std::string text;
  for (const char* name : names) text += std::string("WriteLn>OUT,w,") + name + "=%" + name + "%\r\n";
  return text;
}

// The control fixture, started for each test and gone after it.
class ControlFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = temp_file(L"dorovev_control_fixture.txt");
    ::DeleteFileW(record_.c_str());
    ASSERT_TRUE(fixture_.start(L"\"" + windows_path(fixture_path) + L"\" \"Dorovev Ctl\" \"" + record_ + L"\""))
        << fixture_.error();
    ASSERT_TRUE(wait_until([&] { return record().find("ready") != std::string::npos; })) << "the fixture did not start";
    window_ = wintest::wait_for_top_window(fixture_.id(), L"Dorovev Ctl Controls");
    ASSERT_TRUE(window_);
  }

  std::string record() const { return read_file(record_); }

  // The fixture's children of a class, in creation order.
  std::vector<HWND> children(const wchar_t* class_name) const {
    return wintest::find_child_windows(window_, class_name);
  }

  HWND check_box(const wchar_t* caption) const { return wintest::find_child_window(window_, L"Button", caption); }

  ChildProcess fixture_;
  std::wstring record_;
  HWND window_ = nullptr;
};

TEST_F(ControlFixtureTest, GetControlTextCountsEveryClassThatBeginsWithTheClassParameter) {
  ScriptRun run(lines({"Let>win=Dorovev Ctl Controls", "Let>kept=unchanged", "Let>past=unchanged",
                       "GetControlText>%win%,Edit,1,first", "GetControlText>%win%,Edit,2,second",
                       "GetControlText>%win%,Edit,3,third", "GetControlText>%win%,EditBox,1,box",
                       "GetControlText>%win%,RichEdit20W,1,rich", "GetControlText>%win%,Edit,0,kept",
                       "GetControlText>%win%,Edit,9,past", "GetControlText>%win%,edit,1,lower",
                       "GetControlText>%win%,Xyz,1,none", "GetControlText>Dorovev Ctl Contr*,Edit,1,wild",
                       "GetControlText>No Such Window Here,Edit,1,gone", "GetWindowHandle>%win%,h",
                       "Let>WIN_USEHANDLE=1", "GetControlText>%h%,Button,2,by_handle",
                       // The null handle names no window (Windows would enumerate every top-level window for it).
                       "GetControlText>0,DorovevControlFixture,1,null_handle",
                       "GetCheckBox>0,Dorovev Ctl Controls,null_box"}) +
                dump({"first", "second", "third", "box", "rich", "kept", "past", "lower", "none", "wild", "gone",
                      "by_handle", "null_handle", "null_box"}));
  EXPECT_EQ(run.finish(),
            "first=plain text\r\n"
            "second=Boxbox text\r\n"  // EditBox is an Edit entry too; its part after "Edit" is "Box"
            "third=second text\r\n"
            "box=box text\r\n"
            "rich=rich text\r\n"
            "kept=unchanged\r\n"
            "past=unchanged\r\n"
            "lower=##NOSUCHOBJECT##\r\n"
            "none=##NOSUCHOBJECT##\r\n"
            "wild=plain text\r\n"
            "gone=##NOSUCHWINDOW##\r\n"
            "by_handle=Three State\r\n"
            "null_handle=##NOSUCHOBJECT##\r\n"
            "null_box=-1\r\n");
  EXPECT_EQ(run.dialogs(), "");
}

TEST_F(ControlFixtureTest, SetControlTextSetsTheInstanceAndKeepsCommasInTheText) {
  ScriptRun run(lines({"Let>win=Dorovev Ctl Controls", "SetControlText>%win%,Edit,3,one, two,three",
                       "SetControlText>%win%,EditBox,1,%win%", "SetControlText>%win%,Edit,7,nowhere",
                       "SetControlText>No Such Window Here,Edit,1,nowhere", "GetControlText>%win%,Edit,3,t"}) +
                dump({"t"}));
  EXPECT_EQ(run.finish(), "t=one, two,three\r\n");
  const std::vector<HWND> plain = children(L"Edit");
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(wintest::window_text(plain[0]), L"plain text");
  EXPECT_EQ(wintest::window_text(plain[1]), L"one, two,three");
  EXPECT_EQ(wintest::window_text(wintest::find_child_window(window_, L"EditBox")), L"Dorovev Ctl Controls");
}

TEST_F(ControlFixtureTest, CheckBoxesAreFoundByTheirTrimmedCaption) {
  ScriptRun run(lines({"Let>win=Dorovev Ctl Controls", "GetCheckBox>%win%,Two State,two",
                       "GetCheckBox>%win%,Three State,three",
                       "GetCheckBox>%win%,Padded,v_padded", "GetCheckBox>%win%,  Padded  ,untrimmed",
                       "GetCheckBox>%win%,Missing,missing", "GetCheckBox>No Such Window Here,Two State,gone",
                       "SetCheckBox>%win%,Two State,True", "SetCheckBox>%win%,Three State,tRUE",
                       "SetCheckBox>%win%,Padded,yes", "GetCheckBox>%win%,Two State,two_after",
                       "GetCheckBox>%win%,Padded,v_padded_after", "SetCheckBox>%win%,Missing,true"}) +
                dump({"two", "three", "v_padded", "untrimmed", "missing", "gone", "two_after", "v_padded_after"}));
  EXPECT_EQ(run.finish(),
            "two=0\r\nthree=2\r\nv_padded=1\r\nuntrimmed=-1\r\nmissing=-1\r\ngone=-1\r\n"
            "two_after=1\r\nv_padded_after=0\r\n");
  EXPECT_EQ(::SendMessageW(check_box(L"Two State"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(check_box(L"Three State"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(check_box(L"  Padded  "), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ControlFixtureTest, PushButtonClicksTheButtonOfThatCaptionOnly) {
  ScriptRun run(lines({"PushButton>Dorovev Ctl Contr*,Press Me", "PushButton>Dorovev Ctl Controls,Nothing Like It",
                       "PushButton>No Such Window Here,Press Me", "PushButton>Dorovev Ctl Controls,Other",
                       "WriteLn>OUT,w,done"}));
  EXPECT_EQ(run.finish(), "done\r\n");
  ASSERT_TRUE(wait_until([&] { return record().find("pressed Other") != std::string::npos; }));
  const std::string text = record();
  const std::string clicks = text.substr(text.find("ready"));
  EXPECT_EQ(clicks, "ready\r\npressed Press Me\r\npressed Other\r\n");
}

// Wine keeps menus in the process that made them: another process gets no item of them
// (GetMenuItemCount gives -1), so there SelectMenu> on the fixture finds nothing. Where menus
// can be read across processes it chooses the item.
TEST_F(ControlFixtureTest, SelectMenuPostsTheCommandOfTheItemWhereTheMenusCanBeRead) {
  const bool menus_readable = ::GetMenuItemCount(::GetMenu(window_)) == 2;
  std::printf("menus of another process are %sreadable here\n", menus_readable ? "" : "not ");
  ScriptRun run(lines({"SelectMenu>Dorovev Ctl Controls,0,1,1", "Mnu>Dorovev Ctl Controls,1,0",
                       "SelectMenu>Dorovev Ctl Controls,0,7", "SelectMenu>Dorovev Ctl Controls,0",
                       "WriteLn>OUT,w,done"}));
  EXPECT_EQ(run.finish(), "done\r\n");
  // A menu command posted is carried out after the run has gone on; a pushed button after
  // it marks when the fixture has dealt with everything before.
  ScriptRun marker(lines({"PushButton>Dorovev Ctl Controls,Other", "WriteLn>OUT,w,done"}));
  EXPECT_EQ(marker.finish(), "done\r\n");
  ASSERT_TRUE(wait_until([&] { return record().find("pressed Other") != std::string::npos; }));
  const std::string text = record();
  const std::string after = text.substr(text.find("ready"));
  if (menus_readable) {
    EXPECT_EQ(after, "ready\r\nmenu 112\r\nmenu 201\r\npressed Other\r\n");
  } else {
    EXPECT_EQ(after, "ready\r\npressed Other\r\n");
  }
}

// The rectangles the fixture recorded for its toolbar buttons, in screen coordinates.
std::vector<RECT> recorded_buttons(const std::string& record) {
  std::vector<RECT> buttons;
  std::istringstream lines(record);
  std::string word;
  while (lines >> word) {
    if (word != "button") continue;
    int index = 0;
    RECT rect{};
    lines >> index >> rect.left >> rect.top >> rect.right >> rect.bottom;
    buttons.push_back(rect);
  }
  return buttons;
}

TEST_F(ControlFixtureTest, ToolBarMovesThePointerToTheCentreOfTheButton) {
  const std::vector<RECT> buttons = recorded_buttons(record());
  ASSERT_EQ(buttons.size(), 4u);  // three buttons and a separator
  struct Case {
    const char* line;
    std::size_t button;
  };
  const Case cases[] = {{"ToolBar>Dorovev Ctl Controls,0,0", 0},
                        {"Tbr>Dorovev Ctl Contr*,0,3", 3},
                        {"ToolBar>Dorovev Ctl Controls,0,1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ::SetCursorPos(5, 5);
    ScriptRun run(lines({c.line, "WriteLn>OUT,w,done"}));
    EXPECT_EQ(run.finish(), "done\r\n");
    const RECT& rect = buttons[c.button];
    POINT cursor{};
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, rect.left + (rect.right - rect.left) / 2);
    EXPECT_EQ(cursor.y, rect.top + (rect.bottom - rect.top) / 2);
  }
  // No second toolbar, no such button, no window: the pointer stays.
  ::SetCursorPos(7, 9);
  ScriptRun run(lines({"ToolBar>Dorovev Ctl Controls,1,0", "ToolBar>Dorovev Ctl Controls,0,9",
                       "ToolBar>Dorovev Ctl Controls,-1,0", "ToolBar>No Such Window Here,0,0", "WriteLn>OUT,w,done"}));
  EXPECT_EQ(run.finish(), "done\r\n");
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 7);
  EXPECT_EQ(cursor.y, 9);
  EXPECT_EQ(record().find("pressed"), std::string::npos) << "nothing is clicked";
}

std::string handle_of(HWND window) {
  return std::to_string(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
}

TEST_F(ControlFixtureTest, GetListItemFindsARowByTheTextOfAColumn) {
  const std::vector<HWND> lists = children(WC_LISTVIEWW);
  ASSERT_EQ(lists.size(), 1u);
  const std::string list = handle_of(lists[0]);
  struct Case {
    const char* parameters;  // after the window, class and instance
    const char* expected;
  };
  const Case cases[] = {
      {"beta,0,0,0", "1"},         // letter case ignored: Beta before BETA
      {"BETA,0,0,1", "3"},         // letter case kept
      {"gam,0,1,0", "2"},          // a prefix
      {"gam,0,0,0", "-1"},         // not the whole text
      {"30,1,0,0", "2"},           // the second column
      {"zeta,0,0,0", "-1"},
      {"alpha,5,0,0", "-1"},       // a column that is not there has no text
  };
  std::string script = "Let>win=Dorovev Ctl Controls\r\n";
  std::string expected;
  for (const Case& c : cases) {
    script += std::string("GetListItem>%win%,SysListView32,0,") + c.parameters + ",i,h\r\nWriteLn>OUT,w,%i% %h%\r\n";
    expected += std::string(c.expected) + " " + list + "\r\n";
  }
  // No such instance, a title in other letters, no such window: 0 and 0.
  script += lines({"GetListItem>%win%,SysListView32,1,alpha,0,0,0,i,h", "WriteLn>OUT,w,%i% %h%",
                   "GetListItem>dorovev ctl controls,SysListView32,0,alpha,0,0,0,i,h", "WriteLn>OUT,w,%i% %h%",
                   "GetListItem>Dorovev Ctl Contr*,SysListView32,0,alpha,0,0,0,i,h", "WriteLn>OUT,w,%i% %h%"});
  expected += "0 0\r\n0 0\r\n0 0\r\n";
  ScriptRun run(script);
  EXPECT_EQ(run.finish(), expected);
  EXPECT_EQ(run.dialogs(), "");
}

TEST_F(ControlFixtureTest, GetTreeNodeCountsTheVisibleItemsOnly) {
  const std::vector<HWND> trees = children(WC_TREEVIEWW);
  ASSERT_EQ(trees.size(), 1u);
  const std::string tree = handle_of(trees[0]);
  struct Case {
    const char* parameters;
    const char* expected;
  };
  const Case cases[] = {
      {"Fruits,0,0", "0"},  {"banana,0,0", "2"}, {"Veg,1,0", "3"},   {"nuts,0,0", "4"},
      {"nuts,0,1", "0"},    // letter case kept: no match
      {"Carrot,0,0", "0"},  // inside the closed branch
  };
  std::string script = "Let>win=Dorovev Ctl Controls\r\n";
  std::string expected;
  for (const Case& c : cases) {
    script += std::string("GetTreeNode>%win%,SysTreeView32,0,") + c.parameters + ",i,h\r\nWriteLn>OUT,w,%i% %h%\r\n";
    expected += std::string(c.expected) + " " + tree + "\r\n";
  }
  script += lines({"GetTreeNode>%win%,SysTreeView32,1,Nuts,0,0,i,h", "WriteLn>OUT,w,%i% %h%"});
  expected += "0 0\r\n";
  ScriptRun run(script);
  EXPECT_EQ(run.finish(), expected);
}

TEST_F(ControlFixtureTest, AClassPrefixThatLeavesNoHandleEndsTheCommandWithAnError) {
  ScriptRun run(lines({"Let>i=kept", "GetListItem>Dorovev Ctl Controls,SysList,0,alpha,0,0,0,i,h",
                       "WriteLn>OUT,w,i=%i%"}));
  EXPECT_EQ(run.finish(), "i=kept\r\n");
  const std::string dialogs = run.dialogs();
  EXPECT_NE(dialogs.find("'View32"), std::string::npos) << dialogs;
  EXPECT_NE(dialogs.find("is not a valid integer value"), std::string::npos) << dialogs;
}

// A program that stops answering holds each message of a command for a bounded time only;
// a control that did not answer counts as one that is not there.
TEST_F(ControlFixtureTest, AHungTargetGivesUpTheMessagesInsteadOfHangingTheRun) {
  const std::string list = handle_of(children(WC_LISTVIEWW).at(0));
  ScriptRun run(lines({"Let>win=Dorovev Ctl Controls", "PushButton>%win%,Hang", "GetCheckBox>%win%,Two State,v",
                       "GetListItem>%win%,SysListView32,0,alpha,0,0,0,i,h", "WriteLn>OUT,w,%v% %i% %h%"}));
  EXPECT_EQ(run.finish(), "-1 -1 " + list + "\r\n");
  EXPECT_NE(record().find("hanging"), std::string::npos);
  EXPECT_EQ(run.dialogs(), "");
}

// SelectMenu> on a menu of the run's own process: a custom dialog's main menu.
TEST(OwnMenus, SelectMenuChoosesAnItemOfADialogOfTheRun) {
  const auto until_action = [](const std::string& label) {
    return lines({"Label>" + label, "Wait>0.05", "GetDialogAction>Menus,r", "If>%r%=0," + label});
  };
  ScriptRun run(lines({"Dialog>Menus", "  Caption=Dorovev Own Menus", "  MainMenu=File,Open(11),Save(12)",
                       "  MainMenu=Edit,Copy(21)", "EndDialog>Menus", "Show>Menus",
                       // A submenu named as the item has no command: nothing happens.
                       "SelectMenu>Dorovev Own Menus,0", "SelectMenu>Dorovev Own Menus,5,0", "Wait>0.3",
                       "GetDialogAction>Menus,r", "WriteLn>OUT,w,none=%r%", "SelectMenu>Dorovev Own Menus,1,0"}) +
                until_action("a") +
                lines({"WriteLn>OUT,w,first=%r%", "ResetDialogAction>Menus", "Mnu>Dorovev Own Menus,0,1"}) +
                until_action("b") + lines({"WriteLn>OUT,w,second=%r%", "CloseDialog>Menus"}));
  EXPECT_EQ(run.finish(), "none=0\r\nfirst=21\r\nsecond=12\r\n");
}

// Wine's notepad: its edit text, and the check box and buttons of its Find dialog.
TEST(RealPrograms, NotepadTextAndItsFindDialog) {
  ChildProcess notepad;
  ASSERT_TRUE(notepad.start(L"notepad.exe")) << notepad.error();
  const HWND window = wintest::wait_for_top_window(notepad.id(), L"Untitled - Notepad");
  ASSERT_TRUE(window);
  ScriptRun run(lines({"Let>t2=kept", "SetControlText>Untitled - Notepad,Edit,1,Hello, notepad",
                       "GetControlText>Untitled - Notepad,Edit,1,t",
                       "GetControlText>Untitled - Notepad,Edit,2,t2", "WriteLn>OUT,w,%t%|%t2%"}));
  EXPECT_EQ(run.finish(), "Hello, notepad|kept\r\n") << "instance 2 of one edit leaves t2 as it was";
  EXPECT_EQ(wintest::window_text(wintest::find_child_window(window, L"Edit")), L"Hello, notepad");

  // The Find dialog, opened from the keyboard as a person would.
  ASSERT_TRUE(wintest::force_foreground(window));
  ::keybd_event(VK_CONTROL, 0, 0, 0);
  ::keybd_event('F', 0, 0, 0);
  ::keybd_event('F', 0, KEYEVENTF_KEYUP, 0);
  ::keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  const HWND find = wintest::wait_for_top_window(notepad.id(), L"Find");
  ASSERT_TRUE(find);
  const HWND match_case = wintest::find_child_window(find, L"Button", L"Match &Case");
  std::string present;
  for (HWND other : wintest::find_child_windows(find, L"")) present += " [" + narrow(wintest::window_text(other)) + "]";
  ASSERT_TRUE(match_case) << "the Find dialog has" << present;
  ScriptRun boxes(lines({"GetCheckBox>Find,Match &Case,before", "SetCheckBox>Find,Match &Case,TRUE",
                         "GetCheckBox>Find,Match &Case,after", "GetCheckBox>Find,Match Case,unprefixed",
                         "WriteLn>OUT,w,%before% %after% %unprefixed%", "PushButton>Find,Cancel"}));
  EXPECT_EQ(boxes.finish(), "0 1 -1\r\n");
  EXPECT_TRUE(wait_until([&] { return !::IsWindow(find); })) << "Cancel closes the Find dialog";
  notepad.terminate();
}

// Wine's regedit: a root key in its tree, then a value of a key selected in the tree.
TEST(RealPrograms, RegeditTreeAndListViews) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\DorovevControls", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  const wchar_t value[] = L"hello";
  ::RegSetValueExW(key, L"Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
  ::RegCloseKey(key);
  ChildProcess regedit;
  ASSERT_TRUE(regedit.start(L"regedit.exe")) << regedit.error();
  const HWND window = wintest::wait_for_top_window(regedit.id(), L"Registry Editor");
  ASSERT_TRUE(window);
  const HWND tree = wintest::find_child_window(window, WC_TREEVIEWW);
  ASSERT_TRUE(tree);

  const std::string find_node = "GetTreeNode>Registry Editor,SysTreeView32,0,";
  ScriptRun roots(lines({find_node + "HKEY_LOCAL_MACHINE,0,1,i,h", "WriteLn>OUT,w,%i% %h%",
                         find_node + "hkey_current_user,0,0,i,h", "WriteLn>OUT,w,%i% %h%",
                         find_node + "hkey_current_user,0,1,i,h", "WriteLn>OUT,w,%i% %h%"}));
  std::istringstream found(roots.finish());
  int machine = 0, user = 0, user_cased = 0;
  std::string h1, h2, h3;
  found >> machine >> h1 >> user >> h2 >> user_cased >> h3;
  EXPECT_EQ(h1, handle_of(tree));
  EXPECT_GT(machine, 0) << "below the computer's own item";
  EXPECT_GT(user, 0);
  EXPECT_LT(user, machine) << "HKEY_CURRENT_USER comes before HKEY_LOCAL_MACHINE";
  EXPECT_EQ(user_cased, 0) << "letter case kept: not found";

  // Open the way to the key by its visible index, as GetTreeNode> counts it, and select it.
  const auto visible_item = [&](int index) {
    LRESULT item = ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int i = 0; i < index && item; ++i) item = ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, item);
    return item;
  };
  const auto index_of = [&](const std::string& text) {
    ScriptRun run(lines({find_node + text + ",0,1,i,h", "WriteLn>OUT,w,%i%"}));
    return std::stoi(run.finish());
  };
  int index = user;
  for (const char* step : {"Software", "DorovevControls"}) {
    SCOPED_TRACE(step);
    ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, visible_item(index));
    index = index_of(step);
    ASSERT_GT(index, user);
  }
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, visible_item(index));
  const HWND list = wintest::find_child_window(window, WC_LISTVIEWW);
  ASSERT_TRUE(list);
  ASSERT_TRUE(wait_until([&] { return ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 2; }));
  ScriptRun values(lines({"GetListItem>Registry Editor,SysListView32,0,Greeting,0,0,1,i,h", "WriteLn>OUT,w,%i% %h%",
                          "GetListItem>Registry Editor,SysListView32,0,hello,2,0,1,i,h", "WriteLn>OUT,w,%i%"}));
  const std::string rows = values.finish();
  EXPECT_EQ(rows, "1 " + handle_of(list) + "\r\n1\r\n") << "after the default value, in the name and data columns";
  regedit.terminate();
  ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DorovevControls");
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: control_commands_test <dorovev.exe> <control_fixture.exe>\n");
    return 2;
  }
  const std::string runtime = argv[1];
  dorovev::runtime_path.assign(runtime.begin(), runtime.end());
  const std::string fixture = argv[2];
  dorovev::fixture_path.assign(fixture.begin(), fixture.end());
  return RUN_ALL_TESTS();
}
