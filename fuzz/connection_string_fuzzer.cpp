// Fuzzes the connection-string reader: any UTF-16 text is read to its end, every attribute
// has a key without surrounding blanks, and the backend choice agrees with the attributes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/integration/database_backend_choice.h"

using namespace dorovev::database;

namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool names_odbc(const std::u16string& key) {
  std::u16string lower;
  for (const char16_t c : key) lower += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return lower == u"driver" || lower == u"dsn" || lower == u"filedsn";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  const std::vector<ConnectionAttribute> attributes = read_connection_string(text);
  bool odbc = false;
  std::size_t characters = 0;
  for (const ConnectionAttribute& attribute : attributes) {
    if (attribute.key.empty() || is_blank(attribute.key.front()) || is_blank(attribute.key.back())) std::abort();
    odbc = odbc || names_odbc(attribute.key);
    characters += attribute.key.size() + attribute.value.size();
  }
  // Every attribute takes at least its '=' and the quoting only ever shrinks a value.
  if (characters + attributes.size() > text.size()) std::abort();
  if ((choose_database_backend(text) == DatabaseBackend::kOdbc) != odbc) std::abort();
  return 0;
}
