// How the mail commands cut and resolve their parameters, and the lists and names in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/net/mail_fields.h"
#include "tests/support/fake_platform.h"

namespace dorovev {
namespace {

// Narrows each UTF-16 unit to a char; this is enough for the ASCII case texts shown in
// SCOPED_TRACE.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

class MailFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixed slots are created before any assignment. Two values here are themselves
    // references: `ref` holds `%x%`, and `late` holds `%body%`.
    variables_.create_fixed_slots();
    for (const auto& [name, value] : {std::pair<std::u16string_view, std::u16string_view>{u"ts", u"T,S"},
                                      {u"sf", u"S,F"},
                                      {u"body", u"one, two"},
                                      {u"x", u"X"},
                                      {u"ref", u"%x%"},
                                      {u"late", u"%body%"}}) {
      AssignVariable(variables_, name, value);
    }
  }
  testing::FakePlatform platform_;
  // Built from the fake platform and a null second pointer.
  tVarArray variables_{&platform_, nullptr};
};

// Each case gives a parameter text and the seven fields expected, in the order of the vector's
// comment. Fields that are not given come back empty.
TEST_F(MailFieldsTest, EachFieldIsCutFromTheRestResolvedAsAWhole) {
  // Trace of `%ts%,F`: the first field is cut at the first comma before it is resolved, so it
  // becomes `T,S` whole and `F` is the server. In `T,%sf%,...` the comma inside sf's value does
  // cut, giving server `S` and from address `F`.
  const struct {
    const char16_t* parameters;
    std::vector<std::u16string> fields;  // to, server, from address, from name, subject, body, attachments
  } cases[] = {
      {u"T,S,F,N,J,B,A", {u"T", u"S", u"F", u"N", u"J", u"B", u"A"}},
      {u"T,S,F,N,J,B,a;b,c", {u"T", u"S", u"F", u"N", u"J", u"B", u"a;b,c"}},  // the last takes the rest
      {u"%ts%,F", {u"T,S", u"F", u"", u"", u"", u"", u""}},                    // the first is resolved alone
      {u"T,%sf%,N,J,B,A", {u"T", u"S", u"F", u"N", u"J", u"B", u"A"}},          // a value's comma cuts
      {u"T,S,F,N,J,%body%,A", {u"T", u"S", u"F", u"N", u"J", u"one", u" two,A"}},
      {u"T,S,F,N,J,%late%,A", {u"T", u"S", u"F", u"N", u"J", u"one", u" two,A"}},
      {u"T,S,F,N,x,%ref%", {u"T", u"S", u"F", u"N", u"X", u"X", u""}},
      {u"T,S", {u"T", u"S", u"", u"", u"", u"", u""}},
      {u"", {u"", u"", u"", u"", u"", u"", u""}},
      {u",,,,,,", {u"", u"", u"", u"", u"", u"", u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.parameters));
    // In the `%late%` case the reference resolves through `%body%` to `one, two`. That comma
    // splits body from attachments, and attachments keep the rest, ` two,A`.
    const SendMailFields fields = read_send_mail_fields(variables_, c.parameters);
    const std::vector<std::u16string> got{fields.to.str(),      fields.server.str(), fields.from_address.str(),
                                          fields.from_name.str(), fields.subject.str(), fields.body.str(),
                                          fields.attachments.str()};
    EXPECT_EQ(got, c.fields);
  }
}

TEST_F(MailFieldsTest, TheRetrieveFolderIsAllThatFollowsThePassword) {
  const RetrieveMailFields plain = read_retrieve_mail_fields(variables_, u"host,user,pw,C:\\mail\\in");
  EXPECT_EQ(plain.server.view(), u"host");
  EXPECT_EQ(plain.user.view(), u"user");
  EXPECT_EQ(plain.password.view(), u"pw");
  EXPECT_EQ(plain.folder.view(), u"C:\\mail\\in");
  // sf's comma shifts the fields: user `S`, password `F`. The folder keeps its own comma, because
  // it is everything after the password.
  const RetrieveMailFields shifted = read_retrieve_mail_fields(variables_, u"host,%sf%,C:\\a,b");
  EXPECT_EQ(shifted.user.view(), u"S");
  EXPECT_EQ(shifted.password.view(), u"F");
  EXPECT_EQ(shifted.folder.view(), u"C:\\a,b");
}

TEST(MailListsTest, AddressesSplitAtSemicolonsAndCommasAndLoseTheirNames) {
  // Addresses are split at `;` and `,`, blanks around them are trimmed, and empty entries are
  // dropped. From `Name <addr>` only the part inside the brackets is kept, even when the `>` is
  // missing.
  EXPECT_EQ(split_addresses(u"a@x; b@y ,c@z"), (std::vector<std::u16string>{u"a@x", u"b@y", u"c@z"}));
  EXPECT_EQ(split_addresses(u";;a@x,,"), (std::vector<std::u16string>{u"a@x"}));
  EXPECT_EQ(split_addresses(u"Ann <ann@x>;<bob@y>"), (std::vector<std::u16string>{u"ann@x", u"bob@y"}));
  EXPECT_EQ(split_addresses(u"Ann <ann@x"), (std::vector<std::u16string>{u"ann@x"}));
  EXPECT_EQ(split_addresses(u" , "), std::vector<std::u16string>{});
  // Attachments are split only at semicolons, so the blank inside `C:\b c.txt` stays, and empty
  // entries are dropped.
  EXPECT_EQ(split_attachment_list(u"a.txt;;C:\\b c.txt;"), (std::vector<std::u16string>{u"a.txt", u"C:\\b c.txt"}));
}

// Only the last path part is kept. Colons, reserved characters and control characters each become
// `_`, and trailing dots and blanks are trimmed. A name left empty or as `..`, or ending in a
// separator, becomes the given fallback `PART`.
TEST(MailListsTest, AnAttachmentNameNeverLeavesTheFolder) {
  const struct {
    const char16_t* name;
    const char16_t* safe;
  } cases[] = {
      {u"report.pdf", u"report.pdf"},
      {u"..\\..\\evil.txt", u"evil.txt"},
      {u"/etc/passwd", u"passwd"},
      {u"C:evil.txt", u"C_evil.txt"},
      {u"a<b>c:d\"e|f?g*h.txt", u"a_b_c_d_e_f_g_h.txt"},
      {u"tab\there\x01.txt", u"tab_here_.txt"},
      {u"..", u"PART"},
      {u"dir\\", u"PART"},
      {u"name. . ", u"name"},
      {u"", u"PART"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.name));
    EXPECT_EQ(safe_attachment_name(c.name, u"PART"), c.safe);
  }
}

}  // namespace
}  // namespace dorovev
