// Runs a script with the lines' short ways (line plans) and without them, for tests and
// fuzzing that hold the two together: both runs must end with the same variables, the
// same dialogs, the same exit code and at the same line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/line_list.h"
#include "tests/support/fake_platform.h"
#include "values/variable_table.h"

namespace dorovev::testing {

struct RunOutcome {
  std::vector<std::pair<std::u16string, std::u16string>> variables;  // in creation order
  std::vector<std::u16string> dialogs;
  std::int32_t exit_code = 0;
  std::size_t next_line = 0;
  std::size_t lines_run = 0;

  friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

// What keeps the values of a comparison run small, for the fuzzer: the variable table's
// repeated-expansion floor (tVarArray::set_repeated_expansion_floor), and the longest
// value a variable may hold before the run is stopped, so that a script whose values grow
// without end (every `Let>a=%a%%a%` doubles a) still ends.
struct ValueBounds {
  std::size_t repeated_expansion_floor = kMinRepeatedExpansion;
  std::size_t longest_value = static_cast<std::size_t>(-1);
};

// Runs `lines` on a fresh fake platform (its files given) with the core commands, the
// run's own expression evaluator and `Log>text`, which appends the resolved text and a
// `;` to `log`. The run is stopped after `line_budget` lines, so a script that loops for
// ever still ends, and as `values` says.
RunOutcome run_for_comparison(const LineList& lines, bool use_plans, std::size_t line_budget,
                              const std::map<std::u16string, std::string>& files = {},
                              const ValueBounds& values = {});

// A readable account of an outcome, for failure messages.
std::string describe(const RunOutcome& outcome);

}  // namespace dorovev::testing
