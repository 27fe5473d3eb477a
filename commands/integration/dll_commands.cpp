#include "commands/integration/integration_commands.h"

namespace dorovev {
void register_dll_commands(CommandTable&) {}
void read_imports_folder(RunContext&) {}
void offer_imported_function_call(RunContext&, std::u16string_view) {}
void release_run_imports(RunContext&) {}
void release_loaded_libraries() {}
}  // namespace dorovev
