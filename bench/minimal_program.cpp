// The yardstick of the start-up benchmark: the least Windows program that uses the window
// system, linked like the runtime (statically, GUI subsystem). It registers a window class,
// creates one window that it never shows, destroys it and ends.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"MinimalProgramWindow";
  if (!::RegisterClassW(&window_class)) return 1;
  const HWND window = ::CreateWindowExW(0, window_class.lpszClassName, L"Minimal program", WS_OVERLAPPEDWINDOW,
                                        CW_USEDEFAULT, CW_USEDEFAULT, 200, 100, nullptr, nullptr, instance, nullptr);
  if (!window || ::IsWindowVisible(window)) return 2;
  ::DestroyWindow(window);
  return 0;
}
