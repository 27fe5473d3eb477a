// The screen commands on the real screen: screen_fixture (its path is the first argument)
// paints known colours and a known picture at a known place, and the commands are
// dispatched as a run would dispatch them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/screen/image/bmp_reader.h"
#include "commands/screen/image/bmp_writer.h"
#include "commands/screen/screen_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "screen_fixture_picture.h"
#include "ui/jpeg_picture.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;
using namespace wintest;
namespace fixture = wintest::screen_fixture;

std::wstring fixture_program;

std::u16string u16(const std::wstring& text) { return win32::from_wide(text); }
std::u16string number(std::int64_t value) { return u16(std::to_wstring(value)); }

COLORREF screen_pixel(int x, int y) {
  const HDC screen = ::GetDC(nullptr);
  const COLORREF colour = ::GetPixel(screen, x, y);
  ::ReleaseDC(nullptr, screen);
  return colour;
}

// The fixture's colour at a point of the screen.
bool shows(int x, int y, COLORREF colour) { return screen_pixel(x, y) == colour; }

// The fixture's colour at a point of the screen; outside its window, what the screen shows.
COLORREF expected_pixel(int x, int y) {
  const int fx = x - fixture::kLeft;
  const int fy = y - fixture::kTop;
  if (fx < 0 || fy < 0 || fx >= fixture::kWidth || fy >= fixture::kHeight) return screen_pixel(x, y);
  return fixture::painted_pixel(fx, fy);
}

// The fixture's picture as a file; `change` applied to every channel of its first
// `changed_rows` rows.
std::wstring picture_file(const std::wstring& name, int (*change)(int) = nullptr, int changed_rows = 0) {
  screen::Image picture;
  picture.width = fixture::kPictureWidth;
  picture.height = fixture::kPictureHeight;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const COLORREF c = fixture::picture_pixel(x, y);
      const auto channel = [&](int value) {
        return static_cast<std::uint32_t>(change && y < changed_rows ? change(value) : value);
      };
      picture.pixels.push_back(channel(GetRValue(c)) << 16 | channel(GetGValue(c)) << 8 | channel(GetBValue(c)));
    }
  }
  const std::wstring path = temp_file(name);
  write_file(path, screen::write_bmp(picture, 24));
  return path;
}

// Every channel 3 brighter, as far as that goes.
int brighter(int value) { return std::min(value + 3, 255); }
// Every channel different.
int inverted(int value) { return value ^ 0x80; }

// The fixture's picture with every channel 3 brighter (as far as that goes).
std::wstring brighter_picture_file() { return picture_file(L"needle_brighter.bmp", brighter, fixture::kPictureHeight); }

class ScreenCommandsTest : public ::testing::Test {
 protected:
  // The fixture, showing everything at once or only after `delay` milliseconds.
  bool start_fixture(int delay = 0) {
    if (!fixture_process.start(L"\"" + windows_path(fixture_program) + L"\" " + std::to_wstring(delay))) return false;
    if (!wait_for_top_window(fixture_process.id(), L"Dorovev screen fixture")) return false;
    const COLORREF first = delay > 0 ? fixture::kBackground : fixture::kRed;
    return wait_until([&] { return shows(square_x(), square_y(), first); });
  }
  void SetUp() override { register_screen_commands(table); }
  void set(std::u16string_view name, std::u16string_view value) { AssignVariable(run.variables, name, value); }
  std::u16string get(std::u16string_view name) {
    return std::u16string(run.resolve(u"%" + std::u16string(name) + u"%").view());
  }
  void line(CommandCode code, std::u16string_view parameters) { dispatch(run, table, code, parameters); }

  static int square_x() { return fixture::kLeft + fixture::kSquareX + 3; }
  static int square_y() { return fixture::kTop + fixture::kSquareY + 3; }
  static int picture_x() { return fixture::kLeft + fixture::kPictureX; }
  static int picture_y() { return fixture::kTop + fixture::kPictureY; }

  ChildProcess fixture_process;
  win32::Win32Platform platform;
  ProcessState process;
  RunContext run{platform, process};
  CommandTable table;
};

// --- Pixels and the screen's size ---

