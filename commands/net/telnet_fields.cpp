// The field rules of TNW, apart from the sockets so they can be tested and fuzzed anywhere.
#include "commands/net/telnet_fields.h"

#include "values/comma_split.h"

namespace dorovev::telnet {

WaitFields split_wait_fields(std::u16string_view parameters) noexcept {
  const CommaSplit session = split_at_first_comma(parameters);
  const LastCommaSplit result = split_at_last_comma(session.rest);
  const LastCommaSplit timeout = split_at_last_comma(result.front);
  return {session.first, timeout.front, timeout.last, result.last};
}

}  // namespace dorovev::telnet
