// The host's main window and services, in this process: the stop key, the idle counters
// and their hook, ICO, starting programs and temporary names.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "commands/input/input_block.h"
#include "engine/dispatch.h"
#include "engine/line_list.h"
#include "engine/run_start.h"
#include "engine/run_context.h"
#include "host/host_commands.h"
#include "host/host_services.h"
#include "host/main_form.h"
#include "host/run_mode.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;

// Delivers every message already queued for this thread, translated and dispatched, so a message
// posted to the form reaches its window procedure before the next check; it returns once the queue
// is empty and never waits for more.
void pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// Each test gets its own platform, process state and form. Members are built in declaration order,
// so the form is constructed after the platform, process and options it is handed, and destroyed
// before them.
class HostTest : public ::testing::Test {
 protected:
  win32::Win32Platform platform;
  ProcessState process;
  host::MainFormOptions options{.no_tray = true};  // no tray: the tests need none
  // Only the tray is turned off here, so this form still takes the stop key that
  // TheStopKeyMessageStopsTheRun looks up.
  host::MainForm form{::GetModuleHandleW(nullptr), process, platform, options};
};

TEST_F(HostTest, TheHiddenWindowCarriesItsClassAndCaption) {
  ASSERT_NE(form.window(), nullptr);
  // The window must be found by exactly this class name and caption, stay hidden after
  // construction, and be the form that current_form() reports.
  EXPECT_EQ(::FindWindowW(L"TfrmDivoruvo", L"Shift+Esc To Stop"), form.window());
  EXPECT_FALSE(::IsWindowVisible(form.window()));
  EXPECT_EQ(host::MainForm::current_form(), &form);
}

TEST_F(HostTest, TheStopKeyMessageStopsTheRun) {
  EXPECT_TRUE(process.stop_requested) << "stopped until a run starts";
  process.stop_requested = false;  // as a run does when it begins
  // The stop key is found through the atom named "PauseKey"; WM_HOTKEY carries the hotkey id in
  // wParam, and only that id may set the stop flag.
  const ATOM key = ::FindAtomW(L"PauseKey");
  ASSERT_NE(key, 0);
  ::PostMessageW(form.window(), WM_HOTKEY, key + 1, 0);  // another hotkey does nothing
  pump();
  EXPECT_FALSE(process.stop_requested);
  ::PostMessageW(form.window(), WM_HOTKEY, key, 0);
  // The second message goes through the platform's own message loop instead of pump, so the check
  // also covers that loop delivering the hotkey to the form.
  platform.process_messages();
  EXPECT_TRUE(process.stop_requested);
}

TEST_F(HostTest, TheIdleCountersCountSecondsAndInputResetsThem) {
  // The timer's ticks, sent directly so that no second has to pass.
  const auto tick = [&] { ::SendMessageW(form.window(), WM_TIMER, 1, 0); };
  // Two ticks on a new form give 2 for both counters, so both start at zero.
  tick();
  tick();
  EXPECT_EQ(platform.idle_counters().input_quiet, 2);
  EXPECT_EQ(platform.idle_counters().paint_quiet, 2);
  ::PostMessageW(form.window(), WM_PAINT, 0, 0);
  pump();
  EXPECT_EQ(platform.idle_counters().input_quiet, 2);
  EXPECT_EQ(platform.idle_counters().paint_quiet, 0);
  // After this tick the counters stand at 3 and 1; the key press must bring both back to 0.
  tick();
  ::PostMessageW(form.window(), WM_KEYDOWN, 'A', 0);
  pump();
  EXPECT_EQ(platform.idle_counters().input_quiet, 0);
  EXPECT_EQ(platform.idle_counters().paint_quiet, 0);
}

// ICO takes "file,index" and sets the window's big icon, read back here with WM_GETICON. An index
// past the file's icons, or a file that does not exist, leaves no big icon at all rather than the
// previous one, as the check right after a successful set shows.
TEST_F(HostTest, IcoTakesAnIconByIndexAndNoneWhenThereIsNone) {
  CommandTable table;
  host::register_host_commands(table);
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  const std::u16string library = win32::from_wide(system, ::wcslen(system)) + u"\\shell32.dll";
  const auto icon = [&] {
    return reinterpret_cast<HICON>(::SendMessageW(form.window(), WM_GETICON, ICON_BIG, 0));
  };
  dispatch(run, table, u"ICO"_code, library + u",3");
  EXPECT_NE(icon(), nullptr);
  dispatch(run, table, u"ICO"_code, library + u",99999");
  EXPECT_EQ(icon(), nullptr);
  dispatch(run, table, u"ICO"_code, u"C:\\no\\such.ico,0");
  EXPECT_EQ(icon(), nullptr);
}

// During a run each timer tick swaps the tray picture, beginning with the second; without a tray
// the picture never changes.
TEST(MainForm, TheTrayAlternatesItsPicturesWhileARunIsActive) {
  // Tray on and off; no stop key, so that the two forms made here do not compete for it.
  for (const bool no_tray : {false, true}) {
    win32::Win32Platform platform;
    ProcessState process;
    host::MainForm form{::GetModuleHandleW(nullptr), process, platform, {.no_tray = no_tray, .no_stop_key = true}};
    const auto tick = [&] { ::SendMessageW(form.window(), WM_TIMER, 1, 0); };
    tick();
    EXPECT_FALSE(form.shows_second_picture());  // no run yet
    platform.set_run_indicator(true);
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
      tick();
      seen.push_back(form.shows_second_picture());
    }
    EXPECT_EQ(seen, no_tray ? std::vector<bool>(4, false) : (std::vector<bool>{true, false, true, false}));
    // The fifth tick of the run shows the second picture again, so the check below proves that
    // ending the run puts the first one back.
    tick();
    platform.set_run_indicator(false);
    tick();
    EXPECT_FALSE(form.shows_second_picture()) << "the first picture comes back when the run ends";
  }
}

