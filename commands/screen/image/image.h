// The picture type of the screen commands: a packed 32-bit pixel array, row 0 at the top.
#pragma once

#include <cstdint>
#include <vector>

namespace dorovev::screen {

// A picture as a 32-bit top-down DIB holds it: one std::uint32_t per pixel, 0x00RRGGBB
// (blue in the low byte, the top byte always zero), row 0 at the top, no padding.
struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // width * height
};

// The colour value scripts see (COLORREF): red + 256 * green + 65536 * blue.
std::uint32_t colour_value(std::uint32_t pixel);

// A position in a picture: where a search found the needle's top-left pixel (or centre).
struct Match {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const Match&, const Match&) = default;
};

}  // namespace dorovev::screen
