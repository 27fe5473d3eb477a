// HTTPRequest> against the test's own HTTP and HTTPS servers and tinyproxy on 127.0.0.1,
// which tests/win/http_test_servers.py starts around this program.
//
// Usage: http_commands_test HTTP_PORT HTTPS_PORT PROXY_PORT CLOSED_PORT CERTIFICATE_FOLDER
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/net/net_commands.h"
#include "engine/dispatch.h"
#include "platform/win32/wide.h"
#include "command_test.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;
using win32::from_wide;
using win32::wide;

std::u16string http_base, https_base, proxy_port, closed_port, certificate_file;

// The UTF-8 page the server sends, as text and as its bytes one character each.
const std::u16string kGreeting = u"Gr\u00FC\u00DFe, \u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u2713";
std::u16string greeting_bytes() {
  const std::wstring text = wide(kGreeting);
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
  std::u16string bytes;
  for (const char c : utf8) bytes += static_cast<char16_t>(static_cast<unsigned char>(c));
  return bytes;
}

std::u16string hex(const std::string& bytes) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  for (const char c : bytes) {
    text += kDigits[static_cast<unsigned char>(c) >> 4];
    text += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return text;
}

std::string all_bytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

class HttpCommandsTest : public wintest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    register_http_commands(table_);
  }
  void TearDown() override {
    // Nothing here is ever reported: every failure is a text in the result variable.
    EXPECT_EQ(dialogs(), "");
    CommandTest::TearDown();
  }

  // The result of a request line whose fifth field is `r`, which starts as "<before>".
  std::u16string request(std::u16string_view fields) {
    set(u"r", u"<before>");
    line(u"HTT"_code, fields);
    return value(u"r");
  }
  std::u16string get(std::u16string_view url) { return request(std::u16string(url) + u",,GET,,r"); }
};

TEST_F(HttpCommandsTest, TheBodyIsUtf8WhenTheAnswerSaysSoAndByteForByteOtherwise) {
  EXPECT_EQ(get(http_base + u"/utf8"), kGreeting);
  EXPECT_EQ(get(http_base + u"/nocharset"), greeting_bytes());
  std::u16string every_byte;
  for (int i = 0; i < 256; ++i) every_byte += static_cast<char16_t>(i);
  EXPECT_EQ(get(http_base + u"/bytes"), every_byte);
}

TEST_F(HttpCommandsTest, OnlyGetWrittenExactlySendsAGet) {
  EXPECT_EQ(request(http_base + u"/method,,GET,,r"), u"GET");
  for (const char16_t* method : {u"get", u"POST", u"", u" GET"}) {
    SCOPED_TRACE(wintest::narrow(wide(method)));
    EXPECT_EQ(request(http_base + u"/method,," + method + u",,r"), u"POST");
  }
}

TEST_F(HttpCommandsTest, APostSendsTheFieldsAndTheExistingFilesAsAMultipartForm) {
  const std::wstring notes = wintest::temp_file(L"dorovev-http-notes.txt");
  const std::wstring blob = wintest::temp_file(L"dorovev-http-data.bin");
  wintest::write_file(notes, "line one\r\nline two");
  wintest::write_file(blob, all_bytes());
  set(u"HTTP_POSTFILES", u"doc=" + from_wide(notes) + u"&gone=C:\\no\\such\\file.txt&blob=" + from_wide(blob));
  set(u"who", u"K\u00F6ln");
  EXPECT_EQ(request(http_base + u"/form,,POST,a=1&b=x=y&city=%who%&empty=,r"),
            u"field a=1\nfield b=x=y\nfield city=K\u00F6ln\nfield empty=\n"
            u"file doc dorovev-http-notes.txt text/plain " + hex("line one\r\nline two") +
                u"\nfile blob dorovev-http-data.bin application/octet-stream " + hex(all_bytes()));
  ::DeleteFileW(notes.c_str());
  ::DeleteFileW(blob.c_str());
}

