// The poll-until loop behind every wait, on a fake clock, and the time-out readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "engine/poll_wait.h"
#include "engine/pumped_wait.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "tests/support/fake_platform.h"

namespace dorovev {
namespace {

using testing::FakePlatform;

// A clock that moves only while the wait sleeps: a sleep lasts the whole time asked for,
// unless a message comes sooner, which ends it there. A message waits in the queue until
// messages are served; one waiting ends a sleep at once.
class SleepingPlatform : public FakePlatform {
 public:
  std::deque<std::uint32_t> messages_at;  // tick counts at which a message arrives, in order
  std::vector<std::uint32_t> sleeps;      // every sleep asked for
  bool wait_for_messages(std::uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    if (message_waiting()) return true;
    const std::uint32_t until = ticks + milliseconds;
    const bool message = !messages_at.empty() && static_cast<std::int32_t>(messages_at.front() - until) <= 0;
    ticks = message ? messages_at.front() : until;
    return message;
  }
  void process_messages() override {
    while (message_waiting()) messages_at.pop_front();
    FakePlatform::process_messages();
  }

 private:
  bool message_waiting() const {
    return !messages_at.empty() && static_cast<std::int32_t>(messages_at.front() - ticks) <= 0;
  }
};

class PollWaitTest : public ::testing::Test {
 protected:
  PollWaitTest() { run.variables.create_fixed_slots(); }

  // Polls a condition that never holds, noting the tick count of every look.
  PollEnd poll(const PollOptions& options) {
    return poll_until(run, options, [this] {
      looks.push_back(platform.ticks);
      return false;
    });
  }
  std::uint32_t since(std::uint32_t start) const { return platform.ticks - start; }

