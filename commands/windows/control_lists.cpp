// The portable rules of the control commands: entry lists, captions, item texts.
#include "commands/windows/control_lists.h"

#include "values/ascii.h"
#include "values/number_readers.h"

namespace dorovev::windows {

EntryPick pick_entry(const std::vector<std::u16string>& entries, std::u16string_view class_prefix,
                     std::int64_t instance, FirstInstance first) {
  EntryPick pick;
  std::int64_t count = static_cast<std::int64_t>(first);
  for (const std::u16string& entry : entries) {
    if (!std::u16string_view(entry).starts_with(class_prefix)) continue;
    pick.any_belongs = true;
    if (count == instance) {
      pick.part = entry.substr(class_prefix.size());
      break;
    }
    ++count;
  }
  return pick;
}

bool caption_matches(std::u16string_view title, std::u16string_view caption) noexcept {
  return trim(title) == caption;
}

bool item_matches(std::u16string_view item, std::u16string_view search, bool prefix, bool match_case) noexcept {
  if (prefix) {
    if (item.size() < search.size()) return false;
    item = item.substr(0, search.size());
  }
  if (match_case) return item == search;
  return equals_ignoring_ascii_case(item, search);
}

std::optional<std::uint32_t> handle_part(std::u16string_view part) noexcept {
  const std::optional<std::int64_t> value = read_strict_integer64(part);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*value));
}

std::string handle_part_error(std::u16string_view part) {
  // The report shows ASCII; anything else in the text stands as a question mark.
  std::string text = "'";
  for (const char16_t c : part) text += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  text += "' is not a valid integer value";
  return text;
}

}  // namespace dorovev::windows
