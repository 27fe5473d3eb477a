// Force-foreground with thread-input attachment.
#include "platform/win32/foreground.h"

namespace dorovev::win32 {
namespace {

void raise_and_activate(HWND window) {
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
  ::SetForegroundWindow(window);
}

}  // namespace

void force_foreground(HWND window) {
  if (::IsIconic(window)) {
    ::ShowWindow(window, SW_RESTORE);
    return;
  }
  const HWND foreground = ::GetForegroundWindow();
  const DWORD own = ::GetCurrentThreadId();
  const DWORD other = foreground ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
  // The system lets a thread change the foreground window only while it shares the input
  // of the thread that has it.
  // A window of this thread is tried alone first: under Wine, activating one of our own
  // windows while joined to another thread's input leaves no window in the foreground.
  if (::GetWindowThreadProcessId(window, nullptr) == own) {
    raise_and_activate(window);
    if (::GetForegroundWindow() == window) return;
  }
  const bool attached = other != 0 && other != own && ::AttachThreadInput(own, other, TRUE);
  raise_and_activate(window);
  if (attached) ::AttachThreadInput(own, other, FALSE);
}

}  // namespace dorovev::win32
