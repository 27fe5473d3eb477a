// Reads Windows bitmap files held in memory into Images.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/screen/image/image.h"

namespace dorovev::screen {

// The largest picture read_bmp accepts unless told otherwise: a quarter of a gigapixel,
// far beyond any screen, and still an allocation the runtime survives.
inline constexpr std::int64_t bmp_pixel_limit = std::int64_t{1} << 28;

struct BmpResult {
  std::optional<Image> image;
  std::string error;  // a sentence for the person running the macro; empty on success
};

// Every header kind (core 12 bytes, info 40, 52, 56, v4 108, v5 124), 1, 4, 8, 16, 24 and
// 32 bits per pixel, BI_RGB, BI_BITFIELDS (16 and 32 bits), RLE8 and RLE4, bottom-up and
// top-down rows. Never reads outside `bytes`; a picture of more than `max_pixels`
// pixels is refused before anything is allocated for it.
BmpResult read_bmp(std::string_view bytes, std::int64_t max_pixels = bmp_pixel_limit);

}  // namespace dorovev::screen
