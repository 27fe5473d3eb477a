// The rule that turns a line into a call of an imported function.
#include "commands/integration/dll_import_rule.h"

#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/number_format.h"

namespace dorovev::dll {

std::optional<ImportedLine> split_imported_line(std::u16string_view line) noexcept {
  // Only the first ">" splits the line, so any later ">" stays in the parameters. Only the command
  // name is trimmed.
  const std::size_t mark = line.find(u'>');
  if (mark == std::u16string_view::npos) return std::nullopt;
  return ImportedLine{trim(line.substr(0, mark)), line.substr(mark + 1)};
}

std::optional<ImportedFields> take_imported_fields(std::u16string_view parameters, std::int32_t parms) {
  if (parms <= 0) return std::nullopt;
  const auto count = static_cast<std::size_t>(parms);
  const ParameterPieces pieces(parameters);
  // With parms 2, "a,b,R" gives the arguments a and b and the result R. Both "a,b" and "a,b,R,x"
  // give nothing.
  if (pieces.size() != count + 1) return std::nullopt;
  ImportedFields fields;
  for (std::size_t k = 0; k < count; ++k) fields.arguments.push_back(pieces[k]);
  fields.result = pieces[count];
  return fields;
}

std::u16string imported_call_text(std::uint64_t module, std::u16string_view function, const ImportedFields& fields) {
  // The result's name goes before the arguments, in the LibFunc> order, although the imported line
  // writes it last.
  std::u16string text = unsigned_decimal(module);
  text += u',';
  text += function;
  text += u',';
  text += fields.result;
  for (const std::u16string_view argument : fields.arguments) {
    text += u',';
    text += argument;
  }
  return text;
}

std::u16string_view cut_to_result_length(std::u16string_view text, std::int64_t length) noexcept {
  if (length <= 0) return {};
  // Here length is positive, so the unsigned cast keeps its value.
  if (static_cast<std::uint64_t>(length) >= text.size()) return text;
  return text.substr(0, static_cast<std::size_t>(length));
}

}  // namespace dorovev::dll
