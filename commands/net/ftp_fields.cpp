// The portable rules of the FTP commands.
#include "commands/net/ftp_fields.h"

#include <algorithm>

#include "engine/peer_bounds.h"
#include "values/comma_split.h"
#include "values/expand_text.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

// A multi-line reply that never ends keeps its first lines only.
void add_line(std::vector<std::string>& lines, std::string_view line) {
  if (lines.size() < kReplyLinesLimit) lines.emplace_back(line);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "ddd" followed by `separator`, or the three digits alone when `separator` is ' '.
bool starts_with_code(std::string_view line, char separator) {
  // Needs the three digits and then `separator`: "220-Hi" passes with '-', "220 Hi" with ' ', and
  // a bare "220" passes only with ' ', as a one-line reply with no text.
  if (line.size() < 3 || !is_digit(line[0]) || !is_digit(line[1]) || !is_digit(line[2])) return false;
  return line.size() == 3 ? separator == ' ' : line[3] == separator;
}

// The text after the code and its separator: "220 Ready" gives "Ready", while "220" or "220 " give
// an empty text.
std::string_view after_code(std::string_view line) { return line.size() > 4 ? line.substr(4) : std::string_view(); }

// One "[...]" set at the start of `pattern` (after its "["): whether `c` is in it, and how
// many pattern characters it took, "]" included; 0 when the set has no "]".
std::size_t match_set(std::u16string_view pattern, char16_t c, bool& matched) {
  std::size_t i = 0;
  bool negate = false;
  // A leading "!" or "^" turns the set round, so "[!a]" takes every character but "a".
  if (i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^')) {
    negate = true;
    ++i;
  }
  bool found = false;
  bool first = true;
  for (; i < pattern.size(); ++i) {
    // A "]" as the set's first member, after any "!" or "^", is a member and does not close the
    // set: "[]a]" takes "]" or "a".
    if (pattern[i] == u']' && !first) {
      matched = found != negate;
      return i + 1;
    }
    first = false;
    // "x-y" is a range only when "y" is not "]". For "[a-c]" and "b", the range matches, `i` steps
    // to "c", the loop moves on to "]", and 4 is returned.
    if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
      if (c >= pattern[i] && c <= pattern[i + 2]) found = true;
      i += 2;
    } else if (pattern[i] == c) {
      found = true;
    }
  }
  return 0;
}

}  // namespace

std::vector<Text> read_ftp_fields(const tVarArray& variables, std::u16string_view parameters, std::size_t count) {
  std::vector<Text> fields;
  fields.reserve(count);
  for (const std::u16string_view piece : split_fields(parameters, count)) {
    fields.push_back(ExpandText(variables, piece));
  }
  return fields;
}

FtpTimeouts ftp_timeouts(std::optional<std::int32_t> seconds, bool file_management) {
  // No setting, or one below a second, keeps the defaults.
  if (seconds.value_or(0) < 1) return {kFtpDefaultConnectMilliseconds, kFtpDefaultTransferMilliseconds};
  const std::int64_t short_wait = std::int64_t{*seconds} * 1000;
  // The long wait is a thousand times the short one, in 64 bits so a large setting cannot
  // overflow: 30 seconds gives 30000 and 30000000.
  const std::int64_t long_wait = std::int64_t{*seconds} * 1'000'000;
  // The file and folder commands get the short wait first and the long one second; the transfers
  // get them the other way round.
  return file_management ? FtpTimeouts{short_wait, long_wait} : FtpTimeouts{long_wait, short_wait};
}

