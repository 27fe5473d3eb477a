// Colour matching of whole rows of candidate positions at once, the inner step of the
// image search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dorovev::screen {

// The largest difference each byte of a pixel may show and still match, one byte per
// channel in the pixel's own layout. The top byte holds no colour, so its limit is 255.
struct ChannelLimits {
  std::uint32_t bytes = 0xFF000000;
};

// A tolerance of 0 or 1 allows no difference; t from 2 to 255 allows t - 1 per channel.
// Values outside 0..255 are clamped first.
ChannelLimits channel_limits(int tolerance);

bool pixel_matches(std::uint32_t pixel, std::uint32_t wanted, ChannelLimits limits);

// A row of `positions` candidates as bits: bit b of bits[w] stands for position 64 w + b,
// and pixels[p] is the haystack pixel that decides position p. With `first` the filter
// sets every word from the matches; otherwise it clears the bits of positions whose
// pixel does not match, and looks only at positions still set. Bits past `positions`
// stay clear. Returns whether any bit is set.
using RowFilter = bool (*)(const std::uint32_t* pixels, std::size_t positions, std::uint32_t wanted,
                           ChannelLimits limits, std::uint64_t* bits, bool first);

// Every filter this processor can run, the plain loop first and the fastest last; all
// give the same answers.
std::span<const RowFilter> available_row_filters();
RowFilter fastest_row_filter();

}  // namespace dorovev::screen
