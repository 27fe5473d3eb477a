// The integration commands: VBScript, DLL calls, DDE and databases, and the places where
// the host's run preparation, line handling and finishing steps reach them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dorovev {

class CommandTable;
class RunContext;

// VBSTART blocks, VBR and VBE.
void register_vbscript_commands(CommandTable& table);
// The run's script control, when VBScript is available: created at the start of a run
// (a failure shows its message and switches VBScript off for the process), freed at its end.
void create_script_control(RunContext& run);
void release_script_control(RunContext& run);
// The lines of `run` from `after` up to VBEND, added to the run's script engine. Returns
// the index of the line to run next.
std::size_t consume_vbscript_block(RunContext& run, std::size_t after);

// LLD, LFR, LIB and LIW.
void register_dll_commands(CommandTable& table);
// The declarations of the imports folder beside the running program, read for `run`.
void read_imports_folder(RunContext& run);
// The command names the imports folder declares (its INI files' section names), read
// without loading any DLL: what the static check takes as known commands.
std::vector<std::u16string> imported_command_names();
// A line whose command name is a declared imported function runs as that call in `run`.
void offer_imported_function_call(RunContext& run, std::u16string_view line);
// The end of a run: the modules its imports loader loaded are released once.
void release_run_imports(RunContext& run);
// The stop operation: every module that LibLoad> or an imports loader recorded is released
// once and the list is emptied.
void release_loaded_libraries();

// DRQ and DPK.
void register_dde_commands(CommandTable& table);

// DBC, DBQ, DBE and DBX.
void register_database_commands(CommandTable& table);
// The end of a run: every connection of its table is closed and freed.
void release_database_connections(RunContext& run);

// Every integration command.
inline void register_integration_commands(CommandTable& table) {
  register_vbscript_commands(table);
  register_dll_commands(table);
  register_dde_commands(table);
  register_database_commands(table);
}

}  // namespace dorovev
