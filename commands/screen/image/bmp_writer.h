// Writes an Image as a Windows bitmap file (24 or 32 bits per pixel, bottom-up, BI_RGB).
#pragma once

#include <string>

#include "commands/screen/image/image.h"

namespace dorovev::screen {

// The complete file: a 14-byte file header, a 40-byte info header and the rows, bottom
// row first, each padded to a multiple of 4 bytes. `bits_per_pixel` must be 24 or 32
// (std::invalid_argument otherwise); the 32-bit form writes the top byte as zero.
std::string write_bmp(const Image& image, int bits_per_pixel);

}  // namespace dorovev::screen
