// What the window command handlers share, and the binding of each file's commands.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/window_handle_text.h"
#include "values/comma_split.h"
#include "values/number_format.h"

namespace dorovev {
class CommandTable;
class RunContext;
}

namespace dorovev::windows {

// The window-not-present report: "Specified Window" "<title>" <suffix>, a line break and
// the warning about later keystrokes; Abort stops the macro, IGNOREERRORS silences it.
void report_window_not_present(RunContext& run, std::u16string_view title, std::u16string_view suffix);
inline constexpr std::u16string_view kNotPresent = u"Not Present.";

// Each file of the family binds its own commands.
void bind_window_waits(CommandTable& table);    // window_waits.cpp
void bind_window_actions(CommandTable& table);  // window_actions.cpp
void bind_window_reading(CommandTable& table);  // window_reading.cpp
void bind_window_texts(CommandTable& table);    // window_texts.cpp

}  // namespace dorovev::windows
