#include "commands/net/mail_reply_lines.h"

#include <cctype>
#include <cstdlib>

#include "engine/peer_bounds.h"

namespace dorovev {
namespace {

bool is_smtp_line(const std::string& line) {
  return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
         std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2])) &&
         (line.size() == 3 || line[3] == ' ' || line[3] == '-');
}

// A POP3 line without its status indicator ("+OK", "-ERR") and the blank after it.
std::string without_status(const std::string& line) {
  if (line.empty() || (line[0] != '+' && line[0] != '-')) return line;
  const std::size_t blank = line.find(' ');
  return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

// "STARTTLS" (SMTP) or "STLS" (POP3), in any case, as the whole command line.
bool asks_for_tls(std::string_view command) {
  while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) command.remove_suffix(1);
  const auto same = [command](std::string_view word) {
    if (command.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(command[i])) != word[i]) return false;
    }
    return true;
  };
  return same("STARTTLS") || same("STLS");
}

}  // namespace

void MailReplyLines::sent(std::string_view command) { tls_asked_ = asks_for_tls(command); }

bool MailReplyLines::take(std::string_view data) {
  bool refused = false;
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    // A line longer than any honest reply line is cut: the rest of it is dropped.
    append_within_line_limit(partial_, data.substr(0, end));
    if (end == std::string_view::npos) break;
    data.remove_prefix(end + 1);
    std::string line = std::move(partial_);
    partial_.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    refused = take_line(std::move(line)) || refused;
  }
  return refused;
}

// An SMTP reply runs over lines "250-..." up to its last line "250 ..."; a POP3 reply is one
// line. The answer to a request for TLS accepts it with 220 (SMTP) or "+OK" (POP3).
bool MailReplyLines::take_line(std::string line) {
  seen_ = true;
  if (complete_) {
    lines_.clear();
    code_.clear();
  }
  const bool smtp = is_smtp_line(line);
  complete_ = !smtp || line.size() == 3 || line[3] == ' ';
  if (smtp) code_ = line.substr(0, 3);
  // A reply that never ends keeps its first lines only.
  if (lines_.size() < kReplyLinesLimit || complete_) lines_.push_back(std::move(line));
  if (!complete_ || !tls_asked_) return false;
  tls_asked_ = false;
  return smtp ? code_ != "220" : !lines_.back().starts_with("+");
}

std::string MailReplyLines::text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += is_smtp_line(line) ? line.substr(line.size() > 3 ? 4 : 3) : without_status(line);
    text += "\r\n";
  }
  return text;
}

std::vector<long long> read_pop3_listing(std::string_view listing) {
  std::vector<long long> sizes;
  while (!listing.empty()) {
    const std::size_t end = listing.find('\n');
    const std::string line(listing.substr(0, end));
    listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
    char* after = nullptr;
    const long long number = std::strtoll(line.c_str(), &after, 10);
    if (after == line.c_str() || number != static_cast<long long>(sizes.size()) + 1) continue;
    sizes.push_back(std::strtoll(after, nullptr, 10));
  }
  return sizes;
}

}  // namespace dorovev
