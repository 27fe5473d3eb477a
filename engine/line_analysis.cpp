// Line analysis, include and embedded data blocks.
#include "engine/line_analysis.h"

#include "engine/line_plan.h"
#include "engine/line_shapes.h"
#include "engine/long_name_rules.h"
#include "engine/platform.h"
#include "engine/script_extensions.h"
#include "values/ascii.h"
#include "values/base64.h"
#include "values/expand_text.h"

namespace dorovev {

using namespace codes;

namespace {

// `separator` is the position of the first '>' or npos. Without a '>', the first blank is used
// instead, and the separator itself is dropped. For example, "Let>x=1" gives "x=1", "Wait 1" gives
// "1", and "Label" with neither gives "Label".
std::u16string_view parameters_after(std::u16string_view line, std::size_t separator) noexcept {
  if (separator == std::u16string_view::npos) separator = line.find(u' ');
  return separator == std::u16string_view::npos ? line : line.substr(separator + 1);
}

}  // namespace

// Trimming first makes the separator search start at the command name.
std::u16string_view parameter_text_of(std::u16string_view line) noexcept {
  line = trim_left(line);
  return parameters_after(line, line.find(u'>'));
}

// A single search for '>' serves both the code and the parameters, so the two always agree on
// where the name ends.
AnalysedLine split_line(std::u16string_view line) noexcept {
  line = trim_left(line);
  const std::size_t separator = line.find(u'>');
  return AnalysedLine{command_code_of(line, separator), parameters_after(line, separator)};
}

// These are defined here, where line_plan.h is included, because the header only declares
// LinePlan. Destroying or moving the unique_ptr<LinePlan> in each entry needs the complete type.
LineAnalysisCache::LineAnalysisCache() = default;
LineAnalysisCache::~LineAnalysisCache() = default;
LineAnalysisCache::LineAnalysisCache(LineAnalysisCache&&) noexcept = default;
LineAnalysisCache& LineAnalysisCache::operator=(LineAnalysisCache&&) noexcept = default;

// A missing entry, a different stored text or a zero code key yields no plan. The same layout
// returns what was made before, which may be null. The first ask only sets `asked`, so a line run
// once never pays for a plan. Later asks build one from the remembered offset and size. After a
// layout change, a new plan is made at once. `plan_fits` then lets the inline fast path skip this
// function.
LinePlan* LineAnalysisCache::find_plan(std::size_t index, const Text& line, std::uint32_t layout, const RunContext& run,
                                       PlanMaker make) {
  if (index >= entries_.size()) return nullptr;
  Entry& entry = entries_[index];
  if (!entry.line.shares_storage_with(line) || entry.code.key() == 0) return nullptr;
  if (entry.planned_at == layout) return entry.plan.get();
  if (!entry.asked) {
    entry.asked = true;
    return nullptr;
  }
  entry.planned_at = layout;
  entry.plan = make(run, entry.code, line.view().substr(entry.parameters_offset, entry.parameters_size));
  entry.plan_fits = entry.plan != nullptr;
  return entry.plan.get();
}

// The parameters are rebuilt against the caller's `line`, which shares storage with the stored
// text, so the view stays valid as long as that text does.
std::optional<AnalysedLine> LineAnalysisCache::find(std::size_t index, const Text& line) const noexcept {
  if (index >= entries_.size() || !entries_[index].line.shares_storage_with(line) || entries_[index].code.key() == 0) {
    return std::nullopt;
  }
  const Entry& entry = entries_[index];
  return AnalysedLine{entry.code, line.view().substr(entry.parameters_offset, entry.parameters_size)};
}

// The vector grows to reach `index`, and any gap is filled with default entries. The offset is a
// pointer difference, so `analysed.parameters` must view into `line`. Storing clears `asked` and
// the plan, so a changed line starts its plan count again.
void LineAnalysisCache::store(std::size_t index, const Text& line, AnalysedLine analysed) {
  if (index >= entries_.size()) entries_.resize(index + 1);
  const auto offset = static_cast<std::size_t>(analysed.parameters.data() - line.view().data());
  entries_[index] = Entry{line, analysed.code, static_cast<std::uint32_t>(offset),
                          static_cast<std::uint32_t>(analysed.parameters.size()), false, 0, false, nullptr};
}

// `index` is the position the current line was fetched from. A cache hit still offers the line to
// the extensions, so they see every run of it. A hit skips the comment and include handling, which
// is consistent because only plain lines are stored.
AnalysedLine analyse_line(const Text& current, LineCursor& cursor, const tVarArray& variables,
                          Platform& platform, ScriptExtensions* extensions, LineAnalysisCache* cache) {
  const std::u16string_view line = trim_left(current.view());
  const std::size_t index = cursor.next - 1;
  if (cache && cursor.next > 0) {
    if (const std::optional<AnalysedLine> cached = cache->find(index, current)) {
      if (extensions) extensions->offer_imported_function_call(line);
      return *cached;
    }
  }

  // `plain` decides whether the analysis may be cached. Comments and includes move the cursor, so
  // replaying them from the cache would skip that movement.
  bool plain = true;
  if (opens_block_comment(line)) {
    cursor.next = skip_block_comment_forward(cursor.lines, cursor.next);
    plain = false;
  } else if (is_comment_line(line)) {
    cursor.next = skip_comment_run(cursor.lines, cursor.next);
    plain = false;
  }
  if (extensions) extensions->offer_imported_function_call(line);

  const AnalysedLine analysed = split_line(line);
  // Only the first three letters are checked, case-insensitively. On success, the include line has
  // been replaced, so stepping the cursor back makes the next fetch read the first included line.
  if (starts_with_upper(line, u"INC") && cursor.next > 0) {
    const Text path = ExpandText(variables, analysed.parameters);
    if (include_script_file(cursor.lines, cursor.next - 1, path.view(), platform)) --cursor.next;
    plain = false;
  }
  // Only a line that stands at its position in the list is remembered there.
  if (cache && plain && cursor.next > 0 && index < cursor.lines.size() &&
      cursor.lines[index].shares_storage_with(current) && !current.empty()) {
    cache->store(index, current, analysed);
  }
  return analysed;
}

// Existence is checked before reading. Either failure leaves the list untouched and returns false.
bool include_script_file(LineList& lines, std::size_t index, std::u16string_view path, Platform& platform) {
  if (index >= lines.size() || !platform.file_exists(path)) return false;
  std::optional<LineList> included = lines_from_script_file(path, platform);
  if (!included) return false;
  lines.replace(index, std::move(*included));
  return true;
}

// The last line is never tried, because a header needs at least one line after it. The name must
// match exactly, case included, followed by a colon. The first header that matches wins. Its lines
// are joined up to the first empty line or the end of the list; for example, "AB" and "CD" give
// "ABCD", which decode_hex_prefix then decodes.
std::optional<std::string> find_data_block(const LineList& lines, std::u16string_view name) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::u16string_view line = lines[i].view();
    if (line.size() != name.size() + 1 || !line.starts_with(name) || line.back() != u':') continue;
    std::u16string hex;
    for (std::size_t k = i + 1; k < lines.size() && !lines[k].empty(); ++k) hex.append(lines[k].view());
    return decode_hex_prefix(hex);
  }
  return std::nullopt;
}

}  // namespace dorovev
