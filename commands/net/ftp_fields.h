// The portable rules of the FTP commands: how their fields are cut, the two time-outs that
// FTP_TIMEOUT gives, the address of a remote path, the pattern a remote name is matched with,
// and the server's replies as FTP_RESULT shows the last one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/text.h"
#include "values/variable_table.h"

namespace dorovev {

// Exactly `count` fields, cut from the line as written at every comma, the last one taking
// the rest of the line with its commas; each is resolved on its own, so a comma that a
// variable brings in never moves a field. Missing fields are empty.
std::vector<Text> read_ftp_fields(const tVarArray& variables, std::u16string_view parameters, std::size_t count);

// How long the client waits, in milliseconds: for the connection (the login included) and for
// the server while a transfer or a command goes on (no byte and no answer for that long ends
// it). A script's FTP_TIMEOUT of t seconds gives the transfers and listings t x 1000 for the
// transfer and t x 1,000,000 for the connection, and the file and folder management commands
// the other way round. Without it, or with a t below 1, the defaults bound everything.
struct FtpTimeouts {
  std::int64_t connect_milliseconds;
  std::int64_t transfer_milliseconds;
};
inline constexpr std::int64_t kFtpDefaultConnectMilliseconds = 30'000;
inline constexpr std::int64_t kFtpDefaultTransferMilliseconds = 60'000;
// `seconds` is FTP_TIMEOUT's integer value, nothing when the script has not set it.
FtpTimeouts ftp_timeouts(std::optional<std::int32_t> seconds, bool file_management);

// The FTP address of `path` (UTF-8, "/" separating folders, taken relative to the login folder
// unless it starts with "/") on `host` ("ftps" for implicit TLS). Every byte of the path but
// the unreserved characters and "/" is percent-encoded. A host name that would change the
// address' meaning (empty, or holding "/", "?", "#", "@", "\", a blank or a control character)
// gives an empty text; one with ":" is an IPv6 address and is bracketed.
std::string ftp_address(std::u16string_view host, std::string_view path, bool implicit_tls);

// The remote path of `name` in `folder` (both UTF-8): the name alone for an empty folder,
// else the folder, one "/" unless it ends with one, and the name.
std::string ftp_remote_path(std::string_view folder, std::string_view name);

// Whether `name` matches `pattern`: "*" matches any run of characters, "?" one character,
// "[...]" one of a set ("a-z" ranges, "!" or "^" first negates; a "[" without its "]" is
// itself). Case counts, as it does on the servers that list these names.
bool ftp_name_matches(std::u16string_view pattern, std::u16string_view name);

// Whether a name the server listed may become a local file's name: not empty, not "." or
// "..", and without a folder separator or a drive colon.
bool ftp_name_is_plain(std::u16string_view name);

// The server's replies as they come in on the control connection, in pieces of any size.
// A reply is "ddd text" on one line, or lines from "ddd-text" up to "ddd text" with the same
// code; its text lines are held without their "ddd-" or "ddd " prefixes.
class FtpReplies {
 public:
  void feed(std::string_view bytes);
  // The code of the last complete reply; empty before the first.
  const std::string& code() const { return code_; }
  // How many replies were complete so far.
  std::size_t count() const { return count_; }
  // The last complete reply as FTP_RESULT shows it: the code, "-", and each text line
  // followed by CR LF; just "-" before the first reply.
  std::string result_text() const;

 private:
  void take_line(std::string_view line);
  std::string partial_;                // a line without its end yet
  std::string open_code_;              // the code of a multi-line reply still open
  std::vector<std::string> open_lines_;
  std::string code_;
  std::vector<std::string> lines_;
  std::size_t count_ = 0;
};

}  // namespace dorovev
