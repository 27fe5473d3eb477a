// An FTP session on libcurl. The connection lives in a share of the session's own, so that
// each transfer, run through its own multi handle, finds the logged-in connection of the one
// before. The server's replies come from libcurl's protocol trace (the lines it received on the
// control connection); listings are read by libcurl's own parser through its wildcard
// matching, with every entry skipped there and transferred here one by one, so that one file's
// failure does not end the others. No callback lets an exception out.
#include "commands/net/ftp_session.h"

// curl.h brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "commands/net/curl_library.h"
#include "commands/net/transfer_status.h"
#include "commands/net/net_text.h"
#include "engine/peer_bounds.h"
#include "engine/run_context.h"
#include "engine/unicode.h"
#include "platform/win32/file_writes.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

long clamp_long(std::int64_t value) { return static_cast<long>(std::clamp<std::int64_t>(value, 0, LONG_MAX)); }
long whole_seconds(std::int64_t milliseconds) { return clamp_long((milliseconds + 999) / 1000); }


}  // namespace

struct FtpSession::State {
  State(RunContext& run_context, const FtpConnection& settings) : run(run_context), connection(settings) {}

  RunContext& run;
  FtpConnection connection;
  CurlShare share;
  CurlEasy curl;
  FtpReplies replies;
  char error[CURL_ERROR_SIZE] = "";
  bool untrusted = false;
  std::u16string status;

  // What the callbacks of the current transfer work on.
  std::u16string pattern;
  std::vector<FtpEntry>* entries = nullptr;
  std::string* listing = nullptr;
  const std::u16string* download_path = nullptr;
  win32::UniqueFileHandle file;
  bool uploading = false;
  bool too_large = false;  // a listing passed its bound
  std::size_t names_seen = 0;  // in the listing a pattern is matched against

  void show(std::u16string text) {
    if (!connection.show_status || text == status) return;
    status = std::move(text);
    set_transfer_status(run, status);
  }
};

namespace {

constexpr std::u16string_view kListingTooLarge = u"Error. Listing too large";

int trace(CURL*, curl_infotype type, char* data, std::size_t size, void* target) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto& state = *static_cast<FtpSession::State*>(target);
  const std::size_t before = state.replies.count();
  state.replies.feed(std::string_view(data, size));
  if (state.replies.count() == before) return 0;
  const std::string& code = state.replies.code();
  if (code == "220") state.show(u"Connected to " + state.connection.host);
  if (code == "230") state.show(u"Logged in");
  if (code == "226") state.show(u"Transfer complete");
  return 0;
}

int progress(void* target, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto& state = *static_cast<FtpSession::State*>(target);
  if (state.uploading && sent > 0) state.show(u"Transmitted " + decimal(sent) + u" bytes");
  if (!state.uploading && received > 0) {
    state.show(u"Receiving " + decimal(received) + u" bytes");
  }
  // A listing past its bound ends here: libcurl takes a failed name match as no match.
  return state.too_large ? 1 : 0;
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// A listing past its bound ends the transfer, which then fails with the bound's text.
std::size_t keep_listing(char* data, std::size_t size, std::size_t count, void* target) {
  auto& state = *static_cast<FtpSession::State*>(target);
  if (state.listing->size() + size * count > kPeerTextLimitBytes) {
    state.too_large = true;
    return 0;
  }
  state.listing->append(data, size * count);
  return size * count;
}

// The local file is made when the first bytes arrive, so a file the server refuses to send
// leaves it as it was.
std::size_t write_download(char* data, std::size_t size, std::size_t count, void* target) {
  auto& state = *static_cast<FtpSession::State*>(target);
  if (!state.file) {
    state.file.reset(::CreateFileW(win32::wide(*state.download_path).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!state.file) return 0;
  }
  const std::size_t total = size * count;
  return win32::write_all(state.file.get(), std::string_view(data, total)) ? total : 0;
}

std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* target) {
  auto& state = *static_cast<FtpSession::State*>(target);
  DWORD done = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size * count, 1u << 30));
  if (!::ReadFile(state.file.get(), buffer, wanted, &done, nullptr)) return CURL_READFUNC_ABORT;
  return done;
}

// Every entry of the listing is offered here; the pattern is the command's own, since the one
// in the address would have to survive percent-encoding.
// libcurl reads the whole listing, offering each name here, before it takes the first entry:
// a listing without end is cut off here (through the progress callback, which ends the
// transfer).
int match_name(void* target, const char*, const char* name) {
  auto& state = *static_cast<FtpSession::State*>(target);
  if (++state.names_seen > kListingEntriesLimit) {
    state.too_large = true;
    return CURL_FNMATCHFUNC_NOMATCH;
  }
  return ftp_name_matches(state.pattern, decode_utf8(name)) ? CURL_FNMATCHFUNC_MATCH : CURL_FNMATCHFUNC_NOMATCH;
}

