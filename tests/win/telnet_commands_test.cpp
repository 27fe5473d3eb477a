// The telnet commands against the telnet server of the test suite (tests/win/telnet_server.py,
// which runs this program with its ports), driven through the dispatcher on a run with the real
// platform and Winsock.
//
// Usage: telnet_server.py wine-run telnet_commands_test.exe   (it sets TELNET_TEST_PORT and
// TELNET_TEST_REFUSED_PORT)
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "commands/net/net_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/wide.h"
#include "command_test.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;

std::u16string server_port;
std::u16string refused_port;

std::u16string environment_variable(const wchar_t* name) {
  wchar_t value[64];
  const DWORD size = ::GetEnvironmentVariableW(name, value, 64);
  return size == 0 || size >= 64 ? std::u16string() : win32::from_wide(value, size);
}

// Every wait of these tests ends long before this unless the server is broken.
constexpr std::u16string_view kPatience = u"20";

class TelnetCommandsTest : public wintest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    register_telnet_commands(table_);
    set(u"port", server_port);
    set(u"refused", refused_port);
    set(u"crlf", u"\r\n");
  }
  void TearDown() override {
    // None of the telnet commands ever reports anything.
    EXPECT_EQ(dialogs(), "");
    CommandTest::TearDown();
  }

  // TNC to the server; the session number as the result.
  std::u16string connect(std::u16string_view port_variable = u"port") {
    line(u"TNC"_code, u"127.0.0.1,%" + std::u16string(port_variable) + u"%,session");
    return value(u"session");
  }
  void send(std::u16string_view session, std::u16string_view text) {
    line(u"TNS"_code, std::u16string(session) + u"," + std::u16string(text));
  }
  // TNW's result for `text` within `seconds`.
  std::u16string wait(std::u16string_view session, std::u16string_view text, std::u16string_view seconds = kPatience) {
    set(u"r", u"<unset>");
    line(u"TNW"_code, std::u16string(session) + u"," + std::u16string(text) + u"," + std::u16string(seconds) + u",r");
    return value(u"r");
  }
  // A connected session, logged in and at the shell prompt.
  std::u16string logged_in_session() {
    const std::u16string session = connect();
    EXPECT_NE(session, u"0");
    EXPECT_NE(wait(session, u"login:"), u"TIMEOUT");
    send(session, u"ann%crlf%");
    EXPECT_EQ(wait(session, u"Password:"), u"Password: ");
    send(session, u"secret%crlf%");
    EXPECT_EQ(wait(session, u"$ "), u"Last login: never\r\nnegotiation ok\r\n$ ");
    return session;
  }
  // Runs a shell command and returns what came back up to the next prompt.
  std::u16string shell(std::u16string_view session, std::u16string_view command) {
    send(session, std::u16string(command) + u"%crlf%");
    return wait(session, u"$ ");
  }
};

// The whole login: the prompt comes in the very first data, together with the option requests,
// and is found; the negotiation, a subnegotiation and a no-operation are taken out of the text;
// the client's answers are the ones the server expects (it says so after the login); each wait
// returns everything since the last send.
TEST_F(TelnetCommandsTest, LogsInThroughTheNegotiationAndWaitsForEachPrompt) {
  ASSERT_EQ(connect(), u"1");
  EXPECT_EQ(wait(u"1", u"login:"), u"Welcome to the test server\r\n(sub skipped)\r\nlogin: ");
  send(u"1", u"ann%crlf%");
  EXPECT_EQ(wait(u"1", u"Password:"), u"Password: ");
  send(u"1", u"secret%crlf%");
  EXPECT_EQ(wait(u"1", u"$ "), u"Last login: never\r\nnegotiation ok\r\n$ ");
  EXPECT_EQ(value(u"TELNET_SESSIONLOG"),
            u"Welcome to the test server\r\n(sub skipped)\r\nlogin: Password: Last login: never\r\nnegotiation ok\r\n$ ");
  // The wait text may hold commas: the timeout and the result are cut at the last commas.
  send(u"1", u"echo hello, world%crlf%");
  EXPECT_EQ(wait(u"1", u"hello, world").substr(0, 12), u"hello, world");
}

TEST_F(TelnetCommandsTest, AWrongPasswordIsAnsweredByTheServerNotByTheCommands) {
  ASSERT_EQ(connect(), u"1");
  wait(u"1", u"login:");
  send(u"1", u"ann%crlf%");
  wait(u"1", u"Password:");
  send(u"1", u"guess%crlf%");
  EXPECT_EQ(wait(u"1", u"login:"), u"Login incorrect\r\nlogin: ");
}

