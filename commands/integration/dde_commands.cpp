#include "commands/integration/integration_commands.h"

namespace dorovev {
void register_dde_commands(CommandTable&) {}
}  // namespace dorovev
