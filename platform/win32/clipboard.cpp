/*
 * Opens the clipboard for one message-only window that is made once, retrying every 5 ms until it
 * opens or patience milliseconds pass.
 */
#include "platform/win32/clipboard.h"

namespace dorovev::win32 {

HWND clipboard_owner() {
  static const HWND owner =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  return owner;
}

OpenClipboard::OpenClipboard(DWORD patience) : open_(::OpenClipboard(clipboard_owner()) != FALSE) {
  const DWORD started = ::GetTickCount();
  // The unsigned subtraction keeps the elapsed time right across the tick count's wrap.
  while (!open_ && ::GetTickCount() - started < patience) {
    ::Sleep(5);
    open_ = ::OpenClipboard(clipboard_owner()) != FALSE;
  }
}

}  // namespace dorovev::win32
