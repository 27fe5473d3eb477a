// The static check: one walk over the line list in the order a run fetches lines, then
// the searches that jumps make, answered from the definitions the walk left.
//
// The walk sees the lines as the main loop does: a block comment hides the lines up to
// its end, a dialog block and a VBScript block are consumed whole, an embedded data
// block is passed over, and an include with a literal path is replaced by the file's
// lines where it stands, so that its lines are checked in place and their findings name
// the included file. The label and subroutine searches, like a run's, look at every line
// that no block comment hides.
#include "engine/script_check.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/command_rows.h"
#include "engine/flow/loops.h"
#include "engine/known_names.h"
#include "engine/line_analysis.h"
#include "engine/line_list.h"
#include "engine/line_shapes.h"
#include "engine/platform.h"
#include "engine/script_check_values.h"
#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/conditions.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

using namespace codes;

// Where a line of the expanded list came from.
struct Origin {
  std::size_t file = 0;  // index into the checked files
  std::size_t line = 0;  // 1-based within that file
};

struct SourceFile {
  std::u16string path;
  std::size_t included_from = 0;  // the file of the include line; the main file names itself
};

enum class Role : std::uint8_t { kCode, kComment, kHidden, kBlockBody };

struct Pending {
  std::size_t index;
  CheckSeverity severity;
  std::u16string message;
};

struct NamedLine {
  std::size_t index;
  std::u16string name;
};

// A reference to a label or subroutine by a literal name.
enum class Target : std::uint8_t { kLabel, kSubroutine, kLabelOrSubroutine };
struct Reference {
  std::size_t index;
  Target target;
  std::u16string command;
  std::u16string name;
};

std::u16string quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

// The command name as written: up to the first `>`, or the first blank without one.
std::u16string_view command_name(std::u16string_view trimmed) {
  std::size_t end = trimmed.find(u'>');
  if (end == std::u16string_view::npos) end = trimmed.find(u' ');
  return trimmed.substr(0, end);
}

bool ends_block_comment(std::u16string_view line) { return trim_right(line).ends_with(u"*/"); }

bool is_hex_line(std::u16string_view line) {
  if (line.empty()) return false;
  for (char16_t c : line) {
    if (hex_digit_value(c) < 0) return false;
  }
  return true;
}

bool is_literal(std::u16string_view name) { return name.find(u'%') == std::u16string_view::npos; }

class Checker {
 public:
  Checker(Platform& platform, const CheckOptions& options) : platform_(platform), options_(options) {
    for (const std::u16string& name : options.imported_commands) imported_.emplace(name, true);
    for (const std::u16string& name : options.argument_names) arguments_.emplace(to_upper_ascii(name), true);
  }

  std::vector<CheckFinding> run(std::u16string_view path, std::u16string_view text) {
    files_.push_back({std::u16string(path), 0});
    lines_ = split_lines(text);
    for (std::size_t i = 0; i < lines_.size(); ++i) origins_.push_back({0, i + 1});
    walk();
    trim_names_ = words_.assigns(u"IGNORESPACES");
    collect_definitions();
    resolve_references();
    check_loops();
    check_reads();
    return findings();
  }

 private:
  void report(std::size_t index, CheckSeverity severity, std::u16string message) {
    pending_.push_back({index, severity, std::move(message)});
  }
  void error(std::size_t index, std::u16string message) { report(index, CheckSeverity::kError, std::move(message)); }
  void warning(std::size_t index, std::u16string message) {
    report(index, CheckSeverity::kWarning, std::move(message));
  }

  std::u16string key(std::u16string_view name) const { return std::u16string(trim_names_ ? trim(name) : name); }

  void walk() {
    role_.assign(lines_.size(), Role::kCode);
    std::size_t i = 0;
    while (i < lines_.size()) i = step(i);
    for (const NamedLine& open : open_ifs_) {
      error(open.index, open.name + u"> opens a block that no EndIf closes");
    }
  }

