#include "commands/net/net_commands.h"

namespace dorovev {
void register_telnet_commands(CommandTable&) {}
void release_telnet_sessions(RunContext&) {}
}  // namespace dorovev