TEST_F(ScreenCommandsTest, PixelColoursAreReadAsScriptsWriteThem) {
  ASSERT_TRUE(start_fixture());
  struct Case {
    int x, y;
    std::int64_t colour;
  };
  const Case cases[] = {
      {square_x(), square_y(), 255},
      {fixture::kLeft + 1, fixture::kTop + fixture::kHeight - 2, 40 + 80 * 256 + 120 * 65536},
      {picture_x() + 7, picture_y() + 5, static_cast<std::int64_t>(fixture::picture_pixel(7, 5))},
      {-5, -5, -1},
      {::GetSystemMetrics(SM_CXSCREEN), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    line(u"GPC"_code, number(c.x) + u"," + number(c.y) + u",colour");
    EXPECT_EQ(get(u"colour"), number(c.colour));
  }
  line(u"GSR"_code, u"w,h");
  EXPECT_EQ(get(u"w"), number(::GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(get(u"h"), number(::GetSystemMetrics(SM_CYSCREEN)));
}

// The sum the checksum must give, computed here pixel by pixel from what the fixture paints:
// x outer, y inner, the product of colour and counter wrapped to 32 bits, the sum over 1000
// rounded half to even. Pixels off the screen are left out.
std::int64_t expected_checksum(int left, int top, int right, int bottom) {
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  long double sum = 0;
  std::int64_t k = 0;
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) {
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      ++k;
      const std::uint64_t product = static_cast<std::uint64_t>(expected_pixel(x, y)) * static_cast<std::uint64_t>(k);
      sum += static_cast<std::int32_t>(static_cast<std::uint32_t>(product));
    }
  }
  return static_cast<std::int64_t>(std::nearbyint(sum / 1000));
}

TEST_F(ScreenCommandsTest, ChecksumsMatchTheSumOfTheFixturesPixels) {
  ASSERT_TRUE(start_fixture());
  struct Case {
    int left, top, right, bottom;
  };
  const int l = fixture::kLeft;
  const int t = fixture::kTop;
  const Case cases[] = {
      {square_x(), square_y(), square_x(), square_y()},                   // one red pixel: 255 / 1000 is 0
      {l + 1, t + 1, l + 1, t + 2},                                        // two stacked pixels
      {l + 5, t + 5, l + 40, t + 40},                                      // across the square's edges
      {picture_x(), picture_y(), picture_x() + 47, picture_y() + 31},      // the picture: products wrap
      {l + 2, t + 2, l + 1, t + 9},                                        // empty: right before left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
    line(u"GRC"_code,
         number(c.left) + u"," + number(c.top) + u"," + number(c.right) + u"," + number(c.bottom) + u",sum");
    EXPECT_EQ(get(u"sum"), number(expected_checksum(c.left, c.top, c.right, c.bottom)));
  }
  // A yield after every pixel changes nothing but the time.
  set(u"GRC_YIELD", u"1");
  line(u"GRC"_code, number(l + 8) + u"," + number(t + 8) + u"," + number(l + 12) + u"," + number(t + 12) + u",sum");
  EXPECT_EQ(get(u"sum"), number(expected_checksum(l + 8, t + 8, l + 12, t + 12)));
}

TEST_F(ScreenCommandsTest, AChecksumReachingOffTheScreenSumsOnlyWhatIsOnIt) {
  ASSERT_TRUE(start_fixture());
  const int right = ::GetSystemMetrics(SM_CXSCREEN);
  line(u"GRC"_code, u"-3,-3,2,2,corner");
  EXPECT_EQ(get(u"corner"), number(expected_checksum(-3, -3, 2, 2)));
  line(u"GRC"_code, number(right - 2) + u",0," + number(right + 5000) + u",1,edge");
  EXPECT_EQ(get(u"edge"), number(expected_checksum(right - 2, 0, right + 5000, 1)));
}

// --- Waits ---

TEST_F(ScreenCommandsTest, WaitsEndWhenTheScreenChangesOrTheTimeRunsOut) {
  ASSERT_TRUE(start_fixture(1500));
  line(u"WPC"_code, u"255," + number(square_x()) + u"," + number(square_y()) + u",60");
  EXPECT_EQ(get(u"WPC_RESULT"), u"TRUE");
  EXPECT_TRUE(shows(square_x(), square_y(), fixture::kRed));

  // The screen stays as it is now: both waits run out.
  line(u"WPC"_code, u"-1," + number(square_x()) + u"," + number(square_y()) + u",1");
  EXPECT_EQ(get(u"WPC_RESULT"), u"FALSE");
  line(u"WRC"_code, number(square_x()) + u"," + number(square_y()) + u"," + number(square_x() + 5) + u"," +
                        number(square_y() + 5) + u",1");
  EXPECT_EQ(get(u"WRC_RESULT"), u"FALSE");

  ASSERT_TRUE(start_fixture(1500));
  line(u"WRC"_code, number(square_x()) + u"," + number(square_y()) + u"," + number(square_x() + 5) + u"," +
                        number(square_y() + 5) + u",60");
  EXPECT_EQ(get(u"WRC_RESULT"), u"TRUE");
  EXPECT_TRUE(shows(square_x(), square_y(), fixture::kRed));

  line(u"WCC"_code, u"1");
  EXPECT_EQ(get(u"WCC_RESULT"), u"FALSE");
}

TEST_F(ScreenCommandsTest, TheStopRequestEndsAWait) {
  ASSERT_TRUE(start_fixture());
  process.stop_requested = true;
  set(u"WPC_RESULT", u"untouched");
  line(u"WPC"_code, u"-1,0,0,0");  // no time-out: only the stop ends it
  EXPECT_EQ(get(u"WPC_RESULT"), u"TRUE");
  line(u"WRC"_code, u"0,0,10,10,0");
  EXPECT_EQ(get(u"WRC_RESULT"), u"TRUE");
}

// --- Captures ---

// The picture in a bitmap file, or nothing.
std::optional<screen::Image> read_bitmap(const std::wstring& path) {
  screen::BmpResult read = screen::read_bmp(read_file(path));
  return std::move(read.image);
}

// The clipboard's bitmap size, or {0, 0}.
SIZE clipboard_bitmap_size() {
  SIZE size{};
  const win32::OpenClipboard clipboard(5000);
  if (!clipboard) return size;
  const auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
  BITMAP description{};
  if (bitmap && ::GetObjectW(bitmap, sizeof description, &description)) size = {description.bmWidth, description.bmHeight};
  return size;
}

TEST_F(ScreenCommandsTest, ACaptureGoesToTheClipboardAndToTheFileItsNameAsksFor) {
  ASSERT_TRUE(start_fixture());
  const std::u16string rectangle = number(fixture::kLeft) + u"," + number(fixture::kTop) + u"," +
                                   number(fixture::kLeft + 64) + u"," + number(fixture::kTop + 48) + u",";
  struct Case {
    std::wstring file;  // a name in the temporary folder, or a whole path when it holds a backslash
    int result;
  };
  const Case cases[] = {
      {L"capture.bmp", 0},      {L"capture.jpg", 0},     {L"capture.BMP.txt", 0}, {L"capture.png", 1},
      {L"", 3},                 {L"Z:\\no such folder\\capture.bmp", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.file));
    const std::wstring path = c.file.empty() || c.file.find(L'\\') != std::wstring::npos ? c.file : temp_file(c.file);
    ::DeleteFileW(path.c_str());
    // Something else on the clipboard first, so the capture must replace it.
    if (const win32::OpenClipboard clipboard(5000); clipboard) ::EmptyClipboard();
    line(u"SCP"_code, rectangle + u16(path));
    EXPECT_EQ(get(u"SCREENCAP_RESULT"), number(c.result));
    const SIZE size = clipboard_bitmap_size();
    EXPECT_EQ(size.cx, 64);
    EXPECT_EQ(size.cy, 48);
    EXPECT_EQ(::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES, c.result == 0);
  }

  // The bitmap holds the screen's pixels exactly.
  const std::optional<screen::Image> bitmap = read_bitmap(temp_file(L"capture.bmp"));
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->width, 64);
  ASSERT_EQ(bitmap->height, 48);
  for (int y = 0; y < 48; y += 3) {
    for (int x = 0; x < 64; x += 3) {
      EXPECT_EQ(screen::colour_value(bitmap->pixels[y * 64 + x]), expected_pixel(fixture::kLeft + x, fixture::kTop + y))
          << "at " << x << "," << y;
    }
  }

  // The JPEG, decoded again, is close to them where the picture is flat (the square's
  // inside and the background); its edges blur, as JPEG does.
  const win32::UniqueBitmap jpeg = ui::decode_jpeg(read_file(temp_file(L"capture.jpg")));
  ASSERT_TRUE(jpeg);
  const HDC screen = ::GetDC(nullptr);
  const HDC memory = ::CreateCompatibleDC(screen);
  const HGDIOBJ previous = ::SelectObject(memory, jpeg.get());
  const POINT flat[] = {{20, 20}, {22, 19}, {50, 5}, {5, 40}, {60, 44}};
  for (const POINT& p : flat) {
    const COLORREF got = ::GetPixel(memory, p.x, p.y);
    const COLORREF want = expected_pixel(fixture::kLeft + p.x, fixture::kTop + p.y);
    EXPECT_NEAR(GetRValue(got), GetRValue(want), 24) << "at " << p.x << "," << p.y;
    EXPECT_NEAR(GetGValue(got), GetGValue(want), 24) << "at " << p.x << "," << p.y;
    EXPECT_NEAR(GetBValue(got), GetBValue(want), 24) << "at " << p.x << "," << p.y;
  }
  ::SelectObject(memory, previous);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);

  // An empty or inverted rectangle captures nothing and leaves the clipboard alone.
  for (const char16_t* empty : {u"10,10,10,50,", u"10,10,50,10,", u"50,10,10,50,"}) {
    SCOPED_TRACE(narrow(std::wstring(empty, empty + std::char_traits<char16_t>::length(empty))));
    if (const win32::OpenClipboard clipboard(5000); clipboard) ::EmptyClipboard();
    line(u"SCP"_code, std::u16string(empty) + u16(temp_file(L"never.bmp")));
    EXPECT_EQ(get(u"SCREENCAP_RESULT"), u"4");
    EXPECT_EQ(clipboard_bitmap_size().cx, 0);
  }
}

