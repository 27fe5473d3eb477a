// The poll-until loop and its stopwatch.
#include "engine/poll_wait.h"

#include <algorithm>
#include <chrono>

#include "engine/run_context.h"

namespace dorovev {
namespace {

// The share of a costly look stretches the timer to ten seconds at most: the last look may
// have taken long only by chance (the window server was busy), and a change that nothing
// announces should still be noticed within seconds.
constexpr std::uint64_t kLongestStretch = 10000;
// A sleep lasts a second at most, so that a stop request set some other way than by a
// message is seen soon all the same.
constexpr std::uint64_t kLongestSleep = 1000;

// The milliseconds a look took, rounded up, and when the next timed look is due. A look is
// timed by the steady clock (the performance counter), not by the tick count, which moves in
// steps of up to 16 milliseconds and would take a look of a few milliseconds for none.
struct LookTiming {
  std::uint64_t took;
  std::uint64_t gap;
};

LookTiming time_look(const PollOptions& options, std::chrono::steady_clock::duration spent) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(spent).count();
  const auto took_micros = static_cast<std::uint64_t>(micros > 0 ? micros : 0);
  std::uint64_t gap = options.shortest_gap;
  if (options.look_share > 0) gap = std::max(gap, std::min(took_micros * options.look_share / 1000, kLongestStretch));
  return {(took_micros + 999) / 1000, gap};
}

// Whether a message may be waiting after the sleep.
bool sleep_until_news(Platform& platform, WakeSource* wake, std::uint64_t milliseconds) {
  const auto piece = static_cast<std::uint32_t>(std::min(milliseconds, kLongestSleep));
  return wake ? wake->sleep(platform, piece) : platform.wait_for_messages(piece);
}

}  // namespace

Stopwatch::Stopwatch(Platform& platform) : platform_(platform), last_(platform.tick_count()) {}

Stopwatch::Stopwatch(RunContext& run) : Stopwatch(run.platform) {}

std::uint64_t Stopwatch::elapsed() {
  const std::uint32_t now = platform_.tick_count();
  elapsed_ += static_cast<std::uint32_t>(now - last_);
  last_ = now;
  return elapsed_;
}

void Stopwatch::restart() {
  last_ = platform_.tick_count();
  elapsed_ = 0;
}

bool WakeSource::sleep(Platform& platform, std::uint32_t milliseconds) {
  return platform.wait_for_messages(milliseconds);
}

// Each turn of the loop: the stop request (and, testing the deadline before the look, the
// time-out); the look when it is due; the messages; the time-out and the stop request again;
// then a sleep until the next look is due, the time-out passes or a message comes. The stop
// request is set while messages are served, so a sleep after that test loses nothing.
// Serving messages first moves them before the look, which then comes every turn. After a
// sleep that ran out with no message waiting, the empty queue is left alone (a look at it
// costs a trip to the window server under Wine, as much as a cheap look of the wait); a
// message that comes meanwhile ends the next sleep at once.
PollEnd poll_until(RunContext& run, const PollOptions& options, const std::function<bool()>& holds) {
  using std::chrono::steady_clock;
  Platform& platform = run.platform;
  const bool deadline_first = options.deadline == DeadlineTest::kBeforeLook;
  const auto timed_out = [&options](std::uint64_t now) { return options.timeout && now >= *options.timeout; };
  const auto stopping = [&] { return options.stop_ends_wait && run.process.stop_requested; };
  Stopwatch stopwatch(platform);
  std::uint64_t timed_look = 0;  // when the next look is due without news
  std::uint64_t after_news = 0;  // when it is due after news: as long after the last as that took
  bool news = false;
  bool messages = true;  // a message may be waiting
  for (;;) {
    bool looked_now = false;
    if (stopping()) return PollEnd::kStopped;
    std::uint64_t now = stopwatch.elapsed();
    if (deadline_first && timed_out(now)) return PollEnd::kTimedOut;
    if (options.messages_first && messages) platform.process_messages();
    if (options.messages_first || now >= (news ? std::min(timed_look, after_news) : timed_look)) {
      if (options.wake) options.wake->take_news();
      const steady_clock::time_point started = steady_clock::now();
      if (holds()) return PollEnd::kHeld;
      const LookTiming timing = time_look(options, steady_clock::now() - started);
      const std::uint64_t looked = stopwatch.elapsed();
      timed_look = looked + timing.gap;
      after_news = looked + timing.took;
      news = false;
      looked_now = true;
    }
    // A stop that came during the look must be seen before the next test of the time-out.
    if (!options.messages_first && (messages || (deadline_first && looked_now))) platform.process_messages();
    now = stopwatch.elapsed();
    if (!deadline_first && timed_out(now)) return PollEnd::kTimedOut;
    if (stopping()) return PollEnd::kStopped;
    // Looking after every sleep, a wait that serves messages first needs no news to look.
    if (options.wake && !options.messages_first) news = options.wake->take_news() || news;
    const std::uint64_t due = news ? std::min(timed_look, after_news) : timed_look;
    const std::uint64_t until = options.timeout ? std::min(due, *options.timeout) : due;
    messages = now >= until || sleep_until_news(platform, options.wake, until - now);
  }
}

}  // namespace dorovev
