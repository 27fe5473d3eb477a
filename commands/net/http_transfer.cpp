// One HTTP or HTTPS exchange through libcurl's multi interface: the GUI thread drives the
// transfer in short steps and lets the window messages run between them, so the stop key,
// the tray icon and the windows stay alive, and the stop request ends the transfer.
//
// Certificates are verified by default, against the Windows root store (OpenSSL takes its
// certificates from there) and a PEM file of the script's when one is named. No callback
// here lets an exception out: they only copy bytes.
#include "commands/net/http_transfer.h"

// curl.h brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "commands/net/curl_library.h"
#include "commands/net/net_text.h"
#include "engine/peer_bounds.h"
#include "engine/run_context.h"
#include "platform/win32/wide.h"

namespace dorovev {
namespace {

// What the callbacks fill: the outcome, and how many header bytes came so far.
struct Reception {
  HttpOutcome& outcome;
  std::size_t header_bytes = 0;
};

// Returning less than it was given ends the transfer; libcurl then reports a write error.
std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* target) {
  HttpOutcome& outcome = static_cast<Reception*>(target)->outcome;
  const std::size_t length = size * count;
  if (outcome.body_file.open()) {
    if (outcome.body_file.size() + length > kSavedBodyLimitBytes) {
      outcome.too_large = true;
      return 0;
    }
    if (!outcome.body_file.write(std::string_view(data, length))) {
      outcome.file_failed = true;
      return 0;
    }
    return length;
  }
  if (outcome.body.size() + length > kPeerTextLimitBytes) {
    outcome.too_large = true;
    return 0;
  }
  outcome.body.append(data, length);
  return length;
}

// Every response, redirects and proxy answers included, starts with its status line; the
// last one is what the exchange ended with.
std::size_t keep_header(char* data, std::size_t size, std::size_t count, void* target) {
  auto& reception = *static_cast<Reception*>(target);
  HttpOutcome& outcome = reception.outcome;
  reception.header_bytes += size * count;
  if (reception.header_bytes > kHeaderLimitBytes) {
    outcome.too_large = true;
    return 0;
  }
  const HttpHeaderLine header = read_http_header_line(std::string_view(data, size * count));
  if (header.kind == HttpHeaderLine::Kind::kStatus) {
    outcome.status_line = std::string(header.text);
    outcome.content_type.clear();
    outcome.body.clear();
    outcome.body_file.clear();
    outcome.status = header.status;
  } else if (header.kind == HttpHeaderLine::Kind::kContentType) {
    outcome.content_type = std::string(header.text);
  }
  return size * count;
}

// An upload's data is read from the file while the form is sent.
std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* file) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}
int seek_upload(void* file, curl_off_t offset, int origin) {
  return _fseeki64(static_cast<std::FILE*>(file), offset, origin) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}
void close_upload(void* file) { std::fclose(static_cast<std::FILE*>(file)); }

std::u16string file_name_of(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  return std::u16string(separator == std::u16string_view::npos ? path : path.substr(separator + 1));
}

void add_upload(curl_mime* form, const HttpUpload& upload) {
  std::FILE* file = _wfopen(win32::wide(upload.path).c_str(), L"rb");
  if (!file) return;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), &size)) {
    std::fclose(file);
    return;
  }
  curl_mimepart* part = curl_mime_addpart(form);
  curl_mime_name(part, utf8(upload.field).c_str());
  curl_mime_filename(part, utf8(file_name_of(upload.path)).c_str());
  curl_mime_type(part, std::string(media_type_of(upload.path)).c_str());
  curl_mime_data_cb(part, size.QuadPart, read_upload, seek_upload, close_upload, file);
}

curl_mime* build_form(CURL* curl, const HttpExchange& exchange) {
  curl_mime* form = curl_mime_init(curl);
  for (const FormPair& pair : exchange.fields) {
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, utf8(pair.name).c_str());
    const std::string value = utf8(pair.value);
    curl_mime_data(part, value.data(), value.size());
  }
  for (const HttpUpload& upload : exchange.uploads) add_upload(form, upload);
  return form;
}

struct Options {
  std::string url, user, password, proxy, proxy_user, proxy_password, root_certificates;
};

void set_protocol_options(CURL* curl, const HttpExchange& exchange, const Options& text) {
  const char* const protocols = exchange.tls ? "http,https" : "http";
  curl_easy_setopt(curl, CURLOPT_URL, text.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, exchange.follow_redirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Dorovev");
  if (exchange.authenticate) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, text.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, text.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_PROXY, text.proxy.c_str());
  if (!text.proxy.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    if (exchange.proxy_port > 0) curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(exchange.proxy_port));
    if (!text.proxy_user.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, text.proxy_user.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, text.proxy_password.c_str());
    }
  }
}

void set_bounds(CURL* curl, const HttpExchange& exchange) {
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectTimeoutSeconds));
  const bool own = exchange.read_timeout_seconds > 0;
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(own ? exchange.read_timeout_seconds : kDefaultReadTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, own ? 0L : static_cast<long>(kDefaultTotalTimeoutSeconds));
}

}  // namespace

HttpOutcome perform_http_exchange(RunContext& run, const HttpExchange& exchange) {
  HttpOutcome outcome;
  if (!curl_library_ready()) return outcome;
  if (exchange.to_file && !outcome.body_file.create({}, L"dvh")) {
    outcome.file_failed = true;
    return outcome;
  }
  Reception reception{outcome};
  const CurlEasy curl(curl_easy_init());
  if (!curl) return outcome;
  const Options text{utf8(exchange.url),        utf8(exchange.user),       utf8(exchange.password),
                     utf8(exchange.proxy_host), utf8(exchange.proxy_user), utf8(exchange.proxy_password),
                     win32::to_ansi(exchange.root_certificates)};
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reception);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, keep_header);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reception);
  set_protocol_options(curl.get(), exchange, text);
  set_bounds(curl.get(), exchange);
  set_certificate_checks(curl.get(), exchange.verify_certificates, text.root_certificates);
  CurlMime form;
  if (exchange.post) {
    form.reset(build_form(curl.get(), exchange));
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());
  } else {
    curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
  }

  CURLcode result = CURLE_OK;
  if (!run_curl_transfer(run, curl.get(), result)) {
    outcome.kind = HttpOutcome::Kind::kStopped;
    return outcome;
  }
  outcome.detail = error[0] ? error : curl_easy_strerror(result);
  outcome.complete = result == CURLE_OK;
  if (certificate_not_verified(result)) {
    outcome.kind = HttpOutcome::Kind::kUntrusted;
  } else {
    outcome.kind = outcome.status_line.empty() ? HttpOutcome::Kind::kNoAnswer : HttpOutcome::Kind::kAnswered;
  }
  return outcome;
}

}  // namespace dorovev
