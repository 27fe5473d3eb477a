// Fuzzes the rule that turns a line into a call of an imported function: the command name,
// the fields a declaration takes and the call text built from them, against their
// invariants. The input: two bytes of the declared argument count, then UTF-16 text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/integration/dll_import_rule.h"

using namespace dorovev::dll;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto parms = static_cast<std::int32_t>(static_cast<std::int16_t>(data[0] | data[1] << 8));
  std::u16string line((size - 2) / 2, u'\0');
  for (std::size_t i = 0; i < line.size(); ++i) {
    line[i] = static_cast<char16_t>(data[2 + 2 * i] | data[3 + 2 * i] << 8);
  }
  const auto split = split_imported_line(line);
  check(split.has_value() == (line.find(u'>') != std::u16string::npos));
  if (!split) return 0;
  check(split->command.find(u'>') == std::u16string_view::npos);
  check(split->command.empty() || (split->command.front() > 32 && split->command.back() > 32));

  const auto fields = take_imported_fields(split->parameters, parms);
  if (!fields) return 0;
  check(parms > 0 && fields->arguments.size() == static_cast<std::size_t>(parms));
  check(fields->result.find(u',') == std::u16string_view::npos);
  // The fields and the name are the parameters again, comma for comma.
  std::u16string joined;
  for (const std::u16string_view argument : fields->arguments) {
    check(argument.find(u',') == std::u16string_view::npos);
    joined += argument;
    joined += u',';
  }
  joined += fields->result;
  check(joined == split->parameters);

  std::u16string expected = u"18446744073709551615,F,";
  expected += fields->result;
  for (const std::u16string_view argument : fields->arguments) {
    expected += u',';
    expected += argument;
  }
  check(imported_call_text(18446744073709551615ull, u"F", *fields) == expected);
  const std::int64_t length = static_cast<std::int64_t>(parms) * 3 - 7;
  const std::u16string_view cut = cut_to_result_length(split->parameters, length);
  check(cut.size() <= split->parameters.size() && split->parameters.substr(0, cut.size()) == cut);
  return 0;
}
