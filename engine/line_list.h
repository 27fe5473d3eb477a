// The line list: the script text split into lines, from a compiled macro or a file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/text.h"

namespace dorovev {

class Platform;

// The ordered, mutable list of the script's lines. Lines shown to the user are numbered
// from 1 by their position at the time; including a file shifts the lines after it.
//
// Every change gives the list a new generation, a number no list of the process had
// before, so whatever was worked out from the lines (where the labels stand, the target
// of a jump) stays good while the generation is the one it was worked out at. A copy has
// the generation of its original: it holds the same lines.
class LineList {
 public:
  using const_iterator = std::vector<Text>::const_iterator;

  LineList() = default;
  LineList(std::initializer_list<Text> lines) : lines_(lines), generation_(next_generation()) {}

  std::size_t size() const noexcept { return lines_.size(); }
  bool empty() const noexcept { return lines_.empty(); }
  const Text& operator[](std::size_t index) const noexcept { return lines_[index]; }
  const Text& front() const noexcept { return lines_.front(); }
  const Text& back() const noexcept { return lines_.back(); }
  const_iterator begin() const noexcept { return lines_.begin(); }
  const_iterator end() const noexcept { return lines_.end(); }
  std::uint64_t generation() const noexcept { return generation_; }

  void push_back(Text line);
  void emplace_back(std::u16string_view line) { push_back(Text(line)); }
  void clear() noexcept;
  // Puts `lines` in place of the line at `index`, which must exist.
  void replace(std::size_t index, LineList&& lines);
  // Puts `line` before the line at `index` (at the end when `index` is the size).
  void insert(std::size_t index, Text line);

 private:
  static std::uint64_t next_generation() noexcept;
  std::vector<Text> lines_;
  std::uint64_t generation_ = 0;
};

// A line ends at CR LF, a lone CR or a lone LF; the text ends at its first NUL. An empty
// final line is not added, so a text that ends with a line break has no empty last line.
LineList split_lines(std::u16string_view text);

// The deciphered script of a compiled macro: UTF-16LE whose first character, the
// byte-order mark, is dropped. A trailing odd byte is ignored.
LineList lines_from_compiled_script(std::string_view bytes);

// The text of a script file: a byte-order mark selects UTF-8, UTF-16LE or UTF-16BE;
// without one the bytes are in the system's ANSI code page.
std::u16string decode_script_file(std::string_view bytes, Platform& platform);

// Reads and splits a script file; nothing when the file cannot be read.
std::optional<LineList> lines_from_script_file(std::u16string_view path, Platform& platform);

}  // namespace dorovev