// A text found once is used up: the next wait needs a new one. Text that arrives while a wait
// runs is found; one that never comes runs out as "TIMEOUT", and the timeout stays set.
TEST_F(TelnetCommandsTest, WaitsForNewTextAndRunOutAsTimeout) {
  const std::u16string session = logged_in_session();
  EXPECT_EQ(wait(session, u"$ ", u"1"), u"TIMEOUT");
  EXPECT_EQ(wait(session, u"never sent", u"1"), u"TIMEOUT");
  EXPECT_EQ(wait(session, u"never sent", u"0"), u"TIMEOUT");
  send(session, u"late%crlf%");
  EXPECT_EQ(wait(session, u"done").substr(0, 4), u"done");
  // The text that arrived during a wait that ran out is found by the next one.
  send(session, u"echo part one%crlf%");
  EXPECT_EQ(wait(session, u"never sent", u"1"), u"TIMEOUT");
  EXPECT_EQ(wait(session, u"part one", u"1"), u"part one\r\n$ ");
}

// Text goes out in the system's code page with the byte 255 doubled, and comes back converted.
TEST_F(TelnetCommandsTest, TheByte255AndNonAsciiTextPassBothWays) {
  const std::u16string session = logged_in_session();
  EXPECT_EQ(shell(session, u"hex \u00FF\u00E9"), u"ff ff e9\r\n$ ");
  EXPECT_EQ(shell(session, u"echo \u00FF\u00E9 caf\u00E9"), u"\u00FF\u00E9 caf\u00E9\r\n$ ");
  EXPECT_EQ(shell(session, u"bytes"), u"b\u00FFy\u00E9\r\n$ ");
}

// Numbers count every connect, failed or not; TELNET_SESSIONLOG follows the last session
// whichever session a command uses, and a failed connect leaves it alone.
TEST_F(TelnetCommandsTest, SessionsAreNumberedInConnectOrderAndTheLogIsTheLastOnes) {
  const std::u16string first = logged_in_session();
  EXPECT_EQ(first, u"1");
  EXPECT_EQ(connect(u"refused"), u"0");
  const std::u16string second = logged_in_session();
  EXPECT_EQ(second, u"3");
  const std::u16string second_log = value(u"TELNET_SESSIONLOG");
  EXPECT_NE(second_log.find(u"negotiation ok"), std::u16string::npos);
  EXPECT_EQ(shell(first, u"echo from one"), u"from one\r\n$ ");
  EXPECT_EQ(value(u"TELNET_SESSIONLOG"), second_log);
  EXPECT_EQ(shell(second, u"echo from two"), u"from two\r\n$ ");
  EXPECT_EQ(value(u"TELNET_SESSIONLOG"), second_log + u"from two\r\n$ ");
  EXPECT_EQ(connect(u"refused"), u"0");
  EXPECT_EQ(value(u"TELNET_SESSIONLOG"), second_log + u"from two\r\n$ ");
}

// A number outside the table makes every command do nothing: no result, no log, and the
// sessions that exist go on as before.
TEST_F(TelnetCommandsTest, AnInvalidSessionNumberDoesNothing) {
  const std::u16string session = logged_in_session();
  set(u"TELNET_SESSIONLOG", u"<kept>");
  set(u"r", u"<kept>");
  for (const std::u16string_view number : {u"0", u"2", u"-1", u"abc", u""}) {
    SCOPED_TRACE(std::string(number.begin(), number.end()));
    const std::u16string n(number);
    line(u"TNS"_code, n + u",quit%crlf%");
    line(u"TNW"_code, n + u",$ ,1,r");
    line(u"TNQ"_code, n);
    EXPECT_EQ(value(u"TELNET_SESSIONLOG"), u"<kept>");
    EXPECT_EQ(value(u"r"), u"<kept>");
  }
  EXPECT_EQ(shell(session, u"echo still here"), u"still here\r\n$ ");
}