// --- Image search ---

TEST_F(ScreenCommandsTest, ThePictureIsFoundOnTheScreenAndInACaptureOfIt) {
  ASSERT_TRUE(start_fixture());
  const std::u16string needle = u16(picture_file(L"needle.bmp"));
  const std::u16string shifted = u16(brighter_picture_file());
  struct Case {
    std::u16string parameters;
    std::u16string count;
    std::u16string x0, y0;
  };
  const std::u16string x = number(picture_x());
  const std::u16string y = number(picture_y());
  const Case cases[] = {
      {needle + u",SCREEN,0,0", u"1", x, y},
      {needle + u",SCREEN,0,1", u"1", number(picture_x() + 24), number(picture_y() + 16)},
      {shifted + u",SCREEN,10,0", u"1", x, y},  // channels 3 apart pass a tolerance of 10
      {shifted + u",SCREEN,3,0", u"0", u"none", u"none"},  // but not one of 3: it allows 2
      {shifted + u",SCREEN,0,0", u"0", u"none", u"none"},
      {u16(temp_file(L"no such needle.bmp")) + u",SCREEN,0,0", u"-1", u"none", u"none"},
      {needle + u",screen,0,0", u"-1", u"none", u"none"},  // only SCREEN names the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(std::wstring(c.parameters.begin(), c.parameters.end())));
    set(u"X_0", u"none");
    set(u"Y_0", u"none");
    line(u"FIP"_code, c.parameters + u",X,Y,count");
    EXPECT_EQ(get(u"count"), c.count);
    EXPECT_EQ(get(u"X_0"), c.x0);
    EXPECT_EQ(get(u"Y_0"), c.y0);
  }

  // A capture of the screen as the haystack: the same place, now in the file's pixels.
  const std::u16string capture = u16(temp_file(L"haystack.bmp"));
  line(u"SCP"_code, u"0,0," + number(::GetSystemMetrics(SM_CXSCREEN)) + u"," +
                        number(::GetSystemMetrics(SM_CYSCREEN)) + u"," + capture);
  ASSERT_EQ(get(u"SCREENCAP_RESULT"), u"0");
  line(u"FIP"_code, needle + u"," + capture + u",0,0,X,Y,count");
  EXPECT_EQ(get(u"count"), u"1");
  EXPECT_EQ(get(u"X_0"), x);
  EXPECT_EQ(get(u"Y_0"), y);
  // Without array names only the count is written.
  set(u"A_0", u"none");
  line(u"FIP"_code, needle + u"," + capture + u",0,0,A,,count");
  EXPECT_EQ(get(u"A_0"), u"none");
}

