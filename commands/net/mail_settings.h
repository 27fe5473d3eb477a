// What the two mail commands share: the settings variables as they read them, and the
// conversions between the runtime's text and the bytes of the wire and the files.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/run_context.h"
#include "platform/win32/wide.h"

namespace dorovev::mail {

// A settings variable that the script has given a value; nothing for one never set (which
// resolves to its own reference text).
inline std::optional<std::u16string> defined_setting(const RunContext& run, std::u16string_view name) {
  const Text value = run.setting(name);
  if (value.view() == u"%" + std::u16string(name) + u"%") return std::nullopt;
  return value.str();
}

inline std::string utf8(std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring wide = win32::wide(text);
  const int size = static_cast<int>(wide.size());
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

// Bytes from a server or a message: UTF-8 when they are that, otherwise one character per
// byte (Latin-1).
inline std::u16string text_of(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (needed > 0) {
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), needed);
    return win32::from_wide(wide);
  }
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  return text;
}

}  // namespace dorovev::mail
