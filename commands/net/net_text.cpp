// The settings variables of the network commands, as the script left them.
#include "commands/net/net_text.h"

#include "engine/run_context.h"

namespace dorovev {

std::optional<std::u16string> defined_setting(const RunContext& run, std::u16string_view name) {
  const std::optional<Text> value = run.defined_setting(name);
  if (!value) return std::nullopt;
  return value->str();
}

}  // namespace dorovev
