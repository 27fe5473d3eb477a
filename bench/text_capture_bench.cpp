// Text-capture timings under Wine64 (wall clock: figures to read, never a pass or fail).
//
//   bench_text_capture ICALL_DLL TEXT_DRAWING_FIXTURE [ROUNDS [show]]
//
// With the drawing fixture on the screen it times switching capturing on and off, one
// word at a point, the fixture's area, and the whole screen (what each pass of a wait for
// screen text costs), each with capturing already on, as the runtime brackets one command.
// "show" prints the whole screen's text too (UTF-8), to see what a wait would look through.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/wall_clock.h"
#include "commands/screen/text_capture/text_capture_api.h"

using namespace dorovev;
using namespace dorovev::text_capture;

namespace {

std::wstring wide(const char* text) {
  std::wstring result;
  for (; *text; ++text) result.push_back(static_cast<wchar_t>(*text));
  if (!result.empty() && result.front() == L'/') result = L"Z:" + result;
  for (wchar_t& c : result) c = c == L'/' ? L'\\' : c;
  return result;
}

template <typename Function>
Function entry(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

HWND wait_for_fixture() {
  for (int i = 0; i < 600; ++i) {
    if (const HWND window = ::FindWindowW(L"DorovevTextFixture", L"Dorovev text fixture")) return window;
    ::Sleep(50);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_text_capture <ICall.dll> <text_drawing_fixture.exe> [rounds]\n");
    return 2;
  }
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 20;
  const HMODULE library = ::LoadLibraryW(wide(argv[1]).c_str());
  if (!library) return 1;
  const auto enable = entry<GetWordEnableCapFunction>(library, kGetWordEnableCapName);
  const auto real_window = entry<GetRealWindowFunction>(library, kGetRealWindowName);
  const auto rect_word = entry<GetRectWordFunction>(library, kGetRectWordName);

  const std::wstring report = std::wstring(_wgetenv(L"TEMP") ? _wgetenv(L"TEMP") : L".") + L"\\bench_fixture.txt";
  std::wstring command = L"\"" + wide(argv[2]) + L"\" \"" + report + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 1;
  }
  const HWND fixture = wait_for_fixture();
  RECT area{};
  if (fixture) ::GetWindowRect(fixture, &area);
  ::Sleep(500);

  std::vector<wchar_t> buffer(kBufferBytes / sizeof(wchar_t));
  int position = 0;
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  const double switching = bench::mean_milliseconds(rounds, [&] {
    enable(1);
    enable(0);
  });
  enable(1);
  const double point = bench::mean_milliseconds(rounds, [&] {
    real_window(area.left + 30, area.top + 45, area.left + 30, area.top + 45, buffer.data(), kBufferBytes, &position);
  });
  const double window = bench::mean_milliseconds(rounds, [&] {
    rect_word(0, area.left, area.top, area.right, area.bottom, buffer.data(), kBufferBytes);
  });
  const double screen = bench::mean_milliseconds(rounds, [&] {
    rect_word(0, 0, 0, width, height, buffer.data(), kBufferBytes);
  });
  enable(0);
  std::printf("switch on and off:   %8.2f ms\n", switching);
  std::printf("word at a point:     %8.2f ms\n", point);
  std::printf("fixture window area: %8.2f ms\n", window);
  std::printf("whole screen:        %8.2f ms (%zu characters)\n", screen, std::wstring(buffer.data()).size());

  if (argc > 4 && std::string(argv[4]) == "show") {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, buffer.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, buffer.data(), -1, text.data(), bytes, nullptr, nullptr);
    std::printf("%s\n", text.c_str());
  }
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 10000);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return 0;
}
