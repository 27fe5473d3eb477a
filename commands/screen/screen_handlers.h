// The handlers of the screen commands, and what they share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/comma_split.h"
#include "values/number_format.h"

namespace dorovev {
class RunContext;
}

namespace dorovev::screen {

// The first N - 1 comma-separated items of a parameter text, and the rest as the last.
template <std::size_t N>
std::array<std::u16string_view, N> split_items(std::u16string_view parameters) {
  std::array<std::u16string_view, N> items{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const CommaSplit split = split_at_first_comma(parameters);
    items[i] = split.first;
    parameters = split.rest;
  }
  items[N - 1] = parameters;
  return items;
}

// A time-out parameter in whole seconds, resolved, in milliseconds: 0 (none) when it is not
// a whole number or not above zero.
std::uint64_t whole_seconds_timeout(RunContext& run, std::u16string_view text);

// Pixels and regions.
void get_pixel_color(RunContext& run, std::u16string_view parameters);
void wait_pixel_color(RunContext& run, std::u16string_view parameters);
void get_rect_checksum(RunContext& run, std::u16string_view parameters);
void wait_rect_changed(RunContext& run, std::u16string_view parameters);
void wait_cursor_changed(RunContext& run, std::u16string_view parameters);
void get_screen_res(RunContext& run, std::u16string_view parameters);
void screen_capture(RunContext& run, std::u16string_view parameters);

// Image search.
void find_image_pos(RunContext& run, std::u16string_view parameters);
void wait_screen_image(RunContext& run, std::u16string_view parameters);
void compare_bitmaps(RunContext& run, std::u16string_view parameters);

// Text capture.
void get_text_at_point(RunContext& run, std::u16string_view parameters);
void get_text_in_rect(RunContext& run, std::u16string_view parameters);
void get_window_text_ex(RunContext& run, std::u16string_view parameters);
void wait_screen_text(RunContext& run, std::u16string_view parameters);

}  // namespace dorovev::screen
