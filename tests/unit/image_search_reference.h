// The image search read straight from its definition, for tests and the fuzzer to hold
// the optimised search against, and small picture helpers.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "commands/screen/image/image.h"
#include "commands/screen/image/image_search.h"

namespace dorovev::screen::reference {

inline std::uint32_t pixel_at(const Image& image, std::int32_t x, std::int32_t y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)];
}

// Whether two colours match, read from the rule as it is stated rather than taken from
// the search's colour_match: the tolerance clamped to 0..255; 0 asks for equal colours,
// any other t for b - t < a < b + t in each channel. Only the three colour bytes count.
inline bool colours_match(std::uint32_t a, std::uint32_t b, int tolerance) {
  const int t = tolerance < 0 ? 0 : tolerance > 255 ? 255 : tolerance;
  for (int shift = 0; shift < 24; shift += 8) {
    const int channel_a = static_cast<int>((a >> shift) & 0xFF);
    const int channel_b = static_cast<int>((b >> shift) & 0xFF);
    if (t == 0 ? channel_a != channel_b : !(channel_b - t < channel_a && channel_a < channel_b + t)) return false;
  }
  return true;
}

// Every position in column order; the top-left pixel first, then the sample sequence in
// its own order, the first mismatch rejecting the position.
inline std::vector<Match> find_image(const Image& needle, const Image& haystack, const SearchRequest& request) {
  std::vector<Match> found;
  if (needle.width == 0 || needle.height == 0 || needle.width > haystack.width || needle.height > haystack.height) {
    return found;
  }
  const std::vector<Match> samples = sample_sequence(needle.width, needle.height, request.samples, request.seed);
  for (std::int32_t x = 0; x <= haystack.width - needle.width; ++x) {
    for (std::int32_t y = 0; y <= haystack.height - needle.height; ++y) {
      if (!colours_match(pixel_at(needle, 0, 0), pixel_at(haystack, x, y), request.tolerance)) continue;
      bool all = true;
      for (const Match& s : samples) {
        if (!colours_match(pixel_at(needle, s.x, s.y), pixel_at(haystack, x + s.x, y + s.y), request.tolerance)) {
          all = false;
          break;
        }
      }
      if (!all) continue;
      found.push_back(request.centre ? Match{x + needle.width / 2, y + needle.height / 2} : Match{x, y});
    }
  }
  return found;
}

// Every needle pixel compared at every position: what the search finds when its samples
// cover the whole needle.
inline std::vector<Match> find_image_exhaustively(const Image& needle, const Image& haystack, int tolerance) {
  std::vector<Match> found;
  if (needle.width == 0 || needle.height == 0 || needle.width > haystack.width || needle.height > haystack.height) {
    return found;
  }
  for (std::int32_t x = 0; x <= haystack.width - needle.width; ++x) {
    for (std::int32_t y = 0; y <= haystack.height - needle.height; ++y) {
      bool all = true;
      for (std::int32_t ny = 0; ny < needle.height && all; ++ny) {
        for (std::int32_t nx = 0; nx < needle.width && all; ++nx) {
          all = colours_match(pixel_at(needle, nx, ny), pixel_at(haystack, x + nx, y + ny), tolerance);
        }
      }
      if (all) found.push_back(Match{x, y});
    }
  }
  return found;
}

inline Image flat_image(std::int32_t width, std::int32_t height, std::uint32_t pixel) {
  return Image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), pixel)};
}

// Pixels drawn from `colours` distinct values (few colours make chance matches common).
inline Image noise_image(std::int32_t width, std::int32_t height, std::uint32_t seed, std::uint32_t colours = 0x1000000) {
  Image image = flat_image(width, height, 0);
  std::mt19937 random(seed);
  for (std::uint32_t& pixel : image.pixels) pixel = static_cast<std::uint32_t>(random() % colours) & 0xFFFFFF;
  return image;
}

inline Image crop(const Image& image, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  Image part = flat_image(width, height, 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) part.pixels[static_cast<std::size_t>(y * width + x)] = pixel_at(image, left + x, top + y);
  }
  return part;
}

inline void paste(Image& image, const Image& part, std::int32_t left, std::int32_t top) {
  for (std::int32_t y = 0; y < part.height; ++y) {
    for (std::int32_t x = 0; x < part.width; ++x) {
      image.pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(left + x)] =
          pixel_at(part, x, y);
    }
  }
}

}  // namespace dorovev::screen::reference
