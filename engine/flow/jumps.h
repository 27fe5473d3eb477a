// Jumps: where the run goes on after a line that moves the line pointer, and Goto>.
//
// Control flow has no compiled form: every jump, call and block skip searches the line
// list at the moment it runs, so a label added by an include is found by the next jump.
// A line that runs again may remember where its target stood (JumpTarget) for as long
// as the line list keeps its generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/line_search.h"
#include "engine/run_context.h"

namespace dorovev {

// The steps that every line of the control flow takes are inline: a loop's lines take
// them on every pass.

// Whether names of labels, subroutines and loops are compared with their blanks trimmed.
inline bool ignore_spaces(const RunContext& run) noexcept { return run.variables.trimming(); }

// Continues after a line that a search found; the log shows that line as the current one.
inline void continue_after(RunContext& run, std::size_t found) {
  run.current_line = run.lines[found];
  run.next_line = found + 1;
}

// Ends the run after a failed forward search: the pointer stands past the last line, the
// last line the search read.
void end_run(RunContext& run);

// `Goto>label`: on after the label's line, or a report and the end of the run.
void jump_to_label(RunContext& run, std::u16string_view parameters);

// Where the line of a label or subroutine stands, remembered while the line list keeps
// its generation and the name is the same.
class JumpTarget {
 public:
  // `literal`: the name is the same text of the line on every call, so it need not be compared.
  std::optional<std::size_t> find(RunContext& run, LineShape shape, std::u16string_view name, bool ignore_spaces,
                                  bool literal) {
    if (known_ && generation_ == run.lines.generation() && ignore_spaces_ == ignore_spaces &&
        (literal || name_ == name)) {
      return found_;
    }
    return search(run, shape, name, ignore_spaces);
  }

 private:
  std::optional<std::size_t> search(RunContext& run, LineShape shape, std::u16string_view name, bool ignore_spaces);

  bool known_ = false;
  std::uint64_t generation_ = 0;
  bool ignore_spaces_ = false;
  std::u16string name_;
  std::optional<std::size_t> found_;
};

}  // namespace dorovev