long take_entry(const void* info, void* target, int) {
  const auto& entry = *static_cast<const curl_fileinfo*>(info);
  auto& state = *static_cast<FtpSession::State*>(target);
  if (entry.filename) {
    state.entries->push_back(
        {entry.filename, entry.filetype == CURLFILETYPE_FILE || entry.filetype == CURLFILETYPE_SYMLINK});
  }
  return CURL_CHUNK_BGN_FUNC_SKIP;
}

void set_up(FtpSession::State& state) {
  CURL* curl = state.curl.get();
  const FtpConnection& connection = state.connection;
  curl_easy_setopt(curl, CURLOPT_SHARE, state.share.get());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, state.error);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, trace);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &state);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_USERNAME, utf8(connection.user).c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, utf8(connection.password).c_str());
  if (connection.port > 0 && connection.port <= 65535) {
    curl_easy_setopt(curl, CURLOPT_PORT, static_cast<long>(connection.port));
  }
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, clamp_long(connection.timeouts.connect_milliseconds));
  const long wait = whole_seconds(connection.timeouts.transfer_milliseconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, wait);
  curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, clamp_long(connection.timeouts.transfer_milliseconds));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, wait);
  curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  if (!connection.passive) curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
  if (connection.tls >= 1 && connection.tls <= 3) {
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(connection.tls == 3 ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    set_certificates(curl, connection.certificates);
  }
}

// What one transfer set up and the next must not inherit.
void reset_transfer(FtpSession::State& state, const std::string& path) {
  CURL* curl = state.curl.get();
  const std::string address = ftp_address(state.connection.host, path, state.connection.tls == 1);
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl, CURLOPT_WILDCARDMATCH, 0L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &state);
  curl_easy_setopt(curl, CURLOPT_CHUNK_BGN_FUNCTION, nullptr);
  curl_easy_setopt(curl, CURLOPT_FNMATCH_FUNCTION, nullptr);
  state.error[0] = '\0';
  state.entries = nullptr;
  state.listing = nullptr;
  state.download_path = nullptr;
  state.uploading = false;
  state.too_large = false;
  state.names_seen = 0;
  state.file.reset();
}

