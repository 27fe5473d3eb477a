// How the DDE commands cut and resolve their parameters.
#include <gtest/gtest.h>

#include <string>

#include "commands/integration/dde_fields.h"
#include "engine/peer_bounds.h"
#include "tests/support/fake_platform.h"

namespace dorovev {
namespace {

// Each UTF-16 unit is cut to a char, which is enough for the ASCII-only case texts used in the
// traces.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

class DdeFieldsTest : public ::testing::Test {
 protected:
  // Several of these values hold commas, so the results show whether a field was cut before or
  // after its variables were resolved. ref resolves to text that names another variable.
  void SetUp() override {
    variables_.create_fixed_slots();
    for (const auto& [name, value] : {std::pair<std::u16string_view, std::u16string_view>{u"st", u"S,T"},
                                      {u"ti", u"T,I"},
                                      {u"ir", u"I,R"},
                                      {u"rt", u"R,9"},
                                      {u"x", u"X"},
                                      {u"d", u"1,2"},
                                      {u"ref", u"%x%"}}) {
      AssignVariable(variables_, name, value);
    }
  }
  testing::FakePlatform platform_;
  // variables_ is declared after platform_, so the platform exists when its address is handed to
  // the table.
  tVarArray variables_{&platform_, nullptr};
};

// Tracing "%st%,I,R": the first field resolves to "S,T" and stays whole as the service. The
// remaining text "I,R" is then cut into topic and item, which leaves the result empty. A sixth
// field, as in "S,T,I,R,5,6", is dropped, and the timeout is the fifth field.
TEST_F(DdeFieldsTest, RequestFieldsAreCutAfterEachResolution) {
  const struct {
    const char16_t* parameters;
    const char16_t* service;
    const char16_t* topic;
    const char16_t* item;
    const char16_t* result;
    const char16_t* timeout;
  } cases[] = {
      {u"S,T,I,R", u"S", u"T", u"I", u"R", u""},
      {u"S,T,I,R,5", u"S", u"T", u"I", u"R", u"5"},
      {u"S,T,I,R,5,6", u"S", u"T", u"I", u"R", u"5"},
      {u"%st%,I,R", u"S,T", u"I", u"R", u"", u""},  // the service is resolved on its own
      {u"S,%ti%,R", u"S", u"T", u"I", u"R", u""},
      {u"S,T,%ir%", u"S", u"T", u"I", u"R", u""},
      {u"S,T,I,%rt%", u"S", u"T", u"I", u"R", u"9"},
      {u"S,T,I,%ref%", u"S", u"T", u"I", u"X", u""},  // the result name comes from the resolved text
      {u"S,T,x,R,x", u"S", u"T", u"X", u"R", u"X"},   // a whole field naming a variable is resolved...
      {u"S,T,I,x", u"S", u"T", u"I", u"x", u""},      // ...but the result name is used as it stands
      {u"%x%,x,x,x", u"X", u"X", u"X", u"x", u""},
      {u"", u"", u"", u"", u"", u""},
      {u"S", u"S", u"", u"", u"", u""},
      {u",,,", u"", u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.parameters));
    const DdeRequestFields fields = read_dde_request_fields(variables_, c.parameters);
    EXPECT_EQ(fields.service.view(), c.service);
    EXPECT_EQ(fields.topic.view(), c.topic);
    EXPECT_EQ(fields.item.view(), c.item);
    EXPECT_EQ(fields.result, c.result);
    EXPECT_EQ(fields.timeout.view(), c.timeout);
  }
}

// The data takes everything after the item field, commas and blanks included, and is resolved as a
// whole. So "%d%,3" becomes "1,2,3" and a lone "x" becomes "X".
TEST_F(DdeFieldsTest, PokeDataIsAllThatFollowsTheItem) {
  const struct {
    const char16_t* parameters;
    const char16_t* topic;
    const char16_t* item;
    const char16_t* data;
  } cases[] = {
      {u"S,T,I,a,b", u"T", u"I", u"a,b"},
      {u"S,%ti%,%d%", u"T", u"I", u"1,2"},
      {u"S,T,I,%d%,3", u"T", u"I", u"1,2,3"},
      {u"S,T,I,", u"T", u"I", u""},
      {u"S,T,I", u"T", u"I", u""},
      {u"S,T,I,x", u"T", u"I", u"X"},
      {u"S,T,I, spaced ", u"T", u"I", u" spaced "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.parameters));
    const DdePokeFields fields = read_dde_poke_fields(variables_, c.parameters);
    EXPECT_EQ(fields.service.view(), u"S");
    EXPECT_EQ(fields.topic.view(), c.topic);
    EXPECT_EQ(fields.item.view(), c.item);
    EXPECT_EQ(fields.data.view(), c.data);
  }
}

// The answer is cut at its first null. A text counts as too long only when the bytes before its
// first null exceed kPeerTextLimitBytes, in which case nullopt is returned.
TEST(DdeAnswerText, TheTextEndsAtTheFirstNullAndMayNotRunPastTheBound) {
  EXPECT_EQ(dde_answer_text(std::string_view("abc\0def", 7)), "abc");
  EXPECT_EQ(dde_answer_text("no null"), "no null");
  EXPECT_EQ(dde_answer_text(""), "");
  std::string big(kPeerTextLimitBytes, 'x');
  EXPECT_EQ(dde_answer_text(big)->size(), kPeerTextLimitBytes);  // the bound itself is taken
  big += 'x';
  EXPECT_EQ(dde_answer_text(big), std::nullopt);
  big.back() = '\0';  // the null just past the bound: the text fits
  EXPECT_EQ(dde_answer_text(big)->size(), kPeerTextLimitBytes);
  big.back() = 'x';
  big += std::string(100, '\0');  // a null further on does not bring a text that long back
  EXPECT_EQ(dde_answer_text(big), std::nullopt);
}

}  // namespace
}  // namespace dorovev
