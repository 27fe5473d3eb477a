// HTT: HTTPRequest>, a GET or a multipart form POST whose answer lands in a variable or a
// file. It never raises a runtime error: every failure is a text in the result variable.
//   "<code> <status line>"                   the server answered with an error or a redirect
//                                            that was not followed
//   "404 Error connecting to host"           no answer at all (also a time-out)
//   "Error. Cannot save to <file>"           the answer could not be written to the file
//   "Error. Response too large"              the answer passed a bound (peer_bounds.h): a
//                                            body of 64 MB for a variable, 4 GB for a file,
//                                            256 KB of header lines; the file is left alone
//   "Error. Certificate not verified ..."    the TLS certificate failed the check; it names
//                                            the setting SSL_VERIFY that turns the check off
// The stop request ends a transfer and leaves the result variable as it was.
#include <algorithm>
#include <string>

#include "commands/net/http_fields.h"
#include "commands/net/http_transfer.h"
#include "commands/net/net_commands.h"
#include "commands/net/net_text.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "engine/unicode.h"
#include "values/expand_text.h"
#include "values/number_format.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

using namespace codes;

constexpr std::u16string_view kNoConnection = u"404 Error connecting to host";
constexpr std::u16string_view kCannotSave = u"Error. Cannot save to ";
constexpr std::u16string_view kTooLarge = u"Error. Response too large";

// Each byte becomes the character with the same code (char is signed here).
std::u16string latin1(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  return text;
}

// Everything the exchange needs from the fields and the settings.
HttpExchange describe_exchange(const RunContext& run, const HttpRequestFields& fields) {
  HttpExchange exchange;
  const UrlCredentials credentials = take_url_credentials(fields.url.view());
  exchange.url = credentials.url;
  if (credentials.found) {
    exchange.authenticate = true;
    exchange.user = run.resolve(credentials.user).str();
    exchange.password = run.resolve(credentials.password).str();
  }
  exchange.post = fields.method.view() != u"GET";
  if (exchange.post) {
    exchange.fields = split_form_pairs(fields.post_data.view());
    for (FormPair& upload : split_form_pairs(run.setting(u"HTTP_POSTFILES").view())) {
      if (run.platform.file_exists(upload.value)) exchange.uploads.push_back({std::move(upload.name), std::move(upload.value)});
    }
  }
  if (!fields.proxy_host.empty()) {
    exchange.proxy_host = fields.proxy_host.str();
    exchange.proxy_port = read_integer_or_zero(fields.proxy_port.view());
    exchange.proxy_user = fields.proxy_user.str();
    exchange.proxy_password = fields.proxy_password.str();
  }
  exchange.follow_redirects = run.setting(u"HTTP_REDIRECTS").view() != u"0";
  exchange.read_timeout_seconds = std::max(0, whole_seconds_setting(run, u"HTTP_TIMEOUT").value_or(0));
  exchange.tls = run.setting_is_on(u"HTTP_SSL");
  exchange.verify_certificates = run.setting(u"SSL_VERIFY").view() != u"0";
  exchange.root_certificates = defined_setting(run, u"SSL_ROOT_CERT").value_or(std::u16string());
  exchange.to_file = !fields.save_file.empty();
  return exchange;
}

void http_request_command(RunContext& run, std::u16string_view parameters) {
  const HttpRequestFields fields = read_http_request_fields(run.variables, parameters);
  if (fields.url.empty()) return;
  HttpOutcome outcome = perform_http_exchange(run, describe_exchange(run, fields));
  const bool succeeded = outcome.kind == HttpOutcome::Kind::kAnswered && outcome.complete && outcome.status >= 200 &&
                         outcome.status < 300;
  if (outcome.kind == HttpOutcome::Kind::kStopped) return;
  if (outcome.too_large) {
    AssignVariable(run.variables, fields.result, kTooLarge);
  } else if (outcome.file_failed) {
    AssignVariable(run.variables, fields.result, std::u16string(kCannotSave) + fields.save_file.str());
  } else if (outcome.kind == HttpOutcome::Kind::kUntrusted) {
    AssignVariable(run.variables, fields.result, std::u16string(kCertificateNotVerified) + latin1(outcome.detail));
  } else if (!succeeded && outcome.kind == HttpOutcome::Kind::kAnswered) {
    AssignVariable(run.variables, fields.result, decimal(outcome.status) + u" " + latin1(outcome.status_line));
  } else if (!succeeded) {
    AssignVariable(run.variables, fields.result, kNoConnection);
  } else if (!fields.save_file.empty()) {
    if (!outcome.body_file.move_to(fields.save_file.view())) {
      AssignVariable(run.variables, fields.result, std::u16string(kCannotSave) + fields.save_file.str());
    }
  } else {
    AssignVariable(run.variables, fields.result,
                   names_utf8_charset(outcome.content_type) ? decode_utf8(outcome.body) : latin1(outcome.body));
  }
}

}  // namespace

void register_http_commands(CommandTable& table) { table.add(u"HTT"_code, http_request_command); }

}  // namespace dorovev
