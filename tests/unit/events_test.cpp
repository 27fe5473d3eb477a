// Event handlers: the key and modifier rules, and whole scripts whose handlers fire
// between their lines.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core_commands.h"
#include "engine/dispatch.h"
#include "engine/events.h"
#include "engine/main_loop.h"
#include "engine/run_context.h"
#include "engine/script_extensions.h"
#include "tests/support/fake_platform.h"

namespace dorovev {
namespace {

using namespace codes;
using testing::FakePlatform;
using testing::make_lines;

std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// A fake desktop for the event tests: the files, windows, keys and dialog actions that
// exist are whatever the test says.
struct FakeDesktop : ScriptExtensions {
  std::set<std::u16string> files;
  std::set<std::u16string> foreign_windows;
  std::set<std::u16string> own_windows;
  std::set<std::int32_t> keys_down;
  Foreground foreground;
  std::u16string dialog_name;
  std::u16string dialog_current_action;
  std::set<std::pair<std::u16string, bool>> window_tests;  // title, foreign only

  bool file_exists(std::u16string_view path) override { return files.count(std::u16string(path)) > 0; }
  bool window_matches(RunContext&, std::u16string_view title, std::int32_t, bool foreign_only) override {
    window_tests.insert({std::u16string(title), foreign_only});
    const std::u16string name(title);
    return foreign_windows.count(name) > 0 || (!foreign_only && own_windows.count(name) > 0);
  }
  Foreground foreground_window() override { return foreground; }
  bool key_is_down(std::int32_t key) override { return keys_down.count(key) > 0; }
  std::int32_t key_of_character(char16_t character) override {
    // A layout where every letter needs Shift in the high byte, as the system encodes it.
    return character >= u'a' && character <= u'z' ? 0x100 | (character - u'a' + 0x41) : -1;
  }
  std::optional<std::u16string> dialog_action(RunContext&, std::u16string_view name) override {
    if (name != dialog_name) return std::nullopt;
    return dialog_current_action;
  }
};

TEST(EventKeys, KeysAreCharactersOrVirtualKeyNumbers) {
  FakeDesktop desktop;
  struct Case {
    const char16_t* key;
    std::int32_t code;
  };
  const Case cases[] = {
      {u"a", 0x41},     {u"z", 0x5A},  {u"!", 0xFF},  // a character without a key gives the layout's low byte
      {u"VK13", 13},    {u"vk65", 65}, {u"Vk9", 9},   {u"VK", 0},    {u"VKx", 0}, {u"VK1x", 0},
      {u"VK99999999", 0}, {u"Enter", 0}, {u"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(event_key_code(c.key, desktop), c.code) << narrow(c.key);
  }
}

TEST(EventKeys, ModifierCodes) {
  const ModifierKeys none;
  const ModifierKeys shift{true, false, false, false};
  const ModifierKeys control_alt{false, true, true, false};
  const ModifierKeys all{true, true, true, false};
  const ModifierKeys windows{false, false, false, true};
  struct Case {
    const char16_t* code;
    ModifierKeys keys;
    bool holds;
  };
  const Case cases[] = {
      {u"0", none, true},         {u"0", shift, false},        {u"0", windows, false},     {u"1", shift, true},
      {u"1", all, true},          {u"1", none, false},         {u"2", control_alt, true},  {u"3", control_alt, true},
      {u"4", all, true},          {u"4", shift, false},        {u"5", control_alt, true},  {u"6", all, true},
      {u"6", control_alt, false}, {u"7", all, true},           {u"7", control_alt, false}, {u"8", windows, true},
      {u"8", all, false},         {u"9", all, false},          {u"", none, false},         {u"01", none, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(modifier_condition_holds(c.code, c.keys), c.holds) << narrow(c.code);
  }
}

class EventScriptTest : public ::testing::Test {
 protected:
  EventScriptTest() : run(platform, process) {
    register_core_commands(table);
    // Log>text appends the resolved text and a `;` to the variable `log`; a script that
    // runs away is stopped once the log grows long.
    table.add_unlisted(u"LOG"_code, [](RunContext& run, std::u16string_view parameters) {
      const Text before = run.variables.value_of(u"log").value_or(Text());
      AssignVariable(run.variables, u"log", before.str() + run.resolve(parameters).str() + u";");
      if (before.size() > 2000) run.stop_macro();
    });
    // Set>name: what the fake desktop holds changes in the middle of a script.
    table.add_unlisted(u"FAK"_code, [](RunContext& run, std::u16string_view parameters) {
      auto& desktop = static_cast<FakeDesktop&>(*run.extensions);
      if (parameters == u"nofile") desktop.files.clear();
      if (parameters == u"own") desktop.foreground = {7, true};
      if (parameters == u"foreign") desktop.foreground = {8, false};
    });
    run.variables.create_fixed_slots();
    run.extensions = &desktop;
  }

  std::u16string run_script(std::initializer_list<const char*> lines) {
    run.lines = make_lines(lines);
    run.next_line = 0;
    run.in_event_handler = run.event_handler_returned = false;
    run_main_loop(run, table, desktop);
    return run.variables.value_of(u"log").value_or(Text()).str();
  }

  FakePlatform platform;
  ProcessState process;
  FakeDesktop desktop;
  CommandTable table;
  RunContext run;
};

TEST_F(EventScriptTest, HandlerRunsBeforeEachLineWhileItsEventHolds) {
  desktop.files = {u"c:\\flag.txt"};
  // The handler takes the place of the next line, which runs when it has returned; the
  // line after that one is polled again. Lines inside the handler are never polled.
  EXPECT_EQ(run_script({"ONE>FILE_EXISTS,c:\\flag.txt,,OnFlag", "Log>a", "Log>b", "FAK>nofile", "Log>c", "Exit>0",
                        "SRT>OnFlag", "Log>h", "Log>h2", "END>OnFlag"}),
            u"h;h2;a;h;h2;b;h;h2;c;");
  EXPECT_FALSE(run.in_event_handler);
}

TEST_F(EventScriptTest, EachKindFiresOnItsCondition) {
  desktop.foreign_windows = {u"Notepad"};
  desktop.own_windows = {u"Mine"};
  desktop.keys_down = {13};
  desktop.dialog_name = u"Dlg1";
  desktop.dialog_current_action = u"3";
  struct Case {
    const char* registration;
    bool fires;
  };
  const Case cases[] = {
      {"ONE>WINDOW_OPEN,Notepad,1,H", true},     {"ONE>WINDOW_OPEN,Mine,1,H", false},
      {"ONE>window_notopen,Mine,1,H", false},    {"ONE>WINDOW_NOTOPEN,Gone,0,H", true},
      {"ONE>FILE_NOTEXISTS,c:\\none,,H", true},  {"ONE>FILE_EXISTS,,,H", false},
      {"ONE>KEY_DOWN,VK13,0,H", true},           {"ONE>KEY_DOWN,VK13,1,H", false},
      {"ONE>KEY_DOWN,Enter,0,H", false},         {"ONE>KEY_DOWN,a,1,H", false},
      {"ONE>DIALOG_EVENT,Dlg1,3,H", true},       {"ONE>DIALOG_EVENT,Dlg1,03,H", false},
      {"ONE>NO_SUCH_EVENT,x,y,H", false},        {"ONE>WINDOW_OPEN", false},
  };
  for (const Case& c : cases) {
    run.events.clear();
    AssignVariable(run.variables, u"log", u"");
    EXPECT_EQ(run_script({c.registration, "Log>line", "Exit>0", "SRT>H", "Log>handler", "END>H"}),
              // An event that still holds fires again before the Exit> line.
              c.fires ? u"handler;line;handler;" : u"line;")
        << c.registration;
  }
  // WINDOW_OPEN asks for another process's window, WINDOW_NOTOPEN for any window.
  EXPECT_EQ(desktop.window_tests, (std::set<std::pair<std::u16string, bool>>{
                                      {u"Notepad", true}, {u"Mine", true}, {u"Mine", false}, {u"Gone", false}, {u"", true}}));
}

TEST_F(EventScriptTest, TheLastFiringRegistrationWins) {
  desktop.files = {u"a", u"b"};
  EXPECT_EQ(run_script({"ONE>FILE_EXISTS,a,,First", "ONE>FILE_EXISTS,b,,Second", "ONE>FILE_EXISTS,c,,Third",
                        "FAK>nofile", "Log>end", "Exit>0", "SRT>First", "Log>first", "END>First", "SRT>Second",
                        "Log>second", "END>Second"}),
            // Before line 2 only the first is registered; before lines 3 and 4 both fire.
            u"first;second;second;end;");
}

TEST_F(EventScriptTest, ADialogChangeFiresOncePerEntry) {
  process.dialog_changes = {u"DLG1:EDIT1", u"Dlg2:Edit1", u"dlg1:edit1"};
  EXPECT_EQ(run_script({"ONE>DIALOG_CHANGE,Dlg1,Edit1,Changed", "Log>a", "Log>b", "Log>c", "Exit>0", "SRT>Changed",
                        "Log>changed", "END>Changed"}),
            u"changed;a;changed;b;c;");
  EXPECT_EQ(process.dialog_changes, std::vector<std::u16string>{u"Dlg2:Edit1"});
}

TEST_F(EventScriptTest, NewActiveWindowIgnoresThisProgramsWindows) {
  desktop.foreground = {5, false};
  EXPECT_EQ(run_script({"ONE>WINDOW_NEWACTIVE,,,Activated", "Log>a", "FAK>own", "Log>b", "FAK>foreign", "Log>c",
                        "Log>d", "Exit>0", "SRT>Activated", "Log>activated", "END>Activated"}),
            u"a;b;activated;c;d;");
}

TEST_F(EventScriptTest, AHandlerThatIsNoSubroutineEndsTheRun) {
  desktop.files = {u"x"};
  EXPECT_EQ(run_script({"ONE>FILE_EXISTS,x,,Missing", "Log>never"}), u"");
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].text, u"Line: 2 Error - Subroutine/Label Missing Not Found!");
}

}  // namespace
}  // namespace dorovev
