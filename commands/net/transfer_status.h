// The small status window that the FTP and mail commands show while they work ("FTP Status",
// "Sendmail Status", "POP3 Status"): one per process, kept in the process state, made on
// first use and reused, shown topmost in the top-left corner of the screen without taking
// the activation.
#pragma once

#include <cstdint>
#include <string_view>

namespace dorovev {

class RunContext;

// Makes the window if there is none, gives it `caption`, clears its text, shows it topmost at
// (2, 2) without activating it, and lets the window messages run once.
void show_transfer_status(RunContext& run, std::u16string_view caption);

// Puts `text` into the window when it is shown, and lets the window messages run.
void set_transfer_status(RunContext& run, std::u16string_view text);

// Closes the window when it is shown.
void close_transfer_status(RunContext& run);

}  // namespace dorovev
