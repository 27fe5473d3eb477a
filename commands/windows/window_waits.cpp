// WaitWindowOpen>, WaitWindowClosed> and WaitWindowChanged>: each looks, then sleeps until
// the next look is due, until its condition holds, the time-out passes or a stop is
// requested. The message queue is served whenever a message comes.
//
// A look is due at once when the system announces a change of the desktop's windows (a
// window created, destroyed, shown, hidden or renamed, a new foreground window), and on a
// timer for whatever goes unannounced. A look over many windows of other programs is
// costly (each title read may be a trip to the window server, which works as long again),
// so the timer gives a look at most a fortieth of the time (and looks every 5 milliseconds
// where looks are cheap), and announcements that come in a flood get a look no more often
// than every other moment.
//
// Elapsed time is summed from differences of the tick count, so a wait survives the
// count's wrap after 49.7 days, and a time-out too long to compute means no time-out.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "commands/windows/window_events.h"
#include "commands/windows/window_handlers.h"
#include "commands/windows/window_lookup.h"
#include "engine/pumped_wait.h"
#include "engine/run_context.h"
#include "values/comma_split.h"
#include "values/number_readers.h"

namespace dorovev::windows {
namespace {

constexpr std::uint64_t kLongestLookGap = 1000;  // milliseconds between timed looks at most
constexpr std::uint64_t kLookShare = 40;         // a timed look takes at most 1/40 of the time

enum class WaitEnd { kHeld, kStopped, kTimedOut };

// Looks with `holds` until it gives true, a stop is requested or `timeout` milliseconds
// have passed. Timed looks come `shortest_gap` milliseconds apart, or more when a look
// takes longer than a fortieth of that. A look is timed by the performance counter: the
// tick count moves in steps of up to 16 milliseconds, and would take a look of a few
// milliseconds for none.
template <typename Holds>
WaitEnd wait_until(RunContext& run, std::optional<std::uint64_t> timeout, std::uint64_t shortest_gap, Holds holds) {
  using std::chrono::steady_clock;
  WindowEventWatch events;
  Stopwatch stopwatch(run);
  for (;;) {
    events.take_news();  // what the system announces from now on asks for another look
    const steady_clock::time_point started = steady_clock::now();
    if (holds()) return WaitEnd::kHeld;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - started).count();
    const auto took_micros = static_cast<std::uint64_t>(micros > 0 ? micros : 0);
    const std::uint64_t looked = stopwatch.elapsed();
    const std::uint64_t took = (took_micros + 999) / 1000;
    const std::uint64_t timed_look =
        looked + std::clamp(took_micros * kLookShare / 1000, shortest_gap, kLongestLookGap);
    bool news = false;
    for (;;) {
      run.platform.process_messages();
      if (run.process.stop_requested) return WaitEnd::kStopped;
      const std::uint64_t now = stopwatch.elapsed();
      if (timeout && now >= *timeout) return WaitEnd::kTimedOut;
      news = events.take_news() || news;
      // After news, the next look waits as long as the last one took.
      const std::uint64_t due = news ? std::min(timed_look, looked + took) : timed_look;
      if (now >= due) break;
      const std::uint64_t until = timeout ? std::min(due, *timeout) : due;
      run.platform.wait_for_messages(static_cast<std::uint32_t>(until - now));
    }
  }
}

bool window_present(RunContext& run, std::u16string_view title, bool by_handle) {
  if (by_handle) return ::IsWindow(handle_from_text(title)) != FALSE;
  return find_window_title(title, wf_type(run)).has_value();
}

void wait_for_window(RunContext& run, std::u16string_view parameters, bool until_open) {
  constexpr std::uint64_t kShortestLookGap = 5;
  const Text title = run.resolve(split_at_first_comma(parameters).first);
  const std::optional<std::uint64_t> timeout = timeout_setting(run, u"WW_TIMEOUT");
  AssignVariable(run.variables, u"WW_RESULT", u"TRUE");
  const bool by_handle = handle_mode(run);
  const auto done = [&] { return window_present(run, title.view(), by_handle) == until_open; };
  if (wait_until(run, timeout, kShortestLookGap, done) == WaitEnd::kTimedOut) {
    AssignVariable(run.variables, u"WW_RESULT", u"FALSE");
  }
}

}  // namespace

void wait_window_open(RunContext& run, std::u16string_view parameters) { wait_for_window(run, parameters, true); }

void wait_window_closed(RunContext& run, std::u16string_view parameters) { wait_for_window(run, parameters, false); }

// The foreground window costs little to ask for, so it is asked for every 10 milliseconds
// even when the system announces no change.
void wait_window_changed(RunContext& run, std::u16string_view parameters) {
  constexpr std::uint64_t kShortestLookGap = 10;
  const std::int64_t seconds = read_strict_integer(run.resolve(parameters).view()).value_or(0);
  AssignVariable(run.variables, u"WWC_RESULT", u"TRUE");
  const HWND start = ::GetForegroundWindow();
  std::optional<std::uint64_t> timeout;
  if (seconds > 0) timeout = static_cast<std::uint64_t>(seconds) * 1000;
  const auto changed = [start] { return ::GetForegroundWindow() != start; };
  if (wait_until(run, timeout, kShortestLookGap, changed) == WaitEnd::kTimedOut) {
    AssignVariable(run.variables, u"WWC_RESULT", u"FALSE");
  }
}

}  // namespace dorovev::windows
