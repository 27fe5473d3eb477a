// The long-name rules that refine a line's three-letter code, derived from the command
// table when the program is compiled.
//
// Each rule belongs to the group of its first three letters and is tested only when the
// line's code is that group. Rules are tried longest first and the first that matches
// decides, so GETWINDOWTEXTEX wins over GETWINDOWTEXT. A prefix rule compares the first
// letters of the line; a whole-name rule compares the command name up to its first `>`,
// and never matches a line without `>`. A rule for every name of its group is a prefix
// rule of the group's three letters.
#include "engine/long_name_rules.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/command_rows.h"
#include "values/ascii.h"

namespace dorovev {
namespace {

// Up to four upper-case characters from position 3 on, packed for one comparison.
constexpr std::uint64_t pack_after_group(std::u16string_view text) noexcept {
  std::uint64_t packed = 0;
  for (std::size_t i = 3; i < 7 && i < text.size(); ++i) packed |= std::uint64_t{upper_ascii(text[i])} << (16 * (i - 3));
  return packed;
}

struct Rule {
  std::u16string_view name;
  bool whole_name = false;
  CommandCode code;
  CommandCode group;
  // The rule's letters after the group's three, as the line's are packed, and which of
  // them the rule has: most rules are told from a line by this one comparison.
  std::uint64_t key = 0;
  std::uint64_t mask = 0;
};

constexpr Rule rule_of(const CommandRow& row) noexcept {
  Rule rule{row.long_name, row.test == NameTest::kWholeName, row.code, CommandCode(row.long_name.substr(0, 3))};
  rule.key = pack_after_group(row.long_name);
  for (std::size_t i = 3; i < 7 && i < row.long_name.size(); ++i) rule.mask |= std::uint64_t{0xFFFF} << (16 * (i - 3));
  return rule;
}

constexpr std::size_t count_rules() noexcept {
  std::size_t count = 0;
  for (const CommandRow& row : kCommandRows) count += row.test != NameTest::kNone;
  return count;
}

// Every rule, sorted by group and, within a group, longest first.
constexpr std::array<Rule, count_rules()> kRules = [] {
  std::array<Rule, count_rules()> rules{};
  std::size_t next = 0;
  for (const CommandRow& row : kCommandRows) {
    if (row.test != NameTest::kNone) rules[next++] = rule_of(row);
  }
  std::sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) {
    if (a.group.key() != b.group.key()) return a.group.key() < b.group.key();
    return a.name.size() > b.name.size();
  });
  return rules;
}();

// The longest rule name, and so the most of a line that any rule looks at.
constexpr std::size_t kLongestRule = 22;

// Every long name is upper case, at least its group's three letters, and fits the
// look-ahead; a group whose every name reaches one code has no other rule; and no two
// rules of a group are the same name, so that the order of the longest first decides.
constexpr bool rules_are_well_formed() {
  for (std::size_t i = 0; i < kRules.size(); ++i) {
    const Rule& rule = kRules[i];
    if (rule.name.size() < 3 || rule.name.size() > kLongestRule) return false;
    for (char16_t c : rule.name) {
      if (upper_ascii(c) != c) return false;
    }
    if (i > 0 && kRules[i - 1].group == rule.group) {
      if (kRules[i - 1].name == rule.name || rule.name.size() == 3) return false;
    }
  }
  return true;
}
static_assert(rules_are_well_formed());

std::span<const Rule> rules_of_group(CommandCode code) noexcept {
  const auto first = std::lower_bound(kRules.begin(), kRules.end(), code.key(),
                                      [](const Rule& rule, std::uint64_t key) { return rule.group.key() < key; });
  auto last = first;
  while (last != kRules.end() && last->group == code) ++last;
  return {first, last};
}

// Every rule of a group shares the group's three letters, so rules are told apart from
// the fourth letter on. `packed` holds the line's letters from the fourth on, as
// pack_after_group packs them; `name_length` is the length of the command name before
// the first `>`, or npos.
bool rule_matches(const Rule& rule, std::u16string_view line, std::uint64_t packed, std::size_t name_length) noexcept {
  const std::size_t length = rule.name.size();
  if ((packed & rule.mask) != rule.key || line.size() < length) return false;
  if (rule.whole_name && name_length != length) return false;
  for (std::size_t i = 7; i < length; ++i) {
    if (upper_ascii(line[i]) != rule.name[i]) return false;
  }
  return true;
}

}  // namespace

CommandCode command_code_of(std::u16string_view line) noexcept { return command_code_of(line, line.find(u'>')); }

CommandCode command_code_of(std::u16string_view line, std::size_t separator) noexcept {
  const char16_t letters[3] = {line.size() > 0 ? upper_ascii(line[0]) : u'\0',
                               line.size() > 1 ? upper_ascii(line[1]) : u'\0',
                               line.size() > 2 ? upper_ascii(line[2]) : u'\0'};
  const CommandCode code(std::u16string_view(letters, line.size() < 3 ? line.size() : 3));
  if (line.size() < 3) return code;
  const std::span<const Rule> rules = rules_of_group(code);
  if (rules.empty()) return code;

  const std::uint64_t packed = pack_after_group(line);
  for (const Rule& rule : rules) {
    if (rule_matches(rule, line, packed, separator)) return rule.code;
  }
  return code;
}

}  // namespace dorovev
