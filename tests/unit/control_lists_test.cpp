// The portable rules of the control commands: which entry a class and instance choose,
// captions, item texts and handle parts.
#include "commands/windows/control_lists.h"

#include <gtest/gtest.h>

namespace dorovev::windows {
namespace {

TEST(ControlLists, AClassParameterIsAPrefixAndInstancesCountTheEntriesItTakes) {
  // A window with two plain edits and a superclassed one between them, then a button.
  const std::vector<std::u16string> entries = {u"Editplain", u"EditBoxboxed", u"Editsecond", u"Buttonok"};
  struct Case {
    std::u16string_view class_prefix;
    std::int64_t instance;
    FirstInstance first;
    bool any_belongs;
    std::optional<std::u16string> part;
  };
  const Case cases[] = {
      {u"Edit", 1, FirstInstance::kOne, true, u"plain"},
      {u"Edit", 2, FirstInstance::kOne, true, u"Boxboxed"},  // EditBox belongs to Edit
      {u"Edit", 3, FirstInstance::kOne, true, u"second"},
      {u"Edit", 4, FirstInstance::kOne, true, std::nullopt},  // past the last
      {u"Edit", 0, FirstInstance::kOne, true, std::nullopt},  // below the first
      {u"Edit", -1, FirstInstance::kOne, true, std::nullopt},
      {u"Edit", 0, FirstInstance::kZero, true, u"plain"},
      {u"Edit", 2, FirstInstance::kZero, true, u"second"},
      {u"EditBox", 1, FirstInstance::kOne, true, u"boxed"},
      {u"EditBox", 2, FirstInstance::kOne, true, std::nullopt},
      {u"edit", 1, FirstInstance::kOne, false, std::nullopt},  // letter case counts
      {u"Xyz", 1, FirstInstance::kOne, false, std::nullopt},
      {u"", 4, FirstInstance::kOne, true, u"Buttonok"},  // every entry belongs to no class
      {u"Buttonok", 1, FirstInstance::kOne, true, u""},  // the whole entry: nothing after it
      {u"Buttonokay", 1, FirstInstance::kOne, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.class_prefix.begin(), c.class_prefix.end()) + " " + std::to_string(c.instance));
    const EntryPick pick = pick_entry(entries, c.class_prefix, c.instance, c.first);
    EXPECT_EQ(pick.any_belongs, c.any_belongs);
    EXPECT_EQ(pick.part, c.part);
  }
  EXPECT_FALSE(pick_entry({}, u"Edit", 1, FirstInstance::kOne).any_belongs);
}

TEST(ControlLists, CaptionsAreTrimmedThenComparedExactly) {
  struct Case {
    std::u16string_view title;
    std::u16string_view caption;
    bool matches;
  };
  const Case cases[] = {
      {u"Match case", u"Match case", true},   {u"  Match case\t", u"Match case", true},
      {u"\r\nOK\r\n", u"OK", true},           {u"Match case", u"match case", false},
      {u"Match case", u" Match case", false},  // the caption is not trimmed
      {u"Match  case", u"Match case", false}, {u"&Find Next", u"Find Next", false},
      {u"   ", u"", true},                    {u"OK", u"", false},
      {u"\u00A0OK", u"OK", false},  // a no-break space is no blank
  };
  for (const Case& c : cases) EXPECT_EQ(caption_matches(c.title, c.caption), c.matches);
}

TEST(ControlLists, ItemTextsMatchWholeOrByPrefixWithOrWithoutLetterCase) {
  struct Case {
    std::u16string_view item;
    std::u16string_view search;
    bool prefix;
    bool match_case;
    bool matches;
  };
  const Case cases[] = {
      {u"Beta", u"beta", false, false, true},      {u"Beta", u"beta", false, true, false},
      {u"Beta", u"Beta", false, true, true},       {u"gamma ray", u"gam", false, false, false},
      {u"gamma ray", u"GAM", true, false, true},   {u"gamma ray", u"GAM", true, true, false},
      {u"gam", u"gamma", true, false, false},      {u"anything", u"", true, false, true},
      {u"", u"", false, false, true},              {u"x", u"", false, false, false},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", false, false, false},  // only a to z fold
  };
  for (const Case& c : cases) EXPECT_EQ(item_matches(c.item, c.search, c.prefix, c.match_case), c.matches);
}

TEST(ControlLists, AHandlePartIsANumberOrAnError) {
  EXPECT_EQ(handle_part(u"65802"), 65802u);
  EXPECT_EQ(handle_part(u"4294967295"), 4294967295u);
  EXPECT_EQ(handle_part(u"-2"), 4294967294u);  // the low 32 bits of the value
  EXPECT_EQ(handle_part(u"View32123"), std::nullopt);
  EXPECT_EQ(handle_part(u""), std::nullopt);
  EXPECT_EQ(handle_part(u"12 "), std::nullopt);
  EXPECT_EQ(handle_part_error(u"View32123"), "'View32123' is not a valid integer value");
  EXPECT_EQ(handle_part_error(u"B\u00F6x\n"), "'B?x?' is not a valid integer value");
}

}  // namespace
}  // namespace dorovev::windows
