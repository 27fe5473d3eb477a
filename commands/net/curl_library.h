// libcurl's one-time set-up, shared by every network command that uses it.
#pragma once

namespace dorovev {

// Starts libcurl (and OpenSSL under it) once, on first use; false when that failed. Every
// caller of libcurl goes through here first, so that OpenSSL never reads a configuration file.
bool curl_library_ready();

}  // namespace dorovev
