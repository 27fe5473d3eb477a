// One message sent through an SMTP server with libcurl: the envelope, the headers and a MIME
// body of the text and the attached files.
#pragma once

#include <string>
#include <vector>

#include "commands/net/curl_library.h"
#include "commands/net/mail_tls.h"

namespace dorovev {

class RunContext;

struct SmtpMessage {
  std::string host;  // UTF-8 here and below
  long port = 25;
  MailTls tls = MailTls::kWhenOffered;
  CertificateSettings certificates;
  bool authenticate = false;
  std::string user, password;
  long connect_timeout_ms = 0;  // 0: the default bound
  std::string from_address, from_name;
  std::string to_header, cc_header;  // the header lines' values, as the lists were given
  std::vector<std::string> recipients;  // every envelope recipient: to, copies, blind copies
  std::string subject, body;
  bool read_receipt = false;
  std::vector<std::wstring> attachments;  // existing files
};

// How long an SMTP exchange may wait without a connection or a reply.
inline constexpr long kSmtpDefaultConnectMilliseconds = 30'000;
inline constexpr long kSmtpReplySeconds = 60;

struct SmtpOutcome {
  enum class Kind { kNoConnection, kAnswered, kUntrusted, kStopped };
  Kind kind = Kind::kNoConnection;
  std::string code;  // the server's last reply
  std::string text;  // its lines, each followed by CR LF
  std::string detail;  // kUntrusted: libcurl's account of the failed check
};

// Sends the message; status texts and byte counts go to the transfer status window.
SmtpOutcome send_smtp_message(RunContext& run, const SmtpMessage& message);

}  // namespace dorovev
