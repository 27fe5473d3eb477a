// Waiting while the message queue is served and the stop request is watched.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dorovev {

class RunContext;
class Platform;

// Milliseconds since the watch was made, summed from differences of the tick count, so a
// wait survives the count's wrap after 49.7 days.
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

// A time-out setting in whole milliseconds: the variable `name` read as a real number of
// seconds in the user's format. Unset, not a number, zero or less, or too long to count:
// no time-out.
std::optional<std::uint64_t> timeout_setting(const RunContext& run, std::u16string_view name);

// Waits `milliseconds`, processing window messages as they come and sleeping until the
// next one in between. Returns early, with false, when the stop request is set.
bool pumped_wait(RunContext& run, std::uint64_t milliseconds);

}  // namespace dorovev
