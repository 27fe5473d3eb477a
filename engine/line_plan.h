// Lines the main loop runs by a short way.
//
// A plan is what the analysis of a line's parameters yields: which variable each piece
// reads, the numbers written in it, where its label stands. It is made when a line runs
// for the second time and kept with the line while the variable table's layout stays as
// it was, so a loop does not take its lines apart again on every pass. A plan only reads
// until it knows it can finish the line the way the ordinary handler would; when it
// cannot, it has changed nothing and the line runs the ordinary way.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/command_code.h"
#include "values/variable_table.h"

namespace dorovev {

class RunContext;

class LinePlan {
 public:
  // `command`: the line is a command, before which CWD is brought up to date, rather
  // than a line of the control flow.
  LinePlan(const tVarArray& variables, bool command) : layout_(variables.layout()), command_(command) {}
  virtual ~LinePlan() = default;
  LinePlan(const LinePlan&) = delete;
  LinePlan& operator=(const LinePlan&) = delete;

  bool fits(const tVarArray& variables) const noexcept { return variables.layout() == layout_; }
  bool is_command() const noexcept { return command_; }
  // Runs the line and says so; false when it did nothing at all.
  virtual bool run(RunContext& run) = 0;

 private:
  std::uint32_t layout_;
  bool command_;
};

// The plan of a Let>, Add> or Sub> line, or none for any other line and for the shapes
// the short way does not take. `parameters` must outlive the plan.
std::unique_ptr<LinePlan> make_value_plan(const RunContext& run, CommandCode code, std::u16string_view parameters);

}  // namespace dorovev
