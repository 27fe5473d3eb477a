// The parameters of HTTPRequest> and the texts inside them: the fields and how the proxy
// fields are counted, the form pairs of the post data, the credentials written into the
// url, the character set of an answer and the media type of an uploaded file.
//
// Every field is cut from the line as written, at every comma, and then resolved on its
// own: a comma that a variable brings in never moves a field. The proxy fields are read by
// their count, since the short forms leave out the user: five or six fields have no proxy
// (a lone sixth is a port without a host), seven give host and port, eight add the proxy
// password, nine or more the proxy user and, from the ninth field on, the password with its
// commas.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "values/text.h"
#include "values/variable_table.h"

namespace dorovev {

// `url,save file,method,post data,result[,proxy host,proxy port[,proxy user,proxy password]]`.
struct HttpRequestFields {
  Text url;
  Text save_file;
  Text method;
  Text post_data;
  std::u16string result;  // the name of the result variable, as written
  Text proxy_host;
  Text proxy_port;
  Text proxy_user;
  Text proxy_password;
};
HttpRequestFields read_http_request_fields(const tVarArray& variables, std::u16string_view parameters);

// One `name=value` piece of a text joined by "&". The value is everything after the first
// "=", used as it stands (no percent decoding); a piece without "=" is a name with an empty
// value, and empty pieces ("a=1&&b=2") are skipped.
struct FormPair {
  std::u16string name;
  std::u16string value;
};
std::vector<FormPair> split_form_pairs(std::u16string_view text);

// `scheme://user:password@host/...`: the user and password, and the url without them.
// Only an "@" inside the host part counts (the text before the first "/", "?" or "#" after
// "://"), the last one there, so that a password may hold "@" and an "@" further on in the
// path or the query is never taken for one. A url without "://", without such an "@" or
// without ":" before it is left as it is.
struct UrlCredentials {
  std::u16string url;
  std::u16string user;
  std::u16string password;
  bool found = false;
};
UrlCredentials take_url_credentials(std::u16string_view url);

// One header line of an answer as the exchange reads it (its line end may still be on it):
// the status line that starts every response, redirects and proxy answers included, with its
// code (0 when it has none), or the Content-Type header with its value.
struct HttpHeaderLine {
  enum class Kind { kStatus, kContentType, kOther };
  Kind kind = Kind::kOther;
  int status = 0;
  std::string_view text;  // the status line, or the Content-Type value, without the line end
};
HttpHeaderLine read_http_header_line(std::string_view line);

// Whether a Content-Type header value names the character set UTF-8 ("UTF-8" or "UTF8",
// in any case, quoted or not).
bool names_utf8_charset(std::string_view content_type);

// The media type an upload is sent with, from the extension of its file name;
// application/octet-stream for anything else.
std::string_view media_type_of(std::u16string_view file_name);

}  // namespace dorovev
