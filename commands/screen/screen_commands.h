// The screen commands: pixels, checksums, captures, image search and text capture.
#pragma once

namespace dorovev {

class CommandTable;

void register_screen_commands(CommandTable& table);

}  // namespace dorovev
