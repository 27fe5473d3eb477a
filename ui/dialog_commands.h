// The custom dialog commands and the hooks through which the interpreter reaches the
// dialogs: reading a definition, a dialog's current action, the release at a run's end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorovev {
class CommandTable;
class RunContext;
}  // namespace dorovev

namespace dorovev::ui {

// Show>, GetDialogAction>, ResetDialogAction>, CloseDialog> and the four SetDialogObject
// commands.
void register_dialog_commands(CommandTable& table);

// A `Dialog>` line: builds the dialog from the lines after it, moving the run's line
// pointer past the block. A dialog that cannot be built is reported and its block passed
// over; a block without its end line takes the rest of the script and is reported.
void consume_dialog_block(RunContext& run, std::u16string_view parameters);

// The current action of the run's first dialog named `name` (ignoring case).
std::optional<std::u16string> dialog_action(RunContext& run, std::u16string_view name);

// Releases the run's dialogs and removes their entries from the dialog change list.
void release_run_dialogs(RunContext& run);

}  // namespace dorovev::ui
