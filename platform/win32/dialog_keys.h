// Keyboard navigation for the runtime's own non-modal windows: Tab, the arrow keys, Enter
// and Esc work in them as in a dialog box, whichever message loop takes the key from the
// queue (the main loop's pump, a wait, a modal window's loop).
#pragma once

#include <windows.h>

namespace dorovev::win32 {

// A window whose controls take keys the way a dialog box's do, until it is removed again.
void add_keyboard_dialog(HWND window);
void remove_keyboard_dialog(HWND window);

// Gives a keyboard message to the registered window it belongs to; true when that window
// used it and the message must not be dispatched.
bool route_dialog_keys(MSG& message);

}  // namespace dorovev::win32
