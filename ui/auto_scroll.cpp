// Automatic scroll bars of a window whose children reach beyond its client area.
#include "ui/auto_scroll.h"

#include <algorithm>

namespace dorovev::ui {
namespace {

constexpr int kLine = 16;  // pixels per arrow click; a wheel notch scrolls three lines

int position_of(HWND window, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  return ::GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

// The right and bottom edge of the children as if nothing were scrolled.
SIZE content_extent(HWND window, const std::vector<HWND>& ignored, POINT offset) {
  SIZE extent{0, 0};
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // The style, not IsWindowVisible: a dialog is laid out while it is still hidden.
    if (!(::GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    if (std::find(ignored.begin(), ignored.end(), child) != ignored.end()) continue;
    RECT placed;
    if (!::GetWindowRect(child, &placed)) continue;
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
    extent.cx = std::max(extent.cx, placed.right + offset.x);
    extent.cy = std::max(extent.cy, placed.bottom + offset.y);
  }
  return extent;
}

}  // namespace

void AutoScroll::fit(HWND window, const std::vector<HWND>& ignored) {
  if (fitting_ || !window) return;
  fitting_ = true;
  const SIZE extent = content_extent(window, ignored, offset());
  // Two rounds: the bar that one side needs narrows the other side's page.
  for (int round = 0; round < 2; ++round) {
    RECT client;
    ::GetClientRect(window, &client);
    for (const int bar : {SB_HORZ, SB_VERT}) {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_RANGE | SIF_PAGE;
      info.nMax = std::max<LONG>(0, (bar == SB_HORZ ? extent.cx : extent.cy) - 1);
      info.nPage = static_cast<UINT>(std::max<LONG>(0, bar == SB_HORZ ? client.right : client.bottom));
      // A page that covers the whole range hides the bar.
      ::SetScrollInfo(window, bar, &info, TRUE);
      scroll_to(window, bar, position_of(window, bar));
    }
  }
  fitting_ = false;
}

void AutoScroll::scroll_to(HWND window, int bar, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(window, bar, &info, TRUE);
  // The bar keeps the position within its range; the children follow what it kept.
  const int kept = position_of(window, bar);
  int& current = bar == SB_HORZ ? horizontal_ : vertical_;
  const int delta = kept - current;
  if (delta == 0) return;
  current = kept;
  ::ScrollWindowEx(window, bar == SB_HORZ ? -delta : 0, bar == SB_VERT ? -delta : 0, nullptr, nullptr, nullptr,
                   nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

bool AutoScroll::on_message(HWND window, UINT message, WPARAM w) {
  if (message == WM_MOUSEWHEEL) {
    if (!(::GetWindowLongPtrW(window, GWL_STYLE) & WS_VSCROLL)) return false;
    scroll_to(window, SB_VERT, vertical_ - GET_WHEEL_DELTA_WPARAM(w) * 3 * kLine / WHEEL_DELTA);
    return true;
  }
  if (message != WM_VSCROLL && message != WM_HSCROLL) return false;
  const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  if (!::GetScrollInfo(window, bar, &info)) return true;
  const int page = std::max(1, static_cast<int>(info.nPage));
  int position = info.nPos;
  switch (LOWORD(w)) {
    case SB_LINEUP: position -= kLine; break;
    case SB_LINEDOWN: position += kLine; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return true;
  }
  scroll_to(window, bar, position);
  return true;
}

}  // namespace dorovev::ui
