// A control-flow line as the steps of the main loop see it.
#pragma once

#include <string_view>
#include <utility>

#include "engine/command_code.h"
#include "values/text.h"

namespace dorovev {

// A step may rewrite the line for the steps after it: a one-line test becomes an If>
// line with a constant condition, an If> whose label is missing becomes a Gosub>. The
// parameters view the line being run, or the rewritten text the line keeps.
struct LoopLine {
  LoopLine(CommandCode code, std::u16string_view parameters) : code(code), parameters(parameters) {}
  LoopLine(CommandCode code, Text rewritten) : code(code), parameters(rewritten.view()), kept(std::move(rewritten)) {}

  CommandCode code;
  std::u16string_view parameters;
  Text kept;
};

}  // namespace dorovev
