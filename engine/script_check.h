// The static check of a script: reads it as a run reads it, without running a line, and
// reports what a run would trip over (an unknown command, a jump to nowhere, a block
// left open, an expression that does not parse, a missing include) and what is likely a
// mistake (a variable read but never assigned, a label defined twice, a subroutine
// nothing calls, lines nothing reaches).
//
// Names that a run builds from variables (a label held in a variable, an include path
// with a `%name%` in it) are not checked: only literal names are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorovev {

class Platform;

enum class CheckSeverity { kError, kWarning };

struct CheckFinding {
  std::u16string file;  // the script's path as given, or the path of the include holding the line
  std::size_t line = 0;  // 1-based, within that file
  CheckSeverity severity = CheckSeverity::kError;
  std::u16string message;
};

struct CheckOptions {
  // The command names of the imported DLL declarations (a line named so runs as a call).
  std::vector<std::u16string> imported_commands;
  // The names of the `/name=value` arguments the script will be run with: a read of one
  // finds its value.
  std::vector<std::u16string> argument_names;
  // Bounds of include expansion, so that files that include each other cannot make the
  // check go on without end.
  std::size_t max_lines = 2'000'000;
  std::size_t max_includes = 10'000;
};

// Reads the script file through the platform and checks it. Nothing when the file cannot
// be read. Findings come in the order of the lines as a run would see them, includes
// expanded in place.
std::optional<std::vector<CheckFinding>> check_script_file(std::u16string_view path, Platform& platform,
                                                           const CheckOptions& options = {});

// Checks script text that is already read; `path` names it in the findings.
std::vector<CheckFinding> check_script_text(std::u16string_view path, std::u16string_view text, Platform& platform,
                                            const CheckOptions& options = {});

// Whether any finding is an error.
bool has_errors(const std::vector<CheckFinding>& findings) noexcept;

// The findings as lines `file:line: error: message`, each ended by a line feed.
std::u16string findings_as_text(const std::vector<CheckFinding>& findings);
// The findings as a JSON array of {"file", "line", "severity", "message"}, UTF-8.
std::string findings_as_json(const std::vector<CheckFinding>& findings);

// The help text of the check's command line.
std::u16string_view check_help_text() noexcept;

}  // namespace dorovev
