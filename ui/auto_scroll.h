// Scroll bars that a window gets by itself when its child windows reach beyond its
// client area, and the scrolling of those children.
//
// The scroll range is the extent of the visible children measured from the origin of the
// unscrolled client area, so it stays the same however far the window is scrolled; the
// page is the client size. Scrolling moves the children themselves (ScrollWindowEx with
// SW_SCROLLCHILDREN), so a child's window position is always where it is seen. Showing or
// hiding a scroll bar changes the client size and sends WM_SIZE again: the window calls
// `fit` from WM_SIZE, and `fit` does not enter itself.
#pragma once

#include <windows.h>

#include <vector>

namespace dorovev::ui {

class AutoScroll {
 public:
  // Sets the ranges and pages of both bars for the children of `window` now, leaving out
  // `ignored` (children that fill the client area whatever its size). A bar that is not
  // needed is hidden and its side is scrolled back to the origin.
  void fit(HWND window, const std::vector<HWND>& ignored);

  // WM_VSCROLL, WM_HSCROLL and WM_MOUSEWHEEL. True when the message was one of them.
  bool on_message(HWND window, UINT message, WPARAM w);

  POINT offset() const noexcept { return {horizontal_, vertical_}; }

 private:
  void scroll_to(HWND window, int bar, int position);

  int horizontal_ = 0;  // the current scroll position of each bar, in client pixels
  int vertical_ = 0;
  bool fitting_ = false;
};

}  // namespace dorovev::ui
