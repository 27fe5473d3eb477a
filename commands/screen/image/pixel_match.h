// Colour matching of whole runs of pixels at once, the inner step of the image search.
#pragma once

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

// Bit i of the result is set when pixels[i] matches `wanted`, for i below `count`
// (at most 64); the higher bits are clear.
using RunMatcher = std::uint64_t (*)(const std::uint32_t* pixels, int count, std::uint32_t wanted,
                                     ChannelLimits limits);

// The plain loop, and the fastest matcher this processor runs (the same answers).
std::uint64_t match_run_plain(const std::uint32_t* pixels, int count, std::uint32_t wanted, ChannelLimits limits);
RunMatcher fastest_run_matcher();

// Every matcher this processor can run, the plain one first, for tests that compare them.
std::span<const RunMatcher> available_run_matchers();

}  // namespace dorovev::screen
