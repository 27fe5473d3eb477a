// Forward and backward searches over the line list.
#include "engine/line_search.h"

#include <algorithm>

#include "engine/line_shapes.h"
#include "values/ascii.h"

namespace dorovev {
namespace {

// The return after the switch covers values outside the three shapes.
std::optional<std::u16string_view> name_of(LineShape shape, std::u16string_view line) noexcept {
  switch (shape) {
    case LineShape::kLabel: return label_name(line);
    case LineShape::kSubroutineStart: return subroutine_start_name(line);
    case LineShape::kSubroutineEnd: return subroutine_end_name(line);
  }
  return std::nullopt;
}

}  // namespace

// When `from` is at or past the size, the result is nothing. A line that opens a block comment is
// itself never tested, and the scan resumes after the comment's closing line.
std::optional<std::size_t> find_forward(const LineList& lines, std::size_t from, LineShape shape,
                                        std::u16string_view name, bool ignore_spaces) {
  std::size_t index = from;
  while (index < lines.size()) {
    const std::u16string_view line = lines[index].view();
    if (opens_block_comment(line)) {
      index = skip_block_comment_forward(lines, index + 1);
      continue;
    }
    const std::optional<std::u16string_view> candidate = name_of(shape, line);
    if (candidate && names_match(name, *candidate, ignore_spaces)) return index;
    ++index;
  }
  return std::nullopt;
}

// A copy keeps its original's generation, so comparing it with the snapshot's generation tells
// whether the lines are still those that were listed. `built_` keeps an unbuilt cache from
// matching a list of generation 0.
bool LineSearchCache::holds(const LineList& lines) const noexcept {
  return built_ && lines.generation() == snapshot_.generation();
}

void LineSearchCache::rebuild(const LineList& lines) {
  snapshot_ = lines;
  looked_at_.assign(lines.size() + 1, false);
  for (std::vector<Named>& named : named_) named.clear();
  std::size_t index = 0;
  while (index < snapshot_.size()) {
    looked_at_[index] = true;
    const std::u16string_view line = snapshot_[index].view();
    if (opens_block_comment(line)) {
      index = skip_block_comment_forward(snapshot_, index + 1);
      continue;
    }
    for (LineShape shape : {LineShape::kLabel, LineShape::kSubroutineStart, LineShape::kSubroutineEnd}) {
      if (const std::optional<std::u16string_view> name = name_of(shape, line)) {
        // Entries are pushed in line order, which keeps each shape's vector sorted for the binary
        // search below.
        named_[static_cast<std::size_t>(shape)].push_back({index, *name});
      }
    }
    ++index;
  }
  looked_at_[snapshot_.size()] = true;
  built_ = true;
}

std::optional<std::size_t> LineSearchCache::find_forward(const LineList& lines, std::size_t from, LineShape shape,
                                                         std::u16string_view name, bool ignore_spaces) {
  if (!holds(lines)) rebuild(lines);
  // A start inside a block comment would see lines that the listing skipped (Label>x above), so
  // such a search, and any start past the end, falls back to the plain scan.
  if (from > lines.size() || !looked_at_[from]) return dorovev::find_forward(lines, from, shape, name, ignore_spaces);
  const std::vector<Named>& named = named_[static_cast<std::size_t>(shape)];
  // This finds the first listed line at or after `from`; the names from there on are compared in
  // line order.
  auto candidate = std::lower_bound(named.begin(), named.end(), from,
                                    [](const Named& entry, std::size_t line) { return entry.line < line; });
  for (; candidate != named.end(); ++candidate) {
    if (names_match(name, candidate->name, ignore_spaces)) return candidate->line;
  }
  return std::nullopt;
}

std::optional<std::size_t> find_repeat_backward(const LineList& lines, std::size_t index, std::u16string_view name,
                                                bool ignore_spaces) {
  while (index > 0) {
    // The search begins with the line before `index`. When that line closes a block comment, the
    // search jumps to the opener, which is then tested itself, and it goes on before it.
    index = skip_block_comment_backward(lines, index - 1);
    const std::u16string_view line = lines[index].view();
    // A Repeat line begins with R after its blanks.
    if (line.empty() || (upper_ascii(line.front()) != u'R' && !is_blank_or_control(line.front()))) continue;
    const std::optional<std::u16string_view> candidate = repeat_name(line);
    if (candidate && names_match(name, *candidate, ignore_spaces)) return index;
  }
  return std::nullopt;
}

}  // namespace dorovev
