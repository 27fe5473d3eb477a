// The program, clipboard and shutdown commands live each in the file of its kind, which
// binds them; program_commands.cpp binds the rest of the family and calls these.
#pragma once

namespace dorovev {

class CommandTable;

// Each file binds its own commands.
void bind_run_program_command(CommandTable& table);  // run_program_command.cpp
void bind_clipboard_commands(CommandTable& table);   // clipboard_commands.cpp
void bind_shutdown_command(CommandTable& table);     // shutdown.cpp

}  // namespace dorovev
