// The image search: candidate positions whose top-left pixel matches, confirmed by a
// fixed sequence of sampled needle pixels.
//
// The search walks the haystack a row of candidate positions at a time and keeps, per
// row, one bit for every position still in the running. The top-left pixel sets the
// bits, comparing runs of haystack pixels at once; each sample then clears the bits of
// the positions where it fails, comparing the corresponding haystack row the same way
// (see pixel_match.h). A row is dropped as soon as no bit survives. Colours that several
// samples share are matched once per haystack row instead (see candidate_row.h).
// Acceptance does not depend on the order of the samples, so samples whose colour
// differs from the top-left pixel go first: in an area of one colour they are the ones
// that fail. Rows give the matches in row order; a counting sort by x puts them in the
// order the commands report (x, then y).
#include "commands/screen/image/image_search.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

#include "commands/screen/image/candidate_row.h"
#include "commands/screen/image/pixel_match.h"

namespace dorovev::screen {
namespace {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, range), range at least 1.
  std::uint32_t below(std::uint32_t range) {
    std::uint64_t product = (next() >> 32) * range;
    if (static_cast<std::uint32_t>(product) < range) {
      const std::uint32_t threshold = static_cast<std::uint32_t>(-range) % range;
      while (static_cast<std::uint32_t>(product) < threshold) product = (next() >> 32) * range;
    }
    return static_cast<std::uint32_t>(product >> 32);
  }

 private:
  std::uint64_t state_;
};

void check_size(const Image& image) {
  if (image.width < 0 || image.height < 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    throw std::invalid_argument("image search: the pixel count does not match the image size");
  }
}

struct Sample {
  std::int32_t dx;
  std::int32_t dy;
  std::size_t offset;  // dy * haystack width + dx: from the candidate's top-left pixel
  std::uint32_t colour;
  int shared = -1;  // the RowMasks of its colour, when it has one
};

// At most this many colours get row masks: each costs a bit per haystack pixel.
constexpr std::size_t most_shared_colours = 8;

std::vector<Sample> search_samples(const Image& needle, const Image& haystack, const SearchRequest& request) {
  std::vector<Sample> differing;
  std::vector<Sample> alike;
  const std::uint32_t first = needle.pixels[0] & 0xFFFFFF;
  for (const Match& point : sample_sequence(needle.width, needle.height, request.samples, request.seed)) {
    if (point.x == 0 && point.y == 0) continue;  // matched before any sample is looked at
    const std::size_t at =
        static_cast<std::size_t>(point.y) * static_cast<std::size_t>(needle.width) + static_cast<std::size_t>(point.x);
    const Sample sample{point.x, point.y,
                        static_cast<std::size_t>(point.y) * static_cast<std::size_t>(haystack.width) +
                            static_cast<std::size_t>(point.x),
                        needle.pixels[at] & 0xFFFFFF};
    (sample.colour != first ? differing : alike).push_back(sample);
  }
  differing.insert(differing.end(), alike.begin(), alike.end());
  return differing;
}

// Row masks for the colours that at least two samples share, the most shared first.
std::vector<RowMasks> shared_colours(const Image& haystack, std::vector<Sample>& samples, ChannelLimits limits) {
  std::map<std::uint32_t, std::size_t> uses;
  for (const Sample& sample : samples) ++uses[sample.colour];
  std::vector<std::pair<std::size_t, std::uint32_t>> by_use;
  for (const auto& [colour, count] : uses) {
    if (count >= 2) by_use.emplace_back(count, colour);
  }
  std::sort(by_use.begin(), by_use.end(), std::greater<>());
  if (by_use.size() > most_shared_colours) by_use.resize(most_shared_colours);
  std::vector<RowMasks> masks;
  masks.reserve(by_use.size());
  for (const auto& [count, colour] : by_use) {
    for (Sample& sample : samples) {
      if (sample.colour == colour) sample.shared = static_cast<int>(masks.size());
    }
    masks.emplace_back(haystack, colour, limits);
  }
  return masks;
}

// Row order into column order, keeping the row order within a column.
std::vector<Match> by_columns(const std::vector<Match>& found, std::size_t columns) {
  std::vector<std::size_t> start(columns + 1, 0);
  for (const Match& match : found) ++start[static_cast<std::size_t>(match.x) + 1];
  for (std::size_t x = 0; x < columns; ++x) start[x + 1] += start[x];
  std::vector<Match> sorted(found.size());
  for (const Match& match : found) sorted[start[static_cast<std::size_t>(match.x)]++] = match;
  return sorted;
}

}  // namespace

