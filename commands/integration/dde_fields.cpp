// The parameters of DRQ and DPK, cut and resolved field by field.
#include "commands/integration/dde_fields.h"

#include "values/comma_split.h"
#include "values/expand_text.h"

namespace dorovev {
namespace {

// Cuts fields off the front of the parameters, resolving what remains as a whole before
// each cut.
class FieldReader {
 public:
  FieldReader(const tVarArray& variables, std::u16string_view rest) : variables_(variables), rest_(rest) {}

  // The next field, cut from the remaining text resolved as a whole, then resolved itself.
  Text next() {
    const Text resolved = ExpandText(variables_, rest_);
    rest_ = resolved.str();
    return ExpandText(variables_, cut());
  }

  // The next field as it stands in the text resolved before the previous cut.
  std::u16string cut() {
    const CommaSplit split = split_at_first_comma(rest_);
    std::u16string field(split.first);
    rest_ = std::u16string(split.rest);
    return field;
  }

  // Everything not cut off yet, resolved as a whole.
  Text remainder() const { return ExpandText(variables_, rest_); }

 private:
  const tVarArray& variables_;
  std::u16string rest_;
};

}  // namespace

DdeRequestFields read_dde_request_fields(const tVarArray& variables, std::u16string_view parameters) {
  const CommaSplit service = split_at_first_comma(parameters);
  DdeRequestFields fields;
  fields.service = ExpandText(variables, service.first);
  FieldReader reader(variables, service.rest);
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
  FieldReader reader(variables, service.rest);
  fields.topic = reader.next();
  fields.item = reader.next();
  fields.data = reader.remainder();
  return fields;
}

}  // namespace dorovev
