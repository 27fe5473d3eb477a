// Running a script with and without its lines' short ways.
#include "tests/support/plan_comparison.h"

#include <functional>

#include "engine/core_commands.h"
#include "engine/dispatch.h"
#include "engine/main_loop.h"
#include "engine/run_context.h"
#include "engine/script_extensions.h"

namespace dorovev::testing {
namespace {

using namespace codes;

// Looks at the queue on every seventh line only, as the runtime's own platform looks
// once per millisecond, so that lines run between two looks; counts every line.
class ComparisonPlatform final : public FakePlatform {
 public:
  // Set by run_for_comparison; called once per line, before the decision whether to look at the
  // queue.
  std::function<void()> on_line;
  bool yield_between_lines(bool) override {
    if (on_line) on_line();
    // Every seventh call (7, 14, 21, …) processes messages and reports a yield. The rest return
    // false.
    if (++lines_ % 7 != 0) return false;
    process_messages();
    return true;
  }

 private:
  unsigned lines_ = 0;
};

// Keeps ASCII code units and turns each one of 128 or above into '?', so "né" becomes "n?". Two
// different texts can therefore describe alike.
std::string narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

RunOutcome run_for_comparison(const LineList& lines, bool use_plans, std::size_t line_budget,
                              const std::map<std::u16string, std::string>& files, const ValueBounds& values) {
  ComparisonPlatform platform;
  platform.files = files;
  platform.directories.insert(u"C:\\work");
  ProcessState process;
  CommandTable table;
  register_core_commands(table);
  // Reads `log`, or an empty text if it does not exist yet. Then it stores the old value, the
  // resolved parameters and a `;`.
  table.add_unlisted(u"LOG"_code, [](RunContext& run, std::u16string_view parameters) {
    const Text before = run.variables.value_of(u"log").value_or(Text());
    AssignVariable(run.variables, u"log", before.str() + run.resolve(parameters).str() + u";");
  });
  ScriptExtensions extensions;
  RunContext run(platform, process);
  run.use_line_plans = use_plans;
  run.variables.create_fixed_slots();
  run.variables.set_repeated_expansion_floor(values.repeated_expansion_floor);
  run.lines = lines;
  std::size_t lines_run = 0;
  // A longest_value of the largest size_t means no limit. Otherwise only the variables after
  // kIgnoreSpacesSlot are checked against it.
  const auto holds_long_value = [&] {
    if (values.longest_value == static_cast<std::size_t>(-1)) return false;
    for (std::int32_t i = kIgnoreSpacesSlot + 1; i < run.variables.count(); ++i) {
      if (run.variables.entry(i).Value.size() > values.longest_value) return true;
    }
    return false;
  };
  platform.on_line = [&] {
    // The count goes up before the test. With a budget of 3, the third line stops the run, and a
    // budget of 0 stops it on the first line.
    if (++lines_run >= line_budget || holds_long_value()) run.stop_macro();
  };
  run_main_loop(run, table, extensions);

  RunOutcome outcome;
  // Takes every entry, fixed slots included, in table order, so both runs compare the whole table.
  for (std::int32_t i = 0; i < run.variables.count(); ++i) {
    const TVariableTable& entry = run.variables.entry(i);
    outcome.variables.emplace_back(entry.Name.str(), entry.Value.str());
  }
  for (const ShownDialog& dialog : platform.dialogs) outcome.dialogs.push_back(dialog.text);
  outcome.exit_code = process.exit_code;
  outcome.next_line = run.next_line;
  outcome.lines_run = lines_run;
  return outcome;
}

std::string describe(const RunOutcome& outcome) {
  std::string text;
  // One line per variable and one per dialog, then a line with the exit code, the next line and
  // the lines run.
  for (const auto& [name, value] : outcome.variables) text += narrow(name) + "=" + narrow(value) + "\n";
  for (const std::u16string& dialog : outcome.dialogs) text += "dialog: " + narrow(dialog) + "\n";
  text += "exit " + std::to_string(outcome.exit_code) + ", next line " + std::to_string(outcome.next_line) +
          ", lines run " + std::to_string(outcome.lines_run) + "\n";
  return text;
}

}  // namespace dorovev::testing
