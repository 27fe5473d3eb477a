// How the mail sessions read a server's replies, and when they see a request for TLS refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/net/mail_reply_lines.h"
#include "engine/peer_bounds.h"

namespace dorovev {
namespace {

// One exchange: what the client sent ("> ...") and what the server sent, in order.
struct Exchange {
  const char* what;
  std::vector<std::string_view> steps;
  int refusals;  // how many times take() said a request for TLS was refused
  const char* code;
  const char* text;
};

TEST(MailReplyLinesTest, TheLastReplyIsKeptAndARefusedRequestForTlsIsSeenWhenItsReplyEnds) {
  const Exchange exchanges[] = {
      {"an SMTP reply over several lines, cut inside a line",
       {"220 ready\r\n", "> EHLO me\r\n", "250-host\r\n250-STAR", "TTLS\r\n250 AUTH LOGIN\r\n"}, 0, "250",
       "host\r\nSTARTTLS\r\nAUTH LOGIN\r\n"},
      {"STARTTLS accepted", {"> STARTTLS\r\n", "220 go ahead\r\n"}, 0, "220", "go ahead\r\n"},
      {"STARTTLS refused", {"> STARTTLS\r\n", "454 4.7.0 not now\r\n"}, 1, "454", "4.7.0 not now\r\n"},
      {"STARTTLS refused over two lines, seen once at the end",
       {"> starttls\r\n", "454-busy\r\n", "454 later\r\n"}, 1, "454", "busy\r\nlater\r\n"},
      {"only the reply to the request counts",
       {"> STARTTLS\r\n", "220 go\r\n", "> AUTH LOGIN\r\n", "535 no\r\n"}, 0, "535", "no\r\n"},
      {"a command that merely contains the word", {"> NOOP STARTTLS\r\n", "500 what\r\n"}, 0, "500", "what\r\n"},
      {"STLS accepted", {"+OK ready\r\n", "> STLS\r\n", "+OK Begin TLS\r\n"}, 0, "", "Begin TLS\r\n"},
      {"STLS refused", {"> STLS\r\n", "-ERR not now\r\n"}, 1, "", "not now\r\n"},
      {"a reply that never ends its line", {"> STLS\r\n", "-ERR cut"}, 0, "", ""},
  };
  for (const Exchange& exchange : exchanges) {
    SCOPED_TRACE(exchange.what);
    MailReplyLines replies;
    int refusals = 0;
    for (const std::string_view step : exchange.steps) {
      if (step.starts_with("> ")) {
        replies.sent(step.substr(2));
      } else {
        refusals += replies.take(step) ? 1 : 0;
      }
    }
    EXPECT_EQ(refusals, exchange.refusals);
    EXPECT_EQ(replies.code(), exchange.code);
    EXPECT_EQ(replies.text(), exchange.text);
  }
}

// A server that sends a line without end, or a reply of endless lines, is held to the bounds:
// the line keeps its first 64 KB, the reply its first lines and its last one.
TEST(MailReplyLinesTest, AnEndlessLineOrReplyKeepsItsBounds) {
  MailReplyLines replies;
  replies.take("250-");
  const std::string chunk(1 << 20, 'x');
  for (int i = 0; i < 8; ++i) replies.take(chunk);
  replies.take("\r\n");
  for (int i = 0; i < 5000; ++i) replies.take("250-more\r\n");
  replies.take("250 end\r\n");
  ASSERT_EQ(replies.lines().size(), kReplyLinesLimit + 1);
  EXPECT_EQ(replies.lines().front().size(), kReplyLineLimitBytes);
  EXPECT_EQ(replies.lines().back(), "250 end");
  EXPECT_EQ(replies.code(), "250");
  // The next reply starts afresh.
  replies.take("221 bye\r\n");
  EXPECT_EQ(replies.text(), "bye\r\n");
}

// A listing's lines are numbered from 1 in order; a line out of that order or without a
// number is skipped, and a size that is not a number reads as 0.
TEST(Pop3Listing, SizesComeInTheOrderOfTheirNumbers) {
  EXPECT_EQ(read_pop3_listing(""), std::vector<long long>{});
  EXPECT_EQ(read_pop3_listing("1 120\r\n2 4000\r\n"), (std::vector<long long>{120, 4000}));
  EXPECT_EQ(read_pop3_listing("1 5\n3 9\n2 7\nx\n3 8"), (std::vector<long long>{5, 7, 8}));
  EXPECT_EQ(read_pop3_listing("1 big\r\n2 12345678901\r\n"), (std::vector<long long>{0, 12345678901}));
}

}  // namespace
}  // namespace dorovev
