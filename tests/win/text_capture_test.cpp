// The text-capture library (ICall.dll with GetWordNT.dll) called through its four entry
// points as the runtime calls them, against a window of ours that draws known words with
// every text-output call, and against Wine's notepad; then the commands that use it.
//
//   text_capture_test ICALL_DLL TEXT_DRAWING_FIXTURE
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "commands/screen/screen_commands.h"
#include "commands/screen/text_capture/text_capture_api.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace wintest;
using namespace text_capture;

// Set once by main, before RUN_ALL_TESTS, from the first argument after wintest::windows_path.
// SetUpTestSuite loads the library from it, so it must be filled before any suite starts.
std::wstring library_path;
std::wstring fixture_path;

// The loaded module and its four entry points, each looked up by name. SetUp asserts that none is
// null, so no test calls through a missing export.
struct Library {
  HMODULE module = nullptr;
  GetWordEnableCapFunction enable = nullptr;
  GetRealWindowFunction real_window = nullptr;
  GetWordFunction word = nullptr;
  GetRectWordFunction rect_word = nullptr;
};

// The position starts at -2, a value the library never reports. A test can therefore tell that the
// library wrote it: a miss sets -1. The token is what real_window returns and what word() checks.
struct PointResult {
  std::wstring text;
  LONG_PTR token = 0;
  BOOL found = FALSE;
  int position = -2;
};

struct RectResult {
  std::wstring text;
  BOOL found = FALSE;
};

// A running text_drawing_fixture and the screen boxes of its words.
struct Fixture {
  // Each key in words is a word the fixture reported, mapped to its box in screen coordinates,
  // read from the fixture's report file.
  ChildProcess process;
  HWND window = nullptr;
  std::map<std::wstring, RECT> words;

  // The report name holds this process's id, and "_hang" for the hung fixture, so the two fixtures
  // and other test processes never share a file. It is deleted first so a report left from an
  // earlier run cannot be read before the new fixture writes its own. Success needs 18 words: the
  // 16 of kDrawnWords plus the controls Juliet and Kilo.
  bool start(bool hang) {
    const std::wstring report = temp_file(L"text_fixture_" + std::to_wstring(::GetCurrentProcessId()) +
                                          (hang ? L"_hang" : L"") + L".txt");
    ::DeleteFileW(report.c_str());
    if (!process.start(L"\"" + fixture_path + L"\" \"" + report + L"\"" + (hang ? L" hang" : L""))) return false;
    const std::wstring title = hang ? L"Dorovev text fixture hang" : L"Dorovev text fixture";
    window = wait_for_top_window(process.id(), title);
    if (!window || !wait_until([&] { return !read_file(report).empty(); })) return false;
    std::istringstream lines(read_file(report));
    std::string word;
    RECT box{};
    while (lines >> word >> box.left >> box.top >> box.right >> box.bottom) {
      words[std::wstring(word.begin(), word.end())] = box;
    }
    return words.size() == 18;
  }

  // Sends the message with a 10-second limit and SMTO_ABORTIFHUNG. A failed or timed-out send
  // returns -100, which the hang test waits for to know the fixture stopped answering.
  LRESULT ask(UINT message) const {
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG, 10000, &result)) return -100;
    return static_cast<LRESULT>(result);
  }
};

