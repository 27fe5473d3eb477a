// The lines the main loop acts on itself, and the plans of those that run again.
#pragma once

#include <memory>
#include <string_view>

#include "engine/command_code.h"
#include "engine/line_plan.h"

namespace dorovev {

class RunContext;
class ScriptExtensions;

// Applies the control-flow steps to a line whose code the command table marks as the
// main loop's: jumps and loops, dialog blocks, one-line tests, If>, Else, Gosub>, END>,
// SRT>, VBScript blocks and data blocks, in that order, each testing the code as the
// steps before it left it.
void run_control_flow(RunContext& run, ScriptExtensions& extensions, CommandCode code, std::u16string_view parameters);

// The plan of an If> comparison, a Goto>, a Gosub> without arguments or an END> line;
// none for other lines and for the shapes the short way does not take. `parameters`
// must outlive the plan.
std::unique_ptr<LinePlan> make_control_flow_plan(const RunContext& run, CommandCode code,
                                                 std::u16string_view parameters);

}  // namespace dorovev