std::string ftp_address(std::u16string_view host, std::string_view path, bool implicit_tls) {
  if (host.empty()) return {};
  std::string address = implicit_tls ? "ftps://" : "ftp://";
  const bool ipv6 = host.find(u':') != std::u16string_view::npos && host.front() != u'[';
  if (ipv6) address += '[';
  for (const char16_t c : host) {
    // Host names are ASCII (international ones in their punycode form).
    if (c <= u' ' || c >= 0x7F || std::u16string_view(u"/?#@\\%").find(c) != std::u16string_view::npos) return {};
    address += static_cast<char>(c);
  }
  if (ipv6) address += ']';
  address += '/';
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Each byte outside the unreserved characters and "/" becomes "%" and two upper-case hex digits:
  // a space gives "%20", and the UTF-8 bytes of "é" give "%C3%A9".
  for (const char byte : path) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      address += static_cast<char>(c);
    } else {
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 15];
    }
  }
  return address;
}

std::string ftp_remote_path(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  // A slash is added only when the folder lacks one: "pub" and "a.txt" give "pub/a.txt".
  if (path.back() != '/') path += '/';
  return path + std::string(name);
}

bool ftp_name_matches(std::u16string_view pattern, std::u16string_view name) {
  // The classic walk with one point to come back to: the last "*" and where the name stood.
  std::size_t p = 0, n = 0;
  std::size_t star = std::u16string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size()) {
      const char16_t token = pattern[p];
      if (token == u'*') {
        star = ++p;
        star_name = n;
        continue;
      }
      if (token == u'[') {
        bool matched = false;
        const std::size_t taken = match_set(pattern.substr(p + 1), name[n], matched);
        // A set that closes and matches takes one name character; a "[" with no closing "]" stands
        // for itself; a set that closes but fails falls through to the back-track below.
        if (taken > 0) {
          if (matched) {
            p += taken + 1;
            ++n;
            continue;
          }
        } else if (name[n] == u'[') {
          ++p;
          ++n;
          continue;
        }
      } else if (token == u'?' || token == name[n]) {
        ++p;
        ++n;
        continue;
      }
    }
    // On a mismatch the last "*" takes one more name character and matching resumes after it: for
    // "*.txt" and "a.b.txt" the star grows until ".txt" lines up. Without a "*" the name fails.
    if (star == std::u16string_view::npos) return false;
    p = star;
    n = ++star_name;
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool ftp_name_is_plain(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

void FtpReplies::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // A line longer than any reply line is cut: the rest of it is dropped.
    append_within_line_limit(partial_, bytes.substr(0, end));
    // A line with no "\n" yet waits in `partial_` for the next call's bytes.
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
    std::string_view line = partial_;
    // Only the "\n" is the line end; a "\r" before it is dropped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take_line(line);
    partial_.clear();
  }
}

void FtpReplies::take_line(std::string_view line) {
  if (open_code_.empty()) {
    // "ddd-" opens a multi-line reply; "ddd " is a whole one-line reply at once.
    if (starts_with_code(line, '-')) {
      open_code_ = std::string(line.substr(0, 3));
      open_lines_.assign(1, std::string(after_code(line)));
    } else if (starts_with_code(line, ' ')) {
      code_ = std::string(line.substr(0, 3));
      lines_.assign(1, std::string(after_code(line)));
      ++count_;
    }
    // A line outside a reply is no reply at all.
    return;
  }
  // While a reply is open, only its own code with a space closes it. The same code with "-" adds
  // the line without its code, and any other line is added whole.
  const bool same_code = line.substr(0, 3) == open_code_;
  if (same_code && starts_with_code(line, ' ')) {
    open_lines_.emplace_back(after_code(line));
    code_ = std::move(open_code_);
    lines_ = std::move(open_lines_);
    open_code_.clear();
    open_lines_.clear();
    ++count_;
  } else if (same_code && starts_with_code(line, '-')) {
    add_line(open_lines_, after_code(line));
  } else {
    add_line(open_lines_, line);
  }
}

std::string FtpReplies::result_text() const {
  // Each line gets CR LF: "230 Logged in" gives "230-Logged in\r\n", and with no reply at all only
  // "-" is left.
  std::string text = code_ + "-";
  for (const std::string& line : lines_) text += line + "\r\n";
  return text;
}

}  // namespace dorovev
