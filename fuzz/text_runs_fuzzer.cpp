// Fuzzes the reading of text runs that another process wrote into shared memory, and the
// layout over whatever it gives: the first 20 bytes are an area and a point, the rest the
// records. Reading must stop cleanly on any bytes, and the layout must hold its promises:
// a word holds no separator and its position lies inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "commands/screen/text_capture/text_layout.h"

using namespace dorovev::text_capture;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 20) return 0;
  std::int32_t numbers[5];
  std::memcpy(numbers, data, sizeof numbers);
  const auto* records = reinterpret_cast<const std::byte*>(data + 20);
  const std::vector<TextRun> runs = read_runs({records, size - 20}, 64);
  // Narrow coordinates keep the layout's arithmetic in range, as screen pixels are.
  for (std::int32_t& n : numbers) n %= 100000;
  const ScreenBox area{numbers[0], numbers[1], numbers[2], numbers[3]};
  (void)text_in_area(runs, area);
  const WordAtPoint word = word_at_point(runs, numbers[4], numbers[1]);
  if (word.word.empty() != (word.position == -1)) std::abort();
  if (!word.word.empty() && (word.position < 0 || static_cast<std::size_t>(word.position) >= word.word.size())) {
    std::abort();
  }
  for (char16_t c : word.word) {
    if (separates_words(c)) std::abort();
  }
  return 0;
}