TEST(MainForm, TheMacrosOwnHideSwitchHidesTheWindowOnEveryActivation) {
  for (const bool hide_on_activation : {true, false}) {
    win32::Win32Platform platform;
    ProcessState process;
    const host::MainFormOptions options{.no_tray = true, .no_stop_key = true, .hide_on_activation = hide_on_activation};
    host::MainForm form{::GetModuleHandleW(nullptr), process, platform, options};
    // Two activations, so hiding must happen on every one and not only the first; without the
    // switch the shown window stays visible.
    for (int activation = 0; activation < 2; ++activation) {
      ::ShowWindow(form.window(), SW_SHOWNA);
      ::SendMessageW(form.window(), WM_ACTIVATEAPP, TRUE, 0);
      EXPECT_EQ(::IsWindowVisible(form.window()) == FALSE, hide_on_activation);
    }
    ::ShowWindow(form.window(), SW_HIDE);
  }
}

// Wine's BlockInput is a stub that blocks nothing, so a fake stands in for it and
// records what the runtime asks for.
std::vector<BOOL> block_requests;
// Records each request and reports success, so the runtime goes on as though the input really were
// blocked. A free function with a global list is needed because a plain function pointer cannot
// capture the fixture.
BOOL WINAPI recording_block_input(BOOL block) {
  block_requests.push_back(block);
  return TRUE;
}

class InputBlockTest : public ::testing::Test {
 protected:
  InputBlockTest() {
    block_requests.clear();
    input::use_block_input_function(process, recording_block_input);
  }
  // The block is lifted before the fake is removed, so that lift is still recorded by the fake and
  // no test leaves the input blocked for the next.
  ~InputBlockTest() override {
    input::lift_input_block(process);
    input::use_block_input_function(process, nullptr);
  }
  win32::Win32Platform platform;
  ProcessState process;
};

TEST_F(InputBlockTest, TheEndOfTheTopLevelRunGivesTheInputBack) {
  run_top_level(platform, process, split_lines(u"BlockInput>1\nLet>x=1"), RunStart{});
  // The script blocks and never unblocks, so the FALSE can only come from the end of the run.
  EXPECT_EQ(block_requests, (std::vector<BOOL>{TRUE, FALSE}));
  EXPECT_FALSE(input::input_blocked(process));
  // A script that gives the input back itself leaves nothing to lift.
  block_requests.clear();
  run_top_level(platform, process, split_lines(u"BlockInput>1\nBlockInput>0"), RunStart{});
  // This script unblocks itself, and the end of the run adds no second FALSE.
  EXPECT_EQ(block_requests, (std::vector<BOOL>{TRUE, FALSE}));
}

TEST_F(InputBlockTest, AStopRequestGivesTheInputBackAtOnce) {
  host::MainFormOptions options{.no_tray = true};
  host::MainForm form{::GetModuleHandleW(nullptr), process, platform, options};
  block_requests.clear();
  input::set_input_blocked(process, true);
  EXPECT_TRUE(input::input_blocked(process));
  form.stop();  // what the stop key and the tray's Stop do
  // The TRUE comes from set_input_blocked above and the FALSE from stop(), with no run in progress
  // to end.
  EXPECT_EQ(block_requests, (std::vector<BOOL>{TRUE, FALSE}));
  EXPECT_FALSE(input::input_blocked(process));
}

TEST(HostServices, ProgramsRunAndGiveTheirExitCode) {
  // Waiting, the call gives the finished program's exit code; a program that cannot be started
  // gives -1.
  EXPECT_EQ(host::run_program(u"cmd.exe /c exit 7", SW_HIDE, true), 7);
  EXPECT_EQ(host::run_program(u"C:\\no\\such\\program.exe", SW_HIDE, true), -1);
  // Without waiting the call returns while the three pings still take about two seconds, so the
  // program cannot have ended yet.
  const int not_waited = host::run_program(u"cmd.exe /c ping -n 3 127.0.0.1 >NUL", SW_HIDE, false);
  EXPECT_EQ(not_waited, 259);  // still active
}

TEST(HostServices, TemporaryNamesLieInTheTemporaryFolder) {
  const host::TemporaryNames folder_only = host::temporary_names(false);
  ASSERT_FALSE(folder_only.directory.empty());
  EXPECT_EQ(folder_only.directory.back(), u'\\');
  EXPECT_TRUE(folder_only.file.empty());
  // Asked with a file, a new file is created in that folder, which the test checks exists and then
  // deletes.
  const host::TemporaryNames with_file = host::temporary_names(true);
  // The system takes the first three letters of the prefix "plrt".
  EXPECT_TRUE(with_file.file.starts_with(with_file.directory + u"plr"))
      << wintest::narrow(win32::wide(with_file.file)) << " in " << wintest::narrow(win32::wide(with_file.directory));
  EXPECT_NE(::GetFileAttributesW(win32::wide(with_file.file).c_str()), INVALID_FILE_ATTRIBUTES);
  ::DeleteFileW(win32::wide(with_file.file).c_str());
  EXPECT_FALSE(host::program_directory().empty());
}

}  // namespace
}  // namespace dorovev
