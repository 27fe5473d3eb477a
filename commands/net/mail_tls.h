// How a mail command protects its connection. The port decides: on the ports set aside for
// TLS from the first byte (465 for SMTP, 995 for POP3) the handshake comes first; on every
// other port the session starts in plain text and switches to TLS whenever the server offers
// it (STARTTLS, STLS). Once TLS was tried, its failure ends the session: nothing goes on in
// plain text after it.
#pragma once

namespace dorovev {

enum class MailProtocol { kSmtp, kPop3 };
enum class MailTls { kWhenOffered, kImplicit };

inline constexpr long kSmtpImplicitTlsPort = 465;
inline constexpr long kPop3ImplicitTlsPort = 995;

MailTls mail_tls_for_port(MailProtocol protocol, long port);

// The scheme of the address libcurl is given, and the only one it is allowed: "smtp",
// "smtps", "pop3" or "pop3s".
const char* mail_scheme(MailProtocol protocol, MailTls tls);

}  // namespace dorovev
