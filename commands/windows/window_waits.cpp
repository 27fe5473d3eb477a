// WaitWindowOpen>, WaitWindowClosed> and WaitWindowChanged>: each looks until its
// condition holds, the time-out passes or a stop is requested, through the wait loop that
// every wait shares (engine/poll_wait.h).
//
// A look is due at once when the system announces a change of the desktop's windows (a
// window created, destroyed, shown, hidden or renamed, a new foreground window), and on a
// timer for whatever goes unannounced. A look over many windows of other programs is
// costly (each title read may be a trip to the window server, which works as long again),
// so the timer gives a look at most a fiftieth of the time (and looks every 5 milliseconds
// where looks are cheap), and announcements that come in a flood get a look no more often
// than every other moment.
#include <cstdint>
#include <functional>
#include <optional>

#include "commands/windows/window_events.h"
#include "commands/windows/window_handlers.h"
#include "commands/windows/window_lookup.h"
#include "engine/dispatch.h"
#include "engine/poll_wait.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "values/comma_split.h"

namespace dorovev::windows {
namespace {

constexpr std::uint64_t kLookShare = 50;  // a timed look takes at most 1/50 of the time

// Looks with `holds`, woken by the system's window events, until it gives true, a stop is
// requested or `timeout` milliseconds have passed. Says whether the time-out ended it.
bool timed_out_waiting(RunContext& run, std::optional<std::uint64_t> timeout, std::uint64_t shortest_gap,
                       const std::function<bool()>& holds) {
  WindowEventWatch events;
  PollOptions options;
  options.timeout = timeout;
  options.shortest_gap = shortest_gap;
  options.look_share = kLookShare;
  options.wake = &events;
  return poll_until(run, options, holds) == PollEnd::kTimedOut;
}

bool window_present(RunContext& run, std::u16string_view title, bool by_handle) {
  if (by_handle) return ::IsWindow(handle_from_text(title)) != FALSE;
  return find_window_title(title, wf_type(run)).has_value();
}

void wait_for_window(RunContext& run, std::u16string_view parameters, bool until_open) {
  constexpr std::uint64_t kShortestLookGap = 5;
  const Text title = run.resolve(split_at_first_comma(parameters).first);
  const std::optional<std::uint64_t> timeout = real_seconds_setting(run, u"WW_TIMEOUT");
  AssignVariable(run.variables, u"WW_RESULT", u"TRUE");
  const bool by_handle = handle_mode(run);
  const auto done = [&] { return window_present(run, title.view(), by_handle) == until_open; };
  if (timed_out_waiting(run, timeout, kShortestLookGap, done)) AssignVariable(run.variables, u"WW_RESULT", u"FALSE");
}

void wait_window_open(RunContext& run, std::u16string_view parameters) { wait_for_window(run, parameters, true); }

void wait_window_closed(RunContext& run, std::u16string_view parameters) { wait_for_window(run, parameters, false); }

// The foreground window costs little to ask for, so it is asked for every 10 milliseconds
// even when the system announces no change.
void wait_window_changed(RunContext& run, std::u16string_view parameters) {
  constexpr std::uint64_t kShortestLookGap = 10;
  const std::optional<std::uint64_t> timeout = whole_seconds_timeout(run.resolve(parameters).view());
  AssignVariable(run.variables, u"WWC_RESULT", u"TRUE");
  const HWND start = ::GetForegroundWindow();
  const auto changed = [start] { return ::GetForegroundWindow() != start; };
  if (timed_out_waiting(run, timeout, kShortestLookGap, changed)) {
    AssignVariable(run.variables, u"WWC_RESULT", u"FALSE");
  }
}

}  // namespace

void bind_window_waits(CommandTable& table) {
  using namespace codes;
  table.add(u"WWO"_code, wait_window_open);
  table.add(u"WWC"_code, wait_window_closed);
  table.add(u"WWX"_code, wait_window_changed);
}

}  // namespace dorovev::windows