// A closed session keeps its number and does nothing more; a connection the server ends
// ends a wait at once, however long its timeout.
TEST_F(TelnetCommandsTest, ClosedSessionsKeepTheirNumbersAndEndWaits) {
  const std::u16string first = logged_in_session();
  line(u"TNQ"_code, first);
  EXPECT_EQ(wait(first, u"$ ", u"1"), u"TIMEOUT");
  send(first, u"echo nobody%crlf%");
  EXPECT_EQ(connect(), u"2");
  const std::u16string second = logged_in_session();
  EXPECT_EQ(second, u"3");
  send(second, u"quit%crlf%");
  EXPECT_EQ(wait(second, u"never sent", u"100000"), u"TIMEOUT");
  EXPECT_NE(value(u"TELNET_SESSIONLOG").find(u"bye\r\n"), std::u16string::npos);
}

// The stop request ends a wait at once, however long its timeout.
TEST_F(TelnetCommandsTest, TheStopRequestEndsAWait) {
  const std::u16string session = logged_in_session();
  process_.stop_requested = true;
  EXPECT_EQ(wait(session, u"never sent", u"100000"), u"TIMEOUT");
  process_.stop_requested = false;
  EXPECT_EQ(shell(session, u"echo after"), u"after\r\n$ ");
}

// A server that floods the session: a wait for text that never comes still runs out after its
// timeout (the clock is read between reads, not only when the server falls silent), the log
// keeps only the newest bytes, and a text behind more than the log's limit is still found,
// with the received text ending in it.
TEST_F(TelnetCommandsTest, AFloodNeitherHoldsAWaitPastItsTimeoutNorFillsTheMemory) {
  constexpr std::size_t kLimit = 4 << 20;
  const std::u16string flooded = logged_in_session();
  send(flooded, u"flood 0%crlf%");
  const ULONGLONG start = ::GetTickCount64();
  EXPECT_EQ(wait(flooded, u"never sent", u"3"), u"TIMEOUT");
  // Far below the minute a wait took when it read until the server paused.
  EXPECT_LT(::GetTickCount64() - start, 15000u);
  EXPECT_LE(value(u"TELNET_SESSIONLOG").size(), kLimit);
  line(u"TNQ"_code, flooded);

  const std::u16string other = logged_in_session();
  const std::u16string count = shell(other, u"flooded");
  ASSERT_EQ(count.rfind(u"flooded: ", 0), 0u);
  // The flood went well past the limit, so the log did drop its front.
  EXPECT_GT(std::stoull(std::string(count.begin() + 9, count.end() - 4)), kLimit);

  send(other, u"flood 9%crlf%");
  const std::u16string received = wait(other, u"found it");
  EXPECT_LE(received.size(), kLimit);
  EXPECT_GT(received.size(), kLimit / 2);
  EXPECT_EQ(received.substr(0, 7), u"filler ");
  EXPECT_GE(received.rfind(u"found it"), received.size() - 16);
  send(other, u"echo after%crlf%");
  EXPECT_NE(wait(other, u"after\r\n"), u"TIMEOUT");
}

// A server that sends one byte a second never falls silent for long, yet a wait for a text
// that never comes still ends after its timeout, with the bytes in the log.
TEST_F(TelnetCommandsTest, ASlowDripStillEndsAWaitAfterItsTimeout) {
  const std::u16string session = logged_in_session();
  send(session, u"drip%crlf%");
  const ULONGLONG start = ::GetTickCount64();
  EXPECT_EQ(wait(session, u"never sent", u"3"), u"TIMEOUT");
  EXPECT_LT(::GetTickCount64() - start, 15000u);
  EXPECT_NE(wait(session, u"..", u"5"), u"TIMEOUT");
  line(u"TNQ"_code, session);
}

// The end of a run closes every connection, and the next run numbers from 1 again.
TEST_F(TelnetCommandsTest, TheEndOfARunClosesEverySession) {
  logged_in_session();
  logged_in_session();
  release_telnet_sessions(run_);
  const std::u16string session = logged_in_session();
  EXPECT_EQ(session, u"1");
  // The server counts a connection until it has read its end, which may take a moment.
  EXPECT_TRUE(wintest::wait_until([&] { return shell(session, u"count") == u"connections: 1\r\n$ "; }));
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  dorovev::server_port = dorovev::environment_variable(L"TELNET_TEST_PORT");
  dorovev::refused_port = dorovev::environment_variable(L"TELNET_TEST_REFUSED_PORT");
  if (dorovev::server_port.empty() || dorovev::refused_port.empty()) {
    std::fprintf(stderr, "telnet_commands_test runs under telnet_server.py, which sets TELNET_TEST_PORT\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
