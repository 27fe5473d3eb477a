// The portable rules of the FTP commands: fields, time-outs, addresses, name patterns and the
// server's replies as FTP_RESULT shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/net/ftp_fields.h"
#include "engine/peer_bounds.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "tests/support/fake_platform.h"

namespace dorovev {
namespace {

// Fixture for read_ftp_fields; the password variable holds a comma so a test can show that a
// resolved value never splits a field.
class FtpFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    variables_.create_fixed_slots();
    AssignVariable(variables_, u"pw", u"se,cret");
  }
  // Converts each Text field to a plain string so the vectors compare directly with EXPECT_EQ.
  std::vector<std::u16string> fields(std::u16string_view parameters, std::size_t count) {
    std::vector<std::u16string> texts;
    for (const Text& field : read_ftp_fields(variables_, parameters, count)) texts.push_back(field.str());
    return texts;
  }
  testing::FakePlatform platform_;
  tVarArray variables_{&platform_, nullptr};
};

TEST_F(FtpFieldsTest, TheLastFieldTakesTheRestAndVariablesNeverMoveAField) {
  using Fields = std::vector<std::u16string>;
  // `%pw%` resolves to "se,cret" and still stays the third field; the sixth and last field takes
  // "new, name" whole, its comma and leading space included.
  EXPECT_EQ(fields(u"h,u,%pw%,21,old,new, name", 6), (Fields{u"h", u"u", u"se,cret", u"21", u"old", u"new, name"}));
  // With fewer fields than asked for, the list is padded with empty texts up to `count`, so five
  // come back from two.
  EXPECT_EQ(fields(u"h,u", 5), (Fields{u"h", u"u", u"", u"", u""}));
  EXPECT_EQ(fields(u"", 2), (Fields{u"", u""}));
}

