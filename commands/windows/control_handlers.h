// What the control command handlers share, and the binding of each file's commands.
//
// Every message these commands send to a control waits at most kAnswerMilliseconds and
// gives up on a target that the system reports as hung: a control that does not answer
// in time counts as a control that is not there.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorovev {
class CommandTable;
class RunContext;
}

namespace dorovev::windows {

inline constexpr UINT kAnswerMilliseconds = 5000;

// The control's answer, or nothing when it did not answer in time.
std::optional<LRESULT> send_bounded(HWND window, UINT message, WPARAM w, LPARAM l);

// The descendants of `window`; none for a handle that is no window (the platform would
// otherwise give every top-level window for the null handle).
std::vector<HWND> controls_of(HWND window);

// The entry lists of the descendants of `window`: class name and text, class name and
// handle in decimal.
std::vector<std::u16string> class_and_text_entries(HWND window);
std::vector<std::u16string> class_and_handle_entries(HWND window);

// Each file binds its own commands.
void bind_control_commands(CommandTable& table);  // control_commands.cpp
void bind_control_items(CommandTable& table);     // control_items.cpp

}  // namespace dorovev::windows