  SleepingPlatform platform;
  ProcessState process;
  RunContext run{platform, process};
  std::vector<std::uint32_t> looks;
};

TEST_F(PollWaitTest, ATimeOutEndsTheWaitWhenItPassesAndNotBefore) {
  struct Case {
    std::uint64_t timeout;
    std::uint64_t gap;
    DeadlineTest deadline;
    std::size_t looks;  // the first at once, then one per gap within the time-out
  };
  const Case cases[] = {
      {0, 5, DeadlineTest::kAfterMessages, 1},      // looks once, then the time-out
      {0, 5, DeadlineTest::kBeforeLook, 0},         // the time-out comes before any look
      {1, 5, DeadlineTest::kAfterMessages, 1},
      {10, 5, DeadlineTest::kAfterMessages, 3},     // a look due as the time passes is taken first
      {11, 5, DeadlineTest::kAfterMessages, 3},
      {10, 5, DeadlineTest::kBeforeLook, 2},        // here the time-out comes first
      {2500, 1000, DeadlineTest::kAfterMessages, 3},
      {2500, 5000, DeadlineTest::kAfterMessages, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.timeout) + " ms, gap " + ::testing::PrintToString(c.gap));
    looks.clear();
    const std::uint32_t start = platform.ticks;
    PollOptions options;
    options.timeout = c.timeout;
    options.shortest_gap = c.gap;
    options.deadline = c.deadline;
    EXPECT_EQ(poll(options), PollEnd::kTimedOut);
    EXPECT_EQ(since(start), c.timeout);
    EXPECT_EQ(looks.size(), c.looks);
  }
}

// The tick count wraps after 49.7 days; a wait that spans the wrap still lasts its time.
TEST_F(PollWaitTest, AWaitSpanningTheWrapOfTheTickCountLastsItsTime) {
  for (const std::uint32_t start : {0xFFFFFF00u, 0xFFFFFFFFu, 0x7FFFFFF0u}) {
    platform.ticks = start;
    PollOptions options;
    options.timeout = 1000;
    options.shortest_gap = 5;
    EXPECT_EQ(poll(options), PollEnd::kTimedOut);
    EXPECT_EQ(since(start), 1000u) << start;
  }
  // A wait without a time-out is not ended by the wrap.
  platform.ticks = 0xFFFFFC00u;
  const std::uint32_t start = platform.ticks;
  platform.messages_at = {start + 5000};  // the stop key
  platform.on_pump = [&] { process.stop_requested = since(start) >= 5000; };
  PollOptions options;
  options.shortest_gap = 100;
  EXPECT_EQ(poll(options), PollEnd::kStopped);
  EXPECT_EQ(since(start), 5000u);
}

TEST_F(PollWaitTest, AStopEndsTheWaitAtTheNextServingOfMessagesOrBeforeTheFirstLook) {
  PollOptions options;
  options.timeout = 60000;
  options.shortest_gap = 250;
  // The stop key arrives as a message while the wait sleeps.
  platform.messages_at = {1000 + 333};
  platform.on_pump = [&] { process.stop_requested = platform.ticks >= 1333; };
  EXPECT_EQ(poll(options), PollEnd::kStopped);
  EXPECT_EQ(platform.ticks, 1333u);
  EXPECT_EQ(looks.size(), 2u);  // at once and 250 ms later: the message gets no look

  // A stop already requested: no look, no message served.
  looks.clear();
  platform.on_pump = nullptr;
  const int pumps = platform.pumps;
  EXPECT_EQ(poll(options), PollEnd::kStopped);
  EXPECT_TRUE(looks.empty());
  EXPECT_EQ(platform.pumps, pumps);
}

// A look that ends past the deadline, and a stop that comes with the messages served after
// it: where the time-out is tested after the messages it wins; where it is tested before the
// look the stop wins.
TEST_F(PollWaitTest, AStopAndATimeOutInOnePassEndAsTheDeadlineTestSays) {
  for (const auto& [deadline, end] : {std::pair{DeadlineTest::kAfterMessages, PollEnd::kTimedOut},
                                      std::pair{DeadlineTest::kBeforeLook, PollEnd::kStopped}}) {
    process.stop_requested = false;
    const std::uint32_t start = platform.ticks;
    platform.messages_at = {start + 100};  // the stop key, while the last look lasts
    platform.on_pump = [&] { process.stop_requested = since(start) >= 100; };
    PollOptions options;
    options.timeout = 100;
    options.shortest_gap = 10;
    options.deadline = deadline;
    const PollEnd ended = poll_until(run, options, [&] {
      platform.ticks += 20;  // each look takes 20 milliseconds of the clock
      return false;
    });
    EXPECT_EQ(ended, end);
    EXPECT_EQ(since(start), 110u);  // looks at 0, 30, 60 and 90
  }
}

TEST_F(PollWaitTest, TheConditionEndsTheWaitAtTheLookThatSeesIt) {
  PollOptions options;
  options.timeout = 1000;
  options.shortest_gap = 5;
  const std::uint32_t start = platform.ticks;
  int looked = 0;
  EXPECT_EQ(poll_until(run, options, [&] { return ++looked == 4; }), PollEnd::kHeld);
  EXPECT_EQ(since(start), 15u);
  // A condition that holds at once: no message served, no sleep.
  platform.sleeps.clear();
  const int pumps = platform.pumps;
  EXPECT_EQ(poll_until(run, options, [] { return true; }), PollEnd::kHeld);
  EXPECT_EQ(platform.pumps, pumps);
  EXPECT_TRUE(platform.sleeps.empty());
}

// Sleeps end at the next look, at the time-out or at a message, and never last longer than
// a second, so that a stop set some other way than by a message is seen soon.
TEST_F(PollWaitTest, SleepsLastUntilTheNextLookTheTimeOutOrASecond) {
  PollOptions options;
  options.timeout = 2600;
  options.shortest_gap = 700;
  EXPECT_EQ(poll(options), PollEnd::kTimedOut);
  EXPECT_EQ(platform.sleeps, (std::vector<std::uint32_t>{700, 700, 700, 500}));

  platform.sleeps.clear();
  options.timeout = 2500;
  options.shortest_gap = 60000;
  EXPECT_EQ(poll(options), PollEnd::kTimedOut);
  EXPECT_EQ(platform.sleeps, (std::vector<std::uint32_t>{1000, 1000, 500}));
}

// A wake source with news brings the next look forward; without news, a message only gets
// served. Serving messages first, a look follows each message once it has been served.
class ScheduledNews : public WakeSource {
 public:
  explicit ScheduledNews(SleepingPlatform& platform) : platform_(platform) {}
  std::deque<std::uint32_t> news_at;
  bool take_news() override {
    bool news = false;
    while (!news_at.empty() && static_cast<std::int32_t>(news_at.front() - platform_.ticks) <= 0) {
      news_at.pop_front();
      news = true;
    }
    return news;
  }

