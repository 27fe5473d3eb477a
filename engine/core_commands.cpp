// The portable core's commands, family by family.
#include "engine/core_commands.h"

#include "engine/clock_commands.h"
#include "engine/crypt_command.h"
#include "engine/dispatcher_commands.h"
#include "engine/events.h"
#include "engine/macro_command.h"
#include "engine/value_commands.h"

namespace dorovev {

// Registers all of the portable core's command families in one table, calling each family's
// registrar in turn: dispatcher, value, macro, clock, cipher, then event commands.
void register_core_commands(CommandTable& table) {
  register_dispatcher_commands(table);
  register_value_commands(table);
  register_macro_command(table);
  register_clock_commands(table);
  register_crypt_command(table);
  register_event_commands(table);
}

}  // namespace dorovev
