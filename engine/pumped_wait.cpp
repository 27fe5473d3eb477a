// The pumped wait: the wait loop with nothing to look for but the time.
#include "engine/pumped_wait.h"

#include "engine/poll_wait.h"
#include "engine/run_context.h"

namespace dorovev {

// The time is tested before the messages are served, so a wait of no time serves none,
// and a stop that comes with the last messages ends the wait as a stop.
bool pumped_wait(RunContext& run, std::uint64_t milliseconds) {
  PollOptions options;
  options.timeout = milliseconds;
  options.shortest_gap = milliseconds;  // nothing to look at: the sleeps run to the end or a message
  options.deadline = DeadlineTest::kBeforeLook;
  return poll_until(run, options, [] { return false; }) == PollEnd::kTimedOut;
}

}  // namespace dorovev
