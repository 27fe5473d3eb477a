// Unattended runs: when DOROVEV_UNATTENDED names a file, the runtime's windows that wait
// for a person are not left waiting. Each is logged to that file as one UTF-8 line (its
// kind, its buttons and its text, separated by tabs, line breaks written as \n) and
// answered as the window's own rules say.
#pragma once

#include <string>
#include <string_view>

namespace dorovev::win32 {

// Whether this process runs unattended now.
bool unattended();

// Appends one line to the unattended log; nothing when the process is not unattended.
void log_unattended(std::string_view kind, std::string_view buttons, std::u16string_view text);

}  // namespace dorovev::win32
