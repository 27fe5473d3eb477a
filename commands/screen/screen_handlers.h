// What the files of the screen family share, and the binding of each file's commands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/comma_split.h"
#include "values/number_format.h"

namespace dorovev {
class CommandTable;
class RunContext;
}

namespace dorovev::screen {

// Each file of the family binds its own commands.
void bind_pixel_commands(CommandTable& table);          // pixel_commands.cpp
void bind_checksum_commands(CommandTable& table);       // checksum_commands.cpp
void bind_image_commands(CommandTable& table);          // image_commands.cpp
void bind_text_capture_commands(CommandTable& table);  // text_capture_commands.cpp

}  // namespace dorovev::screen
