// The process behind a control, as the item commands reach it: a memory manager for it
// and the pointer width of its request layouts.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "commands/windows/item_requests.h"
#include "commands/windows/process_memory.h"

namespace dorovev::windows {

struct ControlProcess {
  std::unique_ptr<ProcessMemory> memory;
  PointerWidth width = PointerWidth::k64;  // the target's
};

// The runtime's own pointer width.
constexpr PointerWidth kRuntimeWidth = sizeof(void*) == 8 ? PointerWidth::k64 : PointerWidth::k32;

// A manager for the process that owns `control`: plain memory for the runtime's own
// windows, memory committed in the target for any other. Throws the system's error when
// the process cannot be opened.
ControlProcess open_control_process(HWND control);

// An exception carrying the system's message for `code`.
[[noreturn]] void throw_system_error(DWORD code);

}  // namespace dorovev::windows
