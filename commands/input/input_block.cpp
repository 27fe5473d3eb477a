// Blocking and lifting the user's input.
#include "commands/input/input_block.h"

namespace dorovev::input {
namespace {

// Input is blocked for the whole desktop, so the state is the process's, not a run's.
bool blocked_by_us = false;
BlockInputFunction replacement = nullptr;

BlockInputFunction block_input_function() {
  if (replacement) return replacement;
  const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  return reinterpret_cast<BlockInputFunction>(reinterpret_cast<void*>(::GetProcAddress(user32, "BlockInput")));
}

}  // namespace

void set_input_blocked(bool blocked) {
  const BlockInputFunction block = block_input_function();
  if (!block) return;
  const BOOL done = block(blocked ? TRUE : FALSE);
  // A block that the system refused is no block to lift; an unblock always ends ours.
  blocked_by_us = blocked && done != FALSE;
}

bool input_blocked() { return blocked_by_us; }

void lift_input_block() {
  if (blocked_by_us) set_input_blocked(false);
}

void use_block_input_function(BlockInputFunction function) { replacement = function; }

}  // namespace dorovev::input