// Integer halves: a box from 10 to 21 has its centre at 15.
POINT centre(const RECT& box) { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

// Widens every side by `by` pixels, so grown(box, 1) is two pixels wider and two taller.
RECT grown(RECT box, int by) { return {box.left - by, box.top - by, box.right + by, box.bottom + by}; }

class TextCaptureTest : public ::testing::Test {
 protected:
  // Runs before the suite's tests. SetUp checks the entry points and the fixture window again
  // before each test.
  static void SetUpTestSuite() {
    library.module = ::LoadLibraryW(library_path.c_str());
    ASSERT_NE(library.module, nullptr) << error_text(::GetLastError());
    // GetProcAddress returns a generic FARPROC, cast through void* to the typed pointer declared
    // by the text-capture API.
    library.enable = reinterpret_cast<GetWordEnableCapFunction>(reinterpret_cast<void*>(::GetProcAddress(library.module, kGetWordEnableCapName)));
    library.real_window = reinterpret_cast<GetRealWindowFunction>(reinterpret_cast<void*>(::GetProcAddress(library.module, kGetRealWindowName)));
    library.word = reinterpret_cast<GetWordFunction>(reinterpret_cast<void*>(::GetProcAddress(library.module, kGetWordName)));
    library.rect_word = reinterpret_cast<GetRectWordFunction>(reinterpret_cast<void*>(::GetProcAddress(library.module, kGetRectWordName)));
    fixture = std::make_unique<Fixture>();
    ASSERT_TRUE(fixture->start(false)) << fixture->process.error();
  }

  static void TearDownTestSuite() { fixture.reset(); }

  // Fails each test at once if the suite setup could not load every entry point or start the
  // fixture.
  void SetUp() override {
    ASSERT_TRUE(library.enable && library.real_window && library.word && library.rect_word);
    ASSERT_TRUE(fixture && fixture->window);
  }

  // One capture at a point, switched on and off around it as the runtime does.
  static PointResult word_at(POINT point, bool switch_on = true) {
    // The buffer is prefilled with '#' and its size is passed in bytes, kBufferBytes, while the
    // vector holds kBufferBytes / 2 wide characters. The point is passed as both corners. The
    // capture is switched on just around the two calls. The tests expect empty text on a miss, so
    // the library writes a terminator even then.
    std::vector<wchar_t> buffer(kBufferBytes / sizeof(wchar_t), L'#');
    PointResult result;
    if (switch_on) library.enable(1);
    result.token = library.real_window(point.x, point.y, point.x, point.y, buffer.data(), kBufferBytes,
                                       &result.position);
    result.found = library.word(result.token);
    if (switch_on) library.enable(0);
    result.text = buffer.data();
    return result;
  }

  static RectResult text_in(const RECT& box, bool switch_on = true) {
    std::vector<wchar_t> buffer(kBufferBytes / sizeof(wchar_t), L'#');
    RectResult result;
    if (switch_on) library.enable(1);
    // The first argument is 0. RejectsWrongArgumentsAndKeepsToTheBuffer shows that 1 is refused
    // and only empties the buffer.
    result.found = library.rect_word(0, box.left, box.top, box.right, box.bottom, buffer.data(), kBufferBytes);
    if (switch_on) library.enable(0);
    result.text = buffer.data();
    return result;
  }

  // Uses at(), so a name the fixture did not report throws instead of returning an empty box.
  static RECT word(const wchar_t* name) { return fixture->words.at(name); }

  static Library library;
  static std::unique_ptr<Fixture> fixture;
};

Library TextCaptureTest::library;
std::unique_ptr<Fixture> TextCaptureTest::fixture;

// The 16 words the fixture draws itself. Juliet and Kilo are controls and are tested apart.
const wchar_t* const kDrawnWords[] = {L"Alpha", L"Bravo",   L"Charlie", L"Delta", L"Echo",     L"Foxtrot",
                                      L"Golf",  L"Hotel",   L"India",   L"Lima",  L"Mike",     L"November",
                                      L"Oscar", L"Papa",  L"Quebec", L"Romeo"};

TEST_F(TextCaptureTest, ReadsTheWordAtTheCentreOfEveryDrawnWord) {
  for (const wchar_t* name : kDrawnWords) {
    SCOPED_TRACE(narrow(name));
    const PointResult result = word_at(centre(word(name)));
    EXPECT_EQ(result.text, name);
    EXPECT_TRUE(result.found);
    EXPECT_GE(result.position, 0);
    // The position is a character index within the word: for "Delta" it is 0 to 4.
    EXPECT_LT(result.position, static_cast<int>(std::wstring(name).size()));
  }
}

TEST_F(TextCaptureTest, PositionIsTheCharacterUnderThePoint) {
  const RECT delta = word(L"Delta");
  // Two pixels in from the left edge lies on the first letter, and two pixels in from the right on
  // the fifth, so the positions are 0 and 4.
  const PointResult first = word_at({delta.left + 2, centre(delta).y});
  EXPECT_EQ(first.text, L"Delta");
  EXPECT_EQ(first.position, 0);
  const PointResult last = word_at({delta.right - 2, centre(delta).y});
  EXPECT_EQ(last.text, L"Delta");
  EXPECT_EQ(last.position, 4);
}

TEST_F(TextCaptureTest, ReadsTheControlsThroughTheirText) {
  for (const wchar_t* name : {L"Juliet", L"Kilo"}) {
    SCOPED_TRACE(narrow(name));
    const RECT box = word(name);
    // The text starts near the control's left (after the edit's margin): a point 12 pixels
    // in is on its first letters, and one far right of the text on none.
    const PointResult result = word_at({box.left + 12, centre(box).y});
    EXPECT_EQ(result.text, name);
    EXPECT_TRUE(result.found);
    EXPECT_FALSE(word_at({box.right - 10, centre(box).y}).found);
    // The rectangle of the whole control gives just its text, without the blank margin.
    EXPECT_EQ(text_in(box).text, name);
  }
}

TEST_F(TextCaptureTest, ReadsARectangleThatHoldsOneWord) {
  for (const wchar_t* name : kDrawnWords) {
    SCOPED_TRACE(narrow(name));
    // A one-pixel margin holds each character's middle, so the whole word and nothing else is
    // kept.
    const RectResult result = text_in(grown(word(name), 1));
    EXPECT_EQ(result.text, name);
    EXPECT_TRUE(result.found);
  }
}

TEST_F(TextCaptureTest, ReadsSeveralWordsInReadingOrder) {
  const RECT alpha = word(L"Alpha");
  const RECT charlie = word(L"Charlie");
  const RECT delta = word(L"Delta");
  // Bravo is drawn before Alpha; the lines still read top to bottom.
  EXPECT_EQ(text_in({alpha.left - 2, alpha.top - 2, delta.right + 2, charlie.bottom + 2}).text,
            L"Alpha\r\nBravo\r\nCharlie Delta");
  // Hotel and Oscar Papa share a line, drawn right before left and far apart: one space.
  const RECT hotel = word(L"Hotel");
  const RECT papa = word(L"Papa");
  // One pixel above and below Hotel keeps to that line, even though the box spans to Papa's right
  // edge.
  EXPECT_EQ(text_in({hotel.left - 2, hotel.top - 1, papa.right + 2, hotel.bottom + 1}).text, L"Hotel Oscar Papa");
  // Characters are kept by their middles: half a word is half the word.
  EXPECT_EQ(text_in({papa.left - 2, papa.top, papa.left + (papa.right - papa.left) / 2 - 1, papa.bottom}).text, L"Pa");
}

TEST_F(TextCaptureTest, FindsNothingWhereNothingIsDrawn) {
  // Blank client area of the fixture, right of India.
  const RECT india = word(L"India");
  // Twenty to two hundred pixels right of India, on the same line: no text is drawn there.
  const RECT blank{india.right + 20, india.top, india.right + 200, india.bottom};
  const RectResult empty = text_in(blank);
  EXPECT_FALSE(empty.found);
  EXPECT_EQ(empty.text, L"");
  const PointResult nothing = word_at(centre(blank));
  EXPECT_FALSE(nothing.found);
  EXPECT_EQ(nothing.token, 0);
  EXPECT_EQ(nothing.text, L"");
  // Unlike the -2 it starts with, -1 shows that the library wrote the position even though it
  // found nothing. The token is 0.
  EXPECT_EQ(nothing.position, -1);
  // The space between Charlie and Delta is no word.
  const RECT charlie = word(L"Charlie");
  const RECT delta = word(L"Delta");
  // The midpoint of the gap between Charlie's right edge and Delta's left edge.
  EXPECT_FALSE(word_at({(charlie.right + delta.left) / 2, centre(delta).y}).found);
  // A point on no window at all: the desktop's own.
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  const HWND bare = ::WindowFromPoint({width - 2, height - 2});
  // Guards the premise: if another window covered the screen's corner, the capture below would not
  // be testing a point on no window.
  ASSERT_TRUE(bare == nullptr || bare == ::GetDesktopWindow());
  EXPECT_FALSE(word_at({width - 2, height - 2}).found);
}

TEST_F(TextCaptureTest, RejectsWrongArgumentsAndKeepsToTheBuffer) {
  const RECT alpha = word(L"Alpha");
  const RECT inverted{alpha.right, alpha.bottom, alpha.left, alpha.top};
  // Right below top and left below bottom: the library refuses such a rectangle.
  EXPECT_FALSE(text_in(inverted).found);
  library.enable(1);
  wchar_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  EXPECT_FALSE(library.rect_word(1, alpha.left, alpha.top, alpha.right, alpha.bottom, buffer, sizeof buffer));
  EXPECT_EQ(buffer[0], L'\0');
  // Six bytes: two characters and the terminator, nothing written past them.
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  // Six bytes are three wide characters: "Al" and the terminator at index 2. Index 3 keeps its '#'
  // because nothing is written past the given size.
  library.rect_word(0, alpha.left - 1, alpha.top - 1, alpha.right + 1, alpha.bottom + 1, buffer, 6);
  EXPECT_EQ(std::wstring(buffer), L"Al");
  EXPECT_EQ(buffer[3], L'#');
  int position = -2;
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  const POINT middle = centre(alpha);
  // real_window keeps to the same six-byte limit, and its token still reports a word found.
  const LONG_PTR token = library.real_window(middle.x, middle.y, middle.x, middle.y, buffer, 6, &position);
  EXPECT_TRUE(library.word(token));
  EXPECT_EQ(std::wstring(buffer), L"Al");
  EXPECT_EQ(buffer[3], L'#');
  // No buffer and no position: nothing is written, nothing breaks.
  EXPECT_FALSE(library.rect_word(0, alpha.left, alpha.top, alpha.right, alpha.bottom, nullptr, 0));
  EXPECT_TRUE(library.word(library.real_window(middle.x, middle.y, middle.x, middle.y, nullptr, 0, nullptr)));
  library.enable(0);
  // A token is good only for its own capture.
  EXPECT_FALSE(library.word(token));
  EXPECT_FALSE(library.word(0));
}

TEST_F(TextCaptureTest, CapturesOnlyWhileSwitchedOn) {
  const RECT alpha = word(L"Alpha");
  // With switch_on false the library is never enabled around the call, so it finds and writes
  // nothing.
  const RectResult off = text_in(grown(alpha, 1), false);
  EXPECT_FALSE(off.found);
  EXPECT_EQ(off.text, L"");
  EXPECT_FALSE(word_at(centre(alpha), false).found);
}

TEST_F(TextCaptureTest, LeavesTheProgramItReadAsItWas) {
  ASSERT_EQ(text_in(grown(word(L"Bravo"), 1)).text, L"Bravo");
  // The companion was loaded into the fixture, and none of its import entries lead there.
  EXPECT_EQ(fixture->ask(WM_APP + 1), 0);
  // The fixture goes on painting by itself, and a second capture reads it again.
  const LRESULT paints = fixture->ask(WM_APP + 2);
  ::InvalidateRect(fixture->window, nullptr, TRUE);
  // The fixture's paint count must grow after the invalidation, showing it still paints after the
  // capture.
  EXPECT_TRUE(wait_until([&] { return fixture->ask(WM_APP + 2) > paints; }));
  EXPECT_EQ(fixture->ask(WM_APP + 1), 0);
  EXPECT_EQ(text_in(grown(word(L"Bravo"), 1)).text, L"Bravo");
  EXPECT_EQ(fixture->ask(WM_APP + 1), 0);
}

// Holds a copy of the call on the heap, so a thread that outlives finishes_within still has it.
struct Job {
  std::function<void()> call;
};

// Takes ownership of the job and deletes it when the call returns.
DWORD WINAPI run_job(LPVOID parameter) {
  const std::unique_ptr<Job> job(static_cast<Job*>(parameter));
  job->call();
  return 0;
}

// Runs `call` on a thread of its own and waits for it at most `patience`.
bool finishes_within(const std::function<void()>& call, std::chrono::milliseconds patience) {
  auto job = std::make_unique<Job>(Job{call});
  const HANDLE thread = ::CreateThread(nullptr, 0, run_job, job.get(), 0, nullptr);
  if (!thread) return false;
  // Ownership passes to the thread only once it exists; if CreateThread fails, the unique_ptr
  // frees the job.
  job.release();
  // patience.count() is in milliseconds, so 60s waits up to 60000.
  const bool done = ::WaitForSingleObject(thread, static_cast<DWORD>(patience.count())) == WAIT_OBJECT_0;
  // A thread that did not finish is left running: the test has failed anyway.
  ::CloseHandle(thread);
  return done;
}

TEST_F(TextCaptureTest, AProgramThatStopsAnsweringDoesNotHoldTheCaptureUp) {
  Fixture hung;
  // The hung fixture has its own title and report file, so the suite's fixture keeps running
  // beside it.
  ASSERT_TRUE(hung.start(true)) << hung.process.error();
  // The fixture stops handling messages right after its report; wait until it does.
  ASSERT_TRUE(wait_until([&] { return hung.ask(WM_APP + 2) == -100; }));
  // The whole screen, so one capture meets both the hung fixture and the answering one.
  const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  RectResult whole;
  PointResult point;
  EXPECT_TRUE(finishes_within(
      [&] {
        whole = text_in(screen);
        point = word_at(centre(hung.words.at(L"Alpha")));
      },
      60s));
  // The other fixture answered in the same capture.
  EXPECT_NE(whole.text.find(L"Charlie Delta"), std::wstring::npos);
  // The point lies in the hung fixture's window, which does not answer, so no word is found there.
  EXPECT_FALSE(point.found);
}

// EnumWindows callback. The LPARAM carries the process id to match and receives the window.
// Returning FALSE stops the enumeration at the first visible window of that process whose title
// holds "Notepad".
BOOL CALLBACK find_notepad(HWND window, LPARAM found) {
  auto* search = reinterpret_cast<std::pair<DWORD, HWND>*>(found);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == search->first && ::IsWindowVisible(window) && window_text(window).find(L"Notepad") != std::wstring::npos) {
    search->second = window;
    return FALSE;
  }
  return TRUE;
}

