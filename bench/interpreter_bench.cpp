// Benchmarks of the interpreter: `bench_interpreter <case> <iterations>` runs a script
// whose loop body executes `iterations` times. scripts/bench runs each case twice under
// callgrind; the difference, divided by the lines (or jumps) added, is the cost of one.
// Run directly, it also prints the wall-clock time and the lines per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core_commands.h"
#include "engine/dispatch.h"
#include "engine/interpreter.h"
#include "engine/run_context.h"
#include "engine/run_start.h"
#include "engine/script_extensions.h"
#include "tests/support/fake_platform.h"

using namespace dorovev;

namespace {

// The runtime's own platform yields and looks at the message queue once per millisecond,
// some thousands of simple lines; the fake does so on every line unless told otherwise.
class BenchPlatform final : public testing::FakePlatform {
 public:
  bool yield_between_lines(bool) override { return (++lines_ & 1023) == 0; }

 private:
  unsigned lines_ = 0;
};

void run_script(const std::string& text) {
  BenchPlatform platform;
  ProcessState process;
  CommandTable commands;
  register_core_commands(commands);
  ScriptExtensions extensions;
  RunContext run(platform, process);
  run.lines = split_lines(platform.ansi_to_text(text));
  run_loaded_script(run, commands, extensions, RunStart{});
}

// Three simple lines run per pass: Let>, Add>, and a one-line If> whose label is found;
// the run goes on after the label line without running it.
std::string simple_lines(long passes) {
  return "Let>i=0\nLabel>top\nLet>x=5\nAdd>i,1\nIf>%i%<" + std::to_string(passes) + ",top\n";
}

// Two lines per pass, the loop the benchmarks compare with other languages: Add>, and an
// If> that jumps back to its label; the run goes on after the label line.
std::string count_loop(long passes) {
  return "Let>i=0\nLabel>top\nAdd>i,1\nIf>%i%<" + std::to_string(passes) + ",top\n";
}

// count_loop with ten more lines of one kind in each pass: the difference to count_loop,
// divided by ten, is the cost of one such line.
std::string ten_lines_in_loop(long passes, const std::string& line, const std::string& after = "") {
  std::string script = "Let>i=0\nLet>x=5\nLet>y=0\nLabel>top\n";
  for (int k = 0; k < 10; ++k) script += line + "\n";
  return script + "Add>i,1\nIf>%i%<" + std::to_string(passes) + ",top\nGoto>end\n" + after + "Label>end\n";
}

// Four lines per pass: the Repeat> line that Until> goes back to, Let>, Add> and Until>,
// whose condition the expression evaluator decides.
std::string until_loop(long passes) {
  return "Let>i=0\nRepeat>i\nLet>x=5\nAdd>i,1\nUntil>i," + std::to_string(passes) + "\n";
}

// Two lines per pass: Add>, and an If> whose label stands past 1,000 lines.
std::string jump_1000(long passes) {
  std::string script = "Let>i=0\nGoto>start\n";
  for (int line = 0; line < 996; ++line) script += "Let>filler=" + std::to_string(line) + "\n";
  script += "Label>start\nAdd>i,1\nIf>%i%<" + std::to_string(passes) + ",start\n";
  return script;
}

// The simple loop with four event registrations that never fire, polled before every
// line: the cost of the poll is the difference to simple_lines.
std::string events_4(long passes) {
  return "OnEvent>DIALOG_CHANGE,Dlg1,Edit1,H\nOnEvent>DIALOG_EVENT,Dlg1,3,H\nOnEvent>KEY_DOWN,Enter,0,H\n"
         "OnEvent>FILE_EXISTS,x,,H\n" +
         simple_lines(passes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_interpreter <case|list> <iterations>\n");
    return 2;
  }
  const std::string which = argv[1];
  const long passes = std::atol(argv[2]);
  if (which == "list") {
    std::printf("simple_lines\ncount_loop\nadd_10\nlet_reference_10\ngosub_end_10\nuntil_loop\njump_1000\nevents_4\n");
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  long lines = 0;
  if (which == "simple_lines") {
    run_script(simple_lines(passes));
    lines = 3 * passes;
  } else if (which == "count_loop") {
    run_script(count_loop(passes));
    lines = 2 * passes;
  } else if (which == "add_10") {
    run_script(ten_lines_in_loop(passes, "Add>x,1"));
    lines = 12 * passes;
  } else if (which == "let_reference_10") {
    run_script(ten_lines_in_loop(passes, "Let>y=%x%"));
    lines = 12 * passes;
  } else if (which == "gosub_end_10") {
    // Each call runs two lines: Gosub>, and the END> it returns from.
    run_script(ten_lines_in_loop(passes, "Gosub>s", "SRT>s\nEND>s\n"));
    lines = 22 * passes;
  } else if (which == "until_loop") {
    run_script(until_loop(passes));
    lines = 4 * passes;
  } else if (which == "events_4") {
    run_script(events_4(passes));
    lines = 3 * passes;
  } else if (which == "jump_1000") {
    run_script(jump_1000(passes));
    lines = 2 * passes;
  } else {
    std::fprintf(stderr, "bench_interpreter: no case %s\n", which.c_str());
    return 2;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %ld lines in %.3f s, %.0f lines per second\n", which.c_str(), lines, seconds, lines / seconds);
  return 0;
}
