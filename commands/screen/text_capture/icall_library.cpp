// ICall.dll: the text-capture library the runtime loads. Its four entry points are
// declared, with their contract, in text_capture_api.h.
//
// Loading it only records the module: the runtime loads it at every start, so hooks and
// the companion library come only with GetWordEnableCap(1). No exception leaves an entry
// point; a capture that fails answers as one that found nothing.
#include <windows.h>

#include <algorithm>
#include <string>

#include "commands/screen/text_capture/capture_session.h"
#include "commands/screen/text_capture/text_layout.h"

namespace dorovev::text_capture {
namespace {

// Namespace scope: the library's C entry points, which get no context pointer, reach these.
// The module of this library, as DllMain received it.
HMODULE library = nullptr;
// The token of the last word found (0 after a look that found none), and the count the
// tokens are numbered by.
LONG_PTR last_token = 0;
LONG_PTR next_token = 0;

// Writes `text` NUL-terminated into `buffer` of `bytes` bytes, cut where it does not fit
// (never inside a surrogate pair).
void put_text(const std::u16string& text, wchar_t* buffer, int bytes) {
  if (!buffer || bytes < static_cast<int>(sizeof(wchar_t))) return;
  const std::size_t room = static_cast<std::size_t>(bytes) / sizeof(wchar_t) - 1;
  std::size_t length = std::min(text.size(), room);
  if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
  std::copy_n(text.data(), length, reinterpret_cast<char16_t*>(buffer));
  buffer[length] = L'\0';
}

LONG_PTR word_at(int x, int y, wchar_t* buffer, int buffer_size, int* position) {
  put_text({}, buffer, buffer_size);
  if (position) *position = -1;
  last_token = 0;
  if (!capturing()) return 0;
  const int screen_left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const ScreenBox row{screen_left, y, screen_left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y + 1};
  const WordAtPoint found = word_at_point(capture_area({x, y, x + 1, y + 1}, row), x, y);
  if (found.word.empty()) return 0;
  put_text(found.word, buffer, buffer_size);
  if (position) *position = found.position;
  if (++next_token <= 0) next_token = 1;
  last_token = next_token;
  return last_token;
}

BOOL text_in(int mode, int left, int top, int right, int bottom, wchar_t* buffer, int buffer_size) {
  put_text({}, buffer, buffer_size);
  const ScreenBox area{left, top, right, bottom};
  if (mode != 0 || area.empty() || !capturing()) return FALSE;
  const std::u16string text = text_in_area(capture_area(area, area), area);
  put_text(text, buffer, buffer_size);
  return text.empty() || !buffer || buffer_size < 4 ? FALSE : TRUE;
}

}  // namespace
}  // namespace dorovev::text_capture

using namespace dorovev::text_capture;

extern "C" void WINAPI GetWordEnableCap(int enable) noexcept {
  try {
    if (enable) {
      start_capturing(library);
    } else {
      stop_capturing();
    }
  } catch (...) {
    stop_capturing();
  }
}

extern "C" LONG_PTR WINAPI GetRealWindow(int x, int y, int, int, wchar_t* buffer, int buffer_size,
                                         int* position) noexcept {
  try {
    return word_at(x, y, buffer, buffer_size, position);
  } catch (...) {
    put_text({}, buffer, buffer_size);
    return 0;
  }
}

extern "C" BOOL WINAPI GetWord(LONG_PTR token) noexcept { return token != 0 && token == last_token ? TRUE : FALSE; }

extern "C" BOOL WINAPI GetRectWord(int mode, int left, int top, int right, int bottom, wchar_t* buffer,
                                   int buffer_size) noexcept {
  try {
    return text_in(mode, left, top, right, bottom, buffer, buffer_size);
  } catch (...) {
    put_text({}, buffer, buffer_size);
    return FALSE;
  }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    library = instance;
    ::DisableThreadLibraryCalls(instance);
  }
  // Unloaded while capturing: take the hook away with the library (the companion goes with
  // the process's other libraries). At process exit the system removes the hook anyway.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) remove_hook();
  return TRUE;
}
