// Runs a script with the lines' short ways (line plans) and without them, for tests and
// fuzzing that hold the two together: both runs must end with the same variables, the
// same dialogs, the same exit code and at the same line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/line_list.h"
#include "tests/support/fake_platform.h"

namespace dorovev::testing {

struct RunOutcome {
  std::vector<std::pair<std::u16string, std::u16string>> variables;  // in creation order
  std::vector<std::u16string> dialogs;
  std::int32_t exit_code = 0;
  std::size_t next_line = 0;
  std::size_t lines_run = 0;

  friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

// Runs `lines` on a fresh fake platform (its files given) with the core commands, the
// run's own expression evaluator and `Log>text`, which appends the resolved text and a
// `;` to `log`. The run is stopped after `line_budget` lines, so a script that loops for
// ever still ends.
RunOutcome run_for_comparison(const LineList& lines, bool use_plans, std::size_t line_budget,
                              const std::map<std::u16string, std::string>& files = {});

// A readable account of an outcome, for failure messages.
std::string describe(const RunOutcome& outcome);

}  // namespace dorovev::testing
