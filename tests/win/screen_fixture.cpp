// A window that the screen tests look at: see screen_fixture_picture.h for what it paints.
//   screen_fixture [DELAY]
// With DELAY (milliseconds) the window first shows only its background and paints the red
// square and the picture once DELAY has passed. It closes when it receives WM_CLOSE, and
// after five minutes at most.
#include <windows.h>

#include <cwchar>
#include <vector>

#include "screen_fixture_picture.h"

namespace {

using namespace dorovev::wintest::screen_fixture;

constexpr UINT_PTR kRevealTimer = 1;
constexpr UINT_PTR kLifeTimer = 2;
bool revealed = true;

void paint(HDC dc) {
  for (int y = 0; y < kHeight; ++y) {
    // One row at a time as a DIB: exact colours whatever the screen's depth.
    std::vector<std::uint32_t> row(kWidth);
    for (int x = 0; x < kWidth; ++x) {
      const COLORREF colour = revealed ? painted_pixel(x, y) : kBackground;
      row[x] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 0, y, kWidth, 1, 0, 0, 0, 1, row.data(), &info, DIB_RGB_COLORS);
  }
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = ::BeginPaint(window, &ps);
      paint(dc);
      ::EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      if (wparam == kRevealTimer) {
        ::KillTimer(window, kRevealTimer);
        revealed = true;
        ::InvalidateRect(window, nullptr, FALSE);
      } else {
        ::DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
  const long delay = std::wcstol(command_line, nullptr, 10);
  revealed = delay <= 0;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = L"DorovevScreenFixture";
  ::RegisterClassW(&window_class);
  const HWND window =
      ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, window_class.lpszClassName, L"Dorovev screen fixture",
                        WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  if (delay > 0) ::SetTimer(window, kRevealTimer, static_cast<UINT>(delay), nullptr);
  ::SetTimer(window, kLifeTimer, 5 * 60 * 1000, nullptr);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
