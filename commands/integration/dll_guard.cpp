// The guard of DLL calls.
//
// GCC has no __try, so the guard works with a vectored exception handler, installed once.
// Before the body runs, the guard captures its own context (RtlCaptureContext, as setjmp
// would) and publishes it in a thread-local slot. When a fault happens on a thread whose
// slot is set, the handler replaces the faulting context with the captured one and lets
// the thread continue: it wakes up again just after the capture, sees the fault flag, and
// returns. Only fault codes are taken over; everything else (C++ exceptions, breakpoints,
// debugger messages) goes on to the handlers it is meant for.
//
// A vectored handler sees an exception before any frame of the callee does, so a function
// that catches its own access violations (probing a pointer) is reported as faulting too.
// That is the price of having no frame-based handler here; a well-formed call never faults.
#include "commands/integration/dll_guard.h"

#include <windows.h>

#include <malloc.h>

namespace dorovev::dll {
namespace {

struct Recovery {
  CONTEXT context;  // the guard's own context, just after the capture
  volatile LONG faulted;
  volatile DWORD code;
};

thread_local Recovery* current_recovery = nullptr;

bool is_fault(DWORD code) noexcept {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
      return true;
    default:
      return false;
  }
}

LONG CALLBACK take_over_fault(EXCEPTION_POINTERS* exception) noexcept {
  Recovery* const recovery = current_recovery;
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if (!recovery || !is_fault(code)) return EXCEPTION_CONTINUE_SEARCH;
  // A second fault before the guard is back is not the callee's: let it take its course.
  current_recovery = nullptr;
  recovery->code = code;
  recovery->faulted = 1;
  *exception->ContextRecord = recovery->context;
  return EXCEPTION_CONTINUE_EXECUTION;
}

void install_handler() noexcept {
  // First in the chain, so that no handler of the host sees a callee's fault first.
  static const PVOID handler = ::AddVectoredExceptionHandler(1, take_over_fault);
  (void)handler;
}

}  // namespace

// Not inlined: the capture must be taken in a frame that outlives the body and that the
// thread comes back into.
__attribute__((noinline)) GuardOutcome run_guarded(void (*body)(void*), void* data) noexcept {
  install_handler();
  Recovery recovery{};
  Recovery* const outer = current_recovery;
  current_recovery = &recovery;
  ::RtlCaptureContext(&recovery.context);
  if (!recovery.faulted) body(data);
  current_recovery = outer;
  GuardOutcome outcome;
  outcome.faulted = recovery.faulted != 0;
  outcome.code = recovery.code;
  // An overflow used the stack's guard page; without a new one the next overflow would
  // end the process.
  if (outcome.faulted && outcome.code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
  return outcome;
}

}  // namespace dorovev::dll
