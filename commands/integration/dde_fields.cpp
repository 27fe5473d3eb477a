// The parameters of DRQ and DPK, cut and resolved field by field.
#include "commands/integration/dde_fields.h"

#include "engine/peer_bounds.h"
#include "values/comma_split.h"
#include "values/expand_text.h"
#include "values/resolving_fields.h"

namespace dorovev {

DdeRequestFields read_dde_request_fields(const tVarArray& variables, std::u16string_view parameters) {
  const CommaSplit service = split_at_first_comma(parameters);
  DdeRequestFields fields;
  fields.service = ExpandText(variables, service.first);
  ResolvingFields reader(variables, service.rest);
  fields.topic = reader.next();
  fields.item = reader.next();
  fields.result = reader.cut();
  fields.timeout = reader.next();
  return fields;
}

DdePokeFields read_dde_poke_fields(const tVarArray& variables, std::u16string_view parameters) {
  const CommaSplit service = split_at_first_comma(parameters);
  DdePokeFields fields;
  fields.service = ExpandText(variables, service.first);
  ResolvingFields reader(variables, service.rest);
  fields.topic = reader.next();
  fields.item = reader.next();
  fields.data = reader.remainder();
  return fields;
}

std::optional<std::string_view> dde_answer_text(std::string_view bytes) noexcept {
  // Only as far as the bound and one more byte is looked at: the rest cannot matter.
  const std::string_view looked_at = bytes.substr(0, kPeerTextLimitBytes + 1);
  const std::size_t null = looked_at.find('\0');
  if (null != std::string_view::npos) return bytes.substr(0, null);
  if (bytes.size() > kPeerTextLimitBytes) return std::nullopt;
  return bytes;
}

}  // namespace dorovev
