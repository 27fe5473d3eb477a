// A guarded call into foreign code: a fault inside it (an access violation, an illegal
// instruction, a division by zero...) brings the thread back to the guard instead of ending
// the process.
#pragma once

#include <cstdint>

namespace dorovev::dll {

struct GuardOutcome {
  bool faulted = false;
  std::uint32_t code = 0;  // the exception code of the fault
};

// Runs body(data) on this thread under the guard. The body must hold nothing that needs
// cleaning up at the point of a fault: its frames are abandoned, not unwound.
GuardOutcome run_guarded(void (*body)(void*), void* data) noexcept;

}  // namespace dorovev::dll
