// Which ports make the mail commands speak TLS from the first byte, and the scheme libcurl is
// given for each choice.
#include <gtest/gtest.h>

#include <string>

#include "commands/net/mail_tls.h"

namespace dorovev {
namespace {

TEST(MailTlsTest, OnlyEachProtocolsOwnTlsPortIsImplicit) {
  struct Case {
    MailProtocol protocol;
    long port;
    MailTls tls;
    const char* scheme;
  };
  constexpr auto kSmtp = MailProtocol::kSmtp;
  constexpr auto kPop3 = MailProtocol::kPop3;
  constexpr auto kImplicit = MailTls::kImplicit;
  constexpr auto kOffered = MailTls::kWhenOffered;
  const Case cases[] = {
      {kSmtp, 465, kImplicit, "smtps"},
      {kPop3, 995, kImplicit, "pop3s"},
      // The other protocol's TLS port is just a port.
      {kSmtp, 995, kOffered, "smtp"},
      {kPop3, 465, kOffered, "pop3"},
      {kSmtp, 25, kOffered, "smtp"},
      {kSmtp, 587, kOffered, "smtp"},
      {kPop3, 110, kOffered, "pop3"},
      // Numbers that only resemble the ports, and a port no setting gives.
      {kSmtp, 4650, kOffered, "smtp"},
      {kSmtp, 465 + 65536, kOffered, "smtp"},
      {kPop3, -995, kOffered, "pop3"},
      {kPop3, 0, kOffered, "pop3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.port));
    EXPECT_EQ(mail_tls_for_port(c.protocol, c.port), c.tls);
    EXPECT_STREQ(mail_scheme(c.protocol, mail_tls_for_port(c.protocol, c.port)), c.scheme);
  }
}

}  // namespace
}  // namespace dorovev
