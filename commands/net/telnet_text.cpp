// Converting a growing log line by line.
#include "commands/net/telnet_text.h"

namespace dorovev::telnet {

const std::u16string& GrowingText::text_of(std::string_view log, std::uint64_t origin, std::size_t start,
                                           const ToText& to_text) {
  // A new start or origin shifts every offset, and a log shorter than the converted part is not
  // this log grown, so conversion begins again.
  if (start != start_ || origin != origin_ || converted_ > log.size()) {
    origin_ = origin;
    start_ = start;
    converted_ = start;
    lines_length_ = 0;
  }
  // Drops the tail converted on the last call, so that only the whole lines stay.
  text_.resize(lines_length_);
  const std::size_t last_line_feed = log.rfind('\n');
  if (last_line_feed != std::string_view::npos && last_line_feed >= converted_) {
    text_ += to_text(log.substr(converted_, last_line_feed + 1 - converted_));
    converted_ = last_line_feed + 1;
    lines_length_ = text_.size();
  }
  text_ += to_text(log.substr(converted_));
  return text_;
}

}  // namespace dorovev::telnet
