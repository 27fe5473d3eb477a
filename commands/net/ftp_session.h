// One FTP command's session with a server through libcurl: a single login that the command's
// listings, transfers and file commands share, run on the GUI thread with the window messages
// kept running, the server's replies kept for FTP_RESULT and the progress shown in the status
// window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/net/curl_library.h"
#include "commands/net/ftp_fields.h"

namespace dorovev {

class RunContext;

// Everything the session is set up with, from the command's fields and the settings.
struct FtpConnection {
  std::u16string host;
  std::u16string user;
  std::u16string password;
  std::int32_t port = 0;         // outside 1..65535: the protocol's own port
  FtpTimeouts timeouts{kFtpDefaultConnectMilliseconds, kFtpDefaultTransferMilliseconds};
  bool passive = false;          // else active: the server connects back to us
  int tls = 0;                   // 1 implicit, 2 explicit required, 3 explicit when offered
  CertificateSettings certificates;
  bool show_status = true;
};

// One entry of a listing: its name as the server sent it (UTF-8) and whether it is a file
// (a link counts as one, since a transfer follows it).
struct FtpEntry {
  std::string name;
  bool file = false;
};

class FtpSession {
 public:
  enum class Outcome { kDone, kFailed, kStopped };

  FtpSession(RunContext& run, const FtpConnection& connection);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // Logs in (once) and changes to `folder` (UTF-8; empty: the login folder).
  Outcome enter(std::string_view folder);
  // The entries of `folder` whose names match `pattern`, in the server's order, read with
  // libcurl's listing parser. No match is kDone with no entries.
  Outcome list_matching(std::string_view folder, std::u16string_view pattern, std::vector<FtpEntry>& entries);
  // The server's listing of `spec` in `folder`, byte for byte.
  Outcome list_lines(std::string_view folder, std::string_view spec, std::string& listing);
  // `remote` (a path) into the local file `local`, which is replaced; it is only made once the
  // server sends the file.
  Outcome download(const std::string& remote, const std::u16string& local, bool binary);
  // The local file `local` to `remote` (a path), replacing it.
  Outcome upload(const std::u16string& local, const std::string& remote, bool binary);
  // Raw commands in the login folder, in order, each one's reply checked; the first failure ends them.
  Outcome commands(const std::vector<std::string>& lines);

  // What FTP_RESULT shows after a failure: the last reply, or the certificate's failure that
  // names SSL_VERIFY.
  std::u16string failure_text() const;

  // What the session and its libcurl callbacks share.
  struct State;

 private:
  Outcome perform();
  std::unique_ptr<State> state_;
};

}  // namespace dorovev
