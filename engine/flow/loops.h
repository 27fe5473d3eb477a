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
  // One pass finds the first place of every separator.
  constexpr std::size_t kNone = std::u16string_view::npos;
  std::size_t first[5] = {kNone, kNone, kNone, kNone, kNone};
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const char16_t c = parameters[i];
    const int kind = c == u',' ? 0 : c == u'=' ? 1 : c == u'>' ? 2 : c == u'<' ? 3 : -1;
    if (kind < 0) continue;
    if (first[kind] == kNone) first[kind] = i;
    if (kind == 3 && first[4] == kNone && i + 1 < parameters.size() && parameters[i + 1] == u'>') first[4] = i;
  }
  for (std::size_t form = 0; form < 5; ++form) {
    const std::size_t at = first[form];
    if (at == kNone) continue;
    visit(UntilParts{parameters.substr(0, at), kSeparators[form], parameters.substr(at + kSeparators[form].size())});
  }
}

// `Until>name<op>value`: while the comparison does not hold, the run goes back to the
// loop's Repeat line.
void until(RunContext& run, std::u16string_view parameters);

}  // namespace dorovev
