// The rectangle checksum: a position-weighted sum of colour values with 32-bit products.
#include "commands/screen/image/rect_checksum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "values/number_format.h"

namespace dorovev::screen {

long double rect_checksum(const Image& screen, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, const std::function<bool()>& after_pixel) {
  // Clipping in 64 bits keeps a right edge of INT32_MAX from overflowing; a zero-width image gives
  // last_x = -1, so nothing is visited and the sum stays 0.
  const std::int64_t first_x = std::max<std::int64_t>(left, 0);
  const std::int64_t last_x = std::min<std::int64_t>(right, std::int64_t{screen.width} - 1);
  const std::int64_t first_y = std::max<std::int64_t>(top, 0);
  const std::int64_t last_y = std::min<std::int64_t>(bottom, std::int64_t{screen.height} - 1);
  long double sum = 0;
  std::uint32_t k = 0;
  for (std::int64_t x = first_x; x <= last_x; ++x) {
    for (std::int64_t y = first_y; y <= last_y; ++y) {
      ++k;
      const std::uint32_t c = colour_value(screen.pixels[static_cast<std::size_t>(y * screen.width + x)]);
      // The product wraps in 32 bits before the signed reading: c = 0xFFFFFF at k = 300 is
      // 5033164500, whose low 32 bits, 738197204, are added.
      sum += static_cast<std::int32_t>(c * k);
      if (after_pixel && !after_pixel()) return sum / 1000;
    }
  }
  return sum / 1000;
}

std::u16string checksum_text(long double checksum) {
  long double whole = std::floor(checksum);
  const long double fraction = checksum - whole;
  // Halves go to the even neighbour: 2.5 stays 2 because 2 is even, while 3.5 becomes 4.
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
  if (whole == 0) whole = 0;  // no "-0"
  return format_general(static_cast<double>(whole), u'.');
}

}  // namespace dorovev::screen
