// The short ways of Let>, Add> and Sub>.
//
// Each mirrors its handler (values/assignment.cpp, values/arithmetic_commands.cpp) for
// the common shapes only: pieces that resolve without running anything (a literal, or a
// `%name%` reference to a variable whose value stands as it is), numbers that read as
// plain reals, and a result that is finite. Anything else is left to the handler, which
// then reads the same pieces again; reading them had no effect.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/line_plan.h"
#include "engine/run_context.h"
#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/expand_text.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

using namespace codes;

// The variable a name reaches when a command assigns to it, or -1 when the name reaches
// none yet or a fixed slot, whose writes switch the table's behaviour.
std::int32_t assignable_entry(const tVarArray& table, std::u16string_view name) {
  const std::int32_t entry = table.find_entry(table.trimming() ? trim(name) : name);
  return entry > kIgnoreSpacesSlot ? entry : -1;
}

// `Add>name,amount` and `Sub>name,amount` where the name holds no `%`: the variable is
// read as its reference `%name%` and a number comes out.
class ChangeByPlan final : public LinePlan {
 public:
  ChangeByPlan(const tVarArray& table, std::u16string_view name, std::u16string_view amount, double sign,
               std::int32_t entry)
      : LinePlan(table, true), reference_(u"%" + std::u16string(name) + u"%"), target_(table, reference_),
        amount_(table, amount), sign_(sign), entry_(entry) {
    // A literal amount is the same number on every pass.
    PreparedPiece::PureValue literal;
    if (amount_.is_literal() && amount_.read_pure(table, literal)) {
      literal_amount_ = true;
      amount_value_ = sign_ * (literal.is_number ? literal.number : 0);
      if (amount_value_ == 1 || amount_value_ == -1) step_ = static_cast<int>(amount_value_);
    }
  }

  bool valid() const noexcept { return target_.entry() == entry_; }

  bool run(RunContext& run) override {
    tVarArray& table = run.variables;
    // A counter that the plan wrote last time moves by one in place.
    if (step_ != 0 && target_.pure_value(table) && table.step_whole_number(entry_, step_)) return true;
    PreparedPiece::PureValue current;
    if (!target_.read_pure(table, current) || !current.is_number) return false;
    double change = amount_value_;
    if (!literal_amount_) {
      PreparedPiece::PureValue amount;
      if (!amount_.read_pure(table, amount)) return false;
      change = sign_ * (amount.is_number ? amount.number : 0);
    }
    const double result = current.number + change;
    if (!std::isfinite(result)) return false;
    // Whole numbers below 1e15 are written as their digits, which read back exactly. (The
    // conversion tells whole numbers cheaply; std::trunc is a library call on some targets.)
    if (std::fabs(result) < 1e15 && static_cast<double>(static_cast<std::int64_t>(result)) == result) {
      char16_t digits[20];
      table.store_number(entry_, result == 0 ? 0.0 : result, format_whole_number(result, digits));
    } else {
      table.assign(entry_, std::u16string_view(format_two_decimals(result)));
    }
    return true;
  }

 private:
  std::u16string reference_;
  PreparedPiece target_;
  PreparedPiece amount_;
  double sign_;
  std::int32_t entry_;
  bool literal_amount_ = false;
  double amount_value_ = 0;
  int step_ = 0;  // a literal amount of 1 or -1
};

// `Let>name=value` without an operator, braces or a `%` in the name, to a variable that
// exists and is no special name.
class LetPlan final : public LinePlan {
 public:
  LetPlan(const tVarArray& table, std::u16string_view value, std::int32_t entry)
      : LinePlan(table, true), value_(table, value), entry_(entry) {}

  bool run(RunContext& run) override {
    tVarArray& table = run.variables;
    if (const Text* shared = value_.pure_value(table)) {
      table.assign(entry_, *shared);
      return true;
    }
    const std::optional<std::u16string_view> text = value_.resolve_pure(table);
    if (!text) return false;
    table.assign(entry_, *text);
    return true;
  }

 private:
  PreparedPiece value_;
  std::int32_t entry_;
};

bool has_arithmetic_operator(std::u16string_view parameters) {
  for (char16_t symbol : {u'+', u'-', u'*', u'/'}) {
    if (parameters.find(symbol) != std::u16string_view::npos) return true;
  }
  return false;
}

std::unique_ptr<LinePlan> make_let_plan(const tVarArray& table, std::u16string_view parameters) {
  const std::size_t equals = parameters.find(u'=');
  if (equals == std::u16string_view::npos || has_arithmetic_operator(parameters)) return nullptr;
  const std::u16string_view raw_name = parameters.substr(0, equals);
  if (raw_name == u"RND_SEED" || raw_name == u"APP_TITLE") return nullptr;
  const std::u16string_view name = table.trimming() ? trim(raw_name) : raw_name;
  std::u16string_view rhs = parameters.substr(equals + 1);
  if (table.trimming()) rhs = trim(rhs);
  if (contains_percent(name) || (!rhs.empty() && rhs.front() == u'{' && rhs.back() == u'}')) return nullptr;
  const std::int32_t entry = assignable_entry(table, name);
  if (entry < 0) return nullptr;
  // The value is the text after `=` as it resolves, trimmed by the resolution itself.
  return std::make_unique<LetPlan>(table, parameters.substr(equals + 1), entry);
}

std::unique_ptr<LinePlan> make_change_by_plan(const tVarArray& table, std::u16string_view parameters, double sign) {
  const CommaSplit split = split_at_first_comma(parameters);
  if (contains_percent(split.first)) return nullptr;
  const std::int32_t entry = assignable_entry(table, split.first);
  if (entry < 0) return nullptr;
  auto plan = std::make_unique<ChangeByPlan>(table, split.first, split.rest, sign, entry);
  if (!plan->valid()) return nullptr;
  return plan;
}

}  // namespace

std::unique_ptr<LinePlan> make_value_plan(const RunContext& run, CommandCode code, std::u16string_view parameters) {
  if (code == u"LET"_code) return make_let_plan(run.variables, parameters);
  if (code == u"ADD"_code) return make_change_by_plan(run.variables, parameters, 1);
  if (code == u"SUB"_code) return make_change_by_plan(run.variables, parameters, -1);
  return nullptr;
}

}  // namespace dorovev
