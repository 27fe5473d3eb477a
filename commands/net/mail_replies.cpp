// The server's replies, from libcurl's debug callback.
#include "commands/net/mail_replies.h"

#include <new>

namespace dorovev {
namespace {

int keep_reply(CURL*, curl_infotype type, char* data, std::size_t size, void* replies) {
  try {
    // Incoming header data (the server's reply lines) goes to take and outgoing header data
    // (commands) to sent. A bad_alloc is swallowed so no exception crosses libcurl.
    if (type == CURLINFO_HEADER_IN) static_cast<MailReplies*>(replies)->take(std::string_view(data, size));
    if (type == CURLINFO_HEADER_OUT) static_cast<MailReplies*>(replies)->sent(std::string_view(data, size));
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

// Each socket libcurl opens is recorded so that take can shut it.
int note_socket(void* replies, curl_socket_t socket, curlsocktype) {
  static_cast<MailReplies*>(replies)->opened(socket);
  return CURL_SOCKOPT_OK;
}

}  // namespace

void MailReplies::watch(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keep_reply);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
  // libcurl calls the debug function only in verbose mode.
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, note_socket);
  curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, this);
}

void MailReplies::take(std::string_view data) {
  // A refused TLS request shuts the socket both ways, so libcurl's next command fails instead of
  // going out in plain text.
  if (lines_.take(data) && socket_ != CURL_SOCKET_BAD) ::shutdown(socket_, SD_BOTH);
}

}  // namespace dorovev
