// The block of the user's keyboard and mouse input that BlockInput> sets. While input is
// blocked the stop key cannot reach the runtime, so the end of the top-level run and every
// stop request lift a block that this process set: a macro that ends or is stopped never
// leaves the keyboard and mouse dead.
#pragma once

#include <windows.h>

#include "engine/process_state.h"

namespace dorovev::input {

using BlockInputFunction = BOOL(WINAPI*)(BOOL block);

// Blocks or unblocks input with the system's BlockInput, looked up at run time (nothing
// happens where the system lacks it), and remembers in the process state a block that took.
void set_input_blocked(ProcessState& process, bool blocked);
// Whether this process has blocked input and not unblocked it since.
bool input_blocked(ProcessState& process);
// Unblocks input when this process blocked it.
void lift_input_block(ProcessState& process);

// Puts `function` in place of the system's BlockInput for the process; null puts the
// system's back. For tests: Wine's BlockInput is a stub that blocks nothing, so a test
// records the calls.
void use_block_input_function(ProcessState& process, BlockInputFunction function);

}  // namespace dorovev::input
