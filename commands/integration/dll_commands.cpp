// LLD, LFR, LIB and LIW: loading and releasing modules, and calling their functions.
#include <windows.h>

#include <string>

#include "commands/integration/dll_call.h"
#include "commands/integration/dll_fields.h"
#include "commands/integration/dll_modules.h"
#include "commands/integration/integration_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "values/comma_split.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

constexpr unsigned kPointerBits = sizeof(void*) * 8;

void lib_load_command(RunContext& run, std::u16string_view parameters) {
  const CommaSplit split = split_at_first_comma(parameters);
  const Text dll = run.resolve(split.first);
  bool took_reference = false;
  const HMODULE module = dll::find_or_load_module(dll, took_reference);
  if (took_reference) dll::remember_reference(module);
  // The handle is the unsigned number it is, at full width: under a 64-bit process modules
  // live above 4 GB. A module that did not load gives 0.
  AssignVariable(run.variables, split.rest, unsigned_decimal(reinterpret_cast<std::uintptr_t>(module)));
}

// Releases only a reference that a LibLoad> or an imports loader took and still owes.
void lib_free_command(RunContext& run, std::u16string_view parameters) {
  const std::uint64_t handle = dll::handle_value(run.resolve(parameters), kPointerBits);
  if (handle != 0) dll::release_reference(reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(handle)));
}

void lib_func_command(RunContext& run, std::u16string_view parameters) {
  dll::call_library_function(run, parameters, dll::StringWidth::kNarrow);
}

void lib_func_wide_command(RunContext& run, std::u16string_view parameters) {
  dll::call_library_function(run, parameters, dll::StringWidth::kWide);
}

}  // namespace

void register_dll_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"LLD"_code, lib_load_command);
  table.add(u"LFR"_code, lib_free_command);
  table.add(u"LIB"_code, lib_func_command);
  table.add(u"LIW"_code, lib_func_wide_command);
}

void release_loaded_libraries() { dll::release_every_reference(); }

}  // namespace dorovev
