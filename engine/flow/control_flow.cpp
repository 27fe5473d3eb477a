// The control-flow steps of the main loop, and the short ways of the lines that take them.
//
// A plan runs the same step bodies as the first run of its line (follow_condition,
// enter_subroutine, return_from_subroutine, continue_after); it only adds what it
// remembers: the prepared condition, and where its target stood.
#include "engine/flow/control_flow.h"

#include "engine/dispatcher_commands.h"
#include "engine/flow/if_blocks.h"
#include "engine/flow/jumps.h"
#include "engine/flow/loop_line.h"
#include "engine/flow/loops.h"
#include "engine/flow/subroutines.h"
#include "engine/run_context.h"
#include "engine/script_extensions.h"
#include "values/comma_split.h"
#include "values/conditions.h"

namespace dorovev {
namespace {

using namespace codes;

class IfPlan final : public LinePlan {
 public:
  IfPlan(const tVarArray& table, std::unique_ptr<PreparedCondition> condition)
      : LinePlan(table, false), condition_(std::move(condition)) {}

  bool run(RunContext& run) override {
    Condition condition;
    if (!condition_->evaluate_pure(run.variables, condition)) return false;
    const std::u16string_view label = chosen_label(condition);
    std::optional<std::size_t> target;
    // This jump always compares exactly, whatever IGNORESPACES holds.
    if (!label.empty()) {
      target = (condition.truth ? true_target_ : false_target_).find(run, LineShape::kLabel, label, false, true);
    }
    return follow_condition(run, condition, target);
  }

 private:
  std::unique_ptr<PreparedCondition> condition_;
  JumpTarget true_target_;
  JumpTarget false_target_;
};

// A line whose one piece names the line the run goes to: Goto>label, Gosub>name. The
// name is compared under the IGNORESPACES rule; `Arrive` takes the run there.
template <typename Arrive>
class TargetPlan final : public LinePlan {
 public:
  TargetPlan(const tVarArray& table, std::u16string_view name, LineShape shape)
      : LinePlan(table, false), name_(table, name), shape_(shape) {}

  bool run(RunContext& run) override {
    const std::optional<std::u16string_view> name = name_.resolve_pure(run.variables);
    if (!name) return false;
    const std::optional<std::size_t> found = target_.find(run, shape_, *name, ignore_spaces(run), name_.is_literal());
    if (!found) return false;
    arrive_(run, name_, *name, *found);
    return true;
  }

 private:
  PreparedPiece name_;
  LineShape shape_;
  JumpTarget target_;
  Arrive arrive_;
};

struct GotoArrival {
  void operator()(RunContext& run, const PreparedPiece&, std::u16string_view, std::size_t found) {
    continue_after(run, found);
  }
};

// `Gosub>name` without arguments: the name is stacked as a stored text, the variable's
// value itself or the literal's own copy.
struct GosubArrival {
  void operator()(RunContext& run, const PreparedPiece& piece, std::u16string_view name, std::size_t found) {
    if (const Text* value = piece.pure_value(run.variables)) {
      enter_subroutine(run, *value, found);
      return;
    }
    if (literal.view() != name) literal = Text(name);
    enter_subroutine(run, literal, found);
  }
  Text literal;
};

class EndPlan final : public LinePlan {
 public:
  EndPlan(const tVarArray& table, std::u16string_view line, std::u16string_view name)
      : LinePlan(table, false), name_(table, name), inert_(is_block_end_line(line)) {}

  bool run(RunContext& run) override {
    if (inert_ || run.subroutines.empty()) return true;
    const std::optional<std::u16string_view> name = name_.resolve_pure(run.variables);
    if (!name) return false;
    return_from_subroutine(run, *name);
    return true;
  }

 private:
  PreparedPiece name_;
  bool inert_;
};

}  // namespace

void run_control_flow(RunContext& run, ScriptExtensions& extensions, CommandCode code, std::u16string_view parameters) {
  LoopLine line(code, parameters);
  if (line.code == u"GOT"_code) jump_to_label(run, line.parameters);
  if (line.code == u"UNT"_code) until(run, line.parameters);
  if (line.code == u"DIA"_code) extensions.consume_dialog_block(run, line.parameters);
  if (line.code == u"IFW"_code || line.code == u"IFE"_code || line.code == u"IFD"_code || line.code == u"IFC"_code) {
    rewrite_one_line_test(run, extensions, line);
  }
  if (line.code == u"IF>"_code) if_line(run, line);
  if (line.code == u"ELS"_code) else_line(run);
  if (line.code == u"GOS"_code) call_subroutine(run, line.parameters);
  if (line.code == u"END"_code) end_subroutine(run, line.parameters);
  if (line.code == u"SRT"_code) step_over_subroutine(run, line.parameters);
  if (line.code == u"VBS"_code) run.next_line = extensions.consume_vbscript_block(run, run.next_line);
  if (line.code == u"EXP"_code) export_data_block(run, line.parameters);
}

std::unique_ptr<LinePlan> make_control_flow_plan(const RunContext& run, CommandCode code,
                                                 std::u16string_view parameters) {
  const tVarArray& table = run.variables;
  if (code == u"IF>"_code) {
    std::unique_ptr<PreparedCondition> condition = PreparedCondition::prepare(table, parameters);
    return condition ? std::make_unique<IfPlan>(table, std::move(condition)) : nullptr;
  }
  if (code == u"GOT"_code) return std::make_unique<TargetPlan<GotoArrival>>(table, parameters, LineShape::kLabel);
  if (code == u"GOS"_code) {
    if (contains_comma(parameters)) return nullptr;
    return std::make_unique<TargetPlan<GosubArrival>>(table, parameters, LineShape::kSubroutineStart);
  }
  if (code == u"END"_code) return std::make_unique<EndPlan>(table, run.current_line.view(), parameters);
  return nullptr;
}

}  // namespace dorovev
