// One call of an exported function: LibFunc> and LibFuncW>, and the imported commands,
// which are made into LibFunc> parameter texts.
#pragma once

#include <string_view>

#include "commands/integration/dll_fields.h"

namespace dorovev {

class RunContext;

namespace dll {

// Runs the LibFunc> parameter text `parameters` in `run`: finds or loads the module,
// builds the arguments, calls the function under the guard and stores its result and
// every argument after the call in variables.
void call_library_function(RunContext& run, std::u16string_view parameters, StringWidth width);

// The texts the result variable gets when no call was made.
inline constexpr std::u16string_view kUnableToLoad = u"Unable to load DLL";
inline constexpr std::u16string_view kErrorCalling = u"Error Calling DLL";

}  // namespace dll
}  // namespace dorovev
