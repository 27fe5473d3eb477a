// The windows that take dialog keys.
#include "platform/win32/dialog_keys.h"

#include <algorithm>
#include <vector>

namespace dorovev::win32 {
namespace {

// Touched only by the GUI thread. Kept here rather than by an owner: the message loops of
// every kind and the window procedures reach it, and they carry no context.
std::vector<HWND>& keyboard_dialogs() {
  static std::vector<HWND> windows;
  return windows;
}

}  // namespace

void add_keyboard_dialog(HWND window) {
  std::vector<HWND>& windows = keyboard_dialogs();
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
}

void remove_keyboard_dialog(HWND window) {
  std::vector<HWND>& windows = keyboard_dialogs();
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

bool route_dialog_keys(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  const std::vector<HWND>& windows = keyboard_dialogs();
  if (windows.empty() || !message.hwnd) return false;
  const HWND top = ::GetAncestor(message.hwnd, GA_ROOT);
  if (std::find(windows.begin(), windows.end(), top) == windows.end()) return false;
  return ::IsDialogMessageW(top, &message) != FALSE;
}

}  // namespace dorovev::win32
