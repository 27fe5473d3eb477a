#include "platform/win32/process_start.h"

#include <string>

#include "platform/win32/wide.h"

namespace dorovev::win32 {

UniqueHandle start_process(std::u16string_view command_line, int show) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION started{};
  std::wstring writable = wide(command_line);  // CreateProcessW may write into it
  if (!::CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &started)) {
    return {};
  }
  const UniqueHandle thread(started.hThread);  // the caller needs only the process
  return UniqueHandle(started.hProcess);
}

void wait_until_ended(HANDLE process, ServedWhileWaiting served) {
  const bool timers = served == ServedWhileWaiting::kPaintAndTimers;
  for (;;) {
    const DWORD woke =
        ::MsgWaitForMultipleObjectsEx(1, &process, INFINITE, timers ? QS_PAINT | QS_TIMER : QS_PAINT, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_OBJECT_0 + 1) return;  // ended, or the handle cannot be waited on
    MSG message;
    while (timers && ::PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ::DispatchMessageW(&message);
    // A window that never validates itself keeps asking to be painted: a bounded number
    // per pass, so that the process is looked at again.
    for (int painted = 0; painted < 64 && ::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++painted) {
      ::DispatchMessageW(&message);
    }
  }
}

}  // namespace dorovev::win32
