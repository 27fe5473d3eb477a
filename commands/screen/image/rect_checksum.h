// The rectangle checksum of GetRectCheckSum> and WaitRectChanged>.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/screen/image/image.h"

namespace dorovev::screen {

// Visits the pixels of left..right by top..bottom (inclusive) with x in the outer loop and
// y in the inner one, numbering them k = 1, 2, ...; each adds c * k to the sum, where c is
// the pixel's colour value and the product keeps only its low 32 bits, read as a signed
// number. The result is the sum divided by 1000. The rectangle is clipped to the image:
// pixels outside it are not visited and take no number. `after_pixel` (when set) runs
// after every visited pixel; when it returns false both loops end and the sum so far
// counts. An empty rectangle gives 0.
long double rect_checksum(const Image& screen, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, const std::function<bool()>& after_pixel);

// The checksum as the command writes it: the nearest integer, ties to even, in decimal
// with a leading minus when negative (the general number format, which keeps integers
// below 10^15 plain; checksums of screen-sized areas stay far below that).
std::u16string checksum_text(long double checksum);

}  // namespace dorovev::screen
