// VBScript call cost under Wine64 (wall clock, figures to read, never a pass or fail):
// VBEval> of a small expression through the runtime, which hands each call to the engine's
// own thread, against the same Eval made on the script control directly from the calling
// thread; and a VBRun> of a procedure with two arguments.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <optional>

#include "bench/wall_clock.h"
#include "commands/integration/integration_commands.h"
#include "commands/integration/script_control.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"

using namespace dorovev;
using namespace dorovev::codes;

int main() {
  win32::Win32Platform platform;
  ProcessState process;
  process.vbscript_available = true;
  CommandTable table;
  register_vbscript_commands(table);
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  for (const char16_t* text : {u"VBSTART", u"Function Twice(a, b)", u"  Twice = a & b", u"End Function", u"VBEND"}) {
    run.lines.emplace_back(text);
  }
  consume_vbscript_block(run, 1);

  const double eval = bench::mean_milliseconds(2000, [&] { dispatch(run, table, u"VBE"_code, u"1+2*3,r"); });
  const double call = bench::mean_milliseconds(2000, [&] { dispatch(run, table, u"VBR"_code, u"Twice,ab,cd"); });
  release_script_control(run);

  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  double direct = 0;
  {
    std::optional<integration::ScriptControl> control = integration::ScriptControl::create();
    if (!control || !control->set_language(u"VBScript")) {
      std::printf("the script control cannot be made here\n");
      return 1;
    }
    direct = bench::mean_milliseconds(2000, [&] { control->eval(u"1+2*3"); });
  }
  ::CoUninitialize();
  std::printf("VBEval>1+2*3: %.1f us per call; Eval on the control directly: %.1f us; ratio %.2f\n", eval * 1000,
              direct * 1000, eval / direct);
  std::printf("VBRun> of a procedure with two arguments: %.1f us per call\n", call * 1000);
  return 0;
}
