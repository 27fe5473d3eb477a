// If> lines and their blocks.
//
// A false If> without labels skips to the matching Else or EndIf, counting the blocks
// that open and close on the way; an Else reached from the true block skips to the
// matching EndIf. Both searches read the lines as they stand, block comments passed over.
#include "engine/flow/if_blocks.h"

#include "engine/line_analysis.h"
#include "engine/line_shapes.h"
#include "engine/script_extensions.h"
#include "values/ascii.h"
#include "values/comma_split.h"

namespace dorovev {
namespace {

using namespace codes;

// Whether a line met while skipping a false block opens a nested block of its own.
bool opens_nested_block(RunContext& run, std::u16string_view line) {
  const std::u16string_view trimmed = trim_left(line);
  const std::u16string_view parameters = parameter_text_of(trimmed);
  if (starts_with_upper(trimmed, u"IF>")) {
    return evaluate_condition(run.variables, parameters, false, run).true_label.empty();
  }
  for (std::u16string_view test : {u"IFW", u"IFE", u"IFD", u"IFC", u"IFF"}) {
    if (starts_with_upper(trimmed, test)) {
      return !contains_comma(parameters) || parameters.ends_with(u",,");
    }
  }
  return false;
}

// The next line for a block search. A line that opens a block comment is fetched itself
// and the lines it hides are passed over. Nothing at the end of the list.
std::optional<std::u16string_view> fetch_for_search(RunContext& run) {
  if (run.next_line >= run.lines.size()) return std::nullopt;
  run.current_line = run.lines[run.next_line++];
  const std::u16string_view line = run.lines[run.next_line - 1].view();
  if (opens_block_comment(line)) run.next_line = skip_block_comment_forward(run.lines, run.next_line);
  return line;
}

}  // namespace

void skip_false_block(RunContext& run) {
  int depth = 0;
  while (const std::optional<std::u16string_view> fetched = fetch_for_search(run)) {
    const std::u16string_view line = *fetched;
    if (is_endif_line(line) || is_else_line(line)) {
      if (depth == 0) return;
      if (is_endif_line(line)) --depth;
    } else if (opens_nested_block(run, line)) {
      ++depth;
    }
  }
  run.report_runtime_error(translate(u"Error - missing ELSE/ENDIF"));
  end_run(run);
}

void if_line(RunContext& run, LoopLine& line) {
  const std::size_t remembered = run.next_line;
  const Condition condition = evaluate_condition(run.variables, line.parameters, true, run);
  const std::u16string_view label = chosen_label(condition);
  // This jump always compares exactly, whatever IGNORESPACES holds.
  const std::optional<std::size_t> target =
      label.empty() ? std::nullopt : run.searches.find_forward(run.lines, 0, LineShape::kLabel, label, false);
  if (follow_condition(run, condition, target)) return;
  run.current_line = Text(join({u"GOS>", label}));
  line = LoopLine(u"GOS"_code, Text(label));
  run.next_line = remembered;
}

void rewrite_one_line_test(RunContext& run, ScriptExtensions& extensions, LoopLine& line) {
  const std::u16string_view parameters = line.parameters;
  const CommaSplit subject = split_at_first_comma(parameters);
  CommaSplit labels = split_at_first_comma(subject.rest);
  bool passed = false;
  if (line.code == u"IFC"_code) {
    passed = extensions.file_changed(run, parameters);
    labels = split_at_first_comma(labels.rest);  // its labels are the third and fourth fields
  } else {
    const Text resolved = run.resolve(subject.first);
    if (line.code == u"IFW"_code) passed = extensions.window_exists(run, resolved.view());
    if (line.code == u"IFE"_code) passed = extensions.file_exists(resolved.view());
    if (line.code == u"IFD"_code) passed = run.platform.directory_exists(resolved.view());
  }
  const std::u16string_view true_label = labels.first;
  const std::u16string_view false_label = labels.rest;
  std::u16string rewritten;
  if (passed) {
    rewritten = true_label.empty() ? u"{true}" : join({u"{true},", true_label});
  } else if (!false_label.empty()) {
    rewritten = join({u"{true},", false_label});
  } else {
    rewritten = true_label.empty() ? u"{false}" : join({u"{false},", true_label});
  }
  line = LoopLine(u"IF>"_code, Text(rewritten));
}

void else_line(RunContext& run) {
  int depth = 0;
  while (const std::optional<std::u16string_view> fetched = fetch_for_search(run)) {
    const std::u16string_view line = *fetched;
    const std::u16string_view trimmed = trim_left(line);
    if (starts_with_upper(trimmed, u"IF") && !contains_comma(parameter_text_of(trimmed))) {
      ++depth;
    } else if (is_endif_line(line)) {
      if (depth == 0) return;
      --depth;
    }
  }
  run.report_runtime_error(translate(u"Error - missing IF/ENDIF"));
  end_run(run);
}

}  // namespace dorovev
