// The parameters of DRQ and DPK, cut and resolved field by field.
#include "commands/integration/dde_fields.h"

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

}  // namespace dorovev
