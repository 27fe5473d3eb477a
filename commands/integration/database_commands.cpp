#include "commands/integration/integration_commands.h"

namespace dorovev {
void register_database_commands(CommandTable&) {}
void release_database_connections(RunContext&) {}
}  // namespace dorovev
