// The telnet commands under Wine64 against a loopback server in this process (wall clock,
// figures to read, never a pass or fail): a bulk transfer read by TelnetWaitFor>, and
// command round trips (TelnetSend> then TelnetWaitFor> of the prompt) on a fresh session and
// on one whose log already holds the bulk transfer. The yardstick is the same exchange over a
// plain blocking socket.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <string>
#include <thread>

#include "bench/loopback_socket.h"
#include "bench/wall_clock.h"
#include "commands/net/net_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"

using namespace dorovev;
using namespace dorovev::codes;

namespace {

constexpr int kBulkBytes = 8 << 20;
constexpr int kRoundTrips = 200;

// One line of the bulk text: 64 bytes with one byte 255, which goes over the wire doubled.
std::string bulk_text() {
  std::string line(62, 'a');
  line[10] = static_cast<char>(255);
  line += "\r\n";
  std::string text;
  while (text.size() < static_cast<std::size_t>(kBulkBytes)) text += line;
  return text;
}

std::string on_the_wire(const std::string& text) {
  std::string wire;
  for (const char c : text) {
    wire.push_back(c);
    if (c == static_cast<char>(255)) wire.push_back(c);
  }
  return wire;
}

// Serves connections one after another until the listener closes: "big" gets the bulk text
// and "END$ ", any other line "ok" and "$ ".
void serve(SOCKET listener, const std::string& bulk) {
  for (;;) {
    SOCKET client = ::accept(listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    ::send(client, "login: ", 7, 0);
    std::string pending;
    char buffer[4096];
    for (int count; (count = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
      pending.append(buffer, static_cast<std::size_t>(count));
      for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos; pending.erase(0, end + 2)) {
        const std::string reply = pending.compare(0, end, "big") == 0 ? bulk + "END$ " : std::string("ok\r\n$ ");
        bench::send_all(client, reply.data(), reply.size());
      }
    }
    ::closesocket(client);
  }
}

// Reads until `ending` has arrived; false when the connection ends first.
bool plain_read_until(SOCKET socket, const std::string& ending) {
  std::string tail;
  char buffer[65536];
  for (int count; (count = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) {
    tail.append(buffer, static_cast<std::size_t>(count));
    if (tail.find(ending) != std::string::npos) return true;
    if (tail.size() > ending.size()) tail.erase(0, tail.size() - ending.size());
  }
  return false;
}

}  // namespace

int main() {
  const bench::LoopbackListener loopback = bench::listen_on_loopback(4);
  const SOCKET listener = loopback.socket;
  const sockaddr_in& address = loopback.address;
  const std::u16string port = [&] {
    const std::string digits = std::to_string(ntohs(address.sin_port));
    return std::u16string(digits.begin(), digits.end());
  }();
  const std::string bulk = bulk_text();
  std::thread server(serve, listener, on_the_wire(bulk));

  win32::Win32Platform platform;
  ProcessState process;
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  CommandTable table;
  register_telnet_commands(table);
  dispatch(run, table, u"TNC"_code, u"127.0.0.1," + port + u",s");
  dispatch(run, table, u"TNW"_code, u"1,login:,10,r");

  const double fresh = bench::mean_milliseconds(kRoundTrips, [&] {
    dispatch(run, table, u"TNS"_code, u"1,x\r\n");
    dispatch(run, table, u"TNW"_code, u"1,$ ,10,r");
  });
  const double bulk_wait = bench::mean_milliseconds(3, [&] {
    dispatch(run, table, u"TNS"_code, u"1,big\r\n");
    dispatch(run, table, u"TNW"_code, u"1,END$ ,60,r");
  });
  const bool bulk_complete = run.variables.value_of(u"r")->view().size() == bulk.size() + 5;
  const double after_bulk = bench::mean_milliseconds(20, [&] {
    dispatch(run, table, u"TNS"_code, u"1,x\r\n");
    dispatch(run, table, u"TNW"_code, u"1,$ ,10,r");
  });
  release_telnet_sessions(run);

  SOCKET plain = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ::connect(plain, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  plain_read_until(plain, "login: ");
  const double plain_trip = bench::mean_milliseconds(kRoundTrips, [&] {
    ::send(plain, "x\r\n", 3, 0);
    plain_read_until(plain, "$ ");
  });
  const double plain_bulk = bench::mean_milliseconds(3, [&] {
    ::send(plain, "big\r\n", 5, 0);
    plain_read_until(plain, "END$ ");
  });
  ::closesocket(plain);
  ::closesocket(listener);
  server.join();

  const double megabytes = kBulkBytes / 1048576.0;
  std::printf("bulk %.0f MiB through TNW: %.1f ms (%.0f MiB/s)%s; plain socket: %.1f ms (%.0f MiB/s)\n", megabytes,
              bulk_wait, megabytes * 1000 / bulk_wait, bulk_complete ? "" : " INCOMPLETE", plain_bulk,
              megabytes * 1000 / plain_bulk);
  std::printf("round trip TNS+TNW: %.3f ms fresh, %.3f ms with %.0f MiB in the log; plain socket: %.3f ms\n", fresh,
              after_bulk, 3 * megabytes, plain_trip);
  return 0;
}
