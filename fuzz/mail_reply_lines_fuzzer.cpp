// Fuzzes how the mail sessions read a server's replies from the bytes it sends, cut into pieces
// at arbitrary places, with commands (requests for TLS among them) sent between the pieces, and
// how a POP3 listing is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/net/mail_reply_lines.h"

using namespace dorovev;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Pieces are separated by a zero byte; a piece that starts with "\x01" is a command sent,
  // any other piece bytes the server sent.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  MailReplyLines replies;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view piece = input.substr(start, end - start);
    if (!piece.empty() && piece[0] == '\x01') {
      replies.sent(piece.substr(1));
    } else {
      replies.take(piece);
    }
    start = end + 1;
  }
  // The code is three digits or nothing, and the text holds one CR LF ended line for each line.
  const std::string& code = replies.code();
  if (!code.empty() && code.size() != 3) __builtin_trap();
  const std::string text = replies.text();
  std::size_t ends = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) ends += text[i] == '\r' && text[i + 1] == '\n';
  if (ends != replies.lines().size() || (!text.empty() && !text.ends_with("\r\n"))) __builtin_trap();
  if (!replies.any() && !replies.lines().empty()) __builtin_trap();
  // A POP3 listing gives at most one size a line.
  const std::vector<long long> sizes = read_pop3_listing(input);
  std::size_t lines = input.empty() ? 0 : 1;
  for (std::size_t i = 0; i + 1 < input.size(); ++i) lines += input[i] == '\n';
  if (sizes.size() > lines) __builtin_trap();
  return 0;
}
