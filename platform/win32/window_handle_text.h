// A window handle as the text that scripts read and write.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "values/number_format.h"

namespace dorovev::win32 {

inline std::u16string handle_text(HWND window) {
  return window_handle_decimal(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace dorovev::win32
