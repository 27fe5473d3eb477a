// The pumped wait.
#include "engine/pumped_wait.h"

#include <algorithm>
#include <cmath>

#include "engine/run_context.h"
#include "values/number_format.h"

namespace dorovev {

Stopwatch::Stopwatch(Platform& platform) : platform_(platform), last_(platform.tick_count()) {}

Stopwatch::Stopwatch(RunContext& run) : Stopwatch(run.platform) {}

std::uint64_t Stopwatch::elapsed() {
  const std::uint32_t now = platform_.tick_count();
  elapsed_ += static_cast<std::uint32_t>(now - last_);
  last_ = now;
  return elapsed_;
}

std::optional<std::uint64_t> timeout_setting(const RunContext& run, std::u16string_view name) {
  const std::optional<double> seconds = read_locale_real(run.setting(name).view(), run.platform.decimal_separator());
  if (!seconds || !(*seconds > 0)) return std::nullopt;
  const double milliseconds = std::trunc(*seconds * 1000);
  if (!(milliseconds < 9.0e18)) return std::nullopt;
  return static_cast<std::uint64_t>(milliseconds);
}

void Stopwatch::restart() {
  last_ = platform_.tick_count();
  elapsed_ = 0;
}

// The stop request is set while messages are processed (the stop key arrives as one), so
// sleeping until the next message or the end loses nothing. The sleep is cut into pieces
// of at most a second all the same, so that a request set some other way is seen soon.
bool pumped_wait(RunContext& run, std::uint64_t milliseconds) {
  constexpr std::uint64_t kLongestSleep = 1000;
  Stopwatch stopwatch(run);
  for (std::uint64_t elapsed = 0; elapsed < milliseconds; elapsed = stopwatch.elapsed()) {
    run.platform.process_messages();
    if (run.process.stop_requested) return false;
    run.platform.wait_for_messages(static_cast<std::uint32_t>(std::min(milliseconds - elapsed, kLongestSleep)));
  }
  return !run.process.stop_requested;
}

}  // namespace dorovev
