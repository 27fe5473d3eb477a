// Starting another program and waiting for its end, as the host and the RUN command both do.
#pragma once

#include <string_view>

#include "platform/win32/unique_handle.h"

namespace dorovev::win32 {

// Starts `command_line` (the system finds the program) as a new process in a new console,
// at normal priority, inheriting no handles, with `show` (an SW_ value) as its show state.
// Gives the process handle; none when it could not be started.
UniqueHandle start_process(std::u16string_view command_line, int show);

// What of this thread's queue keeps running while it waits for another program to end.
enum class ServedWhileWaiting {
  kPaint,           // the program's own windows repaint
  kPaintAndTimers,  // and its timers, the idle timer's count among them, keep running
};

// Waits until `process` ends, or cannot be waited on, handling the messages `served` says
// as they come. Nothing else is taken from the queue, and nothing else ends the wait.
void wait_until_ended(HANDLE process, ServedWhileWaiting served);

}  // namespace dorovev::win32
