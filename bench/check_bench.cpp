// The static check of a long script: `bench_check <lines>` builds a script of about that
// many lines (labels, If> blocks with expressions, subroutine calls, loops, comments and
// variable reads, in a repeating pattern) and checks it once. scripts/bench runs two sizes
// under callgrind; the difference, divided by the lines added, is the cost of one line.
// Run directly, it prints the time the check took and the findings it made.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/script_check.h"
#include "tests/support/fake_platform.h"

using namespace dorovev;

namespace {

// Ten lines per pass; the subroutines they call follow at the end.
std::string long_script(long lines) {
  constexpr int kSubroutines = 50;
  std::string text = "Let>x0=0\n";
  const long passes = lines / 10;
  for (long i = 1; i <= passes; ++i) {
    const std::string n = std::to_string(i);
    const std::string previous = std::to_string(i - 1);
    text += "Label>L" + n + "\n";
    text += "Let>x" + n + "={%x" + previous + "% + 1}\n";
    text += "If>{%x" + n + "% > 5}\n";
    text += "  Message>Pass %x" + n + "% of %TEMP_DIR%\n";
    text += "Else\n";
    text += "  Gosub>S" + std::to_string(i % kSubroutines) + ",a,b\n";
    text += "EndIf\n";
    text += "// pass " + n + "\n";
    text += "Repeat>k" + n + "\n";
    text += "Until>k" + n + ",3\n";
  }
  text += "Exit>0\n";
  for (int s = 0; s < kSubroutines; ++s) {
    text += "SRT>S" + std::to_string(s) + "\nLet>r=%S" + std::to_string(s) + "_var_1%\nEND>S" + std::to_string(s) + "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_check <lines>\n");
    return 2;
  }
  const long lines = std::atol(argv[1]);
  testing::FakePlatform platform;
  platform.files[u"long.scp"] = long_script(lines);
  const auto start = std::chrono::steady_clock::now();
  const auto findings = check_script_file(u"long.scp", platform);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!findings) return 1;
  std::printf("checked %ld lines in %.3f s (%.0f lines per second), %zu findings\n", lines, took.count(),
              static_cast<double>(lines) / took.count(), findings->size());
  return 0;
}
