// Parameter splits, message placement and the ask countdown.
#include "ui/message_rules.h"

#include "values/comma_split.h"
#include "values/number_readers.h"

namespace dorovev::ui {
namespace {

// Each half is truncated on its own before the subtraction, so a screen of 1025 and a size of 301
// give 512 - 150 = 362 rather than (1025 - 301) / 2 = 362 by luck; with 1024 and 301 it is 512 -
// 150 = 362, not 361.
std::int32_t centred(std::int32_t screen, std::int32_t size) noexcept {
  return screen / 2 - size / 2;
}

// A position setting: exactly "CENTER" centres, anything else is a number or 0.
std::int32_t position(std::u16string_view setting, std::int32_t screen, std::int32_t size) noexcept {
  return setting == u"CENTER" ? centred(screen, size) : read_integer_or_zero(setting);
}

}  // namespace

InputParameters split_input_parameters(std::u16string_view parameters) noexcept {
  const auto [name, prompt, default_text] = split_fields<3>(parameters);
  return {name, prompt, default_text};
}

AskParameters split_ask_parameters(std::u16string_view parameters) noexcept {
  const CommaSplit prompt = split_at_first_comma(parameters);
  return {prompt.first, prompt.rest};
}

Placement place_message(const Placement& current, std::int32_t screen_width, std::int32_t screen_height,
                        const MessageSettings& settings) noexcept {
  Placement placed = current;
  // A kept window takes neither size setting, and a setting that reads as 0 leaves that side as it
  // is.
  if (!settings.keep) {
    if (const std::int32_t width = read_integer_or_zero(settings.width); width != 0) placed.width = width;
    if (const std::int32_t height = read_integer_or_zero(settings.height); height != 0) placed.height = height;
  }
  // Centring is checked before `keep`, so a centred window that keeps its size is still moved to
  // the middle.
  if (settings.centred) {
    placed.left = centred(screen_width, placed.width);
    placed.top = centred(screen_height, placed.height);
  } else if (!settings.keep) {
    placed.top = position(settings.top, screen_height, placed.height);
    placed.left = position(settings.left, screen_width, placed.width);
  }
  return placed;
}

void AskCountdown::arm(std::int32_t milliseconds) noexcept {
  // Any non-zero time arms the countdown, a negative one too: its first tick already finds
  // remaining_ at or below 0 and answers.
  armed_ = milliseconds != 0;
  remaining_ = milliseconds;
}

bool AskCountdown::tick() noexcept {
  if (!armed_) return false;
  // Armed with 2000: the first tick leaves 1000, the second 0, and the third answers. Setting -1
  // keeps each later tick answering until disarm or arm.
  if (remaining_ <= 0) {
    remaining_ = -1;
    return true;
  }
  remaining_ -= 1000;
  return false;
}

}  // namespace dorovev::ui
