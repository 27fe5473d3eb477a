// One call of an exported function.
//
// The call goes through libffi: on 32-bit with the Windows API convention (stdcall: the
// arguments pushed from the last to the first, the callee removes them), on 64-bit with the
// platform's only convention. Every argument is one pointer-sized integer, and so is the
// result.
//
// On 32-bit a callee that removes another number of bytes than were pushed (a wrong
// argument count, or a cdecl function) leaves the stack damaged. libffi itself restores the
// stack from its frame pointer after the call, so nothing breaks, but the call was wrong
// all the same: a small thunk between libffi and the callee measures how far the callee
// moved the stack, and a mismatch is reported as a failed call.
#include "commands/integration/dll_call.h"

#include <windows.h>

#include <ffi.h>

#include <string>
#include <vector>

#include "commands/integration/dll_arguments.h"
#include "commands/integration/dll_fields.h"
#include "commands/integration/dll_guard.h"
#include "commands/integration/dll_modules.h"
#include "engine/run_context.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/unique_handle.h"
#include "values/number_format.h"
#include "values/comma_split.h"

#if defined(__i386__)
// The thunk: called by libffi in place of the callee, with the callee's arguments. It sets
// the return address aside, calls the callee with the arguments where they are, notes the
// stack pointer before and after, and returns to libffi with the callee's registers. The
// notes are plain globals, at namespace scope because the thunk, written in assembly and
// given no context, must reach them; calls run on the GUI thread, one at a time.
extern "C" {
void* dorovev_stack_probe_target;
void* dorovev_stack_probe_return;
std::uintptr_t dorovev_stack_probe_before;
std::uintptr_t dorovev_stack_probe_after;
void dorovev_stack_probe();
}
asm(R"(
    .text
    .globl _dorovev_stack_probe
    .def _dorovev_stack_probe; .scl 2; .type 32; .endef
_dorovev_stack_probe:
    popl %ecx
    movl %ecx, _dorovev_stack_probe_return
    movl %esp, _dorovev_stack_probe_before
    call *_dorovev_stack_probe_target
    movl %esp, _dorovev_stack_probe_after
    jmp *_dorovev_stack_probe_return
)");
#endif

namespace dorovev::dll {
namespace {

constexpr unsigned kPointerBits = sizeof(void*) * 8;

// libffi keeps the arguments on the stack while it calls; a line cannot ask for more than
// this many, which no exported function takes.
constexpr std::size_t kMostArguments = 1024;

ffi_type* pointer_sized_type() { return sizeof(void*) == 8 ? &ffi_type_sint64 : &ffi_type_sint32; }

// What the guarded body needs and what it leaves. The body allocates nothing: a fault
// abandons its frames without running their destructors.
struct CallState {
  FARPROC procedure = nullptr;
  std::vector<void*> values;  // where each argument's value is
  ffi_cif* cif = nullptr;
  bool stack_damaged = false;
  ffi_arg result = 0;
};

void call_procedure(void* data) {
  auto& state = *static_cast<CallState*>(data);
  const FARPROC procedure = state.procedure;
#if defined(__i386__)
  dorovev_stack_probe_target = reinterpret_cast<void*>(procedure);
  dorovev_stack_probe_before = dorovev_stack_probe_after = 0;
  ffi_call(state.cif, dorovev_stack_probe, &state.result, state.values.data());
  state.stack_damaged = dorovev_stack_probe_after - dorovev_stack_probe_before != 4 * state.values.size();
#else
  ffi_call(state.cif, reinterpret_cast<void (*)()>(procedure), &state.result, state.values.data());
#endif
}

// The module of the DLL field: a handle from LibLoad> when the field reads as a number,
// else the module of that name. `loaded_here` says whether it has to be freed afterwards.
// A number that is no loaded module's handle gives none: the loader would look into it
// while holding its lock, and a fault there would leave the lock held.
HMODULE module_of(std::u16string_view dll, bool& loaded_here) {
  loaded_here = false;
  if (const std::uint64_t handle = handle_value(dll, kPointerBits)) {
    const auto given = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(handle));
    HMODULE found = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!::GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(given), &found) || found != given) return nullptr;
    return given;
  }
  return find_or_load_module(dll, loaded_here);
}

void report_failed_call(RunContext& run, std::u16string_view result) {
  AssignVariable(run.variables, result, kErrorCalling);
  run.report_runtime_error(translate(u"Error Calling DLL - Possible wrong number or type of parameters."),
                           MessageKind::kInformation, MessageButtons::kOk);
}

}  // namespace

void call_library_function(RunContext& run, std::u16string_view parameters, StringWidth width) {
  const CommaSplit split = split_at_first_comma(parameters);
  const Text dll = run.resolve(split.first);
  const Text rest = run.resolve(split.rest);
  const CallFields fields = split_call_fields(rest);
  const Text function = run.resolve(fields.function);
  const std::u16string_view result = fields.result;

  bool loaded_here = false;
  const HMODULE module = module_of(dll, loaded_here);
  // A module loaded for this call alone is unloaded last, once every result is read.
  const win32::UniqueModule loaded(loaded_here ? module : nullptr);
  CallState state;
  if (module) state.procedure = ::GetProcAddress(module, win32::to_ansi(function).c_str());

  if (!state.procedure) {
    AssignVariable(run.variables, result, kUnableToLoad);
  } else if (fields.arguments.size() > kMostArguments) {
    report_failed_call(run, result);
  } else {
    CallArguments arguments(run, fields.arguments, width);
    std::vector<ffi_type*> types(arguments.size(), pointer_sized_type());
    ffi_cif cif;
#if defined(__i386__)
    const ffi_abi abi = FFI_STDCALL;
#else
    const ffi_abi abi = FFI_DEFAULT_ABI;
#endif
    const bool prepared = ffi_prep_cif(&cif, abi, static_cast<unsigned>(types.size()), pointer_sized_type(),
                                       types.data()) == FFI_OK;
    for (std::intptr_t& value : arguments.pushed()) state.values.push_back(&value);
    state.cif = &cif;
    const GuardOutcome outcome = prepared ? run_guarded(call_procedure, &state) : GuardOutcome{true, 0};
    if (outcome.faulted || state.stack_damaged) {
      report_failed_call(run, result);
    } else {
      const std::int64_t value = result_value(static_cast<std::uint64_t>(state.result), kPointerBits);
      AssignVariable(run.variables, result, decimal(value));
      const std::u16string prefix = std::u16string(result) + u'_';
      for (std::size_t i = 0; i < arguments.size(); ++i) {
        AssignVariable(run.variables, prefix + decimal(static_cast<std::int64_t>(i + 1)), arguments.value_after_call(i));
      }
    }
  }
}

}  // namespace dorovev::dll
