// Fuzzes the image search against the plain reading of its definition: the same matches
// in the same order for any small images, tolerance, sample setting and seed; the
// exhaustive answer whenever the samples cover the whole needle; and never less than the
// exhaustive answer otherwise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands/screen/image/image_search.h"
#include "tests/unit/image_search_reference.h"

using namespace dorovev::screen;

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t number(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | byte();
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Few distinct colours, close to each other, so that chance matches within a tolerance
// are common and tolerances near a channel difference are tried.
std::uint32_t palette_colour(std::uint32_t index) { return (index * 0x030507 + (index & 1) * 0x0A0000) & 0xFFFFFF; }

std::uint32_t colour(Input& in, std::uint32_t palette_size) { return palette_colour(in.byte() % palette_size); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::int32_t width = 1 + static_cast<std::int32_t>(in.byte() % 96);
  const std::int32_t height = 1 + static_cast<std::int32_t>(in.byte() % 24);
  const std::int32_t needle_width = 1 + static_cast<std::int32_t>(in.byte() % 12);
  const std::int32_t needle_height = 1 + static_cast<std::int32_t>(in.byte() % 12);
  const std::uint32_t palette_size = 1 + in.byte() % 6;
  SearchRequest request;
  request.tolerance = static_cast<int>(in.byte()) - 10 + (in.byte() % 2 ? 50 : 0);
  request.centre = in.byte() % 2 == 1;
  request.samples = static_cast<std::int32_t>(static_cast<std::int16_t>(in.number(2)));
  request.seed = in.number(4);
  const bool copied = in.byte() % 2 == 0;

  Image haystack = dorovev::screen::reference::flat_image(width, height, 0);
  for (std::uint32_t& pixel : haystack.pixels) pixel = colour(in, palette_size);
  Image needle;
  if (copied && needle_width <= width && needle_height <= height) {
    const std::int32_t left = static_cast<std::int32_t>(in.byte()) % (width - needle_width + 1);
    const std::int32_t top = static_cast<std::int32_t>(in.byte()) % (height - needle_height + 1);
    needle = dorovev::screen::reference::crop(haystack, left, top, needle_width, needle_height);
    // A copy with one pixel changed, now and then.
    if (in.byte() % 3 == 0) needle.pixels[in.byte() % needle.pixels.size()] = colour(in, palette_size);
  } else {
    needle = dorovev::screen::reference::flat_image(needle_width, needle_height, 0);
    for (std::uint32_t& pixel : needle.pixels) pixel = colour(in, palette_size);
  }

  // The references match colours by their own reading of the rule; colour_match must agree
  // on every pair of colours the images hold.
  for (std::uint32_t a = 0; a < palette_size; ++a) {
    for (std::uint32_t b = 0; b < palette_size; ++b) {
      if (colour_match(palette_colour(a), palette_colour(b), request.tolerance) !=
          dorovev::screen::reference::colours_match(palette_colour(a), palette_colour(b), request.tolerance)) {
        __builtin_trap();
      }
    }
  }

  const std::vector<Match> found = find_image(needle, haystack, request);
  if (found != dorovev::screen::reference::find_image(needle, haystack, request)) __builtin_trap();

  SearchRequest corners = request;
  corners.centre = false;
  const std::vector<Match> at_corners = request.centre ? find_image(needle, haystack, corners) : found;
  const std::vector<Match> exhaustive =
      dorovev::screen::reference::find_image_exhaustively(needle, haystack, request.tolerance);
  const std::size_t pixels = needle.pixels.size();
  if (sample_sequence(needle.width, needle.height, request.samples, request.seed).size() == pixels) {
    if (at_corners != exhaustive) __builtin_trap();
  } else if (!std::includes(at_corners.begin(), at_corners.end(), exhaustive.begin(), exhaustive.end(),
                            [](const Match& a, const Match& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; })) {
    __builtin_trap();
  }
  return 0;
}
