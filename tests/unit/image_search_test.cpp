// The image search, its colour rule, its sample sequence and the bitmap likeness measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "commands/screen/image/image_search.h"
#include "commands/screen/image/pixel_match.h"
#include "tests/unit/image_search_reference.h"

namespace dorovev::screen {
namespace {

using reference::crop;
using reference::flat_image;
using reference::noise_image;
using reference::paste;

std::uint32_t with_channel_offset(std::uint32_t pixel, int shift, int offset) {
  const int channel = static_cast<int>((pixel >> shift) & 0xFF) + offset;
  return (pixel & ~(0xFFu << shift)) | static_cast<std::uint32_t>(channel) << shift;
}

TEST(ColourMatch, ToleranceAllowsOneLessThanItselfPerChannel) {
  const struct {
    int tolerance;
    int difference;
    bool match;
  } cases[] = {
      {0, 0, true},    {0, 1, false},   {1, 0, true},     {1, 1, false},   {2, 1, true},
      {2, 2, false},   {10, 9, true},   {10, 10, false},  {255, 254, true}, {255, 255, false},
      {300, 254, true}, {300, 255, false}, {-5, 0, true},  {-5, 1, false},
  };
  for (const auto& c : cases) {
    for (int shift : {0, 8, 16}) {
      // Each channel, the difference either way, from both ends of the channel's range.
      const std::uint32_t low = 0x000000;
      const std::uint32_t high = 0xFFFFFF;
      const std::uint32_t raised = with_channel_offset(low, shift, c.difference);
      const std::uint32_t lowered = with_channel_offset(high, shift, -c.difference);
      EXPECT_EQ(colour_match(low, raised, c.tolerance), c.match) << c.tolerance << " " << c.difference << " " << shift;
      EXPECT_EQ(colour_match(raised, low, c.tolerance), c.match) << c.tolerance << " " << c.difference << " " << shift;
      EXPECT_EQ(colour_match(high, lowered, c.tolerance), c.match) << c.tolerance << " " << c.difference;
      EXPECT_EQ(pixel_matches(low, raised, channel_limits(c.tolerance)), c.match) << c.tolerance << " " << c.difference;
    }
  }
  // Every channel must be within the tolerance, not just their sum or one of them.
  EXPECT_TRUE(colour_match(0x102030, 0x192939, 10));
  EXPECT_FALSE(colour_match(0x102030, 0x19293A, 10));
  // The top byte holds no colour.
  EXPECT_TRUE(colour_match(0xFF102030, 0x00102030, 0));
}

TEST(RowFilters, EveryFilterAgreesWithTheColourRule) {
  // Rows of every length around the vector widths and the 64-position words, pixels near
  // the wanted one so that both answers are common, some with the colourless top byte
  // set, and rows that start full, sparse (pixel by pixel) or empty.
  std::mt19937 random(7);
  std::vector<std::uint32_t> pixels(200);
  for (RowFilter filter : available_row_filters()) {
    for (int round = 0; round < 3000; ++round) {
      const int tolerance = static_cast<int>(random() % 40) - 5;
      const std::uint32_t wanted = random() & 0xFFFFFF;
      for (std::uint32_t& p : pixels) {
        p = wanted;
        for (int shift : {0, 8, 16}) {
          const int channel = std::clamp(static_cast<int>((wanted >> shift) & 0xFF) + static_cast<int>(random() % 21) - 10, 0, 255);
          p = (p & ~(0xFFu << shift)) | static_cast<std::uint32_t>(channel) << shift;
        }
        if (random() % 4 == 0) p |= 0xFF000000;
      }
      const std::size_t positions = 1 + random() % 199;
      const bool first = random() % 3 == 0;
      const std::uint64_t density = random() % 3;  // all, about one in eight, none
      std::vector<std::uint64_t> bits((positions + 63) / 64);
      std::vector<std::uint64_t> expected(bits.size(), 0);
      for (std::size_t p = 0; p < positions; ++p) {
        const bool set = density == 0 || (density == 1 && random() % 8 == 0);
        if (set) bits[p / 64] |= std::uint64_t{1} << (p % 64);
        if ((first || set) && colour_match(pixels[p], wanted, tolerance)) expected[p / 64] |= std::uint64_t{1} << (p % 64);
      }
      const bool any = filter(pixels.data(), positions, wanted, channel_limits(tolerance), bits.data(), first);
      ASSERT_EQ(bits, expected) << "tolerance " << tolerance << " positions " << positions << " first " << first;
      EXPECT_EQ(any, std::any_of(expected.begin(), expected.end(), [](std::uint64_t w) { return w != 0; }));
    }
  }
}

TEST(SampleSequence, DistinctNeedlePixelsOfTheClampedCount) {
  const struct {
    std::int32_t width;
    std::int32_t height;
    std::int32_t samples;
    std::size_t expected;
  } cases[] = {
      {64, 64, 100, 101},  // the default
      {64, 64, 0, 51},     // raised to 50, then one more
      {64, 64, -40, 51},
      {64, 64, 49, 51},
      {64, 64, 50, 51},
      {64, 64, 51, 52},
      {64, 64, 4096, 4096},  // every pixel: an exact search
      {64, 64, 1 << 30, 4096},
      {13, 4, 0, 51},      // 51 of the 52 pixels
      {13, 4, 52, 52},
      {3, 2, 100, 6},      // small needles are covered whatever the setting
      {1, 1, 0, 1},
  };
  for (const auto& c : cases) {
    const std::vector<Match> sequence = sample_sequence(c.width, c.height, c.samples, 99);
    ASSERT_EQ(sequence.size(), c.expected) << c.width << "x" << c.height << " " << c.samples;
    std::set<std::pair<int, int>> seen;
    for (const Match& m : sequence) {
      ASSERT_TRUE(m.x >= 0 && m.x < c.width && m.y >= 0 && m.y < c.height);
      seen.insert({m.x, m.y});
    }
    EXPECT_EQ(seen.size(), sequence.size()) << "a pixel drawn twice";
  }
  EXPECT_EQ(sample_sequence(64, 64, 100, 5), sample_sequence(64, 64, 100, 5));
  EXPECT_NE(sample_sequence(64, 64, 100, 5), sample_sequence(64, 64, 100, 6));
  EXPECT_TRUE(sample_sequence(0, 5, 100, 1).empty());
}

TEST(SampleSequence, EveryPixelIsEquallyLikely) {
  // 20,000 sequences of 51 from a 10 x 10 needle: each pixel is drawn about 10,200 times.
  std::vector<int> hits(100, 0);
  for (std::uint64_t seed = 0; seed < 20000; ++seed) {
    for (const Match& m : sample_sequence(10, 10, 0, seed)) ++hits[static_cast<std::size_t>(m.y * 10 + m.x)];
  }
  for (int h : hits) EXPECT_NEAR(h, 10200, 500);
}

struct Placement {
  std::int32_t x;
  std::int32_t y;
};

TEST(FindImage, ReportsEveryCopyInColumnOrder) {
  const Image needle = noise_image(4, 4, 11);
  const struct {
    const char* name;
    std::vector<Placement> copies;
    std::vector<Match> expected;
  } cases[] = {
      {"one copy", {{17, 23}}, {{17, 23}}},
      {"x before y", {{6, 2}, {5, 9}}, {{5, 9}, {6, 2}}},
      {"same column", {{3, 20}, {3, 1}}, {{3, 1}, {3, 20}}},
      {"at the edges", {{0, 0}, {36, 26}, {0, 26}, {36, 0}}, {{0, 0}, {0, 26}, {36, 0}, {36, 26}}},
      {"adjacent", {{10, 10}, {14, 10}, {10, 14}}, {{10, 10}, {10, 14}, {14, 10}}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    Image haystack = noise_image(40, 30, 12);
    for (const Placement& p : c.copies) paste(haystack, needle, p.x, p.y);
    EXPECT_EQ(find_image(needle, haystack, {}), c.expected) << c.name;
  }
}

TEST(FindImage, OverlappingMatchesAreAllReported) {
  // A needle of one colour in a field of it matches at every position.
  const Image field = flat_image(6, 5, 0x123456);
  const std::vector<Match> all = find_image(flat_image(3, 3, 0x123456), field, {});
  std::vector<Match> expected;
  for (int x = 0; x <= 3; ++x) {
    for (int y = 0; y <= 2; ++y) expected.push_back({x, y});
  }
  EXPECT_EQ(all, expected);
  // A pattern that repeats with period 2 in a row, found at every second position.
  Image stripes = flat_image(9, 1, 0xAAAAAA);
  for (int x = 1; x < 9; x += 2) stripes.pixels[static_cast<std::size_t>(x)] = 0x555555;
  EXPECT_EQ(find_image(crop(stripes, 0, 0, 3, 1), stripes, {}), (std::vector<Match>{{0, 0}, {2, 0}, {4, 0}, {6, 0}}));
}

TEST(FindImage, ToleranceAppliesToEveryPixel) {
  const struct {
    int tolerance;
    int offset;  // added to one channel of every needle pixel
    bool found;
  } cases[] = {
      {0, 0, true}, {0, 1, false}, {1, 1, false}, {1, 0, true}, {10, 9, true}, {10, -9, true}, {10, 10, false},
      {10, -10, false}, {2, 1, true},
  };
  // Channels kept away from 0 and 255 so that every offset is possible.
  Image haystack = noise_image(50, 40, 3);
  for (std::uint32_t& p : haystack.pixels) p = (p & 0x7F7F7F) + 0x202020;
  for (const auto& c : cases) {
    for (int shift : {0, 8, 16}) {
      Image needle = crop(haystack, 20, 15, 12, 9);
      for (std::uint32_t& p : needle.pixels) p = with_channel_offset(p, shift, c.offset);
      const std::vector<Match> found = find_image(needle, haystack, {.tolerance = c.tolerance});
      EXPECT_EQ(found == (std::vector<Match>{{20, 15}}), c.found) << c.tolerance << " " << c.offset << " " << shift;
    }
  }
  // One channel of one pixel out of tolerance, with every pixel sampled.
  Image needle = crop(haystack, 20, 15, 12, 9);
  needle.pixels[50] = with_channel_offset(needle.pixels[50], 8, 10);
  EXPECT_TRUE(find_image(needle, haystack, {.tolerance = 10, .samples = 108}).empty());
  EXPECT_EQ(find_image(needle, haystack, {.tolerance = 11, .samples = 108}), (std::vector<Match>{{20, 15}}));
}

TEST(FindImage, SizesThatCannotMatch) {
  const Image haystack = flat_image(20, 10, 0);
  EXPECT_TRUE(find_image(flat_image(21, 10, 0), haystack, {}).empty());
  EXPECT_TRUE(find_image(flat_image(20, 11, 0), haystack, {}).empty());
  EXPECT_TRUE(find_image(flat_image(0, 0, 0), haystack, {}).empty());
  EXPECT_TRUE(find_image(flat_image(1, 1, 0), Image{}, {}).empty());
  // The whole haystack is a needle of its own size, found once.
  EXPECT_EQ(find_image(haystack, haystack, {}), (std::vector<Match>{{0, 0}}));
  EXPECT_THROW(find_image(Image{2, 2, {1, 2, 3}}, haystack, {}), std::invalid_argument);
}

TEST(FindImage, CentreReportsTheMiddleWithHalvesTruncated) {
  Image haystack = noise_image(200, 120, 5);
  const Image needle = noise_image(10, 7, 6);
  paste(haystack, needle, 100, 50);
  EXPECT_EQ(find_image(needle, haystack, {.centre = true}), (std::vector<Match>{{105, 53}}));
  EXPECT_EQ(find_image(needle, haystack, {.centre = false}), (std::vector<Match>{{100, 50}}));
}

TEST(FindImage, ASettingBelow50StillTests51Pixels) {
  // A 13 x 4 needle has 52 pixels; a setting of 0 (or less) samples 51 of them, so a
  // difference in the one pixel left out goes unseen and one anywhere else does not.
  Image haystack = noise_image(30, 20, 8);
  const Image original = crop(haystack, 9, 6, 13, 4);
  for (std::int32_t setting : {0, -3, 49}) {
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
      const std::vector<Match> samples = sample_sequence(13, 4, setting, seed);
      ASSERT_EQ(samples.size(), 51u);
      std::vector<bool> sampled(52, false);
      sampled[0] = true;  // the top-left pixel is always compared
      for (const Match& m : samples) sampled[static_cast<std::size_t>(m.y * 13 + m.x)] = true;
      for (std::size_t i = 0; i < 52; ++i) {
        Image needle = original;
        needle.pixels[i] ^= 0x010000;
        const bool found = !find_image(needle, haystack, {.samples = setting, .seed = seed}).empty();
        EXPECT_EQ(found, !sampled[i]) << "setting " << setting << " seed " << seed << " pixel " << i;
      }
    }
  }
  // With the setting at the needle's size every pixel is compared.
  for (std::size_t i = 0; i < 52; ++i) {
    Image needle = original;
    needle.pixels[i] ^= 0x000100;
    EXPECT_TRUE(find_image(needle, haystack, {.samples = 52, .seed = 1}).empty()) << i;
  }
}

TEST(FindImage, AgreesWithTheReadingOfItsDefinition) {
  // Few colours, so that many top-left pixels and samples match by chance; needles
  // copied from the haystack, so that there are real matches too.
  std::mt19937 random(2024);
  for (int round = 0; round < 300; ++round) {
    const std::int32_t width = 1 + static_cast<std::int32_t>(random() % 150);
    const std::int32_t height = 1 + static_cast<std::int32_t>(random() % 40);
    const std::uint32_t colours = 1 + random() % 4;
    Image haystack = noise_image(width, height, random(), colours);
    for (std::uint32_t& p : haystack.pixels) p *= 0x0F0703;
    const std::int32_t w = 1 + static_cast<std::int32_t>(random() % std::min(width, 12));
    const std::int32_t h = 1 + static_cast<std::int32_t>(random() % std::min(height, 12));
    const Image needle = crop(haystack, static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(width - w + 1)),
                              static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(height - h + 1)), w, h);
    const SearchRequest request{.tolerance = static_cast<int>(random() % 30), .centre = random() % 2 == 0,
                                .samples = static_cast<std::int32_t>(random() % 200) - 20, .seed = random()};
    ASSERT_EQ(find_image(needle, haystack, request), reference::find_image(needle, haystack, request))
        << "round " << round;
  }
}

TEST(CompareImages, TruncatedShareOfEqualColourBytes) {
  const Image base = noise_image(3, 3, 1);
  auto changed = [&](std::size_t pixel, std::uint32_t flip) {
    Image image = base;
    image.pixels[pixel] ^= flip;
    return image;
  };
  const struct {
    const char* name;
    Image a;
    Image b;
    int expected;
  } cases[] = {
      {"identical", base, base, 100},
      {"one byte of 27", base, changed(4, 0x000100), 96},  // 26 / 27
      {"one pixel of 9", base, changed(0, 0x808080), 88},  // 24 / 27
      {"top byte ignored", base, changed(8, 0xFF000000), 100},
      {"all different", flat_image(2, 2, 0x000000), flat_image(2, 2, 0x010101), 0},
      {"two of three bytes", flat_image(1, 1, 0x112233), flat_image(1, 1, 0x112299), 66},
      {"other width", base, flat_image(4, 3, 0), -1},
      {"other height", base, flat_image(3, 2, 0), -1},
      {"both empty", Image{}, Image{}, 100},
      {"empty and not", Image{}, flat_image(1, 1, 0), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(compare_images(c.a, c.b), c.expected) << c.name;
}

}  // namespace
}  // namespace dorovev::screen
