// The text of a session's log, or of its tail since the last send, kept converted as the log
// grows, so that a long session does not convert everything it received again at each command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dorovev::telnet {

// Converts bytes of the system's code page to text.
using ToText = std::function<std::u16string(std::string_view)>;

// A character of any Windows ANSI code page, single-byte, double-byte or UTF-8, never holds a
// line feed inside it: the bytes up to the last line feed convert the same on their own as
// in the whole text. Those are converted once and kept; only the rest after them is
// converted again each time, in place behind them.
class GrowingText {
 public:
  // The text of log[start, end), valid until the next call. The log grows at its end and may
  // drop bytes at its front: `origin` counts the bytes dropped so far. A start or an origin
  // other than the last one starts the text anew.
  const std::u16string& text_of(std::string_view log, std::uint64_t origin, std::size_t start, const ToText& to_text);

 private:
  std::uint64_t origin_ = 0;
  std::size_t start_ = std::string_view::npos;
  std::size_t converted_ = 0;     // the end of the whole lines converted
  std::size_t lines_length_ = 0;  // their length in `text_`, which the rest follows
  std::u16string text_;
};

}  // namespace dorovev::telnet
