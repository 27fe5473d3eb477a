// The runtime's boxes take the foreground while they ask and give it back afterwards.
#pragma once

#include <windows.h>
#include "platform/win32/foreground.h"


namespace dorovev::ui {

// Remembers the foreground window when made and brings it back to the foreground when
// gone. A window that has been closed or hidden meanwhile is left alone: bringing it
// forward would show it again.
class ForegroundReturn {
 public:
  ForegroundReturn() noexcept : previous_(::GetForegroundWindow()) {}
  ~ForegroundReturn() {
    if (previous_ && ::IsWindow(previous_) && ::IsWindowVisible(previous_)) win32::force_foreground(previous_);
  }
  ForegroundReturn(const ForegroundReturn&) = delete;
  ForegroundReturn& operator=(const ForegroundReturn&) = delete;

 private:
  HWND previous_;
};

}  // namespace dorovev::ui