  // Checks the line at `index` and gives the index of the next line a run would fetch.
  std::size_t step(std::size_t index) {
    const Text held = lines_[index];
    const std::u16string_view line = held.view();
    const std::u16string_view trimmed = trim_left(line);
    if (trimmed.empty()) return index + 1;
    if (trimmed.starts_with(u"/*")) {
      role_[index] = Role::kComment;
      if (!opens_block_comment(line)) return index + 1;
      const std::size_t next = skip_block_comment_forward(lines_, index + 1);
      if (next == index + 1 || !ends_block_comment(lines_[next - 1].view())) {
        error(index, u"block comment is never closed: it hides the rest of the script");
      }
      for (std::size_t k = index + 1; k < next; ++k) role_[k] = Role::kHidden;
      return next;
    }
    if (is_comment_line(line)) {
      role_[index] = Role::kComment;
      return index + 1;
    }
    if (starts_with_upper(trimmed, u"INC")) return include(index, split_line(trimmed).parameters);
    if (const std::size_t end = data_block_end(index); end != index) return end;
    return command(index, trimmed);
  }

  std::size_t command(std::size_t index, std::u16string_view trimmed) {
    const AnalysedLine analysed = split_line(trimmed);
    const CommandCode code = analysed.code;
    const std::u16string_view parameters = analysed.parameters;
    // An imported declaration's line runs as its call, whatever row its code has.
    const bool imported = is_imported_call(trimmed);
    const CommandRow* row = imported ? nullptr : find_command_row(code);
    note_reachability(index, code, trimmed);
    collect_values(index, code, row, parameters);
    if (imported) return index + 1;

    if (row) follow_fields(index, *row, trimmed, parameters);
    if (code == u"GOT"_code || code == u"EXI"_code) {
      unreachable_ = true;
    } else if (code == u"ELS"_code) {
      if (open_ifs_.empty()) error(index, u"Else without an If> block before it");
    } else if (code == u"END"_code && is_endif_line(trimmed)) {
      if (open_ifs_.empty()) {
        error(index, u"EndIf without an If> block before it");
      } else {
        open_ifs_.pop_back();
      }
    } else if (code == u"REP"_code) {
      if (const auto name = repeat_name(trimmed)) repeats_.push_back({index, std::u16string(*name)});
    } else if (code == u"UNT"_code) {
      untils_.push_back({index, std::u16string(read_until_text(parameters).name)});
    } else if (code == u"DIA"_code) {
      return dialog_block(index, parameters);
    } else if (code == u"VBS"_code) {
      return vbscript_block(index);
    } else if (!is_known_command_code(code)) {
      error(index, u"unknown command " + quoted(command_name(trimmed)) + u": the line would be ignored");
    }
    return index + 1;
  }

  // A line whose command name (before its `>`, trimmed) is an imported declaration's
  // runs as that call.
  bool is_imported_call(std::u16string_view trimmed) const {
    const std::size_t separator = trimmed.find(u'>');
    return separator != std::u16string_view::npos && !imported_.empty() &&
           imported_.contains(std::u16string(trim(trimmed.substr(0, separator))));
  }

  // A line after an unconditional Goto> or Exit> runs only when a jump reaches it: a
  // label, a subroutine or loop start, or the end of a block that a skip can land after.
  // A subroutine's body is reached by its calls; the line after its END> only when the
  // run could reach its SRT> line and step over the body.
  void note_reachability(std::size_t index, CommandCode code, std::u16string_view trimmed) {
    const bool was_unreachable = unreachable_;
    unreachable_ = false;
    if (code == u"SRT"_code) {
      unreachable_after_subroutine_ = was_unreachable;
      return;
    }
    if (code == u"END"_code && !is_endif_line(trimmed) && !dialog_end_name(trimmed)) {
      unreachable_ = std::exchange(unreachable_after_subroutine_, false);
      return;
    }
    if (!was_unreachable || label_name(trimmed) || code == u"END"_code || code == u"ELS"_code || code == u"REP"_code) {
      return;
    }
    warning(index, u"this line is never reached: it follows a Goto> or Exit> and no label comes before it");
  }

