// The parameters of HTTPRequest> and the texts inside them.
#include "commands/net/http_fields.h"

#include <array>
#include <utility>

#include "values/comma_split.h"
#include "values/expand_text.h"

namespace dorovev {
namespace {

template <typename Character>
Character lower(Character c) {
  // Only the ASCII letters A to Z are lowered; every other code unit, including non-ASCII letters,
  // passes through unchanged, so the comparisons below fold case for ASCII alone.
  return c >= 'A' && c <= 'Z' ? static_cast<Character>(c - 'A' + 'a') : c;
}

template <typename Character>
bool equal_ignoring_case(std::basic_string_view<Character> a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Each character of the narrow `b` is lowered and widened to `Character`, so a UTF-16
    // extension can be compared with a narrow table entry.
    if (lower(a[i]) != static_cast<Character>(lower(b[i]))) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Blanks and tabs go from both ends, so " a b\t" gives "a b"; a text of nothing but blanks gives
  // an empty view.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

HttpRequestFields read_http_request_fields(const tVarArray& variables, std::u16string_view parameters) {
  const ParameterPieces fields(parameters);
  // An index past the last field gives an empty text, so a short parameter line leaves the later
  // fields empty.
  const auto field = [&](std::size_t index) {
    return index < fields.size() ? ExpandText(variables, fields[index]) : Text();
  };
  HttpRequestFields read;
  read.url = field(0);
  read.save_file = field(1);
  read.method = field(2);
  read.post_data = field(3);
  // The result variable's name is kept as written, not expanded, since it names where the outcome
  // is assigned.
  if (fields.size() > 4) read.result = std::u16string(fields[4]);
  const std::size_t count = fields.size();
  // The proxy fields shift with the field count: with six fields the sixth is the proxy port alone
  // and the host stays empty; from seven on, the sixth is the host and the seventh the port.
  if (count == 6) read.proxy_port = field(5);
  if (count >= 7) {
    read.proxy_host = field(5);
    read.proxy_port = field(6);
  }
  // With exactly eight fields the eighth is the proxy password and there is no user; from nine on,
  // the eighth is the user.
  if (count == 8) read.proxy_password = field(7);
  if (count >= 9) {
    read.proxy_user = field(7);
    // The password is everything after the eighth comma, its own commas included.
    read.proxy_password = ExpandText(variables, fields.rest_from(8));
  }
  return read;
}

std::vector<FormPair> split_form_pairs(std::u16string_view text) {
  std::vector<FormPair> pairs;
  while (!text.empty()) {
    const std::size_t ampersand = text.find(u'&');
    const std::u16string_view piece = text.substr(0, ampersand);
    text.remove_prefix(ampersand == std::u16string_view::npos ? text.size() : ampersand + 1);
    // Empty pieces, from "&&" or a trailing "&", are skipped, so "a=1&&b&c=x=y" gives (a, 1), (b,
    // empty) and (c, x=y): only the first "=" splits.
    if (piece.empty()) continue;
    const std::size_t equals = piece.find(u'=');
    if (equals == std::u16string_view::npos) {
      pairs.push_back({std::u16string(piece), {}});
    } else {
      pairs.push_back({std::u16string(piece.substr(0, equals)), std::u16string(piece.substr(equals + 1))});
    }
  }
  return pairs;
}

UrlCredentials take_url_credentials(std::u16string_view url) {
  UrlCredentials taken{std::u16string(url), {}, {}, false};
  const std::size_t scheme_end = url.find(u"://");
  if (scheme_end == std::u16string_view::npos) return taken;
  const std::size_t start = scheme_end + 3;
  // The authority ends at the first "/", "?" or "#" after the scheme; with none, it runs to the
  // end of the URL.
  const std::u16string_view host_part = url.substr(start, url.find_first_of(u"/?#", start) - start);
  const std::size_t at = host_part.rfind(u'@');
  if (at == std::u16string_view::npos) return taken;
  const std::size_t colon = host_part.find(u':');
  if (colon == std::u16string_view::npos || colon > at) return taken;
  taken.user = std::u16string(host_part.substr(0, colon));
  taken.password = std::u16string(host_part.substr(colon + 1, at - colon - 1));
  taken.url = std::u16string(url.substr(0, start));
  taken.url += url.substr(start + at + 1);
  taken.found = true;
  return taken;
}

bool names_utf8_charset(std::string_view content_type) {
  std::string_view rest = content_type;
  // The first piece is the media type itself; the parameters follow, each after a ";".
  for (std::size_t semicolon = rest.find(';'); semicolon != std::string_view::npos; semicolon = rest.find(';')) {
    rest.remove_prefix(semicolon + 1);
    const std::string_view parameter = trim(rest.substr(0, rest.find(';')));
    const std::size_t equals = parameter.find('=');
    // Parameters other than charset are passed over; the first charset parameter decides, so a
    // media type without parameters gives false.
    if (equals == std::string_view::npos || !equal_ignoring_case(trim(parameter.substr(0, equals)), "charset")) {
      continue;
    }
    std::string_view value = trim(parameter.substr(equals + 1));
    // A quoted value loses its quotes, so `text/html; Charset="UTF-8"` is taken as UTF-8.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return equal_ignoring_case(value, "utf-8") || equal_ignoring_case(value, "utf8");
  }
  return false;
}

std::string_view media_type_of(std::u16string_view file_name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTypes{{
      {"txt", "text/plain"},          {"htm", "text/html"},
      {"html", "text/html"},          {"css", "text/css"},
      {"csv", "text/csv"},            {"xml", "text/xml"},
      {"js", "application/javascript"}, {"json", "application/json"},
      {"pdf", "application/pdf"},     {"zip", "application/zip"},
      {"gz", "application/gzip"},     {"rtf", "application/rtf"},
      {"doc", "application/msword"},  {"xls", "application/vnd.ms-excel"},
      {"png", "image/png"},           {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},         {"gif", "image/gif"},
      {"bmp", "image/bmp"},           {"ico", "image/x-icon"},
      {"svg", "image/svg+xml"},       {"tif", "image/tiff"},
      {"wav", "audio/wav"},           {"mp3", "audio/mpeg"},
  }};
  const std::size_t separator = file_name.find_last_of(u"\\/");
  // The extension is looked for only in the last path component, so a dot in a folder name, as in
  // "C:\a.b\file", does not count.
  const std::u16string_view name = separator == std::u16string_view::npos ? file_name : file_name.substr(separator + 1);
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos) {
    const std::u16string_view extension = name.substr(dot + 1);
    for (const auto& [known, type] : kTypes) {
      // The lookup ignores case, so "x.JPG" gives image/jpeg; a name with no dot, or an extension
      // not in the table, falls through to application/octet-stream.
      if (equal_ignoring_case(extension, known)) return type;
    }
  }
  return "application/octet-stream";
}

HttpHeaderLine read_http_header_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  HttpHeaderLine header;
  if (line.starts_with("HTTP/")) {
    header.kind = HttpHeaderLine::Kind::kStatus;
    header.text = line;
    // The code is the three digits after the first blank.
    const std::size_t space = line.find(' ');
    // For "HTTP/1.1 404 Not Found" the three characters after the first blank give 404; if any of
    // them is not a digit, the status keeps its default value.
    if (space != std::string_view::npos && line.size() >= space + 4) {
      int code = 0;
      for (const char digit : line.substr(space + 1, 3)) {
        if (digit < '0' || digit > '9') return header;
        code = code * 10 + (digit - '0');
      }
      header.status = code;
    }
    return header;
  }
  static constexpr std::string_view kContentType = "content-type:";
  // The line must be longer than the name, so a bare "Content-Type:" stays an ordinary line; the
  // match ignores case, and leading blanks are removed from the value.
  if (line.size() > kContentType.size() && equal_ignoring_case(line.substr(0, kContentType.size()), kContentType)) {
    std::string_view value = line.substr(kContentType.size());
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    header.kind = HttpHeaderLine::Kind::kContentType;
    header.text = value;
  }
  return header;
}

}  // namespace dorovev
