// Times the image search on a 1920 x 1080 haystack with a 64 x 64 needle: the needle
// present once, absent, and in a haystack of one colour (every position's top-left pixel
// matches) with a needle of that colour or of that colour but for one pixel; each at
// tolerance 0 and 10. The pictures are also written as bitmap files, so that
// image_search_vs_opencv.py measures OpenCV on the same pixels.
//
// Usage: bench_image_search DIRECTORY [ROUNDS [WIDTH HEIGHT]]. Prints one line per case:
// the case, the tolerance, the mean milliseconds of one search and the number of
// matches. A smaller haystack only keeps the CTest run short.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/wall_clock.h"
#include "commands/screen/image/bmp_writer.h"
#include "commands/screen/image/image_search.h"

namespace {

using dorovev::screen::Image;

constexpr std::int32_t needle_size = 64;
constexpr std::uint32_t flat_colour = 0x3C6E9B;

Image flat(std::int32_t width, std::int32_t height, std::uint32_t pixel) {
  return Image{width, height,
               std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), pixel)};
}

Image noise(std::int32_t width, std::int32_t height, std::uint32_t seed) {
  Image image = flat(width, height, 0);
  std::mt19937 random(seed);
  for (std::uint32_t& pixel : image.pixels) pixel = random() & 0xFFFFFF;
  return image;
}

void paste(Image& image, const Image& part, std::int32_t left, std::int32_t top) {
  for (std::int32_t y = 0; y < part.height; ++y) {
    for (std::int32_t x = 0; x < part.width; ++x) {
      image.pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(image.width) +
                   static_cast<std::size_t>(left + x)] = part.pixels[static_cast<std::size_t>(y * part.width + x)];
    }
  }
}

bool save(const std::string& directory, const char* name, const Image& image) {
  std::ofstream out(directory + "/" + name, std::ios::binary);
  const std::string bytes = dorovev::screen::write_bmp(image, 24);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

struct Case {
  const char* name;
  const Image* haystack;
  const Image* needle;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY [ROUNDS [WIDTH HEIGHT]]\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const std::int32_t screen_width = argc > 4 ? std::max(needle_size, std::atoi(argv[3])) : 1920;
  const std::int32_t screen_height = argc > 4 ? std::max(needle_size, std::atoi(argv[4])) : 1080;

  const Image needle = noise(needle_size, needle_size, 1);
  const Image absent = noise(screen_width, screen_height, 2);
  Image present = absent;
  paste(present, needle, screen_width * 2 / 3, screen_height / 2);
  const Image flat_haystack = flat(screen_width, screen_height, flat_colour);
  const Image flat_needle = flat(needle_size, needle_size, flat_colour);
  Image one_off = flat_needle;
  one_off.pixels[static_cast<std::size_t>(needle_size / 2 * needle_size + needle_size / 2)] = 0x9B6E3C;

  if (!save(directory, "haystack_present.bmp", present) || !save(directory, "haystack_absent.bmp", absent) ||
      !save(directory, "haystack_flat.bmp", flat_haystack) || !save(directory, "needle_random.bmp", needle) ||
      !save(directory, "needle_flat.bmp", flat_needle) || !save(directory, "needle_flat_one_off.bmp", one_off)) {
    std::fprintf(stderr, "cannot write the pictures to %s\n", directory.c_str());
    return 1;
  }

  const Case cases[] = {
      {"present", &present, &needle},
      {"absent", &absent, &needle},
      {"flat", &flat_haystack, &flat_needle},
      {"flat_one_off", &flat_haystack, &one_off},
  };
  for (int tolerance : {0, 10}) {
    for (const Case& c : cases) {
      std::size_t matches = 0;
      std::uint64_t seed = 0;
      const double milliseconds = dorovev::bench::mean_milliseconds(rounds, [&] {
        // A new seed each time, as every search of the command has its own.
        matches = dorovev::screen::find_image(*c.needle, *c.haystack, {.tolerance = tolerance, .seed = ++seed}).size();
      });
      std::printf("%-14s %3d %10.3f %9zu\n", c.name, tolerance, milliseconds, matches);
    }
  }
  return 0;
}
