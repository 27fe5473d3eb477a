// The names a script may use without defining them: the command codes the runtime acts
// on, and the variables the runtime itself sets or reads.
#pragma once

#include <string_view>

#include "engine/command_code.h"

namespace dorovev {

// Whether a line with this code does something when the main loop reaches it: a
// dispatched command, a control-flow line the loop handles itself, the end of the run,
// an include, or a label or loop line that the searches look for.
bool is_known_command_code(CommandCode code) noexcept;

// Whether a variable of this name (upper-cased) is set by every run before its first
// line, or is a setting or result that the runtime's commands read or write by name.
bool is_runtime_variable(std::u16string_view upper_name) noexcept;

}  // namespace dorovev
