// Conversions between UTF-16 text and Windows code pages.
//
// This file also goes into the text-capture hook library, which runs inside other
// programs: it includes nothing of the runtime beyond the Win32 API.
#include "platform/win32/code_pages.h"

#include <windows.h>

#include <climits>

// This equality is what makes the reinterpret_casts between char16_t and wchar_t buffers below
// valid.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide characters are UTF-16 code units");

namespace dorovev::win32 {

std::string to_code_page(std::u16string_view text, unsigned code_page, unsigned long flags) {
  // The API takes int lengths, so text longer than INT_MAX gives the same empty result as a
  // refusal.
  if (text.empty() || text.size() > INT_MAX) return {};
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  // The first call, with no buffer, only measures; the second fills a string of exactly that size.
  const int needed = ::WideCharToMultiByte(code_page, flags, source, size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(code_page, flags, source, size, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

std::optional<std::u16string> from_code_page(std::string_view bytes, unsigned code_page, unsigned long flags) {
  // Empty bytes are answered before the call, since the API treats a length of zero as an error,
  // and they give empty text rather than nothing.
  if (bytes.empty()) return std::u16string();
  if (bytes.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  const int needed = ::MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::u16string text(static_cast<std::size_t>(needed), u'\0');
  ::MultiByteToWideChar(code_page, flags, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()), needed);
  return text;
}

std::string to_ansi(std::u16string_view text) { return to_code_page(text, CP_ACP, WC_NO_BEST_FIT_CHARS); }

std::u16string from_ansi(std::string_view bytes) {
  // With no flags, malformed bytes are not refused, and any failure collapses to empty text.
  return from_code_page(bytes, CP_ACP, 0).value_or(std::u16string());
}

std::string utf8(std::u16string_view text) { return to_code_page(text, CP_UTF8, 0); }

}  // namespace dorovev::win32
