// Downloads through the GUI-thread transfer loop that HTTPRequest>, the FTP and the mail
// commands share, under Wine64 against a loopback HTTP server in this process (wall clock,
// figures to read, never a pass or fail): a large body into a file and into a variable, and
// small requests one after another. The yardstick is the same download by libcurl's own
// blocking curl_easy_perform, which lets no window message run.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <curl/curl.h>

#include <cstdio>
#include <string>
#include <thread>

#include "bench/loopback_socket.h"
#include "bench/wall_clock.h"
#include "commands/net/curl_library.h"
#include "commands/net/net_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"

using namespace dorovev;
using namespace dorovev::codes;

namespace {

constexpr int kLargeBytes = 64 << 20;
constexpr int kSmallRequests = 200;

// Serves connections one after another until the listener closes: "/large" gets
// kLargeBytes, anything else a short text; every answer closes its connection.
void serve(SOCKET listener) {
  const std::string large(kLargeBytes, 'x');
  for (;;) {
    SOCKET client = ::accept(listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    std::string request;
    char buffer[4096];
    for (int count; request.find("\r\n\r\n") == std::string::npos &&
                    (count = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
      request.append(buffer, static_cast<std::size_t>(count));
    }
    const bool wants_large = request.compare(0, 11, "GET /large ") == 0;
    const std::string& body = wants_large ? large : std::string("hello");
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(wants_large ? large.size() : 5) + "\r\n\r\n";
    bench::send_all(client, head.data(), head.size());
    bench::send_all(client, wants_large ? large.data() : "hello", wants_large ? large.size() : 5);
    ::shutdown(client, SD_SEND);
    ::closesocket(client);
  }
}

std::size_t count_bytes(char*, std::size_t size, std::size_t count, void* total) {
  *static_cast<std::size_t*>(total) += size * count;
  return size * count;
}

}  // namespace

int main() {
  const bench::LoopbackListener loopback = bench::listen_on_loopback(16);
  const SOCKET listener = loopback.socket;
  const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(loopback.address.sin_port));
  const std::u16string base16(base.begin(), base.end());
  std::thread server(serve, listener);

  win32::Win32Platform platform;
  ProcessState process;
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  CommandTable table;
  register_http_commands(table);
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring target_wide = std::wstring(folder) + L"dorovev_transfer_bench.bin";
  const std::u16string target(target_wide.begin(), target_wide.end());

  const double to_file = bench::mean_milliseconds(3, [&] {
    dispatch(run, table, u"HTT"_code, base16 + u"/large," + target + u",GET,,r");
  });
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  ::GetFileAttributesExW(target_wide.c_str(), GetFileExInfoStandard, &attributes);
  const bool file_complete = attributes.nFileSizeLow == static_cast<DWORD>(kLargeBytes);
  ::DeleteFileW(target_wide.c_str());
  const double to_variable = bench::mean_milliseconds(3, [&] {
    dispatch(run, table, u"HTT"_code, base16 + u"/large,,GET,,r");
  });
  const bool variable_complete = run.variables.value_of(u"r")->view().size() == static_cast<std::size_t>(kLargeBytes);
  const double small = bench::mean_milliseconds(kSmallRequests, [&] {
    dispatch(run, table, u"HTT"_code, base16 + u"/small,,GET,,r");
  });

  curl_library_ready();
  const auto plain = [&](const std::string& url) {
    std::size_t total = 0;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, count_bytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &total);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return total;
  };
  const double plain_large = bench::mean_milliseconds(3, [&] { plain(base + "/large"); });
  const double plain_small = bench::mean_milliseconds(kSmallRequests, [&] { plain(base + "/small"); });

  ::closesocket(listener);
  server.join();

  const double megabytes = kLargeBytes / 1048576.0;
  std::printf("%.0f MiB by HTTPRequest> into a file: %.0f ms (%.0f MiB/s)%s; into a variable: %.0f ms (%.0f MiB/s)%s\n",
              megabytes, to_file, megabytes * 1000 / to_file, file_complete ? "" : " INCOMPLETE", to_variable,
              megabytes * 1000 / to_variable, variable_complete ? "" : " INCOMPLETE");
  std::printf("%.0f MiB by curl_easy_perform, counted only: %.0f ms (%.0f MiB/s)\n", megabytes, plain_large,
              megabytes * 1000 / plain_large);
  std::printf("small request: %.2f ms by HTTPRequest>, %.2f ms by curl_easy_perform\n", small, plain_small);
  return 0;
}
