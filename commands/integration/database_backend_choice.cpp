// The connection-string reader. One pass, one attribute per round; every round moves past
// at least one character, so any text ends.
#include "commands/integration/database_backend_choice.h"

#include <array>

namespace dorovev::database {
namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool same_key(std::u16string_view key, std::u16string_view lower_name) {
  if (key.size() != lower_name.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char16_t c = key[i] >= u'A' && key[i] <= u'Z' ? static_cast<char16_t>(key[i] + 32) : key[i];
    if (c != lower_name[i]) return false;
  }
  return true;
}

class Reader {
 public:
  explicit Reader(std::u16string_view text) : text_(text) {}

  bool at_end() const { return at_ >= text_.size(); }

  // Reads up to and past the next unquoted semicolon. False when the piece held no key.
  bool next(ConnectionAttribute& attribute) {
    std::u16string key;
    bool has_equals = false;
    while (!at_end()) {
      const char16_t c = text_[at_++];
      if (c == u';') break;
      if (c != u'=') {
        key += c;
        continue;
      }
      if (!at_end() && text_[at_] == u'=') {
        key += u'=';
        ++at_;
        continue;
      }
      has_equals = true;
      break;
    }
    attribute.key = std::u16string(trimmed(key));
    if (!has_equals) return false;
    attribute.value = read_value();
    return !attribute.key.empty();
  }

 private:
  std::u16string read_value() {
    while (!at_end() && is_blank(text_[at_])) ++at_;
    if (at_end()) return {};
    const char16_t opening = text_[at_];
    if (opening == u'{') return read_enclosed(u'}');
    if (opening == u'"' || opening == u'\'') return read_enclosed(opening);
    const std::size_t start = at_;
    while (!at_end() && text_[at_] != u';') ++at_;
    const std::u16string_view value = trimmed(text_.substr(start, at_ - start));
    if (!at_end()) ++at_;
    return std::u16string(value);
  }

  // A value from its opening character to the closing one, the closing one doubled standing
  // for itself; what follows it up to the next semicolon is not part of the value.
  std::u16string read_enclosed(char16_t closing) {
    std::u16string value;
    ++at_;
    while (!at_end()) {
      const char16_t c = text_[at_++];
      if (c != closing) {
        value += c;
        continue;
      }
      if (!at_end() && text_[at_] == closing) {
        value += closing;
        ++at_;
        continue;
      }
      break;
    }
    while (!at_end() && text_[at_] != u';') ++at_;
    if (!at_end()) ++at_;
    return value;
  }

  std::u16string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<ConnectionAttribute> read_connection_string(std::u16string_view text) {
  std::vector<ConnectionAttribute> attributes;
  Reader reader(text);
  while (!reader.at_end()) {
    ConnectionAttribute attribute;
    if (reader.next(attribute)) attributes.push_back(std::move(attribute));
  }
  return attributes;
}

DatabaseBackend choose_database_backend(std::u16string_view connection_string) {
  static constexpr std::array<std::u16string_view, 3> kOdbcKeys = {u"driver", u"dsn", u"filedsn"};
  for (const ConnectionAttribute& attribute : read_connection_string(connection_string)) {
    for (const std::u16string_view name : kOdbcKeys) {
      if (same_key(attribute.key, name)) return DatabaseBackend::kOdbc;
    }
  }
  return DatabaseBackend::kAdo;
}

}  // namespace dorovev::database
