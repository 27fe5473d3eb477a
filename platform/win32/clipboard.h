// Opening the clipboard: the runtime's commands put things on it on behalf of one owner
// window of their own.
#pragma once

#include <windows.h>

namespace dorovev::win32 {

// A message-only window of the runtime's thread, made on first use and kept for the life
// of the process.
HWND clipboard_owner();

// The clipboard, open for the life of this object. Another program may hold it open for a
// moment (Wine's clipboard manager does after every change); with `patience` the opening is
// tried again, every few milliseconds, for up to that many milliseconds.
class OpenClipboard {
 public:
  explicit OpenClipboard(DWORD patience = 0);
  ~OpenClipboard() {
    if (open_) ::CloseClipboard();
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

}  // namespace dorovev::win32
