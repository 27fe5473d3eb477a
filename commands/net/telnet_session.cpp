// Telnet sessions on non-blocking sockets. Nothing here blocks for longer than one slice
// (kSliceMilliseconds): between slices the caller's keep_going runs the window messages and
// may end the operation, and every operation has a deadline.
//
// A connect tries each address the host name resolves to until one answers, all within the
// session's timeout (60 seconds unless a wait changed it); the name lookup itself is bounded
// by the system's resolver. The server closing the connection ends a wait at once: nothing
// more can arrive.
#include "commands/net/telnet_session.h"


#include <algorithm>
#include <utility>

#include "platform/win32/wide.h"

namespace dorovev::telnet {
namespace {

constexpr std::uint64_t kSliceMilliseconds = 20;
constexpr std::size_t kReadBufferBytes = 1 << 16;
// The most one look at the socket takes in before the caller sees its clock again.
constexpr std::size_t kTakeInBudgetBytes = 1 << 20;

// Winsock is started once for the process, on the first session.
void start_winsock() {
  struct Winsock {
    Winsock() {
      WSADATA data;
      ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { ::WSACleanup(); }
  };
  static Winsock winsock;
}

std::uint64_t now() { return ::GetTickCount64(); }

std::uint64_t deadline_after(std::int64_t milliseconds) {
  return now() + static_cast<std::uint64_t>(std::max<std::int64_t>(milliseconds, 0));
}

std::uint64_t remaining(std::uint64_t deadline) {
  const std::uint64_t current = now();
  return current >= deadline ? 0 : deadline - current;
}

}  // namespace

bool Session::login(const KeepGoing& keep_going) {
  logout();
  log_.clear();
  log_origin_ = 0;
  received_start_ = 0;
  search_from_ = 0;
  negotiation_ = Negotiation();
  start_winsock();
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  win32::UniqueAddressInfo addresses;
  if (::GetAddrInfoW(win32::wide(host).c_str(), win32::wide(port).c_str(), &hints, addresses.put()) != 0) {
    return false;
  }
  const std::uint64_t deadline = deadline_after(timeout_milliseconds);
  for (const ADDRINFOW* address = addresses.get(); address; address = address->ai_next) {
    if (connect_to(*address, deadline, keep_going)) return true;
    if (remaining(deadline) == 0 || !keep_going()) break;
  }
  return false;
}

bool Session::connect_to(const ADDRINFOW& address, std::uint64_t deadline, const KeepGoing& keep_going) {
  win32::UniqueSocket candidate(::socket(address.ai_family, address.ai_socktype, address.ai_protocol));
  if (!candidate) return false;
  u_long non_blocking = 1;
  if (::ioctlsocket(candidate.get(), FIONBIO, &non_blocking) != 0 ||
      (::connect(candidate.get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0 &&
       ::WSAGetLastError() != WSAEWOULDBLOCK)) {
    return false;
  }
  for (;;) {
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(candidate.get(), &writable);
    FD_SET(candidate.get(), &failed);
    const std::uint64_t slice = std::min(remaining(deadline), kSliceMilliseconds);
    timeval wait{0, static_cast<long>(slice * 1000)};
    const int ready = ::select(0, nullptr, &writable, &failed, &wait);
    if (ready > 0 && FD_ISSET(candidate.get(), &writable) && !FD_ISSET(candidate.get(), &failed)) break;
    if (ready < 0 || (ready > 0 && FD_ISSET(candidate.get(), &failed)) || remaining(deadline) == 0 || !keep_going()) {
      return false;
    }
  }
  BOOL no_delay = TRUE;
  ::setsockopt(candidate.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof no_delay);
  socket_ = std::move(candidate);
  return true;
}

void Session::logout() {
  if (!socket_) return;
  ::shutdown(socket_.get(), SD_BOTH);
  socket_.reset();
}

void Session::take_in() {
  read_buffer_.resize(kReadBufferBytes);
  std::string reply;
  std::size_t taken = 0;
  while (socket_ && taken < kTakeInBudgetBytes) {
    const int count = ::recv(socket_.get(), read_buffer_.data(), static_cast<int>(read_buffer_.size()), 0);
    if (count > 0) {
      negotiation_.receive(std::string_view(read_buffer_.data(), static_cast<std::size_t>(count)), log_, reply);
      taken += static_cast<std::size_t>(count);
      keep_log_bounded();
      continue;
    }
    // 0: the server closed the connection; an error other than "nothing yet" ends it too.
    if (count == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK) logout();
    break;
  }
  if (!reply.empty() && socket_) {
    // Answers are a few bytes; a socket that cannot take them within the timeout is dead.
    if (!write_all(reply, deadline_after(timeout_milliseconds), [] { return true; })) logout();
  }
}

void Session::keep_log_bounded() {
  if (log_.size() <= kLogLimitBytes) return;
  std::size_t drop = log_.size() - kLogLimitBytes / 4 * 3;
  // Cut after a line feed when one is near, so the kept text starts with a whole line (and
  // never inside a double-byte character).
  if (const std::size_t line_end = log_.find('\n', drop); line_end != std::string::npos && line_end - drop < 4096) {
    drop = line_end + 1;
  }
  log_.erase(0, drop);
  log_origin_ += drop;
  received_start_ = received_start_ > drop ? received_start_ - drop : 0;
  search_from_ = search_from_ > drop ? search_from_ - drop : 0;
}

bool Session::write_all(std::string_view bytes, std::uint64_t deadline, const KeepGoing& keep_going) {
  while (!bytes.empty() && socket_) {
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 16));
    const int sent = ::send(socket_.get(), bytes.data(), chunk, 0);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (::WSAGetLastError() != WSAEWOULDBLOCK || remaining(deadline) == 0 || !keep_going()) return false;
    wait_socket(true, std::min(remaining(deadline), kSliceMilliseconds));
  }
  return bytes.empty();
}

void Session::wait_socket(bool for_writing, std::uint64_t milliseconds) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket_.get(), &set);
  timeval wait{0, static_cast<long>(milliseconds * 1000)};
  ::select(0, for_writing ? nullptr : &set, for_writing ? &set : nullptr, nullptr, &wait);
}

void Session::send(std::string_view bytes, const KeepGoing& keep_going) {
  take_in();
  received_start_ = log_.size();
  search_from_ = log_.size();
  if (!socket_) return;
  if (!write_all(escape_data(bytes), deadline_after(timeout_milliseconds), keep_going)) logout();
}

bool Session::wait_for(std::string_view text, const KeepGoing& keep_going) {
  const std::uint64_t deadline = deadline_after(timeout_milliseconds);
  // Where to look next, counted from the first byte received since the login, so that it
  // stays right while the log drops its front.
  std::uint64_t look_from = log_origin_ + search_from_;
  for (;;) {
    take_in();
    const std::size_t start = look_from > log_origin_ ? static_cast<std::size_t>(look_from - log_origin_) : 0;
    const std::size_t found = log_.find(text, start);
    if (found != std::string::npos) {
      search_from_ = found + text.size();
      return true;
    }
    // The next match can only start where the text no longer fits in what was looked at.
    if (log_.size() >= text.size()) look_from = std::max(look_from, log_origin_ + log_.size() - text.size() + 1);
    if (!socket_ || remaining(deadline) == 0 || !keep_going()) return false;
    wait_socket(false, std::min(remaining(deadline), kSliceMilliseconds));
  }
}

}  // namespace dorovev::telnet
