// Fields cut one by one off the front of a command's parameters, with what remains resolved
// as a whole before each cut, so that commas which arrive with substituted values separate
// fields too. The commands that read their parameters this way resolve the first field on its
// own and hand the rest to a ResolvingFields; the cuts are those of comma_split.h.
#pragma once

#include <string>
#include <string_view>

#include "values/comma_split.h"
#include "values/expand_text.h"

namespace dorovev {

class ResolvingFields {
 public:
  ResolvingFields(const tVarArray& variables, std::u16string_view rest) : variables_(variables), rest_(rest) {}

  // The next field as written (a result variable's name), cut from the remaining text
  // resolved as a whole.
  std::u16string next_name() {
    rest_ = ExpandText(variables_, rest_).str();
    return cut();
  }

  // The next field, cut from the remaining text resolved as a whole, then resolved itself.
  Text next() { return ExpandText(variables_, next_name()); }

  // The next field as it stands in the text resolved before the previous cut.
  std::u16string cut() {
    const CommaSplit split = split_at_first_comma(rest_);
    std::u16string field(split.first);
    rest_ = std::u16string(split.rest);
    return field;
  }

  // Everything not cut off yet, resolved as a whole.
  Text remainder() const { return ExpandText(variables_, rest_); }

  // Everything not cut off yet, as it stands in the text resolved before the last cut.
  const std::u16string& rest() const noexcept { return rest_; }

 private:
  const tVarArray& variables_;
  std::u16string rest_;
};

}  // namespace dorovev
