// The text rules of a DLL call: how a LibFunc> parameter splits, what an argument field
// means, how big a string buffer is, and how pointer-sized values read and print.
//
// Nothing here touches Windows, so the rules are tested and fuzzed natively. The width of
// a pointer is a parameter where it matters: the 32-bit and the 64-bit runtime share the
// rules and differ only in the values above 32 bits that a 64-bit process can meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorovev::dll {

// The width of the string buffers a call passes: LibFunc> passes ANSI text, LibFuncW>
// UTF-16.
enum class StringWidth { kNarrow, kWide };

// The pieces after the DLL field, once that rest has been resolved as a whole: the function
// field, the result variable's name and the argument fields. Without a second comma there
// are no arguments and all that follows the first comma names the result.
struct CallFields {
  std::u16string_view function;
  std::u16string_view result;
  std::vector<std::u16string_view> arguments;
};
CallFields split_call_fields(std::u16string_view resolved_rest);

// An argument field with its prefixes taken off: "REF:" and then, or instead, "STR:", in
// any letter case. `name` is what is left, to be resolved and to name the `_SIZE` variable.
struct ArgumentField {
  bool by_reference = false;
  bool as_string = false;
  std::u16string_view name;
};
ArgumentField read_argument_field(std::u16string_view field) noexcept;

// The integer a resolved argument stands for, or nothing when it goes as a string: a whole
// decimal number in the signed 32-bit range, or a hexadecimal one ("$" or "0x") of up to 32
// bits, which is taken as the bits it writes ($80000000 is the flag it looks like). A
// 64-bit process also takes any whole number of 64 bits, so the handles and addresses it
// prints go back into calls at their full width.
std::optional<std::int64_t> argument_integer(std::u16string_view resolved, unsigned pointer_bits) noexcept;

// The characters of a string argument's buffer, from the integer value of its `_SIZE`
// variable: 255 when that is 0, negative or the variable does not exist.
inline constexpr std::size_t kDefaultBufferCharacters = 255;
std::size_t buffer_characters(std::optional<std::int32_t> size_value) noexcept;
std::u16string size_variable_name(std::u16string_view name);

// What a buffer of `characters` reads back as: the text up to its first null, or all of
// it when the function left none.
std::size_t text_length_in_buffer(std::u16string_view buffer) noexcept;

// A module handle written in a script: its integer value, 0 when the text is no number.
// In a 64-bit process a handle is read at full width; a negative number there can only be
// a 32-bit value printed as signed, so it stands for its 32 bits.
std::uint64_t handle_value(std::u16string_view text, unsigned pointer_bits) noexcept;

// A function's return value as the script sees it. The 32-bit runtime gets 32 bits and
// shows them signed. A 64-bit one gets a full register: when its upper half is only zeros
// or the sign of the lower half, the function returned a 32-bit value (or a small handle),
// shown as the 32-bit runtime shows it; otherwise the whole value is shown.
std::int64_t result_value(std::uint64_t raw, unsigned pointer_bits) noexcept;

// A by-reference integer after the call. The cell is pointer-sized and starts as the
// argument's value, sign-extended. A function that writes 32 bits leaves the upper half as
// it was, and the cell reads as a 32-bit number; one that writes a pointer-sized value
// changes the upper half, and the cell reads at full width.
std::int64_t reference_value(std::int64_t before, std::uint64_t cell, unsigned pointer_bits) noexcept;

}  // namespace dorovev::dll
