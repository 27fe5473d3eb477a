// The commands that the portable core carries out itself, bound into a command table.
#pragma once

namespace dorovev {

class CommandTable;

// Binds every command of the portable core: the dispatcher's own, the value, clock,
// cipher and event commands, and Macro>.
void register_core_commands(CommandTable& table);

}  // namespace dorovev