 private:
  SleepingPlatform& platform_;
};

TEST_F(PollWaitTest, NewsBringsTheNextLookForward) {
  ScheduledNews source(platform);
  PollOptions options;
  options.timeout = 3000;
  options.shortest_gap = 1000;
  options.wake = &source;
  // Events come as messages: at 1300 one with news, at 1500 one without.
  platform.messages_at = {1300, 1500};
  source.news_at = {1300};
  const std::uint32_t start = platform.ticks;
  EXPECT_EQ(poll(options), PollEnd::kTimedOut);
  EXPECT_EQ(looks, (std::vector<std::uint32_t>{start, start + 300, start + 1300, start + 2300}));

  // Serving messages first, each sleep is followed by a look, and so is the time-out.
  looks.clear();
  options.wake = nullptr;
  options.messages_first = true;
  platform.messages_at = {platform.ticks + 100, platform.ticks + 150};
  const std::uint32_t second = platform.ticks;
  EXPECT_EQ(poll(options), PollEnd::kTimedOut);
  EXPECT_EQ(looks, (std::vector<std::uint32_t>{second, second + 100, second + 150, second + 1150, second + 2150,
                                               second + 3000}));
}

// An answer handed to a callback while messages are served is seen by the look that
// follows them, at once, whether it was waiting before the wait began or came later.
TEST_F(PollWaitTest, ServingMessagesFirstLetsTheLookSeeWhatTheyChanged) {
  PollOptions options;
  options.timeout = 10000;
  options.shortest_gap = 1000;
  options.messages_first = true;
  bool answered = false;
  const auto answer = [&] { return answered; };
  std::uint32_t start = platform.ticks;
  platform.on_pump = [&] { answered = true; };
  EXPECT_EQ(poll_until(run, options, answer), PollEnd::kHeld);
  EXPECT_EQ(since(start), 0u);
  EXPECT_TRUE(platform.sleeps.empty());

  answered = false;
  start = platform.ticks;
  platform.messages_at = {start + 70};
  platform.on_pump = [&] { answered = answered || since(start) >= 70; };
  EXPECT_EQ(poll_until(run, options, answer), PollEnd::kHeld);
  EXPECT_EQ(since(start), 70u);

  // The answer that comes with the messages served as the time passes is seen all the same.
  answered = false;
  start = platform.ticks;
  options.timeout = 2500;
  platform.messages_at = {start + 2500};
  platform.on_pump = [&] { answered = since(start) >= 2500; };
  EXPECT_EQ(poll_until(run, options, answer), PollEnd::kHeld);
  EXPECT_EQ(since(start), 2500u);
}

// A costly look stretches the timer to keep looking to a share of the time, ten seconds
// at most; a cheap one keeps the shortest gap.
TEST_F(PollWaitTest, ACostlyLookStretchesTheTimerToItsShare) {
  struct Case {
    int look_milliseconds;  // real time each look takes
    std::uint64_t share;
    std::uint64_t shortest_gap;   // by the fake clock, milliseconds
    std::uint64_t timeout;        // by the fake clock
    std::size_t most_looks;
    std::uint64_t exact_gap;      // 0 where the gap depends on the real time a look took
  };
  const Case cases[] = {
      {0, 40, 5, 3000, 601, 0},        // cheap: every 5 ms, unless the machine is slow
      {3, 40, 5, 3000, 26, 0},         // 3 ms or more: 120 ms or more apart
      {30, 1000, 5, 25000, 3, 10000},  // 30 s or more: ten seconds apart
      {2, 0, 50, 3000, 61, 50},        // no share: the shortest gap whatever a look takes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look_milliseconds);
    PollOptions options;
    options.timeout = c.timeout;
    options.shortest_gap = c.shortest_gap;
    options.look_share = c.share;
    std::vector<std::uint32_t> at;
    EXPECT_EQ(poll_until(run, options,
                         [&] {
                           at.push_back(platform.ticks);
                           std::this_thread::sleep_for(std::chrono::milliseconds(c.look_milliseconds));
                           return false;
                         }),
              PollEnd::kTimedOut);
    EXPECT_LE(at.size(), c.most_looks);
    if (c.exact_gap) {
      EXPECT_EQ(at.size(), c.most_looks);
    }
    for (std::size_t i = 1; i < at.size(); ++i) {
      EXPECT_GE(at[i] - at[i - 1], c.shortest_gap);
      EXPECT_LE(at[i] - at[i - 1], 10000u);
      if (c.exact_gap) {
        EXPECT_EQ(at[i] - at[i - 1], c.exact_gap);
      }
    }
  }
}

// Looking at an empty queue costs as much as a cheap look: after a sleep that ran out with
// no message waiting, the queue is left alone.
TEST_F(PollWaitTest, OnlyASleepThatAMessageEndedIsFollowedByServingMessages) {
  for (const bool messages_first : {false, true}) {
    SCOPED_TRACE(messages_first);
    PollOptions options;
    options.timeout = 1000;
    options.shortest_gap = 100;
    options.messages_first = messages_first;
    const std::uint32_t start = platform.ticks;
    platform.messages_at = {start + 250};
    const int pumps = platform.pumps;
    EXPECT_EQ(poll(options), PollEnd::kTimedOut);
    EXPECT_EQ(platform.pumps - pumps, 2);  // at the start, and after the message
  }
}

TEST_F(PollWaitTest, ThePumpedWaitServesNothingForNoTimeAndEndsEarlyOnAStop) {
  const int pumps = platform.pumps;
  EXPECT_TRUE(pumped_wait(run, 0));
  EXPECT_EQ(platform.pumps, pumps);
  const std::uint32_t start = platform.ticks;
  EXPECT_TRUE(pumped_wait(run, 2500));
  EXPECT_EQ(since(start), 2500u);
  platform.messages_at = {platform.ticks + 40};
  platform.on_pump = [&] { process.stop_requested = since(start) >= 2540; };
  EXPECT_FALSE(pumped_wait(run, 60000));
  EXPECT_EQ(since(start), 2540u);
}

// ---- the time-out readers ----

TEST(TimeoutReaders, RealSecondsInTheUsersFormat) {
  struct Case {
    const char16_t* text;
    char16_t separator;
    std::optional<std::uint64_t> milliseconds;
  };
  const Case cases[] = {
      {u"2.5", u'.', 2500},       {u"2,5", u',', 2500},    {u"2.5", u',', std::nullopt},
      {u" 3", u'.', 3000},        {u"0.0015", u'.', 1},    {u"0.0004", u'.', 0},  // below a millisecond: 0, a time-out
      {u"0", u'.', std::nullopt}, {u"-1", u'.', std::nullopt}, {u"", u'.', std::nullopt},
      {u"abc", u'.', std::nullopt}, {u"%WW_TIMEOUT%", u'.', std::nullopt},
      {u"8e15", u'.', 8000000000000000000u}, {u"9e15", u'.', std::nullopt},  // too long to count: none
      {u"1e300", u'.', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(real_seconds_timeout(c.text, c.separator), c.milliseconds)
        << ::testing::PrintToString(std::u16string(c.text));
  }
}

TEST(TimeoutReaders, WholeSecondsReadStrictly) {
  struct Case {
    const char16_t* text;
    std::optional<std::uint64_t> milliseconds;
  };
  const Case cases[] = {
      {u"3", 3000},           {u" 7", 7000},           {u"$10", 16000},     {u"2147483647", 2147483647000u},
      {u"0", std::nullopt},   {u"-2", std::nullopt},   {u"1.5", std::nullopt}, {u"x", std::nullopt},
      {u"", std::nullopt},    {u"2147483648", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_seconds_timeout(c.text), c.milliseconds) << ::testing::PrintToString(std::u16string(c.text));
  }
}

TEST(TimeoutReaders, SettingsGiveTheirIntegerValueOnlyWhenSet) {
  FakePlatform platform;
  ProcessState process;
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  EXPECT_EQ(whole_seconds_setting(run, u"FTP_TIMEOUT"), std::nullopt);
  EXPECT_EQ(milliseconds_setting(run, u"VBS_TIMEOUT"), std::nullopt);
  EXPECT_EQ(real_seconds_setting(run, u"WW_TIMEOUT"), std::nullopt);
  struct Case {
    const char16_t* value;
    std::int32_t integer;
  };
  for (const Case c : {Case{u"30", 30}, Case{u"abc", 0}, Case{u"", 0}, Case{u"-5", -5}, Case{u"$10", 16}}) {
    AssignVariable(run.variables, u"FTP_TIMEOUT", c.value);
    AssignVariable(run.variables, u"VBS_TIMEOUT", c.value);
    EXPECT_EQ(whole_seconds_setting(run, u"FTP_TIMEOUT"), c.integer);
    EXPECT_EQ(milliseconds_setting(run, u"VBS_TIMEOUT"), c.integer);
  }
  platform.separator = u',';
  AssignVariable(run.variables, u"WW_TIMEOUT", u"1,25");
  EXPECT_EQ(real_seconds_setting(run, u"WW_TIMEOUT"), 1250u);
}

}  // namespace
}  // namespace dorovev
