// SMTP through libcurl: the envelope from the recipients, the headers written here, the body
// and the attachments as a MIME multipart that libcurl builds and encodes. No callback lets
// an exception out.
#include "commands/net/mail_smtp.h"

// curl.h brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <new>

#include "commands/net/curl_library.h"
#include "commands/net/mail_replies.h"
#include "commands/net/net_text.h"
#include "commands/net/transfer_status.h"
#include "engine/run_context.h"
#include "platform/win32/wide.h"
#include "values/base64.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

// A header text as it may stand in a header line: as it is when it is printable ASCII, else
// one encoded word of its UTF-8 bytes. Line breaks never reach a header.
std::string header_text(const std::string& text) {
  bool plain = true;
  for (const char c : text) {
    plain = plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  }
  if (plain) return text;
  return "=?UTF-8?B?" + Base64Encode(text) + "?=";
}

// "Name" <box@host>, the name quoted (its quotes and backslashes escaped) when it is ASCII.
std::string mailbox(const std::string& name, const std::string& address) {
  std::string shown = header_text(name);
  if (shown == name) {
    std::string quoted = "\"";
    for (const char c : name) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    shown = quoted + "\"";
  }
  return shown + " <" + header_text(address) + ">";
}

std::string date_header() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_s(&utc, &now);
  char text[64];
  std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// An address of the envelope as libcurl sends it in a command line: a line break or another
// control character in it would end that command and start another, so none passes.
std::string envelope_address(const std::string& address) {
  std::string kept;
  for (const char c : address) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
  }
  return "<" + kept + ">";
}

// An attachment's data is read from the file while the message is sent.
std::size_t read_file(char* buffer, std::size_t size, std::size_t count, void* file) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}
int seek_file(void* file, curl_off_t offset, int origin) {
  return _fseeki64(static_cast<std::FILE*>(file), offset, origin) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}
void close_file(void* file) { std::fclose(static_cast<std::FILE*>(file)); }

void add_attachment(curl_mime* mime, const std::wstring& path) {
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), &size)) {
    std::fclose(file);
    return;
  }
  const std::size_t separator = path.find_last_of(L"\\/:");
  const std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_type(part, "application/octet-stream");
  curl_mime_filename(part, utf8(win32::from_wide(name)).c_str());
  curl_mime_encoder(part, "base64");
  curl_mime_data_cb(part, size.QuadPart, read_file, seek_file, close_file, file);
}

curl_mime* build_body(CURL* curl, const SmtpMessage& message) {
  curl_mime* mime = curl_mime_init(curl);
  curl_mimepart* text = curl_mime_addpart(mime);
  curl_mime_data(text, message.body.data(), message.body.size());
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  for (const std::wstring& path : message.attachments) add_attachment(mime, path);
  return mime;
}

curl_slist* build_headers(const SmtpMessage& message) {
  const std::string from = mailbox(message.from_name, message.from_address);
  curl_slist* headers = nullptr;
  const auto add = [&headers](const std::string& line) { headers = curl_slist_append(headers, line.c_str()); };
  add(date_header());
  add("From: " + from);
  add("Reply-To: " + header_text(message.from_address));
  add("Subject: " + header_text(message.subject));
  if (!message.to_header.empty()) add("To: " + header_text(message.to_header));
  if (!message.cc_header.empty()) add("Cc: " + header_text(message.cc_header));
  if (message.read_receipt) add("Disposition-Notification-To: " + from);
  add("X-Mailer: Divoruvo 11.0.32");
  return headers;
}

// The work event: the count of bytes sent so far, digits only, whenever it changed.
struct Progress {
  RunContext* run;
  curl_off_t shown = -1;
};
int show_progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
  auto& progress = *static_cast<Progress*>(data);
  if (sent != progress.shown) {
    progress.shown = sent;
    try {
      set_transfer_status(*progress.run, decimal(sent));
    } catch (const std::bad_alloc&) {
    }
  }
  return 0;
}

void set_bounds(CURL* curl, const SmtpMessage& message) {
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   message.connect_timeout_ms > 0 ? message.connect_timeout_ms : kSmtpDefaultConnectMilliseconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kSmtpReplySeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kSmtpReplySeconds);
}

}  // namespace

SmtpOutcome send_smtp_message(RunContext& run, const SmtpMessage& message) {
  SmtpOutcome outcome;
  if (!curl_library_ready()) return outcome;
  const CurlEasy curl(curl_easy_init());
  if (!curl) return outcome;
  MailReplies replies;
  replies.watch(curl.get());
  const char* scheme = mail_scheme(MailProtocol::kSmtp, message.tls);
  const std::string url = std::string(scheme) + "://" + message.host + ":" + std::to_string(message.port);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, scheme);
  // STARTTLS whenever the server offers it; a handshake or a check that fails then ends the
  // session instead of going on in plain text.
  curl_easy_setopt(curl.get(), CURLOPT_USE_SSL,
                   static_cast<long>(message.tls == MailTls::kImplicit ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  set_certificates(curl.get(), message.certificates);
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
  if (message.authenticate) {
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, message.user.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, message.password.c_str());
  }
  const std::string from = envelope_address(message.from_address);
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
  CurlList recipients;
  for (const std::string& recipient : message.recipients) {
    recipients.reset(curl_slist_append(recipients.release(), envelope_address(recipient).c_str()));
  }
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
  const CurlList headers(build_headers(message));
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  const CurlMime body(build_body(curl.get(), message));
  curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, body.get());
  Progress progress{&run};
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, show_progress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &progress);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  set_bounds(curl.get(), message);

  CURLcode result = CURLE_OK;
  if (!run_curl_transfer(run, curl.get(), result)) {
    outcome.kind = SmtpOutcome::Kind::kStopped;
    return outcome;
  }
  if (certificate_not_verified(result)) {
    outcome.kind = SmtpOutcome::Kind::kUntrusted;
    outcome.detail = error[0] ? error : curl_easy_strerror(result);
    return outcome;
  }
  if (!replies.any()) return outcome;
  outcome.kind = SmtpOutcome::Kind::kAnswered;
  outcome.code = replies.code();
  outcome.text = replies.text();
  return outcome;
}

}  // namespace dorovev