  // The line's reads, its written names (by its row's layout; every word of a line
  // without one) and its braced expressions.
  void collect_values(std::size_t index, CommandCode code, const CommandRow* row, std::u16string_view parameters) {
    if (code != u"SRT"_code && code != u"END"_code) words_.add_line(row, parameters);
    for (std::u16string_view name : variable_reads(parameters)) reads_.push_back({index, std::u16string(name)});
    for (std::u16string_view inside : braced_expressions(code, parameters)) {
      const std::u16string fault = expression_fault(inside);
      if (!fault.empty()) error(index, u"expression {" + std::u16string(inside) + u"} does not parse: " + fault);
    }
  }

  void reference(std::size_t index, Target target, std::u16string_view trimmed, std::u16string_view name) {
    // A name built at run time is not checked.
    if (name.empty() || !is_literal(name)) return;
    references_.push_back({index, target, std::u16string(command_name(trimmed)), std::u16string(name)});
  }

  // The labels and subroutines that a line's fields name, as its command's layout cuts
  // them. An If> without a true label, and a one-line test without labels, open a block.
  void follow_fields(std::size_t index, const CommandRow& row, std::u16string_view trimmed,
                     std::u16string_view parameters) {
    bool names_a_label = false;
    for (const CommandField& field : cut_fields(row.fields, parameters)) {
      switch (field.role) {
        case u'l': reference(index, Target::kLabel, trimmed, field.text); break;
        case u's': reference(index, Target::kSubroutine, trimmed, field.text); break;
        case u'j':
          names_a_label = names_a_label || !field.text.empty();
          reference(index, Target::kLabelOrSubroutine, trimmed, field.text);
          break;
        case u'c': {
          const ConditionText condition = read_condition_text(field.text);
          names_a_label = !condition.true_label.empty();
          reference(index, Target::kLabelOrSubroutine, trimmed, condition.true_label);
          reference(index, Target::kLabelOrSubroutine, trimmed, condition.false_label);
          break;
        }
        default: break;
      }
    }
    const bool tests = row.fields.find_first_of(u"cj") != std::u16string_view::npos;
    if (row.kind == CommandKind::kLoop && tests && !names_a_label) {
      open_ifs_.push_back({index, std::u16string(command_name(trimmed))});
    }
  }

  // The block of a Dialog> line: up to the dialog end line of the same name.
  std::size_t dialog_block(std::size_t index, std::u16string_view parameters) {
    const bool literal = is_literal(parameters);
    std::size_t next = index + 1;
    while (next < lines_.size()) {
      const std::size_t at = next++;
      const Text held = lines_[at];
      const std::u16string_view line = held.view();
      role_[at] = Role::kBlockBody;
      if (opens_block_comment(line)) {
        const std::size_t after = skip_block_comment_forward(lines_, next);
        for (std::size_t k = next; k < after; ++k) role_[k] = Role::kHidden;
        next = after;
        continue;
      }
      if (const auto end = dialog_end_name(line); end && (!literal || *end == parameters)) return next;
      for (std::u16string_view name : variable_reads(line)) reads_.push_back({at, std::u16string(name)});
      // The check does not take a dialog's lines apart, so any word of them may be written.
      words_.add_line(nullptr, line);
    }
    error(index, u"Dialog>" + std::u16string(parameters) + u" without its EndDialog>: the block takes the rest of the script");
    return next;
  }

  std::size_t vbscript_block(std::size_t index) {
    const VbscriptBlock block = read_vbscript_block(lines_, index + 1);
    const bool ended = block.next < lines_.size() ||
                       (block.next > index + 1 && equals_ignoring_ascii_case(trim_left(lines_.back().view()), u"VBEND"));
    if (!ended) error(index, u"VBSTART without VBEND: the VBScript block takes the rest of the script");
    for (std::size_t k = index + 1; k < block.next; ++k) role_[k] = Role::kBlockBody;
    return block.next;
  }

