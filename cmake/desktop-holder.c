// A program that keeps a Wine desktop in use: a hidden window and a message loop, nothing
// else. cmake/wine-run builds it with mingw-w64 and starts it once per wineserver.
#include <windows.h>
static LRESULT CALLBACK holder_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE || message == WM_QUERYENDSESSION) return message == WM_QUERYENDSESSION;
  return DefWindowProcW(window, message, wparam, lparam);
}
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  WNDCLASSW window_class = {0};
  MSG message;
  window_class.lpfnWndProc = holder_proc;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"WineRunDesktopHolder";
  if (!RegisterClassW(&window_class)) return 1;
  if (!CreateWindowExW(0, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, NULL, NULL, instance, NULL))
    return 1;
  while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
