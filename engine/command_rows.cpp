// Finding a code's row in the command table, and cutting a line's fields by a row's layout.
#include "engine/command_rows.h"

#include <algorithm>
#include <array>

#include "values/comma_split.h"

namespace dorovev {
namespace {

constexpr std::size_t kRowCount = std::size(kCommandRows);

// The rows' positions, sorted by code, for binary search.
constexpr std::array<std::uint16_t, kRowCount> kByCode = [] {
  std::array<std::uint16_t, kRowCount> order{};
  for (std::size_t i = 0; i < kRowCount; ++i) order[i] = static_cast<std::uint16_t>(i);
  std::sort(order.begin(), order.end(),
            [](std::uint16_t a, std::uint16_t b) { return kCommandRows[a].code.key() < kCommandRows[b].code.key(); });
  return order;
}();

// Codes are unique, and every code is three letters.
constexpr bool codes_are_unique() {
  for (std::size_t i = 0; i < kRowCount; ++i) {
    if (kCommandRows[kByCode[i]].code.size() != 3) return false;
    if (i > 0 && kCommandRows[kByCode[i - 1]].code == kCommandRows[kByCode[i]].code) return false;
  }
  return true;
}
static_assert(codes_are_unique());

constexpr bool is_role(char16_t c) {
  return std::u16string_view(u"vwrlsjdca-").find(c) != std::u16string_view::npos;
}

// Every layout is letters of the roles, one a field, separated by commas, and may end
// with `...`; one value may keep its commas (`V`), in a layout without `...`.
constexpr bool layouts_are_well_formed() {
  for (const CommandRow& row : kCommandRows) {
    std::u16string_view layout = row.fields;
    const bool repeats = layout.ends_with(u"...");
    if (repeats) layout.remove_suffix(3);
    int keeping = 0;
    for (std::size_t i = 0; i < layout.size(); ++i) {
      if (i % 2 == 0 && layout[i] == kKeepsCommas) ++keeping;
      const bool ok = i % 2 == 0 ? is_role(layout[i]) || layout[i] == kKeepsCommas : layout[i] == u',';
      if (!ok) return false;
    }
    if (!layout.empty() && layout.size() % 2 == 0) return false;
    if (keeping > 1 || (keeping == 1 && repeats)) return false;
  }
  return true;
}
static_assert(layouts_are_well_formed());

}  // namespace

const CommandRow* find_command_row(CommandCode code) noexcept {
  const auto found = std::lower_bound(kByCode.begin(), kByCode.end(), code.key(), [](std::uint16_t row, std::uint64_t key) {
    return kCommandRows[row].code.key() < key;
  });
  if (found == kByCode.end() || !(kCommandRows[*found].code == code)) return nullptr;
  return &kCommandRows[*found];
}

std::vector<CommandField> cut_fields(std::u16string_view layout, std::u16string_view parameters) {
  std::vector<CommandField> fields;
  const bool repeats = layout.ends_with(u"...");
  if (repeats) layout.remove_suffix(3);
  if (layout.empty()) return fields;
  const std::size_t count = (layout.size() + 1) / 2;
  const auto role = [&](std::size_t field) { return layout[2 * std::min(field, count - 1)]; };
  if (const std::size_t keeping = layout.find(kKeepsCommas); keeping != std::u16string_view::npos) {
    const std::size_t front = keeping / 2;
    const MiddleSplit cut = split_around_middle(parameters, front, count - front - 1);
    for (std::size_t i = 0; i < front; ++i) fields.push_back({role(i), cut.front[i]});
    fields.push_back({u'v', cut.middle});
    for (std::size_t i = 0; i < cut.back.size(); ++i) fields.push_back({role(front + 1 + i), cut.back[i]});
    return fields;
  }
  if (!repeats) {
    const std::vector<std::u16string_view> pieces = split_fields(parameters, count);
    for (std::size_t i = 0; i < count; ++i) fields.push_back({role(i), pieces[i]});
    return fields;
  }
  const ParameterPieces pieces(parameters);
  for (std::size_t i = 0; i < pieces.size(); ++i) fields.push_back({role(i), pieces[i]});
  return fields;
}

}  // namespace dorovev
