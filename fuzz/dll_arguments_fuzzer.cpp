// Fuzzes the LibFunc> parameter rules: the split of the resolved rest, the prefixes and
// integer test of every argument field, and the pointer-sized readings, against their
// invariants. The input is UTF-16.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/integration/dll_fields.h"

using namespace dorovev::dll;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The fields joined again give the text back.
void check_split(std::u16string_view rest) {
  const CallFields fields = split_call_fields(rest);
  std::u16string joined(fields.function);
  if (rest.find(u',') != std::u16string_view::npos) {
    joined += u',';
    joined += fields.result;
  }
  for (const std::u16string_view argument : fields.arguments) {
    check(argument.find(u',') == std::u16string_view::npos);
    joined += u',';
    joined += argument;
  }
  check(joined == rest);
}

void check_argument(std::u16string_view field) {
  const ArgumentField argument = read_argument_field(field);
  const std::size_t removed = (argument.by_reference ? 4 : 0) + (argument.as_string ? 4 : 0);
  check(argument.name.size() + removed == field.size());
  check(argument.name == field.substr(removed));
  const std::optional<std::int64_t> integer = argument_integer(argument.name, 32);
  // An integer is written with digits: it never comes from a text without one.
  if (integer) check(argument.name.find_first_of(u"0123456789abcdefABCDEF") != std::u16string_view::npos);
  // What a 32-bit process takes as an integer, a 64-bit one takes as the same integer.
  if (integer) check(argument_integer(argument.name, 64) == integer);
  if (integer) check(*integer >= INT32_MIN && *integer <= INT32_MAX);
  if (integer) check(buffer_characters(static_cast<std::int32_t>(*integer)) >= 1);
  const std::uint64_t on32 = handle_value(argument.name, 32);
  check(on32 <= 0xFFFFFFFFu);
  const std::uint64_t on64 = handle_value(argument.name, 64);
  // What a 32-bit process reads is the low half of what a 64-bit one reads.
  if (on64 <= 0xFFFFFFFFu) check(on32 == on64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  check_split(text);
  for (const std::u16string_view argument : split_call_fields(text).arguments) check_argument(argument);
  check_argument(text);

  std::uint64_t raw = 0;
  for (std::size_t i = 0; i < size && i < 8; ++i) raw |= std::uint64_t{data[i]} << (8 * i);
  const std::int64_t on64 = result_value(raw, 64);
  check(result_value(raw, 32) == static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)));
  // A value shown as 32 bits has the same low half; a wider one is the register itself.
  if (on64 >= INT32_MIN && on64 <= INT32_MAX) {
    check(static_cast<std::uint32_t>(on64) == static_cast<std::uint32_t>(raw));
  } else {
    check(static_cast<std::uint64_t>(on64) == raw);
  }
  const auto before = static_cast<std::int32_t>(raw >> 32);
  const std::int64_t cell = reference_value(before, raw, 64);
  check(static_cast<std::uint32_t>(cell) == static_cast<std::uint32_t>(raw));
  return 0;
}
