// `-CHECK [-JSON] <script file> [/name=value ...]`: the static check of a script, printed
// where the command was typed. No window is shown and no line of the script runs.
#pragma once

#include <string>
#include <vector>

namespace dorovev::host {

// Whether the command line asks for the check (its first argument is -CHECK).
bool asks_for_check(const std::vector<std::u16string>& args);

// Runs the check as the command line says; gives the exit code: 0 without errors, 1 with
// any, 2 when the script cannot be read or no script is named.
int run_check_mode(const std::vector<std::u16string>& args);

}  // namespace dorovev::host
