// Blocking and lifting the user's input.
#include "commands/input/input_block.h"

namespace dorovev::input {
namespace {

// Input is blocked for the whole desktop, so the state is the process's, not a run's.
struct InputBlockTable final : ProcessTable {
  bool blocked_by_us = false;
  BlockInputFunction replacement = nullptr;
};

BlockInputFunction block_input_function(ProcessState& process) {
  if (const BlockInputFunction replacement = process.table<InputBlockTable>().replacement) return replacement;
  const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  return reinterpret_cast<BlockInputFunction>(reinterpret_cast<void*>(::GetProcAddress(user32, "BlockInput")));
}

}  // namespace

void set_input_blocked(ProcessState& process, bool blocked) {
  const BlockInputFunction block = block_input_function(process);
  if (!block) return;
  const BOOL done = block(blocked ? TRUE : FALSE);
  // A block that the system refused is no block to lift; an unblock always ends ours.
  process.table<InputBlockTable>().blocked_by_us = blocked && done != FALSE;
}

bool input_blocked(ProcessState& process) { return process.table<InputBlockTable>().blocked_by_us; }

void lift_input_block(ProcessState& process) {
  if (input_blocked(process)) set_input_blocked(process, false);
}

void use_block_input_function(ProcessState& process, BlockInputFunction function) {
  process.table<InputBlockTable>().replacement = function;
}

}  // namespace dorovev::input