  // An embedded data block: a line `name:` followed by hexadecimal lines up to the first
  // empty one. Gives the index after it, or `index` when no block begins there.
  std::size_t data_block_end(std::size_t index) {
    const std::u16string_view line = lines_[index].view();
    if (line.size() < 2 || line.back() != u':' || line.find_first_of(u"> \t") != std::u16string_view::npos) {
      return index;
    }
    if (index + 1 >= lines_.size() || !is_hex_line(lines_[index + 1].view())) return index;
    std::size_t next = index + 1;
    while (next < lines_.size() && !lines_[next].empty()) role_[next++] = Role::kBlockBody;
    role_[index] = Role::kBlockBody;
    return next;
  }

  // An include line with a literal path is replaced by the file's lines, which are
  // checked next. Gives the index of the next line to check.
  std::size_t include(std::size_t index, std::u16string_view parameters) {
    role_[index] = Role::kComment;
    if (!is_literal(parameters) || parameters.empty()) return index + 1;
    const std::u16string path(parameters);
    const Origin origin = origins_[index];
    for (std::size_t file = origin.file;; file = files_[file].included_from) {
      if (files_[file].path == path) {
        error(index, u"include " + quoted(path) + u" includes itself: a run would include it without end");
        return index + 1;
      }
      if (file == 0) break;
    }
    if (files_.size() > options_.max_includes || lines_.size() >= options_.max_lines) {
      error(index, u"include " + quoted(path) + u" is not followed: the script grows too large");
      return index + 1;
    }
    const std::size_t before = lines_.size();
    if (!include_script_file(lines_, index, path, platform_)) {
      error(index, u"include file " + quoted(path) +
                       (platform_.file_exists(path) ? u" cannot be read" : u" does not exist"));
      return index + 1;
    }
    const std::size_t added = lines_.size() + 1 - before;
    files_.push_back({path, origin.file});
    std::vector<Origin> places;
    for (std::size_t i = 0; i < added; ++i) places.push_back({files_.size() - 1, i + 1});
    const auto at = static_cast<std::ptrdiff_t>(index);
    origins_.erase(origins_.begin() + at);
    origins_.insert(origins_.begin() + at, places.begin(), places.end());
    role_.erase(role_.begin() + at);
    role_.insert(role_.begin() + at, places.size(), Role::kCode);
    return index;
  }

