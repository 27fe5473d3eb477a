// The replies of an SMTP or POP3 server as libcurl's debug callback shows them (read by
// MailReplyLines), and the end of a session that asked for TLS and was refused: libcurl, told
// to use TLS when offered, carries on unencrypted (the login included) when the server offers
// STARTTLS or STLS and then refuses it. The refusal is seen here before libcurl sends its next
// command, so the connection is shut down at that point; the transfer then fails with the
// refusal as the last reply.
#pragma once

// curl.h brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/net/mail_reply_lines.h"

namespace dorovev {

class MailReplies {
 public:
  // Makes `curl` report here every line the server sends, every command and its socket.
  void watch(CURL* curl);

  bool any() const { return lines_.any(); }
  const std::string& code() const { return lines_.code(); }
  std::string text() const { return lines_.text(); }
  const std::vector<std::string>& lines() const { return lines_.lines(); }

  // For libcurl: bytes the server sent, a command sent, the socket opened.
  void take(std::string_view data);
  void sent(std::string_view command) { lines_.sent(command); }
  void opened(curl_socket_t socket) { socket_ = socket; }

 private:
  MailReplyLines lines_;
  curl_socket_t socket_ = CURL_SOCKET_BAD;
};

}  // namespace dorovev
