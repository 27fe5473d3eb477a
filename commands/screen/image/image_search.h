// The image search of FindImagePos> and WaitScreenImage>, and the likeness measure of
// CompareBitmaps>.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/screen/image/image.h"

namespace dorovev::screen {

// Whether two pixels (or two colour values: the rule treats every channel alike) match:
// the tolerance is clamped to 0..255; 0 asks for equal colours, any other tolerance t for
// b - t < a < b + t in each channel, strictly. Only the three colour bytes count.
bool colour_match(std::uint32_t a, std::uint32_t b, int tolerance);

struct SearchRequest {
  int tolerance = 0;
  bool centre = false;         // report the match's centre instead of its top-left corner
  std::int32_t samples = 100;  // the sample setting, before clamping
  std::uint64_t seed = 0;      // picks the sample sequence
};

// The number of pixels a search samples after the top-left one: the setting, lowered to
// the needle's pixel count when above it, then raised to 50 when below that, plus one.
std::int64_t sample_draws(std::int32_t samples, std::int32_t width, std::int32_t height);

// The sample sequence of a search: the needle pixels (x, y) it tests at every candidate
// position after the top-left one. They are min(sample_draws, width * height) distinct
// pixels, the first positions of a Fisher-Yates shuffle of the row-major pixel indexes
// driven by splitmix64 seeded with `seed` (each bounded draw by Lemire's multiply and
// reject on the generator's upper 32 bits). Drawing without repeats makes a sample
// setting of at least the needle's pixel count an exact search.
std::vector<Match> sample_sequence(std::int32_t width, std::int32_t height, std::int32_t samples, std::uint64_t seed);

// Every position where the needle's top-left pixel and every pixel of the sample
// sequence match the haystack, in order of increasing x and, for equal x, increasing y;
// overlapping matches are all reported. With `centre` a match at (x, y) is reported as
// (x + width / 2, y + height / 2). An empty needle, or one wider or taller than the
// haystack, is found nowhere. std::invalid_argument when an image's pixel count does
// not match its size.
std::vector<Match> find_image(const Image& needle, const Image& haystack, const SearchRequest& request);

// -1 when the sizes differ; otherwise the share of equal bytes among the three colour
// bytes of every pixel, as a truncated percentage. Two empty images are equal: 100.
int compare_images(const Image& a, const Image& b);

}  // namespace dorovev::screen