TEST_F(TextCaptureTest, ReadsWineNotepad) {
  const std::wstring file = temp_file(L"capture_words.txt");
  write_file(file, "Zebra crossing\r\nYankee doodle dandy\r\n");
  ChildProcess notepad;
  ASSERT_TRUE(notepad.start(L"notepad.exe \"" + file + L"\"")) << notepad.error();
  std::pair<DWORD, HWND> search{notepad.id(), nullptr};
  ASSERT_TRUE(wait_until([&] {
    ::EnumWindows(find_notepad, reinterpret_cast<LPARAM>(&search));
    return search.second != nullptr;
  }));
  // Beside the fixture, so neither hides the other.
  ::SetWindowPos(search.second, HWND_TOP, 760, 40, 480, 300, SWP_NOACTIVATE);
  const HWND edit = find_child_window(search.second, L"Edit");
  ASSERT_NE(edit, nullptr);
  // Waits until the edit has loaded the file, before any capture is tried.
  ASSERT_TRUE(wait_until([&] { return window_text(edit).find(L"doodle") != std::wstring::npos; }));
  RECT placed{};
  // SetWindowPos may take effect later, so the test waits until the window's left edge is at 760.
  ASSERT_TRUE(wait_until([&] { return ::GetWindowRect(search.second, &placed) && placed.left == 760; }));

  // The point a little right of where "doodle" starts, half a line down.
  const std::wstring text = window_text(edit);
  DWORD_PTR start = 0;
  DWORD_PTR after = 0;
  ::SendMessageTimeoutW(edit, EM_POSFROMCHAR, text.find(L"doodle"), 0, SMTO_ABORTIFHUNG, 5000, &start);
  ::SendMessageTimeoutW(edit, EM_POSFROMCHAR, text.find(L"doodle") + 1, 0, SMTO_ABORTIFHUNG, 5000, &after);
  // EM_POSFROMCHAR packs the client x in the low word and y in the high word; casting through
  // short keeps negative values. The x is one pixel into the second character, 'o', so the
  // position read is 1. The y is 6 pixels below the line's top.
  POINT point{static_cast<short>(LOWORD(after)) + 1, static_cast<short>(HIWORD(start)) + 6};
  ::ClientToScreen(edit, &point);
  const PointResult result = word_at(point);
  EXPECT_EQ(result.text, L"doodle");
  EXPECT_EQ(result.position, 1);

  const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  // One capture of the whole screen holds both notepad lines and the fixture's Foxtrot.
  const std::wstring everything = text_in(screen).text;
  EXPECT_NE(everything.find(L"Yankee doodle dandy"), std::wstring::npos) << narrow(everything);
  EXPECT_NE(everything.find(L"Zebra crossing"), std::wstring::npos);
  EXPECT_NE(everything.find(L"Foxtrot"), std::wstring::npos);
  notepad.terminate();
  ::DeleteFileW(file.c_str());
}

