// libcurl's one-time set-up. OpenSSL starts without reading a configuration file: its
// compiled-in place is a folder of the machine that no program of ours writes, and a file
// there must not change how the runtime checks servers. Initialising OpenSSL that way before
// libcurl does makes libcurl's own request to load the configuration a no-op.
#include "commands/net/curl_library.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

namespace dorovev {

bool curl_library_ready() {
  static const bool ready = [] {
    return OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1 && curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  }();
  return ready;
}

}  // namespace dorovev
