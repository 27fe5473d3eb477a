// Repeat> ... Until> loops.
#pragma once

#include <cstddef>
#include <string_view>

namespace dorovev {

class RunContext;

// An Until line's parameters taken apart: the loop's name (also the left operand), the
// operator, and the right operand. The separators are tried in the order `,` `=` `>`
// `<` `<>`, and the last that occurs in the text decides, at its first place; without
// any, the name is empty.
struct UntilParts {
  std::u16string_view name;
  std::u16string_view separator;  // empty when none occurs
  std::u16string_view right;
};
UntilParts read_until_text(std::u16string_view parameters) noexcept;

// Each form whose separator occurs, in that order of trial; the run resolves the sides
// of every one of them, as a later form overwrites an earlier.
template <typename Visit>
void for_each_until_form(std::u16string_view parameters, Visit visit) {
  static constexpr std::u16string_view kSeparators[] = {u",", u"=", u">", u"<", u"<>"};
  for (std::u16string_view separator : kSeparators) {
    const std::size_t at = parameters.find(separator);
    if (at == std::u16string_view::npos) continue;
    visit(UntilParts{parameters.substr(0, at), separator, parameters.substr(at + separator.size())});
  }
}

// `Until>name<op>value`: while the comparison does not hold, the run goes back to the
// loop's Repeat line.
void until(RunContext& run, std::u16string_view parameters);

}  // namespace dorovev
