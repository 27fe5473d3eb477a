// Building the line list from script bytes.
#include "engine/line_list.h"

#include "engine/platform.h"
#include "engine/unicode.h"

namespace dorovev {

// Each call returns one more than the last, starting at 1, so the generation 0 of a default-made
// list is never handed out again.
std::uint64_t LineList::next_generation() noexcept {
  // Lists are made and changed on the script's own thread only.
  static std::uint64_t last = 0;
  return ++last;
}

void LineList::push_back(Text line) {
  lines_.push_back(std::move(line));
  generation_ = next_generation();
}

void LineList::clear() noexcept {
  lines_.clear();
  generation_ = next_generation();
}

// The line at `index` is erased before the new lines go in at the same place. For example, A,B,C
// with replace(1, {X,Y}) gives A,X,Y,C, and C moves from index 2 to 3. `index` must be below the
// size, since erasing at the end is not allowed.
void LineList::replace(std::size_t index, LineList&& lines) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::make_move_iterator(lines.lines_.begin()),
                std::make_move_iterator(lines.lines_.end()));
  // The moved-from entries are dropped. The source list, now empty, also takes a new generation so
  // that nothing worked out from its old lines still matches it.
  lines.lines_.clear();
  generation_ = next_generation();
  lines.generation_ = next_generation();
}

void LineList::insert(std::size_t index, Text line) {
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
  generation_ = next_generation();
}

// Cutting at the first NUL makes everything after it invisible. For example, u"a\r\nb\rc\n" gives
// "a","b","c", and "a\n\nb" gives "a","","b". The loop ends once `start` reaches the size, so an
// empty text gives an empty list.
LineList split_lines(std::u16string_view text) {
  const std::size_t nul = text.find(u'\0');
  if (nul != std::u16string_view::npos) text = text.substr(0, nul);

  LineList lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    lines.emplace_back(text.substr(start, end - start));
    // A CR directly followed by LF is one break: `end` is moved onto the LF so that the next line
    // starts after both.
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

LineList lines_from_compiled_script(std::string_view bytes) {
  const std::u16string text = decode_utf16(bytes, false);
  // The guard is needed because substr(1) on an empty text would throw. The first character is
  // dropped whatever it is.
  if (text.empty()) return {};
  return split_lines(std::u16string_view(text).substr(1));
}

std::u16string decode_script_file(std::string_view bytes, Platform& platform) {
  // The byte-order marks are tested in this order, and each mark's bytes are stripped before
  // decoding.
  if (bytes.starts_with("\xEF\xBB\xBF")) return decode_utf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return decode_utf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return decode_utf16(bytes.substr(2), true);
  return platform.ansi_to_text(bytes);
}

std::optional<LineList> lines_from_script_file(std::u16string_view path, Platform& platform) {
  const std::optional<std::string> bytes = platform.read_file(path);
  // An unreadable file gives nothing, while a readable empty file gives an empty list.
  if (!bytes) return std::nullopt;
  return split_lines(decode_script_file(*bytes, platform));
}

}  // namespace dorovev
