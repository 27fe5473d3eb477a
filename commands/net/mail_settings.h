// What the two mail commands share: the settings variables as they read them, and the
// conversions between the runtime's text and the bytes of the wire and the files.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "commands/net/net_text.h"
#include "engine/run_context.h"
#include "platform/win32/wide.h"

namespace dorovev::mail {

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