// --- The commands, dispatched as a run dispatches them, with the library as the host loads it ---

class TextCaptureCommandsTest : public TextCaptureTest {
 protected:
  void SetUp() override {
    TextCaptureTest::SetUp();
    register_screen_commands(table);
    // The commands use this already-loaded module instead of loading the library themselves.
    process.text_capture_library = library.module;
  }
  // Assigns straight into the run's variables, as a script assignment would.
  void set(std::u16string_view name, std::u16string_view value) { AssignVariable(run.variables, name, value); }
  std::wstring get(std::u16string_view name) {
    // Reads a variable back by resolving "%name%" through the run. The conversion to std::wstring
    // copies each 16-bit unit.
    const Text value = run.resolve(u"%" + std::u16string(name) + u"%");
    return std::wstring(value.view().begin(), value.view().end());
  }
  void line(CommandCode code, const std::wstring& parameters) {
    dispatch(run, table, code, std::u16string(parameters.begin(), parameters.end()));
  }
  // Each value is followed by a comma: {3, 4} gives "3,4,", and the caller appends the variable
  // names.
  static std::wstring numbers(std::initializer_list<long> values) {
    std::wstring text;
    for (const long value : values) text += std::to_wstring(value) + L",";
    return text;
  }

  win32::Win32Platform platform;
  ProcessState process;
  // Built with references to platform and process, which are declared above it and so are
  // constructed first.
  RunContext run{platform, process};
  CommandTable table;
};

