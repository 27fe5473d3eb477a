// The replies of an SMTP or POP3 server as libcurl's debug callback shows them: each line the
// server sent, collected into replies, of which the last one is kept.
//
// The same callback keeps the session from going on in plain text once it asked for TLS:
// libcurl, told to use TLS when offered, carries on unencrypted (the login included) when the
// server offers STARTTLS or STLS and then refuses it. The refusal is seen here before libcurl
// sends its next command, so the connection is shut down at that point; the transfer then fails
// with the refusal as the last reply.
#pragma once

// curl.h brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>

#include <string>
#include <vector>

namespace dorovev {

class MailReplies {
 public:
  // Makes `curl` report every line the server sends here.
  void watch(CURL* curl);

  bool any() const { return seen_; }
  // The last reply's code ("250"; empty for POP3, whose replies carry "+OK" or "-ERR") and its
  // text: each line without its code (or the POP3 status indicator and its blank), followed
  // by CR LF.
  const std::string& code() const { return code_; }
  std::string text() const;
  // The last reply's lines as they came, without their line ends.
  const std::vector<std::string>& lines() const { return lines_; }

  // For libcurl: one line (or several) the server sent, a command sent, the socket opened.
  void take(const char* data, std::size_t size);
  void sent(const char* data, std::size_t size);
  void opened(curl_socket_t socket) { socket_ = socket; }

 private:
  void take_line(std::string line);

  bool seen_ = false;
  bool complete_ = true;  // the last line ended its reply
  std::string code_;
  std::vector<std::string> lines_;
  std::string partial_;
  curl_socket_t socket_ = CURL_SOCKET_BAD;
  bool tls_asked_ = false;  // the last command sent asked for TLS
};

}  // namespace dorovev
