// Screen benchmarks under Wine64 and Xvfb (wall clock and process times: figures to read,
// never a pass or fail): a copy of the whole screen into memory, a capture of it to a
// bitmap file (clipboard included), the checksum of a 100 x 100 area, and the processor
// time that WaitPixelColor> and WaitRectChanged> take per second of waiting.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/process_time.h"
#include "bench/wall_clock.h"
#include "commands/screen/screen_capture.h"
#include "commands/screen/screen_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"

using namespace dorovev;
using namespace dorovev::codes;

namespace {

// Processor seconds per second of a wait that runs out after two seconds.
double wait_cost(RunContext& run, const CommandTable& table, CommandCode code, std::u16string_view parameters) {
  const double processor = bench::process_seconds();
  const auto start = std::chrono::steady_clock::now();
  dispatch(run, table, code, parameters);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return (bench::process_seconds() - processor) / wall;
}

}  // namespace

int main() {
  win32::Win32Platform platform;
  ProcessState process;
  CommandTable table;
  register_screen_commands(table);
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);

  const double memory = bench::mean_milliseconds(20, [] { screen::copy_display(); });
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring file = std::wstring(folder) + L"dorovev_screen_bench.bmp";
  const std::u16string name(file.begin(), file.end());
  const double bitmap =
      bench::mean_milliseconds(20, [&] { screen::capture_screen(platform, 0, 0, width, height, name); });
  ::DeleteFileW(file.c_str());
  const double checksum =
      bench::mean_milliseconds(20, [&] { dispatch(run, table, u"GRC"_code, u"100,100,199,199,sum"); });
  std::printf("screen %d x %d: copy to memory %.2f ms, capture to a bitmap file %.2f ms, checksum of 100 x 100 %.2f ms\n",
              width, height, memory, bitmap, checksum);

  const double pixel_wait = wait_cost(run, table, u"WPC"_code, u"-1,10,10,2");
  const double rect_wait = wait_cost(run, table, u"WRC"_code, u"100,100,199,199,2");
  std::printf("processor time per second of waiting: WaitPixelColor> %.3f s, WaitRectChanged> (100 x 100) %.3f s\n",
              pixel_wait, rect_wait);
  return 0;
}
