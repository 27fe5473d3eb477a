#include "commands/integration/integration_commands.h"

namespace dorovev {
void register_vbscript_commands(CommandTable&) {}
void create_script_control(RunContext&) {}
void release_script_control(RunContext&) {}
std::size_t consume_vbscript_block(RunContext&, std::size_t after) { return after; }
}  // namespace dorovev
