// What the two mail commands share: the settings variables as they read them, and the
// conversions between the runtime's text and the bytes of the wire and the files.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "commands/net/net_text.h"
#include "engine/run_context.h"
#include "platform/win32/code_pages.h"

namespace dorovev::mail {

// Bytes from a server or a message: UTF-8 when they are that, otherwise one character per
// byte (Latin-1).
inline std::u16string text_of(std::string_view bytes) {
  if (auto decoded = win32::from_code_page(bytes, CP_UTF8, MB_ERR_INVALID_CHARS)) return *std::move(decoded);
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  return text;
}

}  // namespace dorovev::mail
