// The caller's side of the text-capture library: switches the capture hook on and off and
// collects the text runs that the windows meeting an area draw.
#pragma once

#include <windows.h>

#include <vector>

#include "commands/screen/text_capture/text_runs.h"

namespace dorovev::text_capture {

// Loads GetWordNT.dll from beside `library` and installs its call-window hook for every
// program of this bitness. Capturing is on afterwards even when that fails: windows are then
// read through their control text only.
void start_capturing(HMODULE library);
// Removes the hook and unloads the companion.
void stop_capturing();
// Removes the hook only: what the library does while it is being unloaded, when loading or
// unloading another library is not allowed.
void remove_hook();
bool capturing();

// The runs that the windows meeting `windows_area` show in `runs_area`: repainted under the
// hook, or read from the text of their controls. A point is read with a one-pixel window
// area and the whole row as run area, so the runs of its line come back whole. Runs hidden
// behind other windows are left out. Bounded: a program that does not answer in a few
// seconds is skipped.
std::vector<TextRun> capture_area(const ScreenBox& windows_area, const ScreenBox& runs_area);

}  // namespace dorovev::text_capture
