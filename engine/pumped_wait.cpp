// The pumped wait.
#include "engine/pumped_wait.h"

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

bool pumped_wait(RunContext& run, std::uint64_t milliseconds) {
  Stopwatch stopwatch(run);
  while (stopwatch.elapsed() < milliseconds) {
    run.platform.process_messages();
    if (run.process.stop_requested) return false;
    run.platform.sleep(1);
  }
  return !run.process.stop_requested;
}

}  // namespace dorovev