TEST_F(HttpCommandsTest, CredentialsInTheUrlBecomeBasicAuthentication) {
  const std::u16string host = http_base.substr(std::u16string_view(u"http://").size());
  EXPECT_EQ(get(u"http://ann:s3cret@" + host + u"/auth"), u"welcome ann");
  EXPECT_EQ(get(u"http://ann:wrong@" + host + u"/auth"), u"401 HTTP/1.0 401 Unauthorized");
  EXPECT_EQ(get(http_base + u"/auth"), u"401 HTTP/1.0 401 Unauthorized");
}

TEST_F(HttpCommandsTest, ErrorAnswersAndRedirectsGiveTheStatusLine) {
  EXPECT_EQ(get(http_base + u"/missing"), u"404 HTTP/1.0 404 Not Found");
  EXPECT_EQ(get(http_base + u"/redirect"), kGreeting);
  set(u"HTTP_REDIRECTS", u"0");
  EXPECT_EQ(get(http_base + u"/redirect"), u"302 HTTP/1.0 302 Found");
  set(u"HTTP_REDIRECTS", u"no");
  EXPECT_EQ(get(http_base + u"/redirect"), kGreeting);
}

TEST_F(HttpCommandsTest, NoAnswerGivesErrorConnectingToHost) {
  constexpr std::u16string_view kNoConnection = u"404 Error connecting to host";
  EXPECT_EQ(get(u"http://127.0.0.1:" + closed_port + u"/"), kNoConnection);
  // Without HTTP_SSL there is no TLS, so an https address cannot be reached.
  EXPECT_EQ(get(https_base + u"/utf8"), kNoConnection);
  EXPECT_EQ(get(u"ftp://127.0.0.1:" + closed_port + u"/"), kNoConnection);
  set(u"HTTP_TIMEOUT", u"1");
  EXPECT_EQ(get(http_base + u"/slow"), kNoConnection);
  // An empty url is no request at all.
  EXPECT_EQ(request(u",,GET,,r"), u"<before>");
}

TEST_F(HttpCommandsTest, ASaveFileGetsTheBodyByteForByte) {
  const std::wstring file = wintest::temp_file(L"dorovev-http-saved.bin");
  ::DeleteFileW(file.c_str());
  EXPECT_EQ(request(http_base + u"/bytes," + from_wide(file) + u",GET,,r"), u"<before>");
  EXPECT_EQ(wintest::read_file(file), all_bytes());
  // A failed request leaves the file as it was.
  EXPECT_EQ(request(http_base + u"/missing," + from_wide(file) + u",GET,,r"), u"404 HTTP/1.0 404 Not Found");
  EXPECT_EQ(wintest::read_file(file), all_bytes());
  ::DeleteFileW(file.c_str());

  const std::u16string nowhere = u"C:\\dorovev no such folder\\page.html";
  EXPECT_EQ(request(http_base + u"/utf8," + nowhere + u",GET,,r"), u"Error. Cannot save to " + nowhere);
}

TEST_F(HttpCommandsTest, AProxyIsUsedWithItsCredentialsByFieldCount) {
  const std::u16string target = http_base + u"/via,,GET,,r,127.0.0.1," + proxy_port;
  // Seven fields: no proxy user, so the proxy refuses.
  EXPECT_EQ(request(target), u"407 HTTP/1.0 407 Proxy Authentication Required");
  // Eight fields: the eighth is a password without a user, which authenticates nobody.
  EXPECT_EQ(request(target + u",proxypass"), u"407 HTTP/1.0 407 Proxy Authentication Required");
  // tinyproxy answers a wrong password with 401, not 407.
  EXPECT_EQ(request(target + u",proxyuser,wrong"), u"401 HTTP/1.0 401 Unauthorized");
  const std::u16string via = request(target + u",proxyuser,proxypass");
  EXPECT_NE(via.find(u"tinyproxy"), std::u16string::npos) << wintest::narrow(wide(via));
  // Six fields: a port without a host is no proxy.
  EXPECT_EQ(request(http_base + u"/via,,GET,,r," + proxy_port), u"direct");
}

