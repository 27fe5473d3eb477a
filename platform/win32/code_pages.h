// Text in Windows code pages: UTF-16 to the bytes of a code page and back.
//
// Every conversion between the runtime's UTF-16 text and narrow bytes goes through here, so
// the flags, the code page and the treatment of what a code page cannot hold are decided
// once. The whole text is converted with its length, so an embedded NUL passes through as
// a NUL; empty text and empty bytes give empty results.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorovev::win32 {

// `text` in `code_page` (CP_ACP, CP_UTF8, ...), with WideCharToMultiByte's `flags`. Empty
// when the code page refuses the text.
std::string to_code_page(std::u16string_view text, unsigned code_page, unsigned long flags);

// `bytes` of `code_page` as UTF-16, with MultiByteToWideChar's `flags`. Nothing when the
// code page refuses the bytes: with MB_ERR_INVALID_CHARS, a malformed sequence.
std::optional<std::u16string> from_code_page(std::string_view bytes, unsigned code_page, unsigned long flags);

// The system's ANSI code page. A character it lacks becomes its default character (`?`),
// never a letter that merely looks like it, so a file name or a function name never turns
// into another one that exists.
std::string to_ansi(std::u16string_view text);
std::u16string from_ansi(std::string_view bytes);

// UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8(std::u16string_view text);

}  // namespace dorovev::win32
