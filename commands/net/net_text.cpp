#include "commands/net/net_text.h"

#include <windows.h>

#include "engine/run_context.h"

namespace dorovev {

std::string encode_text(std::u16string_view text, unsigned code_page) {
  if (text.empty()) return {};
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int needed = ::WideCharToMultiByte(code_page, 0, source, size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(code_page, 0, source, size, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

std::string utf8(std::u16string_view text) { return encode_text(text, CP_UTF8); }

std::optional<std::u16string> defined_setting(const RunContext& run, std::u16string_view name) {
  const Text value = run.setting(name);
  if (value.view() == u"%" + std::u16string(name) + u"%") return std::nullopt;
  return value.str();
}

}  // namespace dorovev