TEST_F(TextCaptureCommandsTest, PointAndRectangleCommandsAssignWhatTheLibraryReads) {
  using namespace codes;
  const POINT bravo = centre(word(L"Bravo"));
  // GTA takes x, y, then the names of the text and position variables.
  line(u"GTA"_code, numbers({bravo.x, bravo.y}) + L"w,p");
  EXPECT_EQ(get(u"w"), L"Bravo");
  EXPECT_GE(std::stoi(get(u"p")), 0);
  // No word: the text is emptied and the position still written.
  const RECT india = word(L"India");
  // Sixty pixels right of India, where nothing is drawn.
  line(u"GTA"_code, numbers({india.right + 60, centre(india).y}) + L"w,p");
  EXPECT_EQ(get(u"w"), L"");
  EXPECT_EQ(get(u"p"), L"-1");

  const RECT alpha = word(L"Alpha");
  const RECT charlie = word(L"Charlie");
  const RECT delta = word(L"Delta");
  // GTI takes the four edges, then the name of the text variable.
  line(u"GTI"_code, numbers({alpha.left - 2, alpha.top - 2, delta.right + 2, charlie.bottom + 2}) + L"t");
  EXPECT_EQ(get(u"t"), L"Alpha\r\nBravo\r\nCharlie Delta");
}

