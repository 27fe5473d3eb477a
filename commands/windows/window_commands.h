// The window commands: finding windows by their titles, waiting for them, bringing them
// forward, moving, sizing and closing them, and reading their texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace dorovev {

class CommandTable;
class RunContext;

void register_window_commands(CommandTable& table);

// IfWindowOpen>: a window matches the resolved title under the run's matching settings.
bool any_window_matches(RunContext& run, std::u16string_view title);

// The window events: a window matches the title under the given matching type; with
// `foreign_only`, the window found must belong to another process.
bool window_matches_type(std::u16string_view title, std::int32_t match_type, bool foreign_only);

}  // namespace dorovev
