// Waiting until a condition holds: the one loop behind every wait of the runtime.
//
// A wait looks, then sleeps until its next look is due or a window message comes, until the
// condition holds, its time-out passes or a stop is requested. Messages are served as they
// come, so the stop key (which arrives as one) and the runtime's own windows stay live.
//
// Looks come on a timer, and sooner when a wake source has news (the system announced a
// change of the desktop's windows, a started program ended, a message came that may have
// changed what the wait looks at). A costly look (the titles of another program's windows,
// a copy of the screen) stretches the timer, so that looking takes at most a set share of
// the time; news that come in a flood get a look no more often than the last look took.
//
// Elapsed time is summed from differences of the tick count, so a wait survives the count's
// wrap after 49.7 days.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace dorovev {

class Platform;
class RunContext;

// Milliseconds since the watch was made, summed from differences of the tick count.
class Stopwatch {
 public:
  explicit Stopwatch(Platform& platform);
  explicit Stopwatch(RunContext& run);
  std::uint64_t elapsed();
  // Counts from now again.
  void restart();

 private:
  Platform& platform_;
  std::uint32_t last_;
  std::uint64_t elapsed_ = 0;
};

// What, besides the timer, makes a look worth taking, and what a wait sleeps on between
// looks. The default sleep lasts until a message comes or the time passes.
class WakeSource {
 public:
  virtual ~WakeSource() = default;
  // Whether news came since the last call. The wait asks just before each look (news up to
  // then are that look's to see) and after serving messages.
  virtual bool take_news() = 0;
  // Sleeps until a message comes, the source has news, or `milliseconds` pass. Gives false
  // only when the time passed with no message waiting (as Platform::wait_for_messages).
  virtual bool sleep(Platform& platform, std::uint32_t milliseconds);
};

enum class PollEnd { kHeld, kStopped, kTimedOut };

// Where a pass tests its time-out.
enum class DeadlineTest {
  // Look, serve messages, then test the time-out and after it the stop request: a time-out
  // that passes while messages are served wins over a stop that came with them.
  kAfterMessages,
  // Test the stop request, then the time-out, then look and serve messages: a time-out
  // that has passed takes no further look, and a stop wins over it.
  kBeforeLook,
};

struct PollOptions {
  // Milliseconds; none waits until the condition holds or a stop is requested.
  std::optional<std::uint64_t> timeout;
  // Milliseconds between timed looks at the least.
  std::uint64_t shortest_gap = 1;
  // When not 0, looking may take no more than 1/look_share of the time: after a look that
  // took t, the next timed one comes t times `look_share` later, or `shortest_gap` later
  // where that is longer; never more than ten seconds later for the share's sake. 0 keeps
  // the timer at `shortest_gap`.
  std::uint64_t look_share = 0;
  WakeSource* wake = nullptr;
  // For a condition that serving messages changes (a key's state as this thread sees it,
  // an answer handed to a callback): messages are served before each look instead of
  // after it, and every sleep, whether a message or the timer ends it, is followed by a
  // look. A condition that holds when the time-out passes then wins.
  bool messages_first = false;
  DeadlineTest deadline = DeadlineTest::kAfterMessages;
  // Whether a stop request ends the wait. A wait that the stop key must not cut short
  // (waiting for the user to stop typing) leaves it for the line after.
  bool stop_ends_wait = true;
};

// Looks with `holds` until it gives true, and says what ended the wait. A stop request
// already set ends the wait before the first look, unless the options say that stops do
// not end it.
PollEnd poll_until(RunContext& run, const PollOptions& options, const std::function<bool()>& holds);

}  // namespace dorovev
