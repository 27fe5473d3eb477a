// The window event watch.
#include "commands/windows/window_events.h"

namespace dorovev::windows {
namespace {

// Events reach the thread that set the hooks, one at a time from its message processing,
// so a count per thread needs no lock. Events about the caret, the cursor and the parts of
// a window are not about windows and are left out: the cursor's alone come with every move.
// Namespace scope: the event procedure, which gets no context pointer, must reach it.
thread_local std::uint64_t window_events = 0;

void CALLBACK count_event(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) noexcept {
  if (window && object == OBJID_WINDOW && child == CHILDID_SELF) ++window_events;
}

win32::UniqueWinEventHook hook(DWORD first, DWORD last) {
  return win32::UniqueWinEventHook(
      ::SetWinEventHook(first, last, nullptr, count_event, 0, 0, WINEVENT_OUTOFCONTEXT));
}

}  // namespace

// Three ranges, so that the busy events between them (a window moved, a selection made)
// do not wake the wait at all.
WindowEventWatch::WindowEventWatch()
    : hooks_{hook(EVENT_OBJECT_CREATE, EVENT_OBJECT_HIDE), hook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE),
             hook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND)},
      seen_(window_events) {}

WindowEventWatch::~WindowEventWatch() = default;

bool WindowEventWatch::take_news() {
  const bool news = window_events != seen_;
  seen_ = window_events;
  return news;
}

}  // namespace dorovev::windows
