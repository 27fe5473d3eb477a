// libcurl's one-time set-up, and what every network command that uses libcurl shares: a
// transfer run on the GUI thread with the window messages kept running, and the checks of a
// server's certificate.
#pragma once

// curl.h brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace dorovev {

class RunContext;

// Owners of libcurl's handles.
struct CurlEasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct CurlShareDeleter {
  void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};
struct CurlMimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlShare = std::unique_ptr<CURLSH, CurlShareDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// Starts libcurl (and OpenSSL under it) once, on first use; false when that failed. Every
// caller of libcurl goes through here first, so that OpenSSL never reads a configuration file.
bool curl_library_ready();

// Performs what `curl` is set up for, in steps of a few milliseconds with the window messages
// running between them, so the stop key, the tray icon and the windows stay alive. Gives
// false when the stop request ended the transfer; otherwise true with libcurl's result. The
// handle keeps its connection afterwards, so the next transfer on it goes on in the same
// session.
bool run_curl_transfer(RunContext& run, CURL* curl, CURLcode& result);

// Certificates are verified unless `verify` is false: against the Windows root store, and the
// PEM file `root_certificates` (in the ANSI code page, as OpenSSL opens it) when not empty.
void set_certificate_checks(CURL* curl, bool verify, const std::string& root_certificates);

// The certificate settings as the script left them: SSL_VERIFY "0" turns the check off;
// SSL_ROOT_CERT, SSL_CERT and SSL_KEY name PEM files (in the ANSI code page, as OpenSSL opens
// them), each empty when it is not defined.
struct CertificateSettings {
  bool verify = true;
  std::string root_certificates;
  std::string client_certificate;
  std::string client_key;
};
CertificateSettings read_certificate_settings(const RunContext& run);
// The checks as above, and the client's certificate and key when they are named.
void set_certificates(CURL* curl, const CertificateSettings& settings);

// The transfer failed because the server's certificate did not pass the check (or the file
// of root certificates could not be read): the result text then names SSL_VERIFY.
bool certificate_not_verified(CURLcode result);

}  // namespace dorovev
