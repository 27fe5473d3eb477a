// Reading order and word boundaries over captured text runs.
#include "commands/screen/text_capture/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>

namespace dorovev::text_capture {
namespace {

// In 64 bits: runs may come with any coordinates, and no sum of two may overflow.
int middle(int low, int high) { return static_cast<int>((static_cast<long long>(low) + high) / 2); }

// A run whose boxes, text and edges are consistent; captured data from other processes may
// not be, and such a run is dropped rather than trusted.
bool well_formed(const TextRun& run) {
  return !run.text.empty() && run.edges.size() == run.text.size() + 1 && !run.box.empty();
}

// The characters [first, last) of `run` as a run of their own.
TextRun slice(const TextRun& run, std::size_t first, std::size_t last) {
  TextRun part;
  part.window = run.window;
  part.text = run.text.substr(first, last - first);
  part.edges.assign(run.edges.begin() + static_cast<std::ptrdiff_t>(first),
                    run.edges.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  part.box = {std::min(part.edges.front(), part.edges.back()), run.box.top,
              std::max(part.edges.front(), part.edges.back()), run.box.bottom};
  if (part.box.right == part.box.left) {
    if (part.box.right < std::numeric_limits<int>::max()) {
      ++part.box.right;
    } else {
      --part.box.left;
    }
  }
  return part;
}

bool covers_row(const ScreenBox& area, const ScreenBox& box) {
  const int row = middle(box.top, box.bottom);
  const bool middle_inside = area.top <= row && row < area.bottom;
  const bool area_inside = box.top <= area.top && area.bottom <= box.bottom;
  return middle_inside || area_inside;
}

// The part of `run` inside `area`, or nothing.
std::vector<TextRun> cut_to_area(const TextRun& run, const ScreenBox& area) {
  if (!covers_row(area, run.box)) return {};
  std::vector<TextRun> parts;
  std::size_t first = 0;
  for (std::size_t i = 0; i <= run.text.size(); ++i) {
    bool inside = false;
    if (i < run.text.size()) {
      const int x = middle(run.edges[i], run.edges[i + 1]);
      inside = area.left <= x && x < area.right;
    }
    if (!inside) {
      if (i > first) parts.push_back(slice(run, first, i));
      first = i + 1;
    }
  }
  return parts;
}

// Distinct well-formed runs, in the order of their first drawing. A window painted twice
// in one capture (a parent and its child repainting) draws the same run twice.
std::vector<TextRun> distinct(const std::vector<TextRun>& runs) {
  std::vector<const TextRun*> sorted;
  for (const TextRun& run : runs) {
    if (well_formed(run)) sorted.push_back(&run);
  }
  const auto key = [](const TextRun* run) {
    return std::tie(run->box.top, run->box.left, run->box.bottom, run->box.right, run->text);
  };
  // Equal runs stay in drawing order (their addresses), so the first drawing is kept.
  std::sort(sorted.begin(), sorted.end(), [&](const TextRun* a, const TextRun* b) {
    return key(a) < key(b) || (key(a) == key(b) && a < b);
  });
  std::vector<bool> repeated(runs.size());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (key(sorted[i]) == key(sorted[i - 1])) repeated[static_cast<std::size_t>(sorted[i] - runs.data())] = true;
  }
  std::vector<TextRun> kept;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!repeated[i] && well_formed(runs[i])) kept.push_back(runs[i]);
  }
  return kept;
}

struct Line {
  int top = 0;
  int bottom = 0;
  std::vector<TextRun> runs;
};

bool same_line(const Line& line, const ScreenBox& box) {
  const int row = middle(box.top, box.bottom);
  const int line_row = middle(line.top, line.bottom);
  return line.top <= row && row < line.bottom && box.top <= line_row && line_row < box.bottom;
}

