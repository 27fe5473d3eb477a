// File operations for the container and the self-replacement hand-off.
#include "host/system_files.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "host/host_services.h"
#include "platform/win32/file_writes.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace dorovev::host {

using win32::wide;

std::optional<std::string> SystemFiles::read_file(std::u16string_view path) {
  return win32::Win32Platform().read_file(path);
}

bool SystemFiles::write_file(std::u16string_view path, std::string_view bytes) {
  return win32::replace_file(path, {bytes});
}

bool SystemFiles::set_current_directory(std::u16string_view path) {
  return ::SetCurrentDirectoryW(wide(path).c_str()) != FALSE;
}

// Any path that has attributes counts, so a directory also answers true, and a path whose
// attributes cannot be read answers false.
bool SystemFiles::file_exists(std::u16string_view path) {
  return ::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SystemFiles::delete_file(std::u16string_view path) { return ::DeleteFileW(wide(path).c_str()) != FALSE; }

void SystemFiles::clear_read_only(std::u16string_view path) {
  const std::wstring name = wide(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  // Only the read-only bit is removed and the other attributes are written back as they were;
  // nothing is written when the bit is clear or the path gives no attributes.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    ::SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}

void SystemFiles::delay(std::uint32_t milliseconds) {
  // Messages of this thread are dispatched throughout, and the loop runs at least once even for
  // zero. The signed difference survives the tick count's wrap: with end at 0x10 after a wrap and
  // the tick at 0xFFFFFFF8, end minus tick is 24, so the wait goes on.
  const DWORD end = ::GetTickCount() + milliseconds;
  do {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(1);
  } while (static_cast<std::int32_t>(end - ::GetTickCount()) > 0);
}

bool SystemFiles::start_program(std::u16string_view path, std::u16string_view argument) {
  std::wstring parameter = wide(argument);
  // An argument with a space is wrapped in quotes, so a b arrives as the single parameter "a b".
  if (parameter.find(L' ') != std::wstring::npos) parameter = L"\"" + parameter + L"\"";
  const auto started = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide(path).c_str(), parameter.c_str(), nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success as a value above 32; smaller values are error codes.
  return started > 32;
}

void SystemFiles::run_and_wait(std::u16string_view command_line) { run_program(command_line, SW_SHOWNORMAL, true); }

void SystemFiles::append_to_path(std::u16string_view text) {
  std::vector<wchar_t> value(::GetEnvironmentVariableW(L"PATH", nullptr, 0) + 1);
  const DWORD length = ::GetEnvironmentVariableW(L"PATH", value.data(), static_cast<DWORD>(value.size()));
  // When PATH is missing the length is 0, and when PATH grew between the two calls the length
  // reaches the buffer size; either way only text is kept. Text is appended as given, with no
  // separator.
  const std::wstring path = std::wstring(value.data(), length < value.size() ? length : 0) + wide(text);
  ::SetEnvironmentVariableW(L"PATH", path.c_str());
}

void* SystemFiles::load_library(std::u16string_view path) { return ::LoadLibraryW(wide(path).c_str()); }

// Only a value that load_library returned belongs here, since it is cast back to HMODULE.
void SystemFiles::free_library(void* library) { ::FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace dorovev::host
