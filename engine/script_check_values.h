// The parts of the static check that look inside a line's parameters: braced expressions
// that the evaluator cannot parse, `%name%` reads, and the words a line writes (the names
// it may assign, the subroutines and labels it may name).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/command_code.h"
#include "values/command_services.h"

namespace dorovev {

struct CommandRow;

// The services the check hands to the evaluator and the condition reader: nothing is
// shown, and the first message is kept without its line prefix.
class MessageRecorder final : public CommandServices {
 public:
  void report_runtime_error(std::u16string_view message, MessageKind, MessageButtons) override { keep(message); }
  void show_message(std::u16string_view text, MessageKind) override { keep(text); }
  void request_stop() override {}
  char16_t decimal_separator() override { return u'.'; }
  std::u16string short_date_format() override { return u"M/d/yyyy"; }
  std::uint32_t& random_seed() override { return seed_; }
  void set_application_title(std::u16string_view) override {}

  const std::u16string& message() const noexcept { return message_; }

 private:
  void keep(std::u16string_view text);

  std::u16string message_;
  std::uint32_t seed_ = 0;
};

// The inside of every braced piece of a line's parameters that a run hands to the
// evaluator: the condition of `If>` (or the braced right side of its comparison), the
// value of `Let>`, and each comma field that is braced as a whole.
std::vector<std::u16string_view> braced_expressions(CommandCode code, std::u16string_view parameters);

// The evaluator's message when the expression does not parse, with every `%name%` read
// standing for a literal as a run puts one there; empty when it parses.
std::u16string expression_fault(std::u16string_view inside);

// The names of the `%name%` reads in a text: a name between two percent signs, with no
// blank inside.
std::vector<std::u16string_view> variable_reads(std::u16string_view text);

// What the lines of a script write, gathered line by line and asked at the end.
//
// A line of a command that the table describes writes what its row's layout marks: its
// `w` and `r` fields, the name of its `a` assignment, and the `<name>_var_<n>` variables
// of a call's arguments. A line the table cannot describe (an unknown command, a call of
// an imported DLL function, a line of a dialog block) may write any of its words, so that
// the check never reports a read that such a line might satisfy.
class WrittenWords {
 public:
  // The line's parameters as `row` lays them out; without a row, every comma field of
  // the parameters, trimmed, and its parts before and after its first `=`. A name built
  // from `%name%` reads writes every name that begins with its literal start.
  void add_line(const CommandRow* row, std::u16string_view parameters);
  // Whether a read of `name` (any case) may find a value: the name, or its start up to
  // one of its `_` or `.` (the variables a command makes from one result name, such as
  // `parts_1` or `Dialog1.Edit1`), is written somewhere.
  bool assigns(std::u16string_view name) const;
  // Whether some line names this word exactly, trimmed, in any of its fields: a
  // subroutine named as an argument (an event's handler) counts as called.
  bool names(std::u16string_view word) const;

 private:
  void write(std::u16string_view name);
  void write_every_word(std::u16string_view parameters);
  void write_laid_out(const CommandRow& row, std::u16string_view parameters);
  void note_words(std::u16string_view parameters);

  std::unordered_set<std::u16string> upper_;
  std::unordered_set<std::u16string> exact_;
  std::unordered_set<std::u16string> upper_prefixes_;
};

}  // namespace dorovev
