// How numbers become text and how text in the user's locale becomes a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dorovev {

// A whole number in decimal digits, with a leading minus when negative.
std::u16string decimal(std::int64_t value);

// An unsigned whole number in decimal digits, at its full width: what a module handle
// or another pointer-sized value of a 64-bit process needs.
std::u16string unsigned_decimal(std::uint64_t value);

// A whole number with at least `width` digits, leading zeros filling the rest; the minus
// of a negative number stands before the zeros ("-05" for -5 with width 2).
std::u16string padded_decimal(std::int64_t value, std::size_t width);

// A window handle as scripts read and write it: only the low 32 bits identify a window,
// even in a 64-bit process, so they are written as an unsigned number and the rest (a
// sign extension or nothing) is left out.
std::u16string window_handle_decimal(std::uint64_t handle);

// The general number format: at most 15 significant digits without trailing zeros,
// `separator` as the decimal separator. Fixed notation while the value has at most 15
// integer digits and is not below 0.0001 in magnitude; scientific notation otherwise
// ("1E15", "1.5E-5"). The value must be finite; anything else gives an empty text.
std::u16string format_general(double value, char16_t separator);

// The format of `Add>` and `Sub>`: a value with a fractional part is rounded to exactly
// two decimals after a `.`, halves away from zero; a whole value is written without
// decimals. The value must be finite; anything else gives an empty text.
std::u16string format_two_decimals(double value);

// The digits of a whole number below 1e15 in magnitude, as format_two_decimals writes
// it, into `buffer`; the result views the buffer.
std::u16string_view format_whole_number(double value, char16_t (&buffer)[20]) noexcept;

// A number as the user writes it: optional spaces, an optional sign, digits with an
// optional `separator` and fraction, an optional exponent, optional trailing spaces. At
// least one digit must come before the exponent. Values beyond the range of a double
// do not read; values too small for it read as zero.
std::optional<double> read_locale_real(std::u16string_view text, char16_t separator);

}  // namespace dorovev