// A setting of 30 gives a connect time of 30'000'000 and a transfer time of 30'000 unless
// `management` is set, which swaps the two factors. Empty, zero, negative and non-numeric settings
// all fall back to the defaults. The largest int32 still fits because the products are 64-bit.
TEST(FtpTimeouts, TransfersAndFileCommandsTakeTheTwoFactorsTheOtherWayRound) {
  const struct {
    const char16_t* setting;
    bool management;
    std::int64_t connect, transfer;
  } cases[] = {
      {u"30", false, 30'000'000, 30'000},
      {u"30", true, 30'000, 30'000'000},
      {u"", false, kFtpDefaultConnectMilliseconds, kFtpDefaultTransferMilliseconds},
      {u"0", true, kFtpDefaultConnectMilliseconds, kFtpDefaultTransferMilliseconds},
      {u"-5", false, kFtpDefaultConnectMilliseconds, kFtpDefaultTransferMilliseconds},
      {u"ten", false, kFtpDefaultConnectMilliseconds, kFtpDefaultTransferMilliseconds},
      {u"2147483647", false, 2147483647LL * 1'000'000, 2147483647LL * 1000},
  };
  for (const auto& c : cases) {
    // FTP_TIMEOUT as the command reads it; an empty text stands for a setting never made.
    testing::FakePlatform platform;
    ProcessState process;
    RunContext run(platform, process);
    run.variables.create_fixed_slots();
    // Only a non-empty case assigns the variable, so the empty case reads a setting that was never
    // made.
    if (*c.setting) AssignVariable(run.variables, u"FTP_TIMEOUT", c.setting);
    const FtpTimeouts timeouts = ftp_timeouts(whole_seconds_setting(run, u"FTP_TIMEOUT"), c.management);
    EXPECT_EQ(timeouts.connect_milliseconds, c.connect);
    EXPECT_EQ(timeouts.transfer_milliseconds, c.transfer);
  }
}

TEST(FtpAddress, PathsAreEncodedAndHostsThatWouldChangeTheAddressAreRefused) {
  // Space, percent, hash and question mark are percent-encoded, while letters, dots and slashes
  // stay as written.
  EXPECT_EQ(ftp_address(u"example.org", "pub/a b%#?.txt", false), "ftp://example.org/pub/a%20b%25%23%3F.txt");
  // True selects ftps. An absolute path keeps its own leading slash after the host's, and each
  // UTF-8 byte is encoded on its own.
  EXPECT_EQ(ftp_address(u"h", "/abs/\xC3\xA9", true), "ftps://h//abs/%C3%A9");
  // An IPv6 host is put in brackets, and an empty path still yields "/".
  EXPECT_EQ(ftp_address(u"::1", "", false), "ftp://[::1]/");
  // Each of these hosts yields an empty address: the empty host, and hosts with a slash, @, space,
  // ?, #, backslash or a non-ASCII letter.
  for (const char16_t* host : {u"", u"a/b", u"a@b", u"a b", u"a?b", u"a#b", u"a\\b", u"h\u00E9"}) {
    EXPECT_EQ(ftp_address(host, "x", false), "");
  }
  // A slash joins folder and name, unless the folder is empty or already ends with one.
  EXPECT_EQ(ftp_remote_path("", "f"), "f");
  EXPECT_EQ(ftp_remote_path("a/b", "f"), "a/b/f");
  EXPECT_EQ(ftp_remote_path("/", "f"), "/f");
}

// Matching is case-sensitive. Both ! and ^ negate a set, a ] right after [ is a member, and an
// unclosed [ matches itself literally.
TEST(FtpNameMatches, StarQuestionMarkAndSets) {
  const struct {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
  } cases[] = {
      {u"*", u"", true},          {u"*", u".hidden", true},     {u"*.txt", u"a.txt", true},
      {u"*.txt", u"a.TXT", false}, {u"*.txt", u"a.txt.bak", false}, {u"a*b*c", u"aXbYbZc", true},
      {u"a*b*c", u"aXbYbZ", false}, {u"?", u"", false},          {u"??.dat", u"ab.dat", true},
      {u"[ab]x", u"bx", true},     {u"[!ab]x", u"bx", false},    {u"[^ab]x", u"cx", true},
      {u"[a-c]1", u"b1", true},    {u"[a-c]1", u"d1", false},    {u"[]]", u"]", true},
      {u"[abc", u"[abc", true},    {u"[abc", u"a", false},       {u"*[0-9]", u"file7", true},
      {u"a**", u"a", true},        {u"", u"", true},             {u"", u"x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ftp_name_matches(c.pattern, c.name), c.matches)
        << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
  }
  EXPECT_TRUE(ftp_name_is_plain(u"report.txt"));
  // These names are not plain: empty, the dot names, names with a separator, and a drive prefix.
  for (const char16_t* name : {u"", u".", u"..", u"..\\up", u"a/b", u"C:x"}) EXPECT_FALSE(ftp_name_is_plain(name));
}

TEST(FtpReplies, TheLastCompleteReplyWithItsLinesEachEndedByCrLf) {
  FtpReplies replies;
  // Before any complete reply the result is "-".
  EXPECT_EQ(replies.result_text(), "-");
  // Only complete lines count. The single-line reply "220 ready" shows as "220-ready" plus CRLF.
  replies.feed("220 ready\r\n331 Pass");
  EXPECT_EQ(replies.result_text(), "220-ready\r\n");
  // This completes the line "331 Password please" across two feeds.
  replies.feed("word please\r\n");
  EXPECT_EQ(replies.code(), "331");
  EXPECT_EQ(replies.count(), 2u);
  // A multi-line reply: its lines without their prefixes, other lines as they came.
  replies.feed("530-Login incorrect.\r\n");
  EXPECT_EQ(replies.code(), "331");
  // A line ended by a bare LF is shown with CRLF, and "230 not the end" is kept as written inside
  // the 530 reply.
  replies.feed(" indented\r\n530-more\n230 not the end\r\n530 End\r\n");
  EXPECT_EQ(replies.result_text(), "530-Login incorrect.\r\n indented\r\nmore\r\n230 not the end\r\nEnd\r\n");
  // Text outside a reply is ignored. A bare "200" shows as "200-" with CRLF, bringing the count to
  // four replies.
  replies.feed("garbage outside a reply\r\n200\r\n");
  EXPECT_EQ(replies.result_text(), "200-\r\n");
  EXPECT_EQ(replies.count(), 4u);
}

// A reply of endless lines keeps its first ones and still ends with its last line; a line
// without end keeps its first 64 KB.
TEST(FtpReplies, AnEndlessReplyKeepsItsBounds) {
  FtpReplies replies;
  // The first line is 1 MiB of x and then 1 MiB of y with no end, so only its first 64 KB, all x,
  // is kept.
  replies.feed("220-" + std::string(1 << 20, 'x'));
  replies.feed(std::string(1 << 20, 'y') + "\r\n");
  for (int i = 0; i < 5000; ++i) replies.feed("220-more\r\n");
  replies.feed("220 ready\r\n");
  const std::string text = replies.result_text();
  EXPECT_EQ(replies.count(), 1u);
  EXPECT_EQ(text.substr(0, 4), "220-");
  EXPECT_EQ(text.find("yy"), std::string::npos);
  // The kept lines are the limit's worth plus the reply's final line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(kReplyLinesLimit) + 1);
  EXPECT_EQ(text.substr(text.size() - 7), "ready\r\n");
}

}  // namespace
}  // namespace dorovev
