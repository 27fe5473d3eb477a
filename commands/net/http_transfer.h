// One HTTP or HTTPS exchange through libcurl, run on the GUI thread with the window messages
// kept running, and what came back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/net/http_fields.h"
#include "platform/win32/file_writes.h"

namespace dorovev {

class RunContext;

struct HttpUpload {
  std::u16string field;
  std::u16string path;
};

struct HttpExchange {
  std::u16string url;
  bool post = false;               // a multipart form of `fields` and `uploads`; else a GET
  std::vector<FormPair> fields;
  std::vector<HttpUpload> uploads; // files that exist; their data is read while sending
  bool authenticate = false;       // basic authentication with `user` and `password`
  std::u16string user;
  std::u16string password;
  std::u16string proxy_host;       // empty: no proxy, not even one the environment names
  std::int32_t proxy_port = 0;     // 0: the proxy's default port
  std::u16string proxy_user;       // not empty: basic authentication at the proxy
  std::u16string proxy_password;
  bool follow_redirects = true;
  std::int32_t read_timeout_seconds = 0;  // 0: the defaults below
  bool tls = false;                // https allowed (and redirects to it)
  bool verify_certificates = true; // against the Windows root store and `root_certificates`
  std::u16string root_certificates;  // a PEM file; empty: the store alone
  bool to_file = false;            // the body goes to a temporary file instead of memory
};

// The bounds of an exchange. Without a read time-out of the script, a server that sends
// nothing for kDefaultReadTimeout seconds ends it, and no exchange lasts longer than
// kDefaultTotalTimeout seconds; with one, that many seconds without data end it and there
// is no total bound. Connecting (the TLS handshake included) always has kConnectTimeout.
inline constexpr std::int32_t kConnectTimeoutSeconds = 30;
inline constexpr std::int32_t kDefaultReadTimeoutSeconds = 60;
inline constexpr std::int32_t kDefaultTotalTimeoutSeconds = 600;

struct HttpOutcome {
  enum class Kind {
    kAnswered,        // the server answered; `status_line` and `body` hold what it sent
    kNoAnswer,        // no answer at all (connection, protocol or time-out failure)
    kUntrusted,       // the server's certificate failed verification
    kStopped,         // the stop request ended the exchange
  };
  Kind kind = Kind::kNoAnswer;
  bool complete = false;     // the whole answer arrived
  int status = 0;            // the code of the last status line, 0 without one
  std::string status_line;   // "HTTP/1.1 404 Not Found", without the line end
  std::string content_type;
  std::string body;          // the body, unless it went to `body_file`
  win32::TemporaryFile body_file;  // the body, when the exchange asked for a file, in the
                                   // temporary folder until the answer is whole
  bool too_large = false;    // the answer passed a bound of peer_bounds.h and was cut off
  bool file_failed = false;  // the temporary file could not be made or written
  std::string detail;        // libcurl's description of a failure
};

HttpOutcome perform_http_exchange(RunContext& run, const HttpExchange& exchange);

}  // namespace dorovev
