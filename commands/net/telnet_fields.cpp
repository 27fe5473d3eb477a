// The field rules of TNW, apart from the sockets so they can be tested and fuzzed anywhere.
#include "commands/net/telnet_fields.h"

#include "values/comma_split.h"

namespace dorovev::telnet {

WaitFields split_wait_fields(std::u16string_view parameters) noexcept {
  WaitFields fields;
  const CommaSplit session = split_at_first_comma(parameters);
  fields.session = session.first;
  std::u16string_view rest = session.rest;
  const std::size_t last = rest.rfind(u',');
  if (last == std::u16string_view::npos) {
    fields.text = rest;
    return fields;
  }
  fields.result = rest.substr(last + 1);
  rest = rest.substr(0, last);
  const std::size_t second_last = rest.rfind(u',');
  if (second_last == std::u16string_view::npos) {
    fields.text = rest;
    return fields;
  }
  fields.text = rest.substr(0, second_last);
  fields.timeout = rest.substr(second_last + 1);
  return fields;
}

}  // namespace dorovev::telnet
