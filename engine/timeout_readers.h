// The readers of time-outs: one for each way a script gives one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dorovev {

class RunContext;

// Seconds as a real number in the user's format, in whole milliseconds (truncated): the
// settings WW_TIMEOUT, WSI_TIMEOUT and WST_TIMEOUT, and the parameter of
// WaitCursorChanged>. Not a number, zero or less, or too long to count: no time-out. A
// positive time-out shorter than a millisecond is a time-out of 0, which ends a wait at
// its first test.
std::optional<std::uint64_t> real_seconds_timeout(std::u16string_view text, char16_t decimal_separator);
std::optional<std::uint64_t> real_seconds_setting(const RunContext& run, std::u16string_view name);

// A parameter in whole seconds, read strictly (a whole number that fits 32 bits), in
// milliseconds: WaitPixelColor>, WaitRectChanged>, WaitWindowChanged>. Not a whole number,
// or not above zero: no time-out.
std::optional<std::uint64_t> whole_seconds_timeout(std::u16string_view text);

// A settings variable in whole seconds (FTP_TIMEOUT, HTTP_TIMEOUT, SMTP_TIMEOUT,
// POP3_TIMEOUT) or in milliseconds (VBS_TIMEOUT, INPUT_TIMEOUT, ASK_TIMEOUT): its integer
// value (0 when it is no number), or nothing when the script never set it. What a value
// of 0 or less means is each command's own rule.
std::optional<std::int32_t> whole_seconds_setting(const RunContext& run, std::u16string_view name);
std::optional<std::int32_t> milliseconds_setting(const RunContext& run, std::u16string_view name);

}  // namespace dorovev