// The folder itself as a path that libcurl changes to: with a "/" at its end.
std::string folder_path(std::string_view folder) {
  if (folder.empty()) return {};
  std::string path(folder);
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

FtpSession::FtpSession(RunContext& run, const FtpConnection& connection)
    : state_(std::make_unique<State>(run, connection)) {
  if (!curl_library_ready()) return;
  state_->share.reset(curl_share_init());
  if (!state_->share) return;
  curl_share_setopt(state_->share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  state_->curl.reset(curl_easy_init());
  if (state_->curl) set_up(*state_);
  if (connection.show_status) {
    show_transfer_status(run, u"FTP Status");
    state_->show(u"Connecting to " + connection.host);
  }
}

FtpSession::~FtpSession() {
  // The connection says goodbye (QUIT) when the share lets it go, waiting for the answer no
  // longer than the session waits for any answer.
  state_->curl.reset();
  state_->share.reset();
  close_transfer_status(state_->run);
}

FtpSession::Outcome FtpSession::perform() {
  State& state = *state_;
  CURLcode result = CURLE_FAILED_INIT;
  const bool finished = run_curl_transfer(state.run, state.curl.get(), result);
  state.file.reset();
  if (!finished) return Outcome::kStopped;
  state.untrusted = certificate_not_verified(result);
  if (result == CURLE_OK) return Outcome::kDone;
  if (state.error[0] == '\0') std::snprintf(state.error, sizeof state.error, "%s", curl_easy_strerror(result));
  return Outcome::kFailed;
}

FtpSession::Outcome FtpSession::enter(std::string_view folder) {
  if (!state_->curl) return Outcome::kFailed;
  reset_transfer(*state_, folder_path(folder));
  curl_easy_setopt(state_->curl.get(), CURLOPT_NOBODY, 1L);
  return perform();
}

FtpSession::Outcome FtpSession::list_matching(std::string_view folder, std::u16string_view pattern,
                                              std::vector<FtpEntry>& entries) {
  entries.clear();
  if (!state_->curl) return Outcome::kFailed;
  CURL* curl = state_->curl.get();
  reset_transfer(*state_, folder_path(folder) + "*");
  state_->pattern = std::u16string(pattern);
  state_->entries = &entries;
  curl_easy_setopt(curl, CURLOPT_WILDCARDMATCH, 1L);
  curl_easy_setopt(curl, CURLOPT_FNMATCH_FUNCTION, match_name);
  curl_easy_setopt(curl, CURLOPT_FNMATCH_DATA, state_.get());
  curl_easy_setopt(curl, CURLOPT_CHUNK_BGN_FUNCTION, take_entry);
  curl_easy_setopt(curl, CURLOPT_CHUNK_DATA, state_.get());
  CURLcode result = CURLE_FAILED_INIT;
  const bool finished = run_curl_transfer(state_->run, curl, result);
  state_->entries = nullptr;
  curl_easy_setopt(curl, CURLOPT_WILDCARDMATCH, 0L);
  if (!finished) return Outcome::kStopped;
  // libcurl calls a listing without a matching name a missing file.
  if (result == CURLE_OK || (result == CURLE_REMOTE_FILE_NOT_FOUND && entries.empty())) return Outcome::kDone;
  state_->untrusted = certificate_not_verified(result);
  if (state_->error[0] == '\0') std::snprintf(state_->error, sizeof state_->error, "%s", curl_easy_strerror(result));
  return Outcome::kFailed;
}

FtpSession::Outcome FtpSession::list_lines(std::string_view folder, std::string_view spec, std::string& listing) {
  listing.clear();
  if (!state_->curl) return Outcome::kFailed;
  reset_transfer(*state_, folder_path(folder));
  state_->listing = &listing;
  const std::string request = spec.empty() ? std::string("LIST") : "LIST " + std::string(spec);
  curl_easy_setopt(state_->curl.get(), CURLOPT_CUSTOMREQUEST, request.c_str());
  curl_easy_setopt(state_->curl.get(), CURLOPT_TRANSFERTEXT, 1L);
  curl_easy_setopt(state_->curl.get(), CURLOPT_WRITEFUNCTION, keep_listing);
  const Outcome outcome = perform();
  state_->listing = nullptr;
  return outcome;
}

FtpSession::Outcome FtpSession::download(const std::string& remote, const std::u16string& local, bool binary) {
  if (!state_->curl) return Outcome::kFailed;
  reset_transfer(*state_, remote);
  state_->download_path = &local;
  curl_easy_setopt(state_->curl.get(), CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
  curl_easy_setopt(state_->curl.get(), CURLOPT_WRITEFUNCTION, write_download);
  CURLcode result = CURLE_FAILED_INIT;
  const bool finished = run_curl_transfer(state_->run, state_->curl.get(), result);
  const bool made = static_cast<bool>(state_->file);
  state_->file.reset();
  const std::wstring path = win32::wide(local);
  if (!finished || result != CURLE_OK) {
    // A part of the file is not the file.
    if (made) ::DeleteFileW(path.c_str());
    if (!finished) return Outcome::kStopped;
    state_->untrusted = certificate_not_verified(result);
    return Outcome::kFailed;
  }
  if (!made) {
    // An empty file sends no bytes, yet replaces the local one all the same.
    const win32::UniqueFileHandle empty(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!empty) return Outcome::kFailed;
  }
  return Outcome::kDone;
}

FtpSession::Outcome FtpSession::upload(const std::u16string& local, const std::string& remote, bool binary) {
  if (!state_->curl) return Outcome::kFailed;
  reset_transfer(*state_, remote);
  state_->file.reset(::CreateFileW(win32::wide(local).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER size{};
  if (!state_->file || !::GetFileSizeEx(state_->file.get(), &size)) {
    state_->file.reset();
    return Outcome::kFailed;
  }
  state_->uploading = true;
  curl_easy_setopt(state_->curl.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(state_->curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size.QuadPart));
  curl_easy_setopt(state_->curl.get(), CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
  return perform();
}

FtpSession::Outcome FtpSession::commands(const std::vector<std::string>& lines) {
  if (!state_->curl) return Outcome::kFailed;
  reset_transfer(*state_, std::string());
  curl_slist* list = nullptr;
  for (const std::string& line : lines) {
    curl_slist* longer = curl_slist_append(list, line.c_str());
    if (!longer) {
      curl_slist_free_all(list);
      return Outcome::kFailed;
    }
    list = longer;
  }
  const CurlList owned(list);
  curl_easy_setopt(state_->curl.get(), CURLOPT_QUOTE, list);
  curl_easy_setopt(state_->curl.get(), CURLOPT_NOBODY, 1L);
  const Outcome outcome = perform();
  curl_easy_setopt(state_->curl.get(), CURLOPT_QUOTE, nullptr);
  return outcome;
}

std::u16string FtpSession::failure_text() const {
  if (state_->too_large) return std::u16string(kListingTooLarge);
  if (state_->untrusted) return std::u16string(kCertificateNotVerified) + decode_utf8(state_->error);
  return decode_utf8(state_->replies.result_text());
}

}  // namespace dorovev
