// The time-out readers.
#include "engine/timeout_readers.h"

#include <cmath>

#include "engine/run_context.h"
#include "values/number_format.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

// Milliseconds from here on do not fit the 64-bit count of a wait.
constexpr double kLongestMilliseconds = 9.0e18;

// Reads a setting only if the script defined it; a defined value that is no number reads as 0, so
// 0 and "not a number" look the same to callers.
std::optional<std::int32_t> integer_setting(const RunContext& run, std::u16string_view name) {
  const std::optional<Text> value = run.defined_setting(name);
  if (!value) return std::nullopt;
  return read_integer_or_zero(value->view());
}

}  // namespace

std::optional<std::uint64_t> real_seconds_timeout(std::u16string_view text, char16_t decimal_separator) {
  const std::optional<double> seconds = read_locale_real(text, decimal_separator);
  // The negated test also turns away a NaN reading, which fails every comparison.
  if (!seconds || !(*seconds > 0)) return std::nullopt;
  // Truncated, not rounded: 0.0004 seconds gives 0.4, then 0 milliseconds, a time-out of 0.
  const double milliseconds = std::trunc(*seconds * 1000);
  // Negated so that an infinite product is refused too, before the cast to an unsigned count.
  if (!(milliseconds < kLongestMilliseconds)) return std::nullopt;
  return static_cast<std::uint64_t>(milliseconds);
}

std::optional<std::uint64_t> real_seconds_setting(const RunContext& run, std::u16string_view name) {
  return real_seconds_timeout(run.setting(name).view(), run.platform.decimal_separator());
}

std::optional<std::uint64_t> whole_seconds_timeout(std::u16string_view text) {
  const std::optional<std::int32_t> seconds = read_strict_integer(text);
  if (!seconds || *seconds <= 0) return std::nullopt;
  // At most 2147483647 × 1000, about 2.1e12, which fits 64 bits.
  return static_cast<std::uint64_t>(*seconds) * 1000;
}

std::optional<std::int32_t> whole_seconds_setting(const RunContext& run, std::u16string_view name) {
  return integer_setting(run, name);
}

// Same reader as whole seconds; only the caller's unit differs.
std::optional<std::int32_t> milliseconds_setting(const RunContext& run, std::u16string_view name) {
  return integer_setting(run, name);
}

}  // namespace dorovev
