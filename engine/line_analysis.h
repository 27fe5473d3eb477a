// Line analysis: the command code and parameter text of the line being executed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/command_code.h"
#include "engine/line_list.h"

namespace dorovev {

class LinePlan;
class Platform;
class RunContext;
class ScriptExtensions;
class tVarArray;

// The command name ends at the first `>`; without `>`, at the first blank. The
// parameter text is everything after that separator, unchanged; a line with neither has
// its whole left-trimmed text as parameter text.
std::u16string_view parameter_text_of(std::u16string_view line) noexcept;

struct AnalysedLine {
  CommandCode code;
  std::u16string_view parameters;  // a view into the current line text
};

// The command code and the parameter text of a line, in one pass over its name.
AnalysedLine split_line(std::u16string_view line) noexcept;

// The cursor of a run over its line list: `next` is the index of the line to fetch next.
struct LineCursor {
  LineList& lines;
  std::size_t next;
};

// Remembers the analysis of plain lines (neither comments nor includes) by their position,
// while the line at that position is the same stored text, so that a loop does not split
// its lines again on every pass; and the plan of a line that runs again.
class LineAnalysisCache {
 public:
  LineAnalysisCache();
  ~LineAnalysisCache();
  LineAnalysisCache(LineAnalysisCache&&) noexcept;
  LineAnalysisCache& operator=(LineAnalysisCache&&) noexcept;

  std::optional<AnalysedLine> find(std::size_t index, const Text& line) const noexcept;
  void store(std::size_t index, const Text& line, AnalysedLine analysed);

  // The plan of the line at `index`, when `line` is the text remembered there and the
  // plan fits the variables' layout. A line gets a plan (see LinePlan) the second time
  // it is asked for one; `make` makes it from the line's code and parameters.
  using PlanMaker = std::unique_ptr<LinePlan> (*)(const RunContext& run, CommandCode code,
                                                  std::u16string_view parameters);
  // `layout` is the layout of the run's variables.
  LinePlan* plan(std::size_t index, const Text& line, std::uint32_t layout, const RunContext& run, PlanMaker make) {
    if (index < entries_.size() && entries_[index].plan_fits && entries_[index].line.shares_storage_with(line) &&
        entries_[index].planned_at == layout) {
      return entries_[index].plan.get();
    }
    return find_plan(index, line, layout, run, make);
  }

 private:
  LinePlan* find_plan(std::size_t index, const Text& line, std::uint32_t layout, const RunContext& run,
                      PlanMaker make);
  struct Entry {
    Text line;  // held, so that its storage cannot be reused by another text
    CommandCode code;
    std::uint32_t parameters_offset = 0;
    std::uint32_t parameters_size = 0;
    bool asked = false;            // a plan was asked for once
    std::uint32_t planned_at = 0;  // the layout the plan (or the lack of one) was made for
    bool plan_fits = false;        // there is a plan, made at `planned_at`
    std::unique_ptr<LinePlan> plan;
  };
  std::vector<Entry> entries_;
};

// Analyses the current line, which was fetched from `cursor.lines[cursor.next - 1]`
// (or replaced by the interpreter). Comments move the cursor past the lines they hide;
// an include replaces the include line with the file's lines and sets the cursor on the
// first of them. The result views `current`, which must outlive it.
AnalysedLine analyse_line(const Text& current, LineCursor& cursor, const tVarArray& variables,
                          Platform& platform, ScriptExtensions* extensions, LineAnalysisCache* cache = nullptr);

// Carries out an include line: when the file exists and reads, the line at `index` is
// replaced by the file's lines. Returns whether anything changed.
bool include_script_file(LineList& lines, std::size_t index, std::u16string_view path, Platform& platform);

// An embedded data block: a line that is exactly `name:` followed by hexadecimal lines
// up to the first empty line. Nothing when no line (the last one excepted) names it.
std::optional<std::string> find_data_block(const LineList& lines, std::u16string_view name);

}  // namespace dorovev