TEST_F(ScreenCommandsTest, WaitScreenImageWaitsForThePictureToShow) {
  const std::u16string needle = u16(picture_file(L"needle.bmp"));
  ASSERT_TRUE(start_fixture(1500));
  set(u"WSI_TIMEOUT", u"60");
  line(u"WSI"_code, needle);
  EXPECT_EQ(get(u"WSI_RESULT"), u"1");
  EXPECT_EQ(get(u"WSI_TIMEDOUT"), u"FALSE");
  EXPECT_EQ(clipboard_bitmap_size().cx, ::GetSystemMetrics(SM_CXSCREEN));

  // A picture that is nowhere: the time-out ends the wait.
  set(u"WSI_TIMEOUT", u"1");
  line(u"WSI"_code, u16(picture_file(L"needle_inverted.bmp", inverted, fixture::kPictureHeight)) + u",2");
  EXPECT_EQ(get(u"WSI_RESULT"), u"0");
  EXPECT_EQ(get(u"WSI_TIMEDOUT"), u"TRUE");

  // A missing needle ends it at once.
  set(u"WSI_TIMEOUT", u"0");
  line(u"WSI"_code, u16(temp_file(L"no such needle.bmp")));
  EXPECT_EQ(get(u"WSI_RESULT"), u"-1");
}

