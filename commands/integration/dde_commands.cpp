// DRQ and DPK: one item read from or written to a DDE server, as text in the system's
// ANSI code page. Neither raises a runtime error: a request to a service or topic that no
// server answers gives DDE_SERVICE_INVALID, an item the server does not supply gives empty
// text, and a poke that cannot be delivered is dropped.
#include "commands/integration/integration_commands.h"

#include <optional>
#include <string>

#include "commands/integration/dde_conversation.h"
#include "commands/integration/dde_fields.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"

namespace dorovev {
namespace {

using namespace codes;

constexpr std::u16string_view kServiceInvalid = u"DDE_SERVICE_INVALID";
// An answer longer than any variable should take from another program.
constexpr std::u16string_view kItemTooLarge = u"Error. Item too large";

// `DDERequest>service,topic,item,result[,timeout]`. The time-out field is read but has no
// effect: every transaction has the same bound, and the stop key ends a wait sooner.
void dde_request_command(RunContext& run, std::u16string_view parameters) {
  const DdeRequestFields fields = read_dde_request_fields(run.variables, parameters);
  const std::optional<DdeAnswer> answer = dde_request(run, fields.service, fields.topic, fields.item);
  if (!answer) {
    AssignVariable(run.variables, fields.result, kServiceInvalid);
  } else if (answer->too_large) {
    AssignVariable(run.variables, fields.result, kItemTooLarge);
  } else {
    AssignVariable(run.variables, fields.result, run.platform.ansi_to_text(answer->text));
  }
}

// `DDEPoke>service,topic,item,data`.
void dde_poke_command(RunContext& run, std::u16string_view parameters) {
  const DdePokeFields fields = read_dde_poke_fields(run.variables, parameters);
  dde_poke(run, fields.service, fields.topic, fields.item, run.platform.text_to_ansi(fields.data.view()));
}

}  // namespace

void register_dde_commands(CommandTable& table) {
  table.add(u"DRQ"_code, dde_request_command);
  table.add(u"DPK"_code, dde_poke_command);
}

}  // namespace dorovev
