// The text runs that the capture library collects, and the byte form in which the hook
// library hands them from a target process to the caller through a shared file mapping.
//
// A run is one piece of text as a program drew it: its box and the x position of every
// character edge, all in screen pixels. The byte form is read by the caller from memory
// that another process wrote, so reading it trusts nothing: every length is checked
// against what is left, and a record that does not fit ends the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dorovev::text_capture {

struct ScreenBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool operator==(const ScreenBox&) const = default;
  bool empty() const { return right <= left || bottom <= top; }
  bool intersects(const ScreenBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

struct TextRun {
  ScreenBox box;
  std::u16string text;
  // text.size() + 1 x positions: character i spans [edges[i], edges[i + 1]).
  std::vector<int> edges;
  // The window the run was drawn into (an HWND as a number), 0 when unknown.
  std::uint64_t window = 0;
};

// The longest run kept; longer ones are cut there.
inline constexpr std::size_t kMaxRunLength = 4096;

// Appends `run` to `area` at `used`, advancing `used`. False, with nothing written, when the
// record does not fit in what is left.
bool append_run(std::span<std::byte> area, std::size_t& used, const TextRun& run);

// Reads up to `count` records from the start of `area`. Stops at the first record that is
// cut off or longer than kMaxRunLength; returns what was read before it. A record with a
// coordinate beyond 2^24 pixels is skipped.
std::vector<TextRun> read_runs(std::span<const std::byte> area, std::size_t count);

}  // namespace dorovev::text_capture
