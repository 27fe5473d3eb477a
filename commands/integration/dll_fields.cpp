// The text rules of a DLL call.
#include "commands/integration/dll_fields.h"

#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/number_readers.h"

namespace dorovev::dll {
namespace {

// Whether a number that the readers accept is written in hexadecimal: after blanks and a
// sign, "$", "x" or "0x" (any case).
bool written_in_hex(std::u16string_view text) noexcept {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  // Only one sign is skipped after the blanks, so "-$10" still counts as hexadecimal. A text that
  // is empty after that counts as decimal.
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) text.remove_prefix(1);
  if (text.empty()) return false;
  if (text.front() == u'$' || text.front() == u'x' || text.front() == u'X') return true;
  // The "0x" form needs two characters, so a lone "0" is decimal.
  return text.size() > 1 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
}

// The prefix is passed in upper case and matched through starts_with_upper. The field loses the
// prefix only on a match and is left whole otherwise.
bool take_prefix(std::u16string_view& field, std::u16string_view upper_prefix) noexcept {
  if (!starts_with_upper(field, upper_prefix)) return false;
  field.remove_prefix(upper_prefix.size());
  return true;
}

}  // namespace

CallFields split_call_fields(std::u16string_view resolved_rest) {
  const ParameterPieces pieces(resolved_rest);
  CallFields fields;
  fields.function = pieces[0];
  fields.result = pieces[1];
  // The argument fields are the pieces from the third one on, in order: "F,R,a,b" gives the
  // arguments a and b.
  for (std::size_t i = 2; i < pieces.size(); ++i) fields.arguments.push_back(pieces[i]);
  return fields;
}

ArgumentField read_argument_field(std::u16string_view field) noexcept {
  ArgumentField argument;
  // "REF:" is tried before "STR:". So "REF:STR:x" sets both flags with the name "x", while
  // "STR:REF:x" sets only as_string and leaves the name "REF:x".
  argument.by_reference = take_prefix(field, u"REF:");
  argument.as_string = take_prefix(field, u"STR:");
  argument.name = field;
  return argument;
}

std::optional<std::int64_t> argument_integer(std::u16string_view resolved, unsigned pointer_bits) noexcept {
  const std::optional<std::int64_t> value = read_strict_integer64(resolved);
  if (!value) return std::nullopt;
  if (*value >= INT32_MIN && *value <= INT32_MAX) return *value;
  // "$80000000" reads as 2147483648, which is hexadecimal and within 32 bits, so it becomes
  // -2147483648, the same bits. The decimal "2147483648" skips this branch and, in a 32-bit
  // process, goes as a string.
  if (written_in_hex(resolved) && *value > INT32_MAX && *value <= UINT32_MAX) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  }
  if (pointer_bits == 64) return *value;
  return std::nullopt;
}

std::size_t buffer_characters(std::optional<std::int32_t> size_value) noexcept {
  // A size of 0 or -5 gives 255, and a size of 100 gives 100.
  if (!size_value || *size_value <= 0) return kDefaultBufferCharacters;
  return static_cast<std::size_t>(*size_value);
}

std::u16string size_variable_name(std::u16string_view name) {
  std::u16string size_name(name);
  size_name += u"_SIZE";
  return size_name;
}

std::size_t text_length_in_buffer(std::u16string_view buffer) noexcept {
  // A buffer holding "ab", a null and more characters has length 2.
  const std::size_t null = buffer.find(u'\0');
  return null == std::u16string_view::npos ? buffer.size() : null;
}

std::uint64_t handle_value(std::u16string_view text, unsigned pointer_bits) noexcept {
  // The 32-bit runtime keeps the low 32 bits of the lenient read, so "-1" gives 4294967295.
  if (pointer_bits == 32) return static_cast<std::uint32_t>(read_integer_or_zero(text));
  const std::optional<std::int64_t> value = read_strict_integer64(text);
  if (!value) return 0;
  // In a 64-bit process "-1" gives 4294967295. A number below INT32_MIN keeps its 64-bit
  // two's-complement bits.
  if (*value < 0 && *value >= INT32_MIN) return static_cast<std::uint32_t>(*value);
  return static_cast<std::uint64_t>(*value);
}

std::int64_t result_value(std::uint64_t raw, unsigned pointer_bits) noexcept {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
  if (pointer_bits == 32) return low;
  const std::uint64_t upper = raw >> 32;
  // A raw value of 0xFFFFFFFF has a zero upper half and shows as -1, and so does
  // 0xFFFFFFFFFFFFFFFF, because it equals its lower half sign-extended. A raw value of
  // 0x00007FF612340000 shows whole.
  if (upper == 0 || static_cast<std::int64_t>(raw) == low) return low;
  return static_cast<std::int64_t>(raw);
}

std::int64_t reference_value(std::int64_t before, std::uint64_t cell, unsigned pointer_bits) noexcept {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell));
  if (pointer_bits == 32) return low;
  const std::uint64_t upper_before = static_cast<std::uint64_t>(before) >> 32;
  // When before is -1, the cell starts as all ones. A 32-bit write of 5 leaves 0xFFFFFFFF00000005,
  // whose upper half is unchanged, so the cell reads 5.
  if ((cell >> 32) == upper_before) return low;
  return static_cast<std::int64_t>(cell);
}

}  // namespace dorovev::dll
