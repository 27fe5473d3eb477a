// Sockets on 127.0.0.1 for the benchmarks that run a server of their own beside the commands
// they measure.
#pragma once

#include <winsock2.h>

#include <algorithm>
#include <cstddef>

namespace dorovev::bench {

// A listening socket at a port the system chooses, and its address (the port in it).
struct LoopbackListener {
  SOCKET socket = INVALID_SOCKET;
  sockaddr_in address{};
};

// Starts Winsock and listens on 127.0.0.1.
inline LoopbackListener listen_on_loopback(int backlog) {
  WSADATA data;
  ::WSAStartup(MAKEWORD(2, 2), &data);
  LoopbackListener listener;
  listener.socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  listener.address.sin_family = AF_INET;
  listener.address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof listener.address;
  ::bind(listener.socket, reinterpret_cast<sockaddr*>(&listener.address), sizeof listener.address);
  ::listen(listener.socket, backlog);
  ::getsockname(listener.socket, reinterpret_cast<sockaddr*>(&listener.address), &length);
  return listener;
}

// Sends all of `data`, or as much as goes before the connection fails.
inline void send_all(SOCKET socket, const char* data, std::size_t size) {
  for (std::size_t sent = 0; sent < size;) {
    const int chunk = ::send(socket, data + sent, static_cast<int>(std::min<std::size_t>(size - sent, 1 << 20)), 0);
    if (chunk <= 0) return;
    sent += static_cast<std::size_t>(chunk);
  }
}

}  // namespace dorovev::bench
