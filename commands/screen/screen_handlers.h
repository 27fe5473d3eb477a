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
