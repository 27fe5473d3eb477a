// How a command's parameter text is cut into fields at its commas: the shapes the handlers share.
//
// Every handler splits its own parameter text, each in one of a few shapes: at the first
// comma; into a fixed number of fields whose last one keeps the rest of the text, commas and
// all; at the last comma, so that the text in front of it may hold commas; at every comma;
// or around one middle field that keeps its commas between fields at the front and at the
// back. Quotation marks mean nothing here, and nothing is trimmed. The pieces are views into
// the text they were cut from, written as they stand: a handler resolves each piece that
// carries a value and uses a piece that names a result variable as written. Commands that
// resolve the rest of their text as a whole before cutting the next field off it walk it
// with ResolvingFields (resolving_fields.h), which cuts with these same rules.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace dorovev {

constexpr bool contains_comma(std::u16string_view text) noexcept {
  return text.find(u',') != std::u16string_view::npos;
}

constexpr bool contains_percent(std::u16string_view text) noexcept {
  return text.find(u'%') != std::u16string_view::npos;
}

// The text before the first comma and the text after it (empty without a comma).
struct CommaSplit {
  std::u16string_view first;
  std::u16string_view rest;
};

constexpr CommaSplit split_at_first_comma(std::u16string_view text) noexcept {
  const std::size_t comma = text.find(u',');
  if (comma == std::u16string_view::npos) return {text, {}};
  return {text.substr(0, comma), text.substr(comma + 1)};
}

// The text before the last comma and the text after it. Without a comma the whole text is
// the front and the last piece is empty; a command that means something else by a text
// without a comma asks contains_comma first.
struct LastCommaSplit {
  std::u16string_view front;
  std::u16string_view last;
};

constexpr LastCommaSplit split_at_last_comma(std::u16string_view text) noexcept {
  const std::size_t comma = text.rfind(u',');
  if (comma == std::u16string_view::npos) return {text, {}};
  return {text.substr(0, comma), text.substr(comma + 1)};
}

// N fields: the pieces before the first N - 1 commas, and as the last field everything after
// them, commas included. Fields that the text does not reach are empty.
template <std::size_t N>
constexpr std::array<std::u16string_view, N> split_fields(std::u16string_view text) noexcept {
  static_assert(N > 0, "a parameter text has at least one field");
  std::array<std::u16string_view, N> fields{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const CommaSplit split = split_at_first_comma(text);
    fields[i] = split.first;
    text = split.rest;
  }
  fields[N - 1] = text;
  return fields;
}

// The same for a number of fields known only at run time: exactly `count` fields.
std::vector<std::u16string_view> split_fields(std::u16string_view text, std::size_t count);

// The text cut at every comma, so a text with n commas has n + 1 pieces (an empty text has
// one empty piece). A piece past the last one is empty, as an omitted parameter reads.
class ParameterPieces {
 public:
  explicit ParameterPieces(std::u16string_view text);

  std::size_t size() const noexcept { return starts_.size(); }
  // Piece `index`, counted from 0.
  std::u16string_view operator[](std::size_t index) const noexcept;
  // Piece `index` and every piece after it with the commas between them; empty past the last.
  std::u16string_view rest_from(std::size_t index) const noexcept;

 private:
  std::u16string_view text_;
  std::vector<std::size_t> starts_;  // where each piece begins
};

// A text cut into `front` leading pieces, `back` trailing pieces and between them one middle
// field that keeps its commas: a text to set or to search for that sits among the other
// parameters. With fewer commas than front + back the pieces are handed out in order, front
// first, then the middle, then the back, and those left over are empty.
struct MiddleSplit {
  std::vector<std::u16string_view> front;
  std::u16string_view middle;
  std::vector<std::u16string_view> back;
};

MiddleSplit split_around_middle(std::u16string_view text, std::size_t front, std::size_t back);

}  // namespace dorovev
