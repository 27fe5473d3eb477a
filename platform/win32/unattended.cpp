// The unattended log.
#include "platform/win32/unattended.h"

#include <windows.h>

#include "platform/win32/code_pages.h"
#include "platform/win32/file_writes.h"
#include "platform/win32/unique_handle.h"

namespace dorovev::win32 {
namespace {

// Read at every use: a test program switches the mode on and off around the calls it makes.
std::wstring unattended_file() {
  const DWORD size = ::GetEnvironmentVariableW(L"DOROVEV_UNATTENDED", nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring value(size, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(L"DOROVEV_UNATTENDED", value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace

bool unattended() { return !unattended_file().empty(); }

void log_unattended(std::string_view kind, std::string_view buttons, std::u16string_view text) {
  const std::wstring file = unattended_file();
  if (file.empty()) return;
  std::string line;
  line.append(kind).append("\t").append(buttons).append("\t");
  for (char c : utf8(text)) {
    if (c == '\r') continue;
    if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  line += "\n";
  // One write per line, so that a reader following the file sees whole lines.
  UniqueFileHandle log(::CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (log) write_all(log.get(), line);
}

}  // namespace dorovev::win32