bool colour_match(std::uint32_t a, std::uint32_t b, int tolerance) {
  tolerance = std::clamp(tolerance, 0, 255);
  if (tolerance == 0) return ((a ^ b) & 0xFFFFFF) == 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int channel_a = static_cast<int>((a >> shift) & 0xFF);
    const int channel_b = static_cast<int>((b >> shift) & 0xFF);
    if (!(channel_b - tolerance < channel_a && channel_a < channel_b + tolerance)) return false;
  }
  return true;
}

std::int64_t sample_draws(std::int32_t samples, std::int32_t width, std::int32_t height) {
  std::int64_t count = samples;
  const std::int64_t pixels = std::int64_t{width} * height;
  if (count > pixels) count = pixels;
  if (count < 50) count = 50;
  return count + 1;
}

std::vector<Match> sample_sequence(std::int32_t width, std::int32_t height, std::int32_t samples, std::uint64_t seed) {
  if (width <= 0 || height <= 0) return {};
  if (std::int64_t{width} * height > INT32_MAX) throw std::length_error("image search: the needle is too large");
  const std::uint32_t pixels = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
  const std::uint32_t count =
      static_cast<std::uint32_t>(std::min<std::int64_t>(sample_draws(samples, width, height), pixels));
  std::vector<std::uint32_t> order(pixels);
  for (std::uint32_t i = 0; i < pixels; ++i) order[i] = i;
  SplitMix64 random(seed);
  std::vector<Match> sequence;
  sequence.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::swap(order[i], order[i + random.below(pixels - i)]);
    sequence.push_back(Match{static_cast<std::int32_t>(order[i] % static_cast<std::uint32_t>(width)),
                             static_cast<std::int32_t>(order[i] / static_cast<std::uint32_t>(width))});
  }
  return sequence;
}

std::vector<Match> find_image(const Image& needle, const Image& haystack, const SearchRequest& request) {
  check_size(needle);
  check_size(haystack);
  if (needle.width == 0 || needle.height == 0 || needle.width > haystack.width || needle.height > haystack.height) {
    return {};
  }
  const ChannelLimits limits = channel_limits(request.tolerance);
  std::vector<Sample> samples = search_samples(needle, haystack, request);
  std::vector<RowMasks> masks = shared_colours(haystack, samples, limits);
  const std::size_t columns = static_cast<std::size_t>(haystack.width - needle.width) + 1;
  const std::int32_t rows = haystack.height - needle.height + 1;
  CandidateRow candidates(columns, limits);
  // A row mask not yet computed is worth computing when the row of candidates is about
  // as full as the vector filter's own threshold for a word.
  const std::size_t worth_a_mask = candidates.words() * 4;
  std::vector<Match> found;
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint32_t* row =
        haystack.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(haystack.width);
    bool alive = candidates.start(row, needle.pixels[0]);
    for (std::size_t i = 0; alive && i < samples.size(); ++i) {
      const Sample& sample = samples[i];
      if (sample.shared >= 0 &&
          (masks[static_cast<std::size_t>(sample.shared)].has(y + sample.dy) || candidates.count() >= worth_a_mask)) {
        alive = candidates.keep_masked(masks[static_cast<std::size_t>(sample.shared)].row(y + sample.dy),
                                       static_cast<std::size_t>(sample.dx));
      } else {
        alive = candidates.keep(row + sample.offset, sample.colour);
      }
    }
    if (alive) candidates.append(y, found);
  }
  std::vector<Match> matches = by_columns(found, columns);
  if (request.centre) {
    for (Match& match : matches) {
      match.x += needle.width / 2;
      match.y += needle.height / 2;
    }
  }
  return matches;
}

int compare_images(const Image& a, const Image& b) {
  check_size(a);
  check_size(b);
  if (a.width != b.width || a.height != b.height) return -1;
  if (a.pixels.empty()) return 100;
  std::uint64_t equal = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const std::uint32_t same = ~(a.pixels[i] ^ b.pixels[i]);
    equal += ((same & 0xFF) == 0xFF) + ((same & 0xFF00) == 0xFF00) + ((same & 0xFF0000) == 0xFF0000);
  }
  return static_cast<int>(equal * 100 / (3 * static_cast<std::uint64_t>(a.pixels.size())));
}

}  // namespace dorovev::screen
