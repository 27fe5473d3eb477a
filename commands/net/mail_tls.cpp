/*
 * Picks a mail connection's TLS mode from its port, and turns protocol and mode into the scheme
 * libcurl is given.
 */
#include "commands/net/mail_tls.h"

namespace dorovev {

MailTls mail_tls_for_port(MailProtocol protocol, long port) {
  const long implicit = protocol == MailProtocol::kSmtp ? kSmtpImplicitTlsPort : kPop3ImplicitTlsPort;
  // For example, SMTP on port 465 gives kImplicit, while SMTP on port 587 gives kWhenOffered.
  return port == implicit ? MailTls::kImplicit : MailTls::kWhenOffered;
}

const char* mail_scheme(MailProtocol protocol, MailTls tls) {
  const bool implicit = tls == MailTls::kImplicit;
  if (protocol == MailProtocol::kSmtp) return implicit ? "smtps" : "smtp";
  return implicit ? "pop3s" : "pop3";
}

}  // namespace dorovev
