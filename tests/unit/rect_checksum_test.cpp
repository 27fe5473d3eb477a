// The rectangle checksum and the way GetRectCheckSum> writes it.
#include <gtest/gtest.h>

#include <vector>

#include "commands/screen/image/rect_checksum.h"
#include "tests/unit/image_search_reference.h"

namespace dorovev::screen {
namespace {

using reference::flat_image;

// White is 16777215 in either byte order, so the white cases do not depend on how a pixel's bytes
// become a colour value.
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t pure_blue = 0x0000FF;  // colour value 16711680

// Runs the checksum with no after-pixel callback.
long double checksum(const Image& image, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return rect_checksum(image, left, top, right, bottom, nullptr);
}

// Each visited pixel's colour value is multiplied by its visit number from 1 and the sum divided
// by 1000: one white pixel gives 16777215 / 1000, two stacked give 16777215 * (1 + 2) / 1000 =
// 50331.645.
TEST(RectChecksum, SumsWeightedColourValues) {
  // Four distinct pixels show the walk: (0,0), (0,1), (1,0), (1,1), y inner.
  Image square = flat_image(2, 2, 0);
  square.pixels = {0x000001 /* (0,0) */, 0x000002 /* (1,0) */, 0x000003 /* (0,1) */, 0x000004 /* (1,1) */};
  const long double blue_unit = 65536;  // a blue channel of 1
  const struct {
    const char* name;
    Image image;
    std::int32_t left, top, right, bottom;
    long double expected;
  } cases[] = {
      {"one white pixel", flat_image(4, 4, white), 0, 0, 0, 0, 16777.215L},
      {"two white pixels stacked", flat_image(4, 4, white), 0, 0, 0, 1, 50331.645L},
      {"x outer, y inner", square, 0, 0, 1, 1, blue_unit * (1 * 1 + 3 * 2 + 2 * 3 + 4 * 4) / 1000},
      {"128 white, no product wraps", flat_image(128, 1, white), 0, 0, 127, 0, 138512687.040L},
      {"129 white, the last product wraps", flat_image(129, 1, white), 0, 0, 128, 0, 136381980.479L},
      {"a blue area sums below zero", flat_image(16, 16, pure_blue), 0, 0, 15, 15, -8388.608L},
      {"inverted across", flat_image(4, 4, white), 2, 0, 1, 3, 0},
      {"inverted down", flat_image(4, 4, white), 0, 2, 3, 1, 0},
  };
  // Each product is a signed 32-bit value that may wrap: 16777215 * 128 = 2147483520 still fits,
  // while * 129 = 2164260735 wraps to -2130706561, lowering the 129-pixel total to 136381980479 /
  // 1000; the blue square's 256 products wrap the same way until the total lands at -8388608 /
  // 1000.
  for (const auto& c : cases) {
    EXPECT_EQ(checksum(c.image, c.left, c.top, c.right, c.bottom), c.expected) << c.name;
  }
}

// pixels[y * 3 + x] holds red y * 3 + x + 1, whose colour value is that number; only pixels inside
// the image are numbered, so the clipped case reaching right and down weighs red 6 by 1 and red 9
// by 2.
TEST(RectChecksum, ClipsToTheImageAndNumbersOnlyVisitedPixels) {
  Image image = flat_image(3, 3, 0);
  for (std::size_t i = 0; i < 9; ++i) image.pixels[i] = static_cast<std::uint32_t>(i + 1) << 16;  // red i + 1
  // Column 2 (x = 2) holds reds 3, 6, 9; row 0 of it is red 3.
  const struct {
    const char* name;
    std::int32_t left, top, right, bottom;
    long double expected;
  } cases[] = {
      {"reaching up and left", -5, -5, 0, 0, 1.0L / 1000},
      {"reaching right and down", 2, 1, 50, 40, (6 * 1 + 9 * 2) / 1000.0L},
      {"column past the top", 2, -1, 2, 0, 3 / 1000.0L},
      {"all around", -1, -1, 3, 3, (1 * 1 + 4 * 2 + 7 * 3 + 2 * 4 + 5 * 5 + 8 * 6 + 3 * 7 + 6 * 8 + 9 * 9) / 1000.0L},
      {"wholly outside", 5, 5, 9, 9, 0},
      {"wholly left", -9, 0, -1, 2, 0},
      {"extreme coordinates", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checksum(image, c.left, c.top, c.right, c.bottom), c.expected) << c.name;
  }
}

// The callback runs after each pixel has been added, and false stops the walk: the third call
// returns false, so exactly three pixels, weighted 1, 2 and 3, are summed.
TEST(RectChecksum, StopsWhenAfterPixelSaysSo) {
  const Image image = flat_image(10, 10, white);
  int calls = 0;
  const long double sum = rect_checksum(image, 0, 0, 9, 9, [&] { return ++calls < 3; });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(sum, 16777215.0L * (1 + 2 + 3) / 1000);
  calls = 0;
  // A 4 by 2 rectangle visits 8 pixels, and a callback that always returns true is called after
  // each one, the last included.
  rect_checksum(image, 2, 3, 5, 4, [&] { return ++calls > 0; });
  EXPECT_EQ(calls, 8) << "called after every visited pixel";
}

TEST(ChecksumText, NearestIntegerWithTiesToEven) {
  const struct {
    long double checksum;
    const char16_t* text;
  } cases[] = {
      {16777.215L, u"16777"}, {50331.645L, u"50332"}, {-8388.608L, u"-8389"}, {0, u"0"},
      {0.5L, u"0"},           {1.5L, u"2"},           {2.5L, u"2"},           {-2.5L, u"-2"},
      {-0.4L, u"0"},          {-0.5L, u"0"},          {-0.0L, u"0"},          {3.4999L, u"3"},
      {136381980.479L, u"136381980"}, {999999999999998.5L, u"999999999999998"}, {-2147483648.5L, u"-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(checksum_text(c.checksum), c.text) << static_cast<double>(c.checksum);
}

}  // namespace
}  // namespace dorovev::screen
