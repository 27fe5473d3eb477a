// The interpreter as its hosts use it: a whole run of a loaded script. The commands of
// the portable core are bound by engine/core_commands.h.
#pragma once

namespace dorovev {

class CommandTable;
class RunContext;
class ScriptExtensions;
struct RunStart;

// Prepares a run whose line list is loaded, runs it to its end and finishes it.
void run_loaded_script(RunContext& run, const CommandTable& commands, ScriptExtensions& extensions,
                       const RunStart& start);

}  // namespace dorovev
