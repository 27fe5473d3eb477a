// The replies of an SMTP or POP3 server as libcurl's debug callback shows them: each line the
// server sent, collected into replies, of which the last one is kept.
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

  // For libcurl: one line (or several) the server sent.
  void take(const char* data, std::size_t size);

 private:
  void take_line(std::string line);

  bool seen_ = false;
  bool complete_ = true;  // the last line ended its reply
  std::string code_;
  std::vector<std::string> lines_;
  std::string partial_;
};

}  // namespace dorovev
