// GetRectCheckSum> and WaitRectChanged>: a sum over the pixels of a rectangle of a fresh
// copy of the screen. The primary screen only: the parts of a rectangle that lie off it are
// left out of the sum (the counter of the pixels counts only those on it).
//
// The window messages are served while the sum is taken, once per millisecond (with
// GRC_YIELD on, after every pixel, since each pixel then takes that long), so the stop key
// ends a sum of a large area within a millisecond.
//
// WaitRectChanged> sums the rectangle again on a timer (engine/poll_wait.h): 5 milliseconds
// apart where a sum is cheap, and so that summing takes at most a fiftieth of the time where
// the rectangle is large.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "commands/screen/image/rect_checksum.h"
#include "commands/screen/screen_capture.h"
#include "commands/screen/screen_handlers.h"
#include "engine/dispatch.h"
#include "engine/poll_wait.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "values/number_readers.h"

namespace dorovev::screen {
namespace {

constexpr std::uint64_t kShortestLookGap = 5;
constexpr std::uint64_t kLookShare = 50;

struct Rectangle {
  std::int32_t left, top, right, bottom;
};

Rectangle read_rectangle(RunContext& run, std::u16string_view left, std::u16string_view top,
                         std::u16string_view right, std::u16string_view bottom) {
  const auto number = [&run](std::u16string_view text) { return read_integer_or_zero(run.resolve(text).view()); };
  return {number(left), number(top), number(right), number(bottom)};
}

// The sum over the rectangle of a fresh copy of the screen (0 when the screen cannot be
// copied). A stop request cuts it short: the sum of the pixels visited so far. Only the part
// of the screen that the rectangle covers is copied: the pixels visited, and their order,
// are those of a copy of the whole screen.
long double screen_checksum(RunContext& run, const Rectangle& rectangle) {
  RECT desktop{};
  if (!::GetWindowRect(::GetDesktopWindow(), &desktop)) return 0;
  const std::int64_t left = std::max<std::int64_t>(rectangle.left, desktop.left);
  const std::int64_t top = std::max<std::int64_t>(rectangle.top, desktop.top);
  const std::int64_t right = std::min<std::int64_t>(rectangle.right, desktop.right - 1);
  const std::int64_t bottom = std::min<std::int64_t>(rectangle.bottom, desktop.bottom - 1);
  if (right < left || bottom < top) return 0;
  const std::optional<Image> part = copy_screen(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                                static_cast<std::int32_t>(right - left + 1),
                                                static_cast<std::int32_t>(bottom - top + 1));
  if (!part) return 0;
  const bool yield = run.setting_is_on(u"GRC_YIELD");
  Stopwatch since_look(run);
  return rect_checksum(*part, 0, 0, part->width - 1, part->height - 1, [&] {
    if (yield || since_look.elapsed() >= 1) {
      run.platform.process_messages();
      since_look.restart();
    }
    if (yield) run.platform.sleep(1);
    return !run.process.stop_requested;
  });
}

void get_rect_checksum(RunContext& run, std::u16string_view parameters) {
  const auto [left, top, right, bottom, variable] = split_fields<5>(parameters);
  const long double sum = screen_checksum(run, read_rectangle(run, left, top, right, bottom));
  AssignVariable(run.variables, variable, checksum_text(sum));
}

void wait_rect_changed(RunContext& run, std::u16string_view parameters) {
  const auto [left, top, right, bottom, timeout_text] = split_fields<5>(parameters);
  const Rectangle rectangle = read_rectangle(run, left, top, right, bottom);
  PollOptions options;
  options.timeout = whole_seconds_timeout(run.resolve(timeout_text).view());
  options.shortest_gap = kShortestLookGap;
  options.look_share = kLookShare;
  const long double first = screen_checksum(run, rectangle);
  AssignVariable(run.variables, u"WRC_RESULT", u"TRUE");
  // A sum that a stop cut short ends the wait as it is, without a test of the time-out.
  const auto changed = [&] { return screen_checksum(run, rectangle) != first || run.process.stop_requested; };
  if (poll_until(run, options, changed) == PollEnd::kTimedOut) AssignVariable(run.variables, u"WRC_RESULT", u"FALSE");
}

}  // namespace

void bind_checksum_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"GRC"_code, get_rect_checksum);
  table.add(u"WRC"_code, wait_rect_changed);
}

}  // namespace dorovev::screen
