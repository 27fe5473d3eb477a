// A POP3 session with libcurl: one connection for the listing, the retrieval and the
// deletion of messages, which the server carries out when the session ends (QUIT).
#pragma once

// curl.h brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/net/curl_library.h"
#include "commands/net/mail_replies.h"
#include "commands/net/mail_tls.h"

namespace dorovev {

class RunContext;

struct Pop3Account {
  std::string host;  // UTF-8 here and below
  long port = 110;
  MailTls tls = MailTls::kWhenOffered;
  CertificateSettings certificates;
  std::string user, password;
  long connect_timeout_ms = 0;
};

// How long the session may wait for a reply.
inline constexpr long kPop3ReplySeconds = 60;

class Pop3Session {
 public:
  Pop3Session(RunContext& run, const Pop3Account& account);
  ~Pop3Session();  // ends the session: QUIT, and the server deletes what was marked
  Pop3Session(const Pop3Session&) = delete;
  Pop3Session& operator=(const Pop3Session&) = delete;

  // The sizes of the messages, message i at [i - 1]; false when the server could not be
  // reached, refused the login or the listing, or a stop was requested.
  bool list(std::vector<long long>& sizes);
  // Message `number` (from 1) into `message`; false when that failed.
  bool retrieve(int number, std::string& message);
  // Marks message `number` for deletion.
  bool mark_deleted(int number);
  // Ends the session with QUIT, which makes the server delete the marked messages; its reply
  // is then the last one (a session that never logged in sends none). The destructor closes
  // a session that is still open.
  void quit();

  bool stopped() const { return stopped_; }
  // The server's certificate failed the check; `failure()` holds libcurl's account of it.
  bool untrusted() const { return untrusted_; }
  const std::string& failure() const { return failure_; }
  // The text of the server's last reply (its lines, each followed by CR LF).
  std::string last_reply() const { return replies_.text(); }

 private:
  struct Handles;
  // One command; the data it brings may hold at most `limit` bytes (peer_bounds.h), or the
  // command fails.
  bool perform(const std::string& path, const char* command, bool body, std::string& data, std::size_t limit);

  RunContext& run_;
  std::string base_url_;
  MailReplies replies_;
  std::unique_ptr<Handles> handles_;
  bool stopped_ = false;
  bool untrusted_ = false;
  std::string failure_;
  bool logged_in_ = false;  // a command has succeeded: the session is open
};

}  // namespace dorovev
