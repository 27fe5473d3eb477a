// Fuzzes the control commands' parameter cutting and entry rules. The input is UTF-16:
// the parameters of a command, then after U+0001 a class parameter, then entries separated
// by U+0002. Invariants: the cut pieces put back together give the parameters, the chosen
// entry belongs to the class, and item matching agrees with a plain reading of the rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/windows/control_lists.h"
#include "values/comma_split.h"

using namespace dorovev::windows;

namespace {

char16_t fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool plain_match(std::u16string_view item, std::u16string_view search, bool prefix, bool match_case) {
  if (prefix ? item.size() < search.size() : item.size() != search.size()) return false;
  for (std::size_t i = 0; i < search.size(); ++i) {
    if (match_case ? item[i] != search[i] : fold(item[i]) != fold(search[i])) return false;
  }
  return true;
}

void check_cut(std::u16string_view parameters, std::size_t front, std::size_t back) {
  const dorovev::MiddleSplit cut = dorovev::split_around_middle(parameters, front, back);
  if (cut.front.size() != front || cut.back.size() != back) std::abort();
  std::u16string joined;
  for (std::u16string_view piece : cut.front) joined += std::u16string(piece) + u",";
  joined += cut.middle;
  for (std::u16string_view piece : cut.back) joined += u"," + std::u16string(piece);
  // With enough commas nothing is lost or added; with too few only empty pieces are added.
  std::size_t commas = 0;
  for (char16_t c : parameters) commas += c == u',';
  if (commas >= front + back && joined != parameters) std::abort();
  if (joined.size() < parameters.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string input(size / 2, u'\0');
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const std::size_t class_start = input.find(u'\u0001');
  const std::u16string_view parameters = std::u16string_view(input).substr(0, class_start);
  check_cut(parameters, 3, 0);
  check_cut(parameters, 3, 4);
  check_cut(parameters, 3, 5);
  if (class_start == std::u16string::npos) return 0;

  std::u16string_view rest = std::u16string_view(input).substr(class_start + 1);
  const std::size_t entries_start = rest.find(u'\u0002');
  const std::u16string_view class_prefix = rest.substr(0, entries_start);
  std::vector<std::u16string> entries;
  if (entries_start != std::u16string_view::npos) {
    rest.remove_prefix(entries_start + 1);
    for (;;) {
      const std::size_t end = rest.find(u'\u0002');
      entries.emplace_back(rest.substr(0, end));
      if (end == std::u16string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  std::size_t belonging = 0;
  for (const std::u16string& entry : entries) belonging += std::u16string_view(entry).starts_with(class_prefix);
  for (std::int64_t instance = -1; instance <= static_cast<std::int64_t>(entries.size()) + 1; ++instance) {
    const EntryPick pick = pick_entry(entries, class_prefix, instance, FirstInstance::kOne);
    if (pick.any_belongs != (belonging > 0)) std::abort();
    const bool in_range = instance >= 1 && static_cast<std::size_t>(instance) <= belonging;
    if (pick.part.has_value() != in_range) std::abort();
  }
  for (const std::u16string& entry : entries) {
    for (int flags = 0; flags < 4; ++flags) {
      const bool prefix = flags & 1;
      const bool match_case = flags & 2;
      const bool matches = item_matches(entry, class_prefix, prefix, match_case);
      if (matches != plain_match(entry, class_prefix, prefix, match_case)) std::abort();
    }
    const std::optional<std::uint32_t> handle = handle_part(entry);
    if (!handle) handle_part_error(entry);
    caption_matches(entry, class_prefix);
  }
  return 0;
}