TEST_F(TextCaptureCommandsTest, GetWindowTextExReadsTheWholeWindowAndGivesTheForegroundBack) {
  using namespace codes;
  // A window of this process, brought to the front so that GWE must take the foreground away and
  // give it back.
  const HWND other = ::CreateWindowExW(0, L"STATIC", L"dorovev text test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 900, 600,
                                       200, 100, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(force_foreground(other));
  // Finds the suite's fixture by its title and assigns all of its text, controls included, to t.
  line(u"GWE"_code, L"Dorovev text fixture,t");
  for (const wchar_t* name : {L"Alpha", L"Foxtrot", L"Quebec", L"Juliet", L"Kilo"}) {
    EXPECT_NE(get(u"t").find(name), std::wstring::npos) << narrow(name) << " in " << narrow(get(u"t"));
  }
  EXPECT_TRUE(wait_until([&] { return ::GetForegroundWindow() == other; }, std::chrono::seconds(5)))
      << "the foreground is " << ::GetForegroundWindow();
  // A window that is not there: nothing is assigned.
  set(u"none", u"untouched");
  line(u"GWE"_code, L"No such window anywhere,none");
  EXPECT_EQ(get(u"none"), L"untouched");
  ::DestroyWindow(other);
}

TEST_F(TextCaptureCommandsTest, WaitScreenTextEndsWhenTheTextIsOnTheScreenOrTheTimeRunsOut) {
  using namespace codes;
  set(u"WST_TIMEOUT", u"60");
  line(u"WST"_code, L"Foxtrot");
  EXPECT_EQ(get(u"WST_RESULT"), L"TRUE");
  EXPECT_NE(get(u"res").find(L"Foxtrot"), std::wstring::npos);
  set(u"WST_TIMEOUT", u"1");
  for (const wchar_t* absent : {L"Zulu Yankee Xray", L""}) {
    SCOPED_TRACE(narrow(absent));
    line(u"WST"_code, absent);
    EXPECT_EQ(get(u"WST_RESULT"), L"FALSE");
    // Even when it fails, res holds the screen text read, which includes the fixture's Alpha.
    EXPECT_NE(get(u"res").find(L"Alpha"), std::wstring::npos);
  }
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags, so 3 means exactly the two paths of this
  // program.
  if (argc != 3) {
    std::fprintf(stderr, "usage: text_capture_test <ICall.dll> <text_drawing_fixture.exe>\n");
    // Exits with 2 and runs no test when the paths are missing.
    return 2;
  }
  const std::string library = argv[1];
  const std::string fixture = argv[2];
  dorovev::library_path = dorovev::wintest::windows_path(std::wstring(library.begin(), library.end()));
  // Both arguments are widened byte by byte and passed through wintest::windows_path before use.
  dorovev::fixture_path = dorovev::wintest::windows_path(std::wstring(fixture.begin(), fixture.end()));
  return RUN_ALL_TESTS();
}
