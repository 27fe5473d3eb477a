// If> lines, the one-line tests, and the blocks they open: Else and EndIf.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/flow/jumps.h"
#include "engine/flow/loop_line.h"
#include "engine/run_context.h"
#include "values/conditions.h"

namespace dorovev {

class ScriptExtensions;

// The label that a condition's outcome names: the true label when it holds, else the
// false one; empty when there is none.
inline std::u16string_view chosen_label(const Condition& condition) noexcept {
  return condition.truth ? condition.true_label : condition.false_label;
}

// A false `If>` without labels: the run goes on after the matching Else or EndIf.
void skip_false_block(RunContext& run);

// What follows a condition, when no subroutine call is involved: the jump to the label
// found at `target`, or the skip of a false block. False when the chosen label was not
// found, and then nothing was done.
inline bool follow_condition(RunContext& run, const Condition& condition, std::optional<std::size_t> target) {
  if (!chosen_label(condition).empty()) {
    if (!target) return false;
    continue_after(run, *target);
    return true;
  }
  if (!condition.truth && condition.true_label.empty()) skip_false_block(run);
  return true;
}

// `If>condition[,truelabel[,falselabel]]`. A label that is not found turns the line into
// a subroutine call for the steps after it.
void if_line(RunContext& run, LoopLine& line);

// IfWindowOpen, IfFileExists, IfDirExists, IfFileChanged become an `If>` line with a
// constant condition and the test's labels.
void rewrite_one_line_test(RunContext& run, ScriptExtensions& extensions, LoopLine& line);

// An Else reached by running through the true block: on after the matching EndIf.
void else_line(RunContext& run);

}  // namespace dorovev
