// The screen command family: each file of the family binds its own commands.
#include "commands/screen/screen_commands.h"

#include "commands/screen/screen_handlers.h"

namespace dorovev {

void register_screen_commands(CommandTable& table) {
  screen::bind_pixel_commands(table);
  screen::bind_checksum_commands(table);
  screen::bind_image_commands(table);
  screen::bind_text_capture_commands(table);
}

}  // namespace dorovev
