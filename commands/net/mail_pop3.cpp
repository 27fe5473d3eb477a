// POP3 through libcurl. Every command of the session is one libcurl transfer on the same
// easy handle; the handle's connection lives in a share of its own, so that it outlives each
// transfer's multi handle, and the QUIT that makes the server delete the marked messages is
// sent when the share is released. No callback lets an exception out.
#include "commands/net/mail_pop3.h"

#include <windows.h>

#include <new>

#include "commands/net/curl_library.h"
#include "commands/net/mail_reply_lines.h"
#include "engine/peer_bounds.h"
#include "commands/net/transfer_status.h"
#include "engine/run_context.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

// Where a transfer's data goes, and how much of it may come.
struct Sink {
  std::string* data = nullptr;
  std::size_t limit = 0;
};

// Data past the sink's bound, or too large for memory, ends its transfer instead of throwing
// through libcurl.
std::size_t keep_data(char* data, std::size_t size, std::size_t count, void* target) {
  const Sink& sink = *static_cast<Sink*>(target);
  if (sink.data->size() + size * count > sink.limit) return 0;
  try {
    sink.data->append(data, size * count);
    return size * count;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// The work event: the count of bytes received so far, digits only, whenever it changed.
struct Progress {
  RunContext* run;
  curl_off_t shown = -1;
};
int show_progress(void* data, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto& progress = *static_cast<Progress*>(data);
  if (received != progress.shown && received > 0) {
    progress.shown = received;
    try {
      set_transfer_status(*progress.run, decimal(received));
    } catch (const std::bad_alloc&) {
    }
  }
  return 0;
}

// The user and password go into command lines ("USER ...", "PASS ..."): a line break in them
// would end that command and start another, so no control character passes.
std::string without_controls(const std::string& text) {
  std::string kept;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
  }
  return kept;
}

}  // namespace

// The easy handle goes before the share that holds its connection.
struct Pop3Session::Handles {
  CurlShare share;
  CurlEasy curl;
  Progress progress;
  Sink sink;
  char error[CURL_ERROR_SIZE] = "";
};

Pop3Session::Pop3Session(RunContext& run, const Pop3Account& account) : run_(run) {
  if (!curl_library_ready()) return;
  auto handles = std::make_unique<Handles>();
  handles->share.reset(curl_share_init());
  handles->curl.reset(curl_easy_init());
  if (!handles->share || !handles->curl) return;
  curl_share_setopt(handles->share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  CURL* curl = handles->curl.get();
  curl_easy_setopt(curl, CURLOPT_SHARE, handles->share.get());
  replies_.watch(curl);
  const char* scheme = mail_scheme(MailProtocol::kPop3, account.tls);
  base_url_ = std::string(scheme) + "://" + account.host + ":" + std::to_string(account.port) + "/";
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, scheme);
  // STLS whenever the server offers it; a handshake or a check that fails then ends the
  // session instead of going on in plain text.
  curl_easy_setopt(curl, CURLOPT_USE_SSL,
                   static_cast<long>(account.tls == MailTls::kImplicit ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  set_certificates(curl, account.certificates);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handles->error);
  curl_easy_setopt(curl, CURLOPT_USERNAME, without_controls(account.user).c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, without_controls(account.password).c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, account.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kPop3ReplySeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kPop3ReplySeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_data);
  handles->progress.run = &run;
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, show_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &handles->progress);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  handles_ = std::move(handles);
}

Pop3Session::~Pop3Session() = default;

bool Pop3Session::perform(const std::string& path, const char* command, bool body, std::string& data,
                          std::size_t limit) {
  if (!handles_ || stopped_) return false;
  CURL* curl = handles_->curl.get();
  const std::string url = base_url_ + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
  curl_easy_setopt(curl, CURLOPT_NOBODY, body ? 0L : 1L);
  handles_->sink = {&data, limit};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &handles_->sink);
  handles_->progress.shown = -1;
  handles_->error[0] = '\0';
  CURLcode result = CURLE_OK;
  if (!run_curl_transfer(run_, curl, result)) {
    stopped_ = true;
    return false;
  }
  if (certificate_not_verified(result)) {
    untrusted_ = true;
    failure_ = handles_->error[0] ? handles_->error : curl_easy_strerror(result);
  }
  logged_in_ = logged_in_ || result == CURLE_OK;
  return result == CURLE_OK;
}

bool Pop3Session::list(std::vector<long long>& sizes) {
  std::string listing;
  if (!perform("", nullptr, true, listing, kPeerTextLimitBytes)) return false;
  sizes = read_pop3_listing(listing);
  return true;
}

bool Pop3Session::retrieve(int number, std::string& message) {
  message.clear();
  return perform(std::to_string(number), nullptr, true, message, kMessageLimitBytes);
}

bool Pop3Session::mark_deleted(int number) {
  std::string ignored;
  return perform(std::to_string(number), "DELE", false, ignored, 0);
}

void Pop3Session::quit() {
  std::string ignored;
  if (logged_in_) perform("", "QUIT", false, ignored, 0);
  handles_.reset();
}

}  // namespace dorovev