TEST_F(ScreenCommandsTest, CompareBitmapsCountsEqualBytes) {
  const std::u16string needle = u16(picture_file(L"needle.bmp"));
  // Half the rows changed in every byte: half the bytes equal.
  const std::u16string half = u16(picture_file(L"needle_half.bmp", inverted, fixture::kPictureHeight / 2));
  const std::u16string other = u16(picture_file(L"needle_inverted.bmp", inverted, fixture::kPictureHeight));
  screen::Image narrow_picture;
  narrow_picture.width = 2;
  narrow_picture.height = fixture::kPictureHeight;
  narrow_picture.pixels.assign(2 * fixture::kPictureHeight, 0);
  write_file(temp_file(L"narrow.bmp"), screen::write_bmp(narrow_picture, 24));
  struct Case {
    std::u16string first, second, result;
  };
  const Case cases[] = {
      {needle, needle, u"100"},
      {needle, half, u"50"},
      {needle, other, u"0"},
      {needle, u16(temp_file(L"narrow.bmp")), u"-1"},
      {needle, u16(temp_file(L"no such file.bmp")), u"-1"},
  };
  for (const Case& c : cases) {
    line(u"CPB"_code, c.first + u"," + c.second + u",percent");
    EXPECT_EQ(get(u"percent"), c.result);
  }
}

// --- Reports ---

// While it lives, the reports of the runtime go to a log instead of a window that nobody
// here would answer.
class UnattendedLog {
 public:
  UnattendedLog() : path_(temp_file(L"screen_reports.log")) {
    ::DeleteFileW(path_.c_str());
    ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", path_.c_str());
  }
  ~UnattendedLog() { ::SetEnvironmentVariableW(L"DOROVEV_UNATTENDED", nullptr); }
  UnattendedLog(const UnattendedLog&) = delete;
  UnattendedLog& operator=(const UnattendedLog&) = delete;
  std::string text() const { return read_file(path_); }

 private:
  std::wstring path_;
};

TEST_F(ScreenCommandsTest, AFileThatIsNoBitmapFailsTheCommandWithTheReadersReport) {
  const std::wstring bad = temp_file(L"no bitmap.bmp");
  write_file(bad, "BM but not a picture");
  const std::u16string needle = u16(picture_file(L"needle.bmp"));
  const std::u16string commands[] = {
      u16(bad) + u",SCREEN,0,0,X,Y,count",
      needle + u"," + u16(bad) + u",0,0,X,Y,count",
  };
  for (const std::u16string& parameters : commands) {
    SCOPED_TRACE(narrow(std::wstring(parameters.begin(), parameters.end())));
    const UnattendedLog log;
    set(u"count", u"untouched");
    line(u"FIP"_code, parameters);
    EXPECT_EQ(get(u"count"), u"untouched");
    EXPECT_NE(log.text().find("Bitmap image is"), std::string::npos) << log.text();
  }
  const UnattendedLog log;
  set(u"percent", u"untouched");
  line(u"CPB"_code, needle + u"," + u16(bad) + u",percent");
  EXPECT_EQ(get(u"percent"), u"untouched");
  EXPECT_NE(log.text().find("Bitmap image is"), std::string::npos) << log.text();
}

TEST_F(ScreenCommandsTest, TextCaptureWithoutTheLibraryReportsUnlessErrorsAreIgnored) {
  process.text_capture_library = nullptr;
  {
    const UnattendedLog log;
    set(u"t", u"untouched");
    line(u"GTI"_code, u"0,0,100,20,t");
    EXPECT_EQ(get(u"t"), u"untouched");
    EXPECT_NE(log.text().find("Unable to load Text Capture Library"), std::string::npos) << log.text();
  }
  const UnattendedLog log;
  set(u"IGNOREERRORS", u"1");
  line(u"GTA"_code, u"10,10,t,p");
  EXPECT_EQ(get(u"t"), u"untouched");
  EXPECT_EQ(get(u"p"), u"%p%");
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  return dorovev::wintest::run_tests_with_runtime(argc, argv, "screen_commands_test", dorovev::fixture_program);
}
