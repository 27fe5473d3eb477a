// A wake source of the wait loop for a kernel object (a process, an event): a wait for it
// sleeps until the object is signalled or a message comes, and then looks at once.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/poll_wait.h"

namespace dorovev::win32 {

class HandleWake final : public WakeSource {
 public:
  // The handle stays its owner's; it must outlive the wait.
  explicit HandleWake(HANDLE handle) noexcept : handle_(handle) {}

  // News while the object is signalled, or when it cannot be waited on (the look finds out).
  bool take_news() override { return ::WaitForSingleObject(handle_, 0) != WAIT_TIMEOUT; }

  bool sleep(Platform&, std::uint32_t milliseconds) override {
    return ::MsgWaitForMultipleObjectsEx(1, &handle_, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_TIMEOUT;
  }

 private:
  HANDLE handle_;
};

}  // namespace dorovev::win32
