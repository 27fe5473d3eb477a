// The rule that turns a line into a call of a function declared in the imports folder:
// the line's command name, the fields its declaration takes, the LibFunc> parameter text
// of the call, and the cut of a BUFFER argument to the length the function returned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorovev::dll {

// The command name (the text before the first ">", trimmed) and the parameter text after
// it; nothing for a line without ">".
struct ImportedLine {
  std::u16string_view command;
  std::u16string_view parameters;
};
std::optional<ImportedLine> split_imported_line(std::u16string_view line) noexcept;

// The first `parms` fields of the parameters, each ending at a comma, and the result
// variable's name after them. Nothing when the declaration takes no field, when the text
// runs out of commas first, or when the name left holds another comma: such a line does
// not fit its declaration and is not called.
struct ImportedFields {
  std::vector<std::u16string_view> arguments;
  std::u16string_view result;
};
std::optional<ImportedFields> take_imported_fields(std::u16string_view parameters, std::int32_t parms);

// The LibFunc> parameter text of the call: the module handle in decimal, the function's
// name, the result variable's name and the fields, joined by commas.
std::u16string imported_call_text(std::uint64_t module, std::u16string_view function, const ImportedFields& fields);

// The first `length` characters of a buffer's text: none for a negative length, all of it
// for a length beyond its end.
std::u16string_view cut_to_result_length(std::u16string_view text, std::int64_t length) noexcept;

}  // namespace dorovev::dll
