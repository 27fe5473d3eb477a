// The server's replies, from libcurl's debug callback.
#include "commands/net/mail_replies.h"

#include <cctype>
#include <new>
#include <string_view>

namespace dorovev {
namespace {

int keep_reply(CURL*, curl_infotype type, char* data, std::size_t size, void* replies) {
  try {
    if (type == CURLINFO_HEADER_IN) static_cast<MailReplies*>(replies)->take(data, size);
    if (type == CURLINFO_HEADER_OUT) static_cast<MailReplies*>(replies)->sent(data, size);
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

int note_socket(void* replies, curl_socket_t socket, curlsocktype) {
  static_cast<MailReplies*>(replies)->opened(socket);
  return CURL_SOCKOPT_OK;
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

}  // namespace

void MailReplies::watch(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keep_reply);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, note_socket);
  curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, this);
}

void MailReplies::sent(const char* data, std::size_t size) { tls_asked_ = asks_for_tls(std::string_view(data, size)); }

void MailReplies::take(const char* data, std::size_t size) {
  partial_.append(data, size);
  std::size_t end;
  while ((end = partial_.find('\n')) != std::string::npos) {
    std::string line = partial_.substr(0, end);
    partial_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    take_line(std::move(line));
  }
}

// An SMTP reply runs over lines "250-..." up to its last line "250 ..."; a POP3 reply is one
// line.
void MailReplies::take_line(std::string line) {
  seen_ = true;
  if (complete_) {
    lines_.clear();
    code_.clear();
  }
  const bool smtp = is_smtp_line(line);
  complete_ = !smtp || line.size() == 3 || line[3] == ' ';
  if (smtp) code_ = line.substr(0, 3);
  lines_.push_back(std::move(line));
  if (complete_ && tls_asked_) {
    tls_asked_ = false;
    const bool accepted = smtp ? code_ == "220" : lines_.back().starts_with("+");
    if (!accepted && socket_ != CURL_SOCKET_BAD) ::shutdown(socket_, SD_BOTH);
  }
}

std::string MailReplies::text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += is_smtp_line(line) ? line.substr(line.size() > 3 ? 4 : 3) : without_status(line);
    text += "\r\n";
  }
  return text;
}

}  // namespace dorovev
