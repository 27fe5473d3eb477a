// The error manager that both directions of the JPEG library share: a fatal error longjmps
// back to the one C-style function that drives the library, and warnings are noted, never
// printed. Only the JPEG picture files include this.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace dorovev::ui::jpeg {

struct ErrorHandler {
  jpeg_error_mgr manager;  // first, so the library's pointer to it is a pointer to the whole
  std::jmp_buf escape;
  bool data_missing;
};

inline ErrorHandler& handler_of(j_common_ptr info) { return *reinterpret_cast<ErrorHandler*>(info->err); }

[[noreturn]] inline void escape_to_caller(j_common_ptr info) { std::longjmp(handler_of(info).escape, 1); }

// Warnings (level -1) are counted and the two that mean missing data are noted; trace messages
// are ignored. Nothing is printed: the caller sees only the result.
inline void note_message(j_common_ptr info, int level) {
  if (level >= 0) return;
  ErrorHandler& handler = handler_of(info);
  handler.manager.num_warnings++;
  const int code = handler.manager.msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) handler.data_missing = true;
}

inline void install_handler(ErrorHandler& handler) {
  jpeg_std_error(&handler.manager);
  handler.manager.error_exit = escape_to_caller;
  handler.manager.emit_message = note_message;
  handler.data_missing = false;
}

}  // namespace dorovev::ui::jpeg
