// The date and time commands: the clock read into variables, the long time
// picture, and lines with a time or date stamp appended to a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/clock_commands.h"
#include "engine/core_commands.h"
#include "engine/dispatch.h"
#include "engine/interpreter.h"
#include "engine/line_analysis.h"
#include "engine/run_context.h"
#include "engine/run_start.h"
#include "engine/script_extensions.h"
#include "tests/support/fake_platform.h"
#include "tests/support/script_line_test.h"
#include "values/clock_format.h"

namespace dorovev {
namespace {

using namespace codes;
using testing::FakePlatform;
using testing::make_lines;
using testing::u16;

// Thursday, 5 March 2009, 14:07:09.123: the example of the Part.
constexpr LocalTime kThursday{2009, 3, 5, 14, 7, 9, 123};

// The fixture's commands are those of register_clock_commands, and the fake clock is pinned to
// kThursday, so results change only with what a test sets.
class ClockCommandsTest : public testing::ScriptLineTest {
 protected:
  ClockCommandsTest() : ScriptLineTest(register_clock_commands) { platform.now = kThursday; }

  // Runs `line` (which names the result variable r) and gives r.
  std::u16string result_of(std::u16string_view line) {
    // If the command assigns nothing, r keeps whatever an earlier line left in it.
    run_line(line);
    return value(u"r");
  }
  std::string file(std::u16string_view path) {
    const auto found = platform.files.find(std::u16string(path));
    return found == platform.files.end() ? std::string("<none>") : found->second;
  }
};

TEST_F(ClockCommandsTest, TheExampleOfThePart) {
  EXPECT_EQ(result_of(u"YEA>r"), u"2009");
  EXPECT_EQ(result_of(u"MON>r"), u"03");
  EXPECT_EQ(result_of(u"DAY>r"), u"05");
  EXPECT_EQ(result_of(u"HOU>r"), u"14");
  EXPECT_EQ(result_of(u"MIN>r"), u"07");
  EXPECT_EQ(result_of(u"SEC>r"), u"09");
  // Weekdays count from Sunday as 1, so a Thursday is 5.
  EXPECT_EQ(result_of(u"DayOfWeek>r"), u"5");
  run_line(u"DAT>C:\\log.txt,text");
  // DAT writes year-month-day, a colon, the time with milliseconds, then " - ", the text and CR
  // LF.
  EXPECT_EQ(file(u"C:\\log.txt"), "2009-03-05:14:07:09:123 - text\r\n");
  // No dialog means the append was not reported as an error.
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(ClockCommandsTest, CommandNamesReachTheirCodes) {
  // The long names and the three-letter rule: any name beginning with a code.
  struct Case {
    const char16_t* line;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"GetDate>r", u"3/5/2009"},   {u"GETDATE>r", u"3/5/2009"}, {u"GDT>r", u"3/5/2009"},
      {u"GetTime>r", u"2:07:09 PM"}, {u"gtm>r", u"2:07:09 PM"},   {u"Year>r", u"2009"},
      {u"Month>r", u"03"},           {u"Day>r", u"05"},           {u"DayOfWeek>r", u"5"},
      {u"DOW>r", u"5"},              {u"Hour>r", u"14"},          {u"Minute>r", u"07"},
      {u"Second>r", u"09"},          {u"Sec>r", u"09"},
  };
  for (const Case& c : cases) {
    // Clearing r stops a value left by the previous case from passing this one.
    AssignVariable(run.variables, u"r", u"");
    // The length of the line labels a failing case.
    EXPECT_EQ(result_of(c.line), c.expected) << std::u16string_view(c.line).size();
  }
}

TEST_F(ClockCommandsTest, FieldsAndWeekdaysOverTheCalendar) {
  struct Case {
    LocalTime time;
    const char16_t *year, *month, *day, *hour, *minute, *second, *weekday;
  };
  // Fixed points of the calendar: 1 January 2000 a Saturday (7), 1 March 2009 a Sunday (1), 1
  // January 1601 a Monday (2), and 1 March 1900 a Thursday, which holds only if 1900 has no 29
  // February; single-digit fields are padded to two digits.
  const Case cases[] = {
      {{2009, 3, 5, 14, 7, 9, 123}, u"2009", u"03", u"05", u"14", u"07", u"09", u"5"},
      {{2000, 1, 1, 0, 0, 0, 0}, u"2000", u"01", u"01", u"00", u"00", u"00", u"7"},       // Saturday
      {{1999, 12, 31, 23, 59, 59, 999}, u"1999", u"12", u"31", u"23", u"59", u"59", u"6"},  // Friday
      {{2024, 2, 29, 12, 0, 0, 0}, u"2024", u"02", u"29", u"12", u"00", u"00", u"5"},     // leap day
      {{2009, 3, 1, 9, 5, 3, 42}, u"2009", u"03", u"01", u"09", u"05", u"03", u"1"},      // Sunday
      {{1601, 1, 1, 1, 2, 3, 4}, u"1601", u"01", u"01", u"01", u"02", u"03", u"2"},       // Monday
      {{9999, 12, 31, 23, 59, 59, 999}, u"9999", u"12", u"31", u"23", u"59", u"59", u"6"},
      {{1900, 3, 1, 10, 10, 10, 10}, u"1900", u"03", u"01", u"10", u"10", u"10", u"5"},   // no 29 February 1900
  };
  for (const Case& c : cases) {
    platform.now = c.time;
    // Labels any failure with the year of the case.
    SCOPED_TRACE(c.time.year);
    EXPECT_EQ(result_of(u"YEA>r"), c.year);
    EXPECT_EQ(result_of(u"MON>r"), c.month);
    EXPECT_EQ(result_of(u"DAY>r"), c.day);
    EXPECT_EQ(result_of(u"HOU>r"), c.hour);
    EXPECT_EQ(result_of(u"MIN>r"), c.minute);
    EXPECT_EQ(result_of(u"SEC>r"), c.second);
    EXPECT_EQ(result_of(u"DOW>r"), c.weekday);
  }
}

TEST_F(ClockCommandsTest, TheWholeParameterAsWrittenNamesTheResult) {
  AssignVariable(run.variables, u"x", u"target");
  // The parameter names the result as written: %x% is not expanded, so "target" stays unset.
  run_line(u"YEA>%x%");
  EXPECT_EQ(value(u"%x%"), u"2009");  // not resolved
  EXPECT_EQ(value(u"target"), u"<none>");
  run_line(u"MON>a,b");
  EXPECT_EQ(value(u"a,b"), u"03");  // no splitting at commas either

  // Spaces around the name are part of it unless IGNORESPACES is "1".
  run_line(u"DAY> d ");
  EXPECT_EQ(value(u" d "), u"05");  // trimmed only with IGNORESPACES
  EXPECT_EQ(value(u"d"), u"<none>");
  AssignVariable(run.variables, u"IGNORESPACES", u"1");
  run_line(u"DAY> d ");
  EXPECT_EQ(value(u"d"), u"05");
}

TEST_F(ClockCommandsTest, GetDateUsesTheShortDateFormat) {
  struct Case {
    const char16_t* format;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"M/d/yyyy", u"3/5/2009"},   {u"d/M/yyyy", u"5/3/2009"},     {u"dd.MM.yyyy", u"05.03.2009"},
      {u"dd/MM/yyyy", u"05/03/2009"}, {u"yyyy-MM-dd", u"2009-03-05"}, {u"d/M/yy", u"5/3/09"},
      {u"dd MMM yyyy", u"05 Mar 2009"},
  };
  for (const Case& c : cases) {
    // The date follows the platform's short-date picture: d and M unpadded, dd and MM padded, yy
    // the last two digits of the year, MMM the short month name.
    platform.date_format = c.format;
    EXPECT_EQ(result_of(u"GetDate>r"), c.expected) << std::u16string_view(c.format).size();
  }
}

TEST_F(ClockCommandsTest, GetTimeUsesTheLongTimeFormat) {
  platform.time_format = u"HH:mm:ss";
  EXPECT_EQ(result_of(u"GetTime>r"), u"14:07:09");
  platform.time_format = u"tt h:mm:ss";
  // The second designator is used in the afternoon, and at 14:07 tt puts it before the hour here.
  platform.designators = {u"\x4E0A\x5348", u"\x4E0B\x5348"};
  EXPECT_EQ(result_of(u"GetTime>r"), u"\x4E0B\x5348 2:07:09");
}

// The time picture by itself: 12- and 24-hour clocks, designators, quoting, the edges
// of the day.
struct PictureCase {
  LocalTime time;
  const char* picture;  // UTF-8
  const char* expected;
};

// Fixes the date at 5 March 2009 and the milliseconds at zero, so only the clock fields vary.
constexpr LocalTime at(int hour, int minute, int second) { return {2009, 3, 5, hour, minute, second, 0}; }

TEST(TimePicture, FormatsTheWindowsPictureLetters) {
  // Rules the cases show: h gives 12 at midnight and noon, H counts from 0 to 23, a single letter
  // drops the leading zero, t gives the designator's first character, runs of three act as runs of
  // two, quoted text is copied with '' as one quote, an unclosed quote runs to the end, and other
  // letters pass through.
  const PictureCase cases[] = {
      {at(14, 7, 9), "h:mm:ss tt", "2:07:09 PM"},
      {at(0, 0, 0), "h:mm:ss tt", "12:00:00 AM"},      // midnight
      {at(0, 59, 59), "h:mm:ss tt", "12:59:59 AM"},
      {at(11, 59, 59), "h:mm:ss tt", "11:59:59 AM"},
      {at(12, 0, 0), "h:mm:ss tt", "12:00:00 PM"},     // noon
      {at(12, 30, 5), "hh:mm:ss tt", "12:30:05 PM"},
      {at(13, 0, 1), "hh:mm:ss tt", "01:00:01 PM"},
      {at(23, 59, 59), "h:mm:ss tt", "11:59:59 PM"},
      {at(9, 5, 3), "HH:mm:ss", "09:05:03"},
      {at(0, 0, 0), "HH:mm:ss", "00:00:00"},
      {at(23, 59, 59), "HH:mm:ss", "23:59:59"},
      {at(9, 5, 3), "H:mm:ss", "9:05:03"},
      {at(0, 5, 3), "H:mm:ss", "0:05:03"},
      {at(9, 5, 3), "h:m:s", "9:5:3"},
      {at(14, 7, 9), "hh:mm:ss t", "02:07:09 P"},
      {at(1, 7, 9), "t h:mm", "A 1:07"},
      {at(14, 7, 9), "HH.mm.ss", "14.07.09"},                          // fi-FI
      {at(14, 7, 9), "H' h 'mm' min 'ss' s'", "14 h 07 min 09 s"},    // fr-CA style
      {at(14, 7, 9), "HH'h'mm", "14h07"},
      {at(14, 7, 9), "'o''clock' h", "o'clock 2"},                     // two quotes in quotes: one
      {at(14, 7, 9), "h 'unterminated", "2 unterminated"},
      {at(14, 7, 9), "hhh:mmm:sss ttt", "02:07:09 PM"},                // long runs count as two
      {at(14, 7, 9), "M S T d y", "M S T d y"},                        // not time letters
      {at(14, 7, 9), "HH:mm:ss.fff", "14:07:09.fff"},
      {at(14, 7, 9), "", ""},
      {at(14, 7, 9), "''", ""},
  };
  for (const PictureCase& c : cases) {
    // With default designators the cases expect AM and PM.
    EXPECT_EQ(format_time_picture(c.time, u16(c.picture), TimeDesignators{}), u16(c.expected)) << c.picture;
  }
}

TEST(TimePicture, DesignatorsComeFromTheLocale) {
  const TimeDesignators lower{u"am", u"pm"};
  EXPECT_EQ(format_time_picture(at(0, 0, 0), u"h:mm tt", lower), u"12:00 am");
  EXPECT_EQ(format_time_picture(at(12, 0, 0), u"h:mm t", lower), u"12:00 p");
  // A 24-hour locale may state no designators at all.
  const TimeDesignators none{u"", u""};
  // Empty designators still leave the space written before tt.
  EXPECT_EQ(format_time_picture(at(14, 7, 9), u"H:mm:ss tt", none), u"14:07:09 ");
  EXPECT_EQ(format_time_picture(at(14, 7, 9), u"t", none), u"");
  // "t" takes a whole character, even one outside the basic plane.
  const TimeDesignators wide{u"\U0001F305x", u"\U0001F307y"};
  // The first character is one code point stored as two UTF-16 units, and t must take both.
  EXPECT_EQ(format_time_picture(at(14, 7, 9), u"t", wide), u"\U0001F307");
}

TEST(TimePicture, OutOfRangeFieldsStillFormat) {
  // Hour 25 reads as 1 under h with AM from tt, while H prints 25 as it is.
  EXPECT_EQ(format_time_picture(at(25, 0, 0), u"h tt H", TimeDesignators{}), u"1 AM 25");
  // Hour -1 counts as 11 PM on the 12-hour clock; HH and mm keep the minus sign before two digits.
  EXPECT_EQ(format_time_picture(at(-1, -5, 0), u"h tt HH:mm", TimeDesignators{}), u"11 PM -01:-05");
  // INT32_MIN must print in full, with no overflow on negating it.
  EXPECT_EQ(format_time_picture(at(-2147483647 - 1, 0, 0), u"H", TimeDesignators{}), u"-2147483648");
}

TEST(ClockFormat, FieldsStampsAndWeekdays) {
  // TIM's prefix: hour, minute, second and three-digit milliseconds, then " - ".
  EXPECT_EQ(time_stamp_prefix(kThursday), u"14:07:09:123 - ");
  EXPECT_EQ(date_stamp_prefix(kThursday), u"2009-03-05:14:07:09:123 - ");
  // Years under 1000 pad to four digits and milliseconds to three.
  EXPECT_EQ(date_stamp_prefix({987, 1, 2, 3, 4, 5, 6}), u"0987-01-02:03:04:05:006 - ");
  // A negative year keeps its sign before four digits; 12345 prints all five.
  EXPECT_EQ(format_year({-5, 1, 1, 0, 0, 0, 0}), u"-0005");
  EXPECT_EQ(format_year({12345, 1, 1, 0, 0, 0, 0}), u"12345");
  EXPECT_EQ(weekday_number(kThursday), 5);
  // 1 January 1970 was a Thursday, so 5.
  EXPECT_EQ(weekday_number({1970, 1, 1, 0, 0, 0, 0}), 5);
  // Fields beyond their ranges count on: month 13 of 2008 is January 2009, day 0 of
  // March the last of February, day 32 of January the first of February.
  EXPECT_EQ(weekday_number({2008, 15, 5, 0, 0, 0, 0}), weekday_number(kThursday));
  EXPECT_EQ(weekday_number({2009, 3, 0, 0, 0, 0, 0}), weekday_number({2009, 2, 28, 0, 0, 0, 0}));
  EXPECT_EQ(weekday_number({2009, 1, 32, 0, 0, 0, 0}), weekday_number({2009, 2, 1, 0, 0, 0, 0}));
  // Year 0 is taken like any other: 1 March of it must come out as 4.
  EXPECT_EQ(weekday_number({0, 3, 1, 0, 0, 0, 0}), 4);   // 1 March of year 0: a Wednesday
  // Extreme fields need only give a result of at least 1.
  EXPECT_EQ(weekday_number({-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, 0, 0, 0, 0}) >= 1, true);
}

TEST_F(ClockCommandsTest, StampsAppendToAnExistingFileAndCreateANewOne) {
  // The file already holds a line; each stamp is appended after it with its own CR LF.
  platform.files[u"C:\\log.txt"] = "first line\r\n";
  run_line(u"TIM>C:\\log.txt,second");
  run_line(u"DAT>C:\\log.txt,third");
  EXPECT_EQ(file(u"C:\\log.txt"),
            "first line\r\n"
            "14:07:09:123 - second\r\n"
            "2009-03-05:14:07:09:123 - third\r\n");

  // Midnight with 7 ms shows the padding: 00:00:00:007.
  platform.now = {2010, 12, 31, 0, 0, 0, 7};
  // A path not yet among the fake's files is created holding just the stamped line.
  run_line(u"TIM>C:\\new.txt,made");
  EXPECT_EQ(file(u"C:\\new.txt"), "00:00:00:007 - made\r\n");
  run_line(u"DAT>C:\\new2.txt,made");
  EXPECT_EQ(file(u"C:\\new2.txt"), "2010-12-31:00:00:00:007 - made\r\n");
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(ClockCommandsTest, StampTextKeepsItsCommasAndIsResolved) {
  // Only the first comma separates path from text; later commas, empty pieces and a trailing comma
  // stay in the text.
  run_line(u"DAT>C:\\log.txt,a, b,,c,");
  EXPECT_EQ(file(u"C:\\log.txt"), "2009-03-05:14:07:09:123 - a, b,,c,\r\n");

  AssignVariable(run.variables, u"path", u"C:\\vars.txt");
  AssignVariable(run.variables, u"msg", u"x=1, y=2");
  // Both parts are expanded, and the comma inside msg's value splits nothing.
  run_line(u"TIM>%path%,%msg% done");
  EXPECT_EQ(file(u"C:\\vars.txt"), "14:07:09:123 - x=1, y=2 done\r\n");
  // A part that is exactly a variable name is replaced by its value, so path and msg act like
  // %path% and %msg%.
  run_line(u"TIM>path,msg");  // whole-parameter names, as every resolved piece
  EXPECT_EQ(file(u"C:\\vars.txt"), "14:07:09:123 - x=1, y=2 done\r\n14:07:09:123 - x=1, y=2\r\n");
}

TEST_F(ClockCommandsTest, StampLinesAreWrittenInTheAnsiCodePage) {
  run_line(u"TIM>C:\\log.txt,caf\x00e9 \x20AC \x4E2D");
  // Text goes through code page 1252: é becomes E9, the euro sign 80, and a character the page
  // lacks '?'.
  EXPECT_EQ(file(u"C:\\log.txt"), "14:07:09:123 - caf\xE9 \x80 ?\r\n");  // the fake's code page is 1252
}

TEST_F(ClockCommandsTest, AStampWithoutACommaWritesTheStampAlone) {
  // Without a comma the whole parameter is the path and the stamp stands alone; a trailing comma
  // gives the same line.
  run_line(u"TIM>C:\\log.txt");
  run_line(u"DAT>C:\\log.txt,");
  EXPECT_EQ(file(u"C:\\log.txt"), "14:07:09:123 - \r\n2009-03-05:14:07:09:123 - \r\n");
}

TEST_F(ClockCommandsTest, AFailingAppendIsARuntimeError) {
  // The fake answers the next dialog with OK.
  platform.answers = {MessageButton::kOk};
  // The second argument is the line number that the message quotes.
  run_line(u"DAT>C:\\nowhere\\log.txt,text", 3);
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].text, u"Line: 3 Cannot write to file C:\\nowhere\\log.txt");
  EXPECT_EQ(platform.dialogs[0].kind, MessageKind::kInformation);
  // The dialog offers OK and Abort; OK lets the macro go on, so no stop is requested and no file
  // is made.
  EXPECT_EQ(platform.dialogs[0].buttons, MessageButtons::kOkAbort);
  EXPECT_EQ(file(u"C:\\nowhere\\log.txt"), "<none>");
  EXPECT_FALSE(process.stop_requested);