TEST_F(HttpCommandsTest, CertificatesAreVerifiedUnlessSslVerifyIsZero) {
  set(u"HTTP_SSL", u"1");
  const std::u16string refused = get(https_base + u"/utf8");
  EXPECT_EQ(refused.rfind(u"Error. Certificate not verified (SSL_VERIFY=0 turns the check off): ", 0), 0u)
      << wintest::narrow(wide(refused));
  set(u"SSL_ROOT_CERT", certificate_file);
  EXPECT_EQ(get(https_base + u"/utf8"), kGreeting);
  set(u"SSL_ROOT_CERT", u"");
  set(u"SSL_VERIFY", u"0");
  EXPECT_EQ(get(https_base + u"/utf8"), kGreeting);
  EXPECT_EQ(get(https_base + u"/missing"), u"404 HTTP/1.0 404 Not Found");
}

// The stop request comes from a timer, which only fires when the command lets messages run.
ProcessState* stopping = nullptr;
void CALLBACK request_stop(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (stopping) stopping->stop_requested = true;
}

// A server that never stops sending: the body for a variable and the header lines end at their
// bounds, whatever HTTP_TIMEOUT says (it only counts silence), and the run goes on.
TEST_F(HttpCommandsTest, AnAnswerWithoutEndEndsAtItsBoundAsTooLarge) {
  set(u"HTTP_TIMEOUT", u"5");
  EXPECT_EQ(get(http_base + u"/endless"), u"Error. Response too large");
  EXPECT_EQ(get(http_base + u"/endless-headers"), u"Error. Response too large");
  EXPECT_EQ(get(http_base + u"/utf8"), kGreeting);
}

// The file named by the script is replaced only by a whole answer: one cut short, refused, or
// ended by the stop request leaves it as it was, and no temporary file stays behind.
TEST_F(HttpCommandsTest, ASaveFileIsReplacedOnlyByAWholeAnswer) {
  const std::wstring file = wintest::temp_file(L"dorovev-http-kept.bin");
  wintest::write_file(file, "kept");
  const auto temporary_files = [] {
    int count = 0;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(wintest::temp_file(L"dvh*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do ++count; while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return count;
  };
  const int temporary_before = temporary_files();
  const std::u16string to_file = u"," + from_wide(file) + u",GET,,r";
  // A cut answer still holds its status line, which is what the result shows.
  EXPECT_EQ(request(http_base + u"/cut" + to_file), u"200 HTTP/1.0 200 OK");
  EXPECT_EQ(request(http_base + u"/missing" + to_file), u"404 HTTP/1.0 404 Not Found");
  stopping = &process_;
  ASSERT_NE(::SetTimer(nullptr, 0, 300, request_stop), 0u);
  EXPECT_EQ(request(http_base + u"/endless" + to_file), u"<before>");
  stopping = nullptr;
  process_.stop_requested = false;
  EXPECT_EQ(wintest::read_file(file), "kept");
  EXPECT_EQ(temporary_files(), temporary_before);
  EXPECT_EQ(request(http_base + u"/bytes" + to_file), u"<before>");
  EXPECT_EQ(wintest::read_file(file), all_bytes());
  EXPECT_EQ(temporary_files(), temporary_before);
  ::DeleteFileW(file.c_str());
}

TEST_F(HttpCommandsTest, TheStopRequestEndsATransferAndLeavesTheResult) {
  stopping = &process_;
  ASSERT_NE(::SetTimer(nullptr, 0, 200, request_stop), 0u);
  EXPECT_EQ(get(http_base + u"/slow"), u"<before>");
  EXPECT_TRUE(process_.stop_requested);
  stopping = nullptr;
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 6) {
    std::fprintf(stderr, "usage: http_commands_test HTTP_PORT HTTPS_PORT PROXY_PORT CLOSED_PORT CERTIFICATE_FOLDER\n");
    return 2;
  }
  const auto text = [](const char* argument) {
    return dorovev::win32::from_wide(std::wstring(argument, argument + std::strlen(argument)));
  };
  dorovev::http_base = u"http://127.0.0.1:" + text(argv[1]);
  dorovev::https_base = u"https://127.0.0.1:" + text(argv[2]);
  dorovev::proxy_port = text(argv[3]);
  dorovev::closed_port = text(argv[4]);
  const std::string folder(argv[5]);
  dorovev::certificate_file = dorovev::win32::from_wide(
      dorovev::wintest::windows_path(std::wstring(folder.begin(), folder.end()) + L"/cert.pem"));
  return RUN_ALL_TESTS();
}
