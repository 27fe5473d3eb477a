// The rules of the message, input and ask windows that need no window system: parameter
// splits, where a message window goes, and when the ask time-out answers.
#include "ui/message_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace dorovev::ui {
namespace {

// Copies each UTF-16 unit into one char, so only ASCII text reads right; it serves only as a trace
// label.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// The first comma ends the name and the second ends the prompt. All text after the second comma,
// commas included, is the default. A part that is missing, or has no text before its comma, comes
// out empty, so ",p,d" gives an empty name.
TEST(MessageRules, InputSplitsNameAndPromptAtCommasAndKeepsTheRestAsTheDefault) {
  struct Case {
    std::u16string_view parameters;
    std::u16string_view name, prompt, default_text;
  };
  const Case cases[] = {
      {u"v,Name?", u"v", u"Name?", u""},
      {u"v,Name?,ann", u"v", u"Name?", u"ann"},
      {u"v,Amount,1,000,5", u"v", u"Amount", u"1,000,5"},  // the third comma stays in the default
      {u"v,Prompt,", u"v", u"Prompt", u""},
      {u"v,,x", u"v", u"", u"x"},
      {u"v", u"v", u"", u""},
      {u",p,d", u"", u"p", u"d"},
      {u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the parameters to every failure in this pass, telling the cases apart.
    SCOPED_TRACE(narrow(c.parameters));
    const InputParameters split = split_input_parameters(c.parameters);
    EXPECT_EQ(split.name, c.name);
    EXPECT_EQ(split.prompt, c.prompt);
    EXPECT_EQ(split.default_text, c.default_text);
  }
}

// The prompt comes first here, unlike the input split, and only the first comma splits: "Go
// on?,a,b" gives the name "a,b".
TEST(MessageRules, AskTakesThePromptToTheFirstCommaAndTheNameAfterIt) {
  struct Case {
    std::u16string_view parameters;
    std::u16string_view prompt, name;
  };
  const Case cases[] = {
      {u"Go on?,answer", u"Go on?", u"answer"},
      {u"Go on?,a,b", u"Go on?", u"a,b"},
      {u"Go on?", u"Go on?", u""},
      {u",answer", u"", u"answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.parameters));
    const AskParameters split = split_ask_parameters(c.parameters);
    EXPECT_EQ(split.prompt, c.prompt);
    EXPECT_EQ(split.name, c.name);
  }
}

// Size and position rules, per the cases: a size of 0, or one that reads as no number, keeps the
// current size. Only upper-case CENTER centres an axis; other text reads as 0. A true fifth
// setting centres both axes. A true sixth keeps the current place and size, unless the fifth also
// centres, which centres the current size. Centring: 1280 div 2 - 273 div 2 = 640 - 136 = 504, and
// 512 - 100 = 412.
TEST(MessageRules, MessagePlacementFromTheSettings) {
  // A window at (100, 50), 273 x 200, on a screen of 1280 x 1024.
  const Placement current{100, 50, 273, 200};
  struct Case {
    const char* what;
    MessageSettings settings;
    Placement placed;
  };
  const Case cases[] = {
      {"defaults centre", {u"273", u"200", u"CENTER", u"CENTER"}, {640 - 136, 512 - 100, 273, 200}},
      {"numbers", {u"300", u"150", u"10", u"20"}, {10, 20, 300, 150}},
      {"lower-case center is no number: 0", {u"273", u"200", u"center", u"Center"}, {0, 0, 273, 200}},
      {"0 keeps the size", {u"0", u"0", u"5", u"6"}, {5, 6, 273, 200}},
      {"an unset setting keeps the size", {u"%MSG_WIDTH%", u"abc", u"5", u"6"}, {5, 6, 273, 200}},
      {"negative positions stand", {u"273", u"200", u"-40", u"-1"}, {-40, -1, 273, 200}},
      {"centring uses the new size", {u"301", u"201", u"CENTER", u"CENTER"}, {640 - 150, 512 - 100, 301, 201}},
      {"centred ignores the positions", {u"273", u"200", u"7", u"8", true}, {640 - 136, 512 - 100, 273, 200}},
      {"kept place and size", {u"400", u"400", u"7", u"8", false, true}, current},
      {"kept but centred", {u"400", u"400", u"7", u"8", true, true}, {640 - 136, 512 - 100, 273, 200}},
      {"one centred axis", {u"273", u"200", u"CENTER", u"30"}, {640 - 136, 30, 273, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Placement placed = place_message(current, 1280, 1024, c.settings);
    EXPECT_EQ(placed.left, c.placed.left);
    EXPECT_EQ(placed.top, c.placed.top);
    EXPECT_EQ(placed.width, c.placed.width);
    EXPECT_EQ(placed.height, c.placed.height);
  }
}

TEST(MessageRules, CentringTruncatesEachHalfOnItsOwn) {
  // 1281 div 2 - 273 div 2 = 640 - 136, not (1281 - 273) div 2 = 504.
  const Placement placed = place_message({}, 1281, 1023, {u"273", u"201", u"CENTER", u"CENTER"});
  EXPECT_EQ(placed.left, 504);
  // The height halves on its own too: 1023 div 2 = 511 and 201 div 2 = 100, giving 411.
  EXPECT_EQ(placed.top, 511 - 100);
}

// The tick on which the countdown first answers, for a time-out; 0 for never (within 20).
int answering_tick(std::int32_t timeout) {
  AskCountdown countdown;
  countdown.arm(timeout);
  // Twenty ticks bound the search, so a time-out that would answer later, as 2147483647 does,
  // reads as never.
  for (int tick = 1; tick <= 20; ++tick) {
    if (countdown.tick()) return tick;
  }
  return 0;
}

// The cases fit one tick a second, with the time-out rounded up to whole seconds and the answer
// one tick later. So 1001 ms is two seconds and answers on tick 3, and 1 ms answers on tick 2. A
// time-out of 0 never answers; a negative one answers on the first tick.
TEST(MessageRules, AskTimeOutAnswersOnTheTickAfterItsSeconds) {
  struct Case {
    std::int32_t timeout;
    int tick;
  };
  const Case cases[] = {
      {3000, 4}, {1000, 2}, {1, 2}, {999, 2}, {1001, 3}, {0, 0}, {-5, 1}, {2147483647, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(answering_tick(c.timeout), c.tick) << c.timeout;
}

// Disarming stops every answer, and arming again starts the count afresh: 1000 ms armed after a
// run of answers still gives one quiet tick first.
TEST(MessageRules, AskTimeOutStopsWhenDisarmedAndRearmsFromScratch) {
  AskCountdown countdown;
  countdown.arm(1000);
  EXPECT_FALSE(countdown.tick());
  countdown.disarm();
  EXPECT_FALSE(countdown.tick());
  EXPECT_FALSE(countdown.tick());
  countdown.arm(-2147483647 - 1);  // the lowest time-out answers at once and never wraps
  EXPECT_TRUE(countdown.tick());
  EXPECT_TRUE(countdown.tick());  // and again until disarmed: the caller's box is gone by then
  countdown.arm(1000);
  EXPECT_FALSE(countdown.tick());
  EXPECT_TRUE(countdown.tick());
}

}  // namespace
}  // namespace dorovev::ui
