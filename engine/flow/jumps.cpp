// Jumps and the line pointer.
#include "engine/flow/jumps.h"

#include "values/ascii.h"

namespace dorovev {

// Moving the pointer to the list's size is what ends the main loop. The current line becomes the
// last line so the log shows it. An empty list leaves the current line as it was.
void end_run(RunContext& run) {
  run.next_line = run.lines.size();
  if (!run.lines.empty()) run.current_line = run.lines.back();
}

void jump_to_label(RunContext& run, std::u16string_view parameters) {
  const Text label = run.resolve(parameters);
  if (const auto found =
          run.searches.find_forward(run.lines, 0, LineShape::kLabel, label.view(), ignore_spaces(run))) {
    continue_after(run, *found);
    return;
  }
  run.report_runtime_error(join({translate(u"Error - Label"), u" ", label.view(), u" ", translate(u"Not Found!")}));
  end_run(run);
}

// A miss is remembered as well as a hit, because known_ is set either way. A missing label is
// therefore not searched again until the generation, the trimming setting or the name changes.
std::optional<std::size_t> JumpTarget::search(RunContext& run, LineShape shape, std::u16string_view name,
                                              bool ignore_spaces) {
  found_ = run.searches.find_forward(run.lines, 0, shape, name, ignore_spaces);
  known_ = true;
  generation_ = run.lines.generation();
  ignore_spaces_ = ignore_spaces;
  name_.assign(name);
  return found_;
}

}  // namespace dorovev
