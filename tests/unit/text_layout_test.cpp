// The portable half of the text-capture library: the byte form of text runs, reading order
// over runs drawn in any order, and the word under a point.
#include "commands/screen/text_capture/text_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace dorovev::text_capture {
namespace {

// A run of fixed-width characters (10 pixels each) whose top-left is (left, top), 20 high.
TextRun run_at(std::u16string text, int left, int top, int width = 10) {
  TextRun run;
  for (std::size_t i = 0; i <= text.size(); ++i) run.edges.push_back(left + static_cast<int>(i) * width);
  run.box = {left, top, run.edges.back(), top + 20};
  run.text = std::move(text);
  return run;
}

TEST(TextRuns, SurviveTheirByteForm) {
  std::array<std::byte, 4096> area{};
  std::size_t used = 0;
  TextRun wide = run_at(u"Grüße 漢字", -30, 7);
  wide.window = 0x1234567890ULL;
  ASSERT_TRUE(append_run(area, used, wide));
  ASSERT_TRUE(append_run(area, used, run_at(u"x", 0, 0)));
  const std::vector<TextRun> read = read_runs({area.data(), used}, 5);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].text, wide.text);
  EXPECT_EQ(read[0].edges, wide.edges);
  EXPECT_EQ(read[0].box, wide.box);
  EXPECT_EQ(read[0].window, wide.window);
  EXPECT_EQ(read[1].text, u"x");
  // The count read is bounded by the count given.
  EXPECT_EQ(read_runs({area.data(), used}, 1).size(), 1u);
}

TEST(TextRuns, ReadingStopsAtARecordThatDoesNotFit) {
  std::array<std::byte, 4096> area{};
  std::size_t used = 0;
  ASSERT_TRUE(append_run(area, used, run_at(u"first", 0, 0)));
  const std::size_t first_end = used;
  ASSERT_TRUE(append_run(area, used, run_at(u"second", 0, 30)));
  // Cut inside the second record.
  EXPECT_EQ(read_runs({area.data(), used - 3}, 10).size(), 1u);
  // A length beyond the longest run ends the reading too.
  const std::uint32_t huge = 0xFFFFFFF0u;
  std::memcpy(area.data() + first_end + 24, &huge, sizeof huge);
  EXPECT_EQ(read_runs({area.data(), used}, 10).size(), 1u);
  // A record beyond any screen is skipped, and the reading goes on after it.
  std::size_t far_used = 0;
  std::array<std::byte, 4096> far{};
  ASSERT_TRUE(append_run(far, far_used, run_at(u"far", 1 << 25, 0)));
  ASSERT_TRUE(append_run(far, far_used, run_at(u"near", 0, 0)));
  const std::vector<TextRun> near = read_runs({far.data(), far_used}, 10);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].text, u"near");
  // A record larger than the room left is not written.
  std::size_t tight = 0;
  EXPECT_FALSE(append_run({area.data(), 40}, tight, run_at(u"too long for forty bytes", 0, 0)));
  EXPECT_EQ(tight, 0u);
}

TEST(TextLayout, ReadsLinesTopToBottomAndRunsLeftToRight) {
  struct Case {
    const char* name;
    std::vector<TextRun> runs;
    std::u16string expected;
  };
  const Case cases[] = {
      {"drawn bottom first", {run_at(u"two", 0, 30), run_at(u"one", 0, 0)}, u"one\r\ntwo"},
      {"apart on one line", {run_at(u"right", 200, 2), run_at(u"left", 0, 0)}, u"left right"},
      {"touching runs join", {run_at(u"Foo", 0, 0), run_at(u"bar", 30, 0)}, u"Foobar"},
      {"a space already drawn", {run_at(u"Foo ", 0, 0), run_at(u"bar", 60, 0)}, u"Foo bar"},
      {"the same run twice", {run_at(u"echo", 0, 0), run_at(u"echo", 0, 0)}, u"echo"},
      {"lines of different heights",
       {run_at(u"small", 0, 5), [] {
          TextRun big = run_at(u"Big", 100, 0);
          big.box.bottom = 40;
          return big;
        }()},
       u"small Big"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_in_area(c.runs, {-1000, -1000, 1000, 1000}), c.expected);
  }
}

TEST(TextLayout, KeepsWhatTheAreaCovers) {
  const std::vector<TextRun> runs = {run_at(u"abcdef", 0, 0), run_at(u"ghij", 0, 30)};
  struct Case {
    ScreenBox area;
    std::u16string expected;
  };
  const Case cases[] = {
      {{0, 0, 60, 20}, u"abcdef"},
      {{0, 0, 30, 20}, u"abc"},           // characters by their middles
      {{14, 0, 35, 20}, u"bc"},           // b's middle is 15; d's, 35, is on the right edge
      {{0, 9, 60, 11}, u"abcdef"},        // a thin area inside the line
      {{0, 15, 60, 35}, u""},             // covers neither middle row
      {{0, 0, 60, 60}, u"abcdef\r\nghij"},
      {{100, 0, 200, 60}, u""},
      {{10, 10, 10, 20}, u""},            // no width
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_in_area(runs, c.area), c.expected)
        << c.area.left << "," << c.area.top << "," << c.area.right << "," << c.area.bottom;
  }
}

TEST(TextLayout, IgnoresMalformedRuns) {
  TextRun short_edges = run_at(u"abc", 0, 0);
  short_edges.edges.pop_back();
  TextRun flat = run_at(u"def", 0, 30);
  flat.box.bottom = flat.box.top;
  TextRun empty = run_at(u"", 0, 60);
  EXPECT_EQ(text_in_area({short_edges, flat, empty, run_at(u"ok", 0, 90)}, {0, 0, 100, 200}), u"ok");
}

TEST(TextLayout, FindsTheWordUnderAPoint) {
  const std::vector<TextRun> runs = {run_at(u"Hello, wide-world don't", 0, 0), run_at(u"next", 0, 30),
                                     run_at(u"Foo", 300, 0), run_at(u"bar", 330, 0)};
  struct Case {
    int x;
    int y;
    std::u16string word;
    int position;
  };
  const Case cases[] = {
      {5, 10, u"Hello", 0},      {45, 10, u"Hello", 4},   {55, 10, u"", -1},  // the comma
      {65, 10, u"", -1},                                                      // the space
      {95, 10, u"wide-world", 2}, {205, 10, u"don't", 2}, {15, 35, u"next", 1},
      {335, 10, u"Foobar", 3},                                                // runs that touch
      {5, 25, u"", -1},                                                       // between lines
      {-5, 10, u"", -1},         {500, 10, u"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const WordAtPoint found = word_at_point(runs, c.x, c.y);
    EXPECT_EQ(found.word, c.word);
    EXPECT_EQ(found.position, c.position);
  }
}

TEST(TextLayout, PunctuationAndSpacesSeparateWords) {
  for (char16_t c : std::u16string(u" \t.,;:!?\"()[]{}<>/\\|\u3001\u2014\uFF0C\u00A0")) EXPECT_TRUE(separates_words(c)) << int(c);
  for (char16_t c : std::u16string(u"aZ09-_'\u00E9\u6F22")) EXPECT_FALSE(separates_words(c)) << int(c);
}

}  // namespace
}  // namespace dorovev::text_capture
