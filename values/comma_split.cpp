// The splits of comma_split.h that hold their pieces in a list.
#include "values/comma_split.h"

namespace dorovev {

std::vector<std::u16string_view> split_fields(std::u16string_view text, std::size_t count) {
  std::vector<std::u16string_view> fields;
  if (count == 0) return fields;
  fields.reserve(count);
  while (fields.size() + 1 < count) {
    const CommaSplit split = split_at_first_comma(text);
    fields.push_back(split.first);
    text = split.rest;
  }
  fields.push_back(text);
  return fields;
}

ParameterPieces::ParameterPieces(std::u16string_view text) : text_(text) {
  starts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u',') starts_.push_back(i + 1);
  }
}

std::u16string_view ParameterPieces::operator[](std::size_t index) const noexcept {
  if (index >= starts_.size()) return {};
  const std::size_t start = starts_[index];
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : text_.size();
  return text_.substr(start, end - start);
}

std::u16string_view ParameterPieces::rest_from(std::size_t index) const noexcept {
  if (index >= starts_.size()) return {};
  return text_.substr(starts_[index]);
}

MiddleSplit split_around_middle(std::u16string_view text, std::size_t front, std::size_t back) {
  const ParameterPieces pieces(text);
  MiddleSplit split;
  split.front.resize(front);
  split.back.resize(back);
  // With commas to spare the middle runs from its own piece to the piece before the back;
  // otherwise every piece stands alone, handed out in order.
  const std::size_t spare = pieces.size() > front + back + 1 ? pieces.size() - (front + back + 1) : 0;
  for (std::size_t i = 0; i < front; ++i) split.front[i] = pieces[i];
  const std::size_t back_start = front + 1 + spare;
  split.middle = pieces.rest_from(front);
  if (back_start < pieces.size()) split.middle.remove_suffix(pieces.rest_from(back_start).size() + 1);
  for (std::size_t i = 0; i < back; ++i) split.back[i] = pieces[back_start + i];
  return split;
}

}  // namespace dorovev
