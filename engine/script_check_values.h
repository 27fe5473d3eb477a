// The parts of the static check that look inside a line's parameters: braced expressions
// that the evaluator cannot parse, `%name%` reads, and the words a line writes (the names
// it may assign, the subroutines and labels it may name).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/command_code.h"

namespace dorovev {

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
class WrittenWords {
 public:
  // Every comma field of the parameters, trimmed, and its parts before and after its
  // first `=`: a result variable, an assignment's name, a subroutine or label named as
  // an argument. A field built from `%name%` reads writes every name that begins with
  // its literal start.
  void add_line(std::u16string_view parameters);
  // Whether a read of `name` (any case) may find a value: the name, or its start up to
  // one of its `_` or `.` (the variables a command makes from one result name, such as
  // `parts_1` or `Dialog1.Edit1`), is written somewhere.
  bool assigns(std::u16string_view name) const;
  // Whether some line names this word exactly, trimmed.
  bool names(std::u16string_view word) const;

 private:
  std::unordered_set<std::u16string> upper_;
  std::unordered_set<std::u16string> exact_;
  std::unordered_set<std::u16string> upper_prefixes_;
};

}  // namespace dorovev
