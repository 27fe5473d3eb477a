#include "commands/input/mouse_move_target.h"

#include "engine/run_context.h"
#include "values/comma_split.h"
#include "values/number_readers.h"

namespace dorovev {

std::optional<ScreenPoint> read_move_target(const RunContext& run, std::u16string_view parameters) {
  // Without a comma the y text is empty and cannot read; the x text need not be resolved.
  if (!contains_comma(parameters)) return std::nullopt;
  const LastCommaSplit split = split_at_last_comma(parameters);
  const Text x_text = run.resolve(split.front);
  const Text y_text = run.resolve(split.last);
  const std::optional<std::int32_t> x = read_strict_integer(x_text.view());
  const std::optional<std::int32_t> y = read_strict_integer(y_text.view());
  if (!x || !y) return std::nullopt;
  return ScreenPoint{*x, *y};
}

}  // namespace dorovev
