// Starting programs, naming temporary files, and the program's and the system's folders.
#include "host/host_services.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/process_start.h"
#include "platform/win32/wide.h"
#include "values/ascii.h"
#include "values/number_format.h"

namespace dorovev::host {

using win32::from_wide;
using win32::wide;

// The exit code is read whether or not the call waited, so a process that is still running gives
// the still-active code instead of -1.
int run_program(std::u16string_view command_line, int show, bool wait) {
  const win32::UniqueHandle process = win32::start_process(command_line, show);
  if (!process) return -1;
  if (wait) win32::wait_until_ended(process.get(), win32::ServedWhileWaiting::kPaint);
  DWORD code = 0;
  if (!::GetExitCodeProcess(process.get(), &code)) return -1;
  return static_cast<int>(code);
}

std::u16string program_path() {
  // 32768 wide characters is the longest path the system allows; the returned length leaves out
  // the terminating null.
  std::vector<wchar_t> path(32768);
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  return from_wide(path.data(), length);
}

std::u16string program_directory() {
  const std::u16string path = program_path();
  // Either separator counts; a path with neither gives an empty folder.
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

TemporaryNames temporary_names(bool want_file) {
  TemporaryNames names;
  wchar_t folder[MAX_PATH + 1] = {};
  // A buffer that is too small makes the call return the size it needs, above MAX_PATH. That, or 0
  // on failure, leaves the folder empty and sends the file to the fallback name.
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length > 0 && length <= MAX_PATH) names.directory = std::u16string(trim(from_wide(folder, length)));
  if (!want_file) return names;
  wchar_t file[MAX_PATH] = {};
  // A unique number of 0 makes the system create the empty file itself to prove the name unused.
  if (!names.directory.empty() && ::GetTempFileNameW(wide(names.directory).c_str(), L"plrt", 0, file)) {
    names.file = from_wide(file, ::wcslen(file));
    return names;
  }
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  // Each field is zero-padded, so 7 seconds becomes "07", giving fourteen digits. Two calls in the
  // same second give the same name.
  const std::u16string stamp = padded_decimal(now.wYear, 4) + padded_decimal(now.wMonth, 2) +
                               padded_decimal(now.wDay, 2) + padded_decimal(now.wHour, 2) +
                               padded_decimal(now.wMinute, 2) + padded_decimal(now.wSecond, 2);
  names.file = program_directory() + u"\\" + stamp + u"plrt1a.tmp";
  return names;
}

std::u16string system_directory() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  // A folder that does not fit makes the call return the size it needs, at least MAX_PATH, so the
  // result is empty.
  return length < MAX_PATH ? from_wide(folder, length) : std::u16string();
}

}  // namespace dorovev::host
