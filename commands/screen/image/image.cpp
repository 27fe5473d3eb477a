// The colour value of a pixel: the same three bytes as the pixel, red and blue swapped.
#include "commands/screen/image/image.h"

namespace dorovev::screen {

std::uint32_t colour_value(std::uint32_t pixel) {
  const std::uint32_t red = (pixel >> 16) & 0xFF;
  const std::uint32_t green = (pixel >> 8) & 0xFF;
  const std::uint32_t blue = pixel & 0xFF;
  return red | green << 8 | blue << 16;
}

}  // namespace dorovev::screen
