// Waiting a number of milliseconds while the message queue is served and the stop request
// is watched.
#pragma once

#include <cstdint>

namespace dorovev {

class RunContext;

// Waits `milliseconds`, processing window messages as they come and sleeping until the
// next one in between. Returns early, with false, when the stop request is set. A wait of
// no time returns at once without processing messages.
bool pumped_wait(RunContext& run, std::uint64_t milliseconds);

}  // namespace dorovev
