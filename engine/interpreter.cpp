// The interpreter's entry point for hosts.
#include "engine/interpreter.h"

#include "engine/main_loop.h"
#include "engine/run_context.h"
#include "engine/run_start.h"

namespace dorovev {

// Pointers to the table and the extensions are kept in the run, so both must outlive it. The main
// loop starts only after preparation.
void run_loaded_script(RunContext& run, const CommandTable& commands, ScriptExtensions& extensions,
                       const RunStart& start) {
  run.commands = &commands;
  run.extensions = &extensions;
  prepare_run(run, commands, extensions, start);
  run_main_loop(run, commands, extensions);
}

}  // namespace dorovev
