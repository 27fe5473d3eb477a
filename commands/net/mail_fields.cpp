// The parameters of SMT and RET, cut and resolved field by field, and the lists in them.
#include "commands/net/mail_fields.h"

#include "values/comma_split.h"
#include "values/expand_text.h"
#include "values/resolving_fields.h"

namespace dorovev {
namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_forbidden_in_file_name(char16_t c) {
  return c < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos;
}

}  // namespace

SendMailFields read_send_mail_fields(const tVarArray& variables, std::u16string_view parameters) {
  const CommaSplit to = split_at_first_comma(parameters);
  SendMailFields fields;
  fields.to = ExpandText(variables, to.first);
  ResolvingFields reader(variables, to.rest);
  fields.server = reader.next();
  fields.from_address = reader.next();
  fields.from_name = reader.next();
  fields.subject = reader.next();
  fields.body = reader.next();
  fields.attachments = reader.remainder();
  return fields;
}

RetrieveMailFields read_retrieve_mail_fields(const tVarArray& variables, std::u16string_view parameters) {
  const CommaSplit server = split_at_first_comma(parameters);
  RetrieveMailFields fields;
  fields.server = ExpandText(variables, server.first);
  ResolvingFields reader(variables, server.rest);
  fields.user = reader.next();
  fields.password = reader.next();
  fields.folder = reader.remainder();
  return fields;
}

std::vector<std::u16string> split_addresses(std::u16string_view list) {
  std::vector<std::u16string> addresses;
  while (!list.empty()) {
    const std::size_t end = list.find_first_of(u";,");
    std::u16string_view piece = trimmed(list.substr(0, end));
    list = end == std::u16string_view::npos ? std::u16string_view() : list.substr(end + 1);
    const std::size_t open = piece.rfind(u'<');
    if (open != std::u16string_view::npos) {
      const std::size_t close = piece.find(u'>', open);
      piece = trimmed(piece.substr(open + 1, close == std::u16string_view::npos ? close : close - open - 1));
    }
    if (!piece.empty()) addresses.emplace_back(piece);
  }
  return addresses;
}

std::vector<std::u16string> split_attachment_list(std::u16string_view list) {
  std::vector<std::u16string> names;
  while (!list.empty()) {
    const std::size_t end = list.find(u';');
    if (end != 0) names.emplace_back(list.substr(0, end));
    if (end == std::u16string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return names;
}

std::u16string safe_attachment_name(std::u16string_view name, std::u16string_view fallback) {
  const std::size_t separator = name.find_last_of(u"\\/");
  if (separator != std::u16string_view::npos) name.remove_prefix(separator + 1);
  std::u16string safe;
  for (const char16_t c : name) safe += is_forbidden_in_file_name(c) ? u'_' : c;
  while (!safe.empty() && (safe.back() == u'.' || safe.back() == u' ')) safe.pop_back();
  return safe.empty() ? std::u16string(fallback) : safe;
}

}  // namespace dorovev