  // The definitions that the searches of a run find: every line that no block comment
  // hides, the block comments passed over as the searches pass them.
  void collect_definitions() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::u16string_view line = lines_[i].view();
      if (opens_block_comment(line)) {
        i = skip_block_comment_forward(lines_, i + 1) - 1;
        continue;
      }
      if (const auto name = label_name(line)) {
        const auto [first, added] = labels_.emplace(key(*name), i);
        exact_labels_.emplace(std::u16string(*name), i);
        if (!added) {
          warning(i, u"label " + quoted(*name) + u" is defined twice: the one at " + place(first->second) +
                         u" wins");
        }
      }
      if (const auto name = subroutine_start_name(line)) {
        subroutines_.emplace(key(*name), i);
        if (role_[i] == Role::kCode) starts_.push_back({i, std::u16string(*name)});
      }
      if (const auto name = subroutine_end_name(line)) last_end_[key(*name)] = i;
    }
    for (const NamedLine& start : starts_) {
      if (!is_literal(start.name)) continue;
      const auto end = last_end_.find(key(start.name));
      if (end == last_end_.end() || end->second < start.index) {
        error(start.index, u"SRT>" + start.name + u" without its END>" + start.name);
      }
      if (!words_.names(start.name)) warning(start.index, u"subroutine " + quoted(start.name) + u" is never called");
    }
  }

  void resolve_references() {
    for (const Reference& ref : references_) {
      const bool label = ref.target == Target::kLabelOrSubroutine ? exact_labels_.contains(ref.name)
                                                                  : labels_.contains(key(ref.name));
      const bool subroutine = subroutines_.contains(key(ref.name));
      if (ref.target == Target::kLabel && !label) {
        error(ref.index, ref.command + u"> jumps to label " + quoted(ref.name) + u", which no line defines");
      } else if (ref.target == Target::kSubroutine && !subroutine) {
        error(ref.index, ref.command + u"> calls subroutine " + quoted(ref.name) + u", which no SRT> line defines");
      } else if (ref.target == Target::kLabelOrSubroutine && !label && !subroutine) {
        error(ref.index, ref.command + u"> jumps to " + quoted(ref.name) + u", which is neither a label nor a subroutine");
      }
    }
  }

  void check_loops() {
    std::unordered_map<std::u16string, std::size_t> first_repeat;
    std::unordered_map<std::u16string, std::size_t> last_until;
    for (const NamedLine& repeat : repeats_) first_repeat.emplace(key(repeat.name), repeat.index);
    for (const NamedLine& until : untils_) last_until[key(until.name)] = until.index;
    for (const NamedLine& repeat : repeats_) {
      const auto until = last_until.find(key(repeat.name));
      if (is_literal(repeat.name) && (until == last_until.end() || until->second < repeat.index)) {
        error(repeat.index, u"Repeat>" + repeat.name + u" without its Until>" + repeat.name);
      }
    }
    for (const NamedLine& until : untils_) {
      const auto repeat = first_repeat.find(key(until.name));
      if (is_literal(until.name) && (repeat == first_repeat.end() || repeat->second > until.index)) {
        error(until.index, u"Until>" + until.name + u" without a Repeat>" + until.name + u" before it");
      }
    }
  }

  void check_reads() {
    std::unordered_map<std::u16string, bool> warned;
    for (const NamedLine& read : reads_) {
      const std::u16string upper = to_upper_ascii(read.name);
      if (is_runtime_variable(upper) || words_.assigns(read.name) || arguments_.contains(upper) ||
          !warned.emplace(upper, true).second) {
        continue;
      }
      warning(read.index, u"%" + read.name + u"% is read, but no line assigns it and the runtime does not define it");
    }
  }

  std::u16string place(std::size_t index) const {
    const Origin origin = origins_[index];
    return files_[origin.file].path + u":" + decimal(static_cast<std::int64_t>(origin.line));
  }

  std::vector<CheckFinding> findings() {
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.index < b.index; });
    std::vector<CheckFinding> out;
    for (Pending& finding : pending_) {
      const Origin origin = origins_[finding.index];
      out.push_back({files_[origin.file].path, origin.line, finding.severity, std::move(finding.message)});
    }
    return out;
  }

  Platform& platform_;
  const CheckOptions& options_;
  std::unordered_map<std::u16string, bool> imported_;
  std::unordered_map<std::u16string, bool> arguments_;  // upper case
  std::vector<SourceFile> files_;
  LineList lines_;
  std::vector<Origin> origins_;
  std::vector<Role> role_;
  std::vector<Pending> pending_;
  bool unreachable_ = false;
  bool unreachable_after_subroutine_ = false;
  bool trim_names_ = false;
  std::vector<NamedLine> open_ifs_;  // the If> blocks open at the walk's line; the name is the command's
  std::vector<NamedLine> repeats_;
  std::vector<NamedLine> untils_;
  std::vector<NamedLine> reads_;
  std::vector<NamedLine> starts_;
  std::vector<Reference> references_;
  WrittenWords words_;
  std::unordered_map<std::u16string, std::size_t> labels_;  // by key(): the first definition
  std::unordered_map<std::u16string, std::size_t> exact_labels_;
  std::unordered_map<std::u16string, std::size_t> subroutines_;
  std::unordered_map<std::u16string, std::size_t> last_end_;
};

}  // namespace

std::optional<std::vector<CheckFinding>> check_script_file(std::u16string_view path, Platform& platform,
                                                           const CheckOptions& options) {
  const std::optional<std::string> bytes = platform.read_file(path);
  if (!bytes) return std::nullopt;
  return check_script_text(path, decode_script_file(*bytes, platform), platform, options);
}

std::vector<CheckFinding> check_script_text(std::u16string_view path, std::u16string_view text, Platform& platform,
                                            const CheckOptions& options) {
  Checker checker(platform, options);
  return checker.run(path, text);
}

bool has_errors(const std::vector<CheckFinding>& findings) noexcept {
  return std::any_of(findings.begin(), findings.end(),
                     [](const CheckFinding& finding) { return finding.severity == CheckSeverity::kError; });
}

}  // namespace dorovev
