// libcurl's one-time set-up, and the transfer loop of the network commands. OpenSSL starts
// without reading a configuration file: its compiled-in place is a folder of the machine that
// no program of ours writes, and a file there must not change how the runtime checks servers.
// Initialising OpenSSL that way before libcurl does makes libcurl's own request to load the
// configuration a no-op.
#include "commands/net/curl_library.h"

#include <openssl/crypto.h>
#include <windows.h>

#include <memory>

#include "commands/net/net_text.h"
#include "engine/run_context.h"

namespace dorovev {
namespace {

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The longest the GUI thread waits on the network before it looks at its messages again.
constexpr int kStepMilliseconds = 20;
// libcurl's receive buffer: larger than its default, so that a long download takes fewer turns
// of the loop, each of which also looks at the window messages.
constexpr long kReceiveBufferBytes = 256 * 1024;

}  // namespace

bool curl_library_ready() {
  static const bool ready = [] {
    return OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1 && curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  }();
  return ready;
}

bool run_curl_transfer(RunContext& run, CURL* curl, CURLcode& result) {
  result = CURLE_FAILED_INIT;
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return true;
  bool finished = true;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      }
      break;
    }
    run.platform.keep_responsive();
    if (run.process.stop_requested) {
      finished = false;
      break;
    }
    curl_multi_poll(multi.get(), nullptr, 0, kStepMilliseconds, nullptr);
  }
  curl_multi_remove_handle(multi.get(), curl);
  return finished;
}

void set_certificate_checks(CURL* curl, bool verify, const std::string& root_certificates) {
  if (!verify) {
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  curl_easy_setopt(curl, CURLOPT_PROXY_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  if (!root_certificates.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, root_certificates.c_str());
}

CertificateSettings read_certificate_settings(const RunContext& run) {
  CertificateSettings settings;
  settings.verify = run.setting(u"SSL_VERIFY").view() != u"0";
  const auto file = [&run](std::u16string_view name) {
    return win32::to_ansi(defined_setting(run, name).value_or(std::u16string()));
  };
  settings.root_certificates = file(u"SSL_ROOT_CERT");
  settings.client_certificate = file(u"SSL_CERT");
  settings.client_key = file(u"SSL_KEY");
  return settings;
}

void set_certificates(CURL* curl, const CertificateSettings& settings) {
  set_certificate_checks(curl, settings.verify, settings.root_certificates);
  if (!settings.client_certificate.empty()) curl_easy_setopt(curl, CURLOPT_SSLCERT, settings.client_certificate.c_str());
  if (!settings.client_key.empty()) curl_easy_setopt(curl, CURLOPT_SSLKEY, settings.client_key.c_str());
}

bool certificate_not_verified(CURLcode result) {
  return result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE;
}

}  // namespace dorovev