std::vector<Line> into_lines(std::vector<TextRun> runs) {
  std::sort(runs.begin(), runs.end(), [](const TextRun& a, const TextRun& b) {
    return std::tie(a.box.top, a.box.left, a.box.bottom, a.box.right, a.text) <
           std::tie(b.box.top, b.box.left, b.box.bottom, b.box.right, b.text);
  });
  std::vector<Line> lines;
  for (TextRun& run : runs) {
    auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return same_line(l, run.box); });
    if (line == lines.end()) {
      lines.push_back({run.box.top, run.box.bottom, {}});
      line = lines.end() - 1;
    }
    line->runs.push_back(std::move(run));
  }
  for (Line& line : lines) {
    std::sort(line.runs.begin(), line.runs.end(), [](const TextRun& a, const TextRun& b) {
      return std::tie(a.box.left, a.box.top, a.text) < std::tie(b.box.left, b.box.top, b.text);
    });
  }
  std::sort(lines.begin(), lines.end(),
            [](const Line& a, const Line& b) { return std::tie(a.top, a.bottom) < std::tie(b.top, b.bottom); });
  return lines;
}

bool is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0 || c == 0x3000; }

// Two runs stand apart when the gap between them is wider than a sixth of the line height
// (a space in common fonts is about a quarter), and at least two pixels.
bool apart(const TextRun& before, const TextRun& after) {
  const long long gap = static_cast<long long>(after.box.left) - before.box.right;
  const long long height = static_cast<long long>(before.box.bottom) - before.box.top;
  return gap >= 2 && gap * 6 > height;
}

// One line as a single run: its runs joined left to right, a space where they stand apart.
TextRun join(const Line& line) {
  TextRun joined;
  joined.box = {line.runs.front().box.left, line.top, line.runs.front().box.left, line.bottom};
  for (const TextRun& run : line.runs) {
    if (!joined.text.empty()) {
      const TextRun& before = line.runs[&run - line.runs.data() - 1];
      if (apart(before, run) && !is_space(joined.text.back()) && !is_space(run.text.front())) {
        joined.text.push_back(u' ');
        joined.edges.push_back(run.box.left);
      }
    }
    joined.text += run.text;
    if (joined.edges.empty()) joined.edges.push_back(run.edges.front());
    joined.edges.insert(joined.edges.end(), run.edges.begin() + 1, run.edges.end());
    joined.box.right = std::max(joined.box.right, run.box.right);
    joined.box.top = std::min(joined.box.top, run.box.top);
    joined.box.bottom = std::max(joined.box.bottom, run.box.bottom);
  }
  return joined;
}

}  // namespace

bool separates_words(char16_t c) {
  if (is_space(c) || c < 0x20) return true;
  if (c < 0x80) {
    static constexpr char16_t kPunctuation[] = u".,;:!?\"()[]{}<>/\\|`~@#$%^&*+=";
    return std::u16string_view(kPunctuation).find(c) != std::u16string_view::npos;
  }
  // General punctuation, CJK symbols and punctuation, and the full-width ASCII marks.
  return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) ||
         (c >= 0xFF1A && c <= 0xFF20) || c == 0x00AB || c == 0x00BB || c == 0x00BF || c == 0x00A1;
}

std::u16string text_in_area(const std::vector<TextRun>& runs, const ScreenBox& area) {
  if (area.empty()) return {};
  std::vector<TextRun> inside;
  for (const TextRun& run : distinct(runs)) {
    for (TextRun& part : cut_to_area(run, area)) inside.push_back(std::move(part));
  }
  std::u16string text;
  for (const Line& line : into_lines(std::move(inside))) {
    if (!text.empty()) text += u"\r\n";
    text += join(line).text;
  }
  return text;
}

WordAtPoint word_at_point(const std::vector<TextRun>& runs, int x, int y) {
  std::vector<TextRun> crossing;
  for (const TextRun& run : distinct(runs)) {
    if (run.box.top <= y && y < run.box.bottom) crossing.push_back(run);
  }
  for (const Line& line : into_lines(std::move(crossing))) {
    const TextRun joined = join(line);
    for (std::size_t i = 0; i < joined.text.size(); ++i) {
      const int low = std::min(joined.edges[i], joined.edges[i + 1]);
      const int high = std::max(joined.edges[i], joined.edges[i + 1]);
      if (x < low || x >= high || y < line.top || y >= line.bottom) continue;
      if (separates_words(joined.text[i])) return {};
      std::size_t first = i;
      while (first > 0 && !separates_words(joined.text[first - 1])) --first;
      std::size_t last = i + 1;
      while (last < joined.text.size() && !separates_words(joined.text[last])) ++last;
      return {joined.text.substr(first, last - first), static_cast<int>(i - first)};
    }
  }
  return {};
}

}  // namespace dorovev::text_capture
