#include "commands/net/net_commands.h"

namespace dorovev {
void register_http_commands(CommandTable&) {}
}  // namespace dorovev