  // The path reaches the message as it is, outside ASCII too; Abort stops the macro.
  platform.answers = {MessageButton::kAbort};
  // Answered with Abort, the same error asks the run to stop.
  run_line(u"TIM>C:\\n\x00f6where\\log.txt,text", 4);
  ASSERT_EQ(platform.dialogs.size(), 2u);
  EXPECT_EQ(platform.dialogs[1].text, u"Line: 4 Cannot write to file C:\\n\x00f6where\\log.txt");
  EXPECT_TRUE(process.stop_requested);
}

TEST_F(ClockCommandsTest, IgnoreErrorsSilencesAFailingAppend) {
  // IGNOREERRORS set to "1" drops both the dialog and the stop.
  AssignVariable(run.variables, u"IGNOREERRORS", u"1");
  run_line(u"TIM>C:\\nowhere\\log.txt,text");
  EXPECT_TRUE(platform.dialogs.empty());
  EXPECT_FALSE(process.stop_requested);
}

TEST(ClockCommands, AreAmongTheCoreCommandsAndRunInAScript) {
  CommandTable table;
  register_core_commands(table);
  // Every clock code must also be in the core command table.
  for (const CommandCode code : {u"GDT"_code, u"GTM"_code, u"YEA"_code, u"MON"_code, u"DAY"_code, u"DOW"_code,
                                 u"HOU"_code, u"MIN"_code, u"SEC"_code, u"TIM"_code, u"DAT"_code}) {
    EXPECT_NE(table.find(code), nullptr);
  }

  FakePlatform platform;
  platform.now = kThursday;
  platform.date_format = u"dd.MM.yyyy";
  platform.time_format = u"HH:mm:ss";
  ProcessState process;
  RunContext run(platform, process);
  ScriptExtensions extensions;
  // GetDate, GetTime and DayOfWeek fill d, t and w using the platform's formats, and the later
  // stamp lines expand them along with f.
  run.lines = make_lines({"GetDate>d", "GetTime>t", "DayOfWeek>w", "Let>f=C:\\log.txt",
                          "TIM>%f%,%d% %t% day %w%", "Year>y", "DAT>%f%,year %y%"});
  run_loaded_script(run, table, extensions, RunStart{});
  EXPECT_EQ(platform.files[u"C:\\log.txt"],
            "14:07:09:123 - 05.03.2009 14:07:09 day 5\r\n"
            "2009-03-05:14:07:09:123 - year 2009\r\n");
  EXPECT_TRUE(platform.dialogs.empty());
}

}  // namespace
}  // namespace dorovev
