// Fuzzes the parameters of HTTPRequest> and the texts inside them: the field counts, the
// form pairs, the url credentials, the character set of an answer, an upload's media type and
// the header lines of an answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/net/http_fields.h"
#include "fuzz/expansion_floor.h"
#include "tests/support/fake_platform.h"

using namespace dorovev;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text(data, data + size);
  testing::FakePlatform platform;
  tVarArray table(&platform, nullptr);
  table.create_fixed_slots();
  table.set_repeated_expansion_floor(fuzzing::kRepeatedExpansionFloor);
  AssignVariable(table, u"k", u"a,b");
  AssignVariable(table, u"v", u"%k%,%v%");
  const HttpRequestFields fields = read_http_request_fields(table, text);
  // The result name is a field cut at commas, so it never holds one.
  if (fields.result.find(u',') != std::u16string::npos) __builtin_trap();
  for (const FormPair& pair : split_form_pairs(text)) {
    // A name ends at the first "=", and no piece keeps its "&".
    if (pair.name.find(u'=') != std::u16string::npos || pair.name.find(u'&') != std::u16string::npos ||
        pair.value.find(u'&') != std::u16string::npos) {
      __builtin_trap();
    }
  }
  const UrlCredentials taken = take_url_credentials(text);
  // Taking credentials removes exactly "user:password@" and nothing else.
  const std::size_t removed = taken.user.size() + taken.password.size() + 2;
  if (taken.found ? taken.url.size() + removed != text.size() : taken.url != text) __builtin_trap();
  names_utf8_charset(std::string(data, data + size));
  // A header line: a status line keeps its "HTTP/" and a code of three digits at most, and no
  // text keeps its line end.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const HttpHeaderLine header = read_http_header_line(bytes);
  if (header.status < 0 || header.status > 999 || header.text.ends_with('\n') || header.text.ends_with('\r')) {
    __builtin_trap();
  }
  if (header.kind == HttpHeaderLine::Kind::kStatus && !header.text.starts_with("HTTP/")) __builtin_trap();
  if (header.kind == HttpHeaderLine::Kind::kContentType && header.text.starts_with(' ')) __builtin_trap();
  if (media_type_of(text).empty()) __builtin_trap();
  return 0;
}
