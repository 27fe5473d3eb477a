// The rules by which the control commands pick a control and an item: the entry lists of a
// window's descendants with their class-prefix and instance rules, captions, item texts
// and the handle written in an entry. Nothing here asks the window system.
//
// An entry is a control's class name followed directly by its text or its handle. An
// entry belongs to a class parameter when it begins with it, letter case included, so a
// class parameter is a prefix: "Edit" also takes "EditBox" entries, whose part after the
// parameter then begins with "Box". Instances count the belonging entries in list order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorovev::windows {

// Where the instance count starts: GetControlText> and SetControlText> count from 1,
// GetListItem> and GetTreeNode> from 0.
enum class FirstInstance : std::uint8_t { kOne = 1, kZero = 0 };

struct EntryPick {
  bool any_belongs = false;              // some entry belongs to the class
  std::optional<std::u16string> part;    // the chosen entry after the class parameter
};

// The entry that is instance `instance` of `class_prefix`. An instance below the first,
// or past the last belonging entry, chooses nothing.
EntryPick pick_entry(const std::vector<std::u16string>& entries, std::u16string_view class_prefix,
                     std::int64_t instance, FirstInstance first);

// Whether a control's title, trimmed of blanks and control characters at both ends, is
// exactly `caption`. An empty caption matches a title that is blank.
bool caption_matches(std::u16string_view title, std::u16string_view caption) noexcept;

// Whether an item's text matches the search text: equal, or with `prefix` beginning with
// it; without `match_case` the letters a to z are compared without regard to case.
bool item_matches(std::u16string_view item, std::u16string_view search, bool prefix, bool match_case) noexcept;

// The handle part of a class-and-handle entry as the 32 bits that identify a window, or
// nothing when it is not a number (a class parameter that took a longer class name
// leaves letters in front of the digits).
std::optional<std::uint32_t> handle_part(std::u16string_view part) noexcept;

// The error of a handle part that is no number, for the run's error report.
std::string handle_part_error(std::u16string_view part);

}  // namespace dorovev::windows
