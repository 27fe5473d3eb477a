// The replies of an SMTP or POP3 server, read from the bytes it sent: each line collected into
// replies, of which the last one is kept. It also tells when the server refused a request for
// TLS (STARTTLS, STLS), so that the session can end before anything else is sent in plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorovev {

class MailReplyLines {
 public:
  bool any() const { return seen_; }
  // The last reply's code ("250"; empty for POP3, whose replies carry "+OK" or "-ERR") and its
  // text: each line without its code (or the POP3 status indicator and its blank), followed
  // by CR LF.
  const std::string& code() const { return code_; }
  std::string text() const;
  // The last reply's lines as they came, without their line ends.
  const std::vector<std::string>& lines() const { return lines_; }

  // Bytes the server sent: one line, several, or a part of one. True when a reply completed
  // among them refused the request for TLS that the client's last command made.
  bool take(std::string_view data);
  // A command the client sent, with its line end.
  void sent(std::string_view command);

 private:
  bool take_line(std::string line);

  bool seen_ = false;
  bool complete_ = true;  // the last line ended its reply
  bool tls_asked_ = false;  // the last command sent asked for TLS
  std::string code_;
  std::vector<std::string> lines_;
  std::string partial_;
};

// The sizes of the messages in a POP3 listing (the answer to LIST): "<number> <size>" a line,
// numbered from 1 in order. A line out of that order is skipped; a size that is not a number
// reads as 0.
std::vector<long long> read_pop3_listing(std::string_view listing);

}  // namespace dorovev
