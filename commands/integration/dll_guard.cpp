// The guard of DLL calls.
//
// GCC has no __try, so the guard works with a vectored exception handler, installed once.
// The guard marks its place with __builtin_setjmp and publishes it in a thread-local slot.
// When a fault happens on a thread whose slot is set, the handler lets the thread continue
// in a small function that jumps back to that place. The function runs in a stretch of
// stack that the guard keeps free just above the callee's frames (so a stack that
// overflowed still has room there, and the frames the system dispatches the fault in are
// never written over). Only fault codes are taken over; everything else (C++
// exceptions, breakpoints, debugger messages) goes on to the handlers it is meant for.
//
// A vectored handler sees an exception before any frame of the callee does, so a function
// that catches its own access violations (probing a pointer) is reported as faulting too.
// That is the price of having no frame-based handler here; a well-formed call never faults.
#include "commands/integration/dll_guard.h"

#include <windows.h>

#include <malloc.h>

#include <cstddef>
#include <cstdint>

namespace dorovev::dll {
namespace {

struct Recovery {
  void* jump[5];  // where __builtin_setjmp marked the guard's place
  std::uintptr_t resume_stack = 0;  // 16-byte aligned, below the guard's live frames
  volatile LONG faulted = 0;
  volatile DWORD code = 0;
};

// Namespace scope: the vectored exception handler, which gets no context pointer, must reach it.
thread_local Recovery* current_recovery = nullptr;

[[noreturn]] __attribute__((noinline)) void resume_guard(Recovery* recovery) { __builtin_longjmp(recovery->jump, 1); }

// The body is called from a frame of its own, which keeps a stretch of stack for the
// recovery: it lies above every frame of the callee, and so above the frames in which the
// system dispatches the callee's fault, which the handler must not write over.
__attribute__((noinline)) void call_body(void (*body)(void*), void* data, Recovery* recovery) {
  constexpr std::size_t kRoom = 1024;
  auto* room = static_cast<volatile char*>(alloca(kRoom));
  room[0] = 0;
  recovery->resume_stack = (reinterpret_cast<std::uintptr_t>(room) + kRoom / 2) & ~std::uintptr_t{15};
  body(data);
}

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
  // Continue as if resume_guard(recovery) had just been called from the resume stack.
  CONTEXT& context = *exception->ContextRecord;
  // Eight bytes below the aligned spot: the return address, and on 32-bit the argument
  // above it; on 64-bit the stack is then aligned as at any function's entry.
  auto* stack = reinterpret_cast<std::uintptr_t*>(recovery->resume_stack - 8);
  stack[0] = 0;  // the return address: resume_guard never returns
  stack[1] = reinterpret_cast<std::uintptr_t>(recovery);
#if defined(__x86_64__)
  context.Rsp = reinterpret_cast<DWORD64>(stack);
  context.Rcx = reinterpret_cast<DWORD64>(recovery);
  context.Rip = reinterpret_cast<DWORD64>(&resume_guard);
#else
  context.Esp = reinterpret_cast<DWORD>(stack);
  context.Eip = reinterpret_cast<DWORD>(&resume_guard);
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

void install_handler() noexcept {
  // First in the chain, so that no handler of the host sees a callee's fault first.
  static const PVOID handler = ::AddVectoredExceptionHandler(1, take_over_fault);
  (void)handler;
}

}  // namespace

GuardOutcome run_guarded(void (*body)(void*), void* data) noexcept {
  install_handler();
  Recovery recovery;
  Recovery* const outer = current_recovery;
  current_recovery = &recovery;
  if (__builtin_setjmp(recovery.jump) == 0) call_body(body, data, &recovery);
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
