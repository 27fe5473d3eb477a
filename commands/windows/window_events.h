// A watch on the desktop's windows for the window waits: it counts the system's events for
// windows created, destroyed, shown, hidden or renamed and for a new foreground window.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "engine/poll_wait.h"
#include "platform/win32/unique_handle.h"

namespace dorovev::windows {

// The events of every process are delivered through this thread's message queue while the
// watch lives, so a wait that sleeps until the next message wakes on them; they are
// counted while the messages are processed. They only say that a look is worth taking:
// the waits still look on a timer, for any change the system does not announce.
class WindowEventWatch final : public WakeSource {
 public:
  WindowEventWatch();
  ~WindowEventWatch();
  WindowEventWatch(const WindowEventWatch&) = delete;
  WindowEventWatch& operator=(const WindowEventWatch&) = delete;

  // Whether an event came since the last call.
  bool take_news() override;

 private:
  std::array<win32::UniqueWinEventHook, 3> hooks_;
  std::uint64_t seen_ = 0;
};

}  // namespace dorovev::windows
