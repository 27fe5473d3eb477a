// One telnet session over a Winsock socket: the connection, what it received, and the waits
// for a text.
#pragma once

// First: Winsock 2's headers must come before windows.h.
#include "platform/win32/unique_socket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "commands/net/telnet_protocol.h"

namespace dorovev::telnet {

// Called between the slices of a connect, a send or a wait; false ends it at once (a stop
// request).
using KeepGoing = std::function<bool()>;

// What a session received and sends is bytes of the system's code page; the commands
// convert. The session's timeout bounds every connect, send and wait.
class Session {
 public:
  static constexpr std::int64_t kDefaultTimeoutMilliseconds = 60000;
  // The log keeps at most this many of the bytes received last: a server that sends without
  // end cannot fill the memory. Past it, the oldest quarter goes.
  static constexpr std::size_t kLogLimitBytes = std::size_t{4} << 20;

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { logout(); }

  std::u16string host;
  std::u16string port = u"23";
  std::int64_t timeout_milliseconds = kDefaultTimeoutMilliseconds;

  // Closes the connection, if any, forgets the log, the received text and the negotiation,
  // and connects to host and port. True when connected.
  bool login(const KeepGoing& keep_going);
  // Takes in what has arrived, then sends `bytes` (255 doubled); the received text starts
  // anew. Nothing is sent without a connection.
  void send(std::string_view bytes, const KeepGoing& keep_going);
  // Waits until `text` has arrived since the last login or send, past the end of what an
  // earlier wait found. Text that arrived before the wait counts. False when the timeout ran
  // out, the connection ended without it, or keep_going said stop.
  bool wait_for(std::string_view text, const KeepGoing& keep_going);
  void logout();

  bool connected() const noexcept { return static_cast<bool>(socket_); }
  // Everything received since the last login, telnet commands removed: the last
  // kLogLimitBytes of it.
  const std::string& log() const noexcept { return log_; }
  // How many bytes received since the last login the log no longer holds at its front.
  std::uint64_t log_origin() const noexcept { return log_origin_; }
  // Where in the log the received text starts: everything since the last login or send, as
  // far as the log still holds it.
  std::size_t received_start() const noexcept { return received_start_; }

 private:
  bool connect_to(const ADDRINFOW& address, std::uint64_t deadline, const KeepGoing& keep_going);
  // Reads what the socket holds without waiting, up to a bound per call so that a flood cannot
  // hold the caller past its deadline, and answers the negotiation.
  void take_in();
  // Drops the oldest part of the log once it is over its limit.
  void keep_log_bounded();
  bool write_all(std::string_view bytes, std::uint64_t deadline, const KeepGoing& keep_going);
  // Waits for the socket to become readable (or writable) for at most `milliseconds`.
  void wait_socket(bool for_writing, std::uint64_t milliseconds);

  win32::UniqueSocket socket_;
  Negotiation negotiation_;
  std::string read_buffer_;
  std::string log_;
  std::uint64_t log_origin_ = 0;
  std::size_t received_start_ = 0;
  std::size_t search_from_ = 0;  // in the log: where the next wait's text may start
};

}  // namespace dorovev::telnet
