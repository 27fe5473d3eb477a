// The DDE commands against a real DDE server of the test suite (tests/win/dde_server.cpp),
// driven through the dispatcher on a run with the real platform.
//
// Usage: dde_commands_test DDE_SERVER
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/integration/integration_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "command_test.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;
using win32::from_wide;
using win32::wide;

std::wstring server_program;

// A service name no other test run uses at the same time.
std::u16string unique_service(std::u16string_view stem) {
  return std::u16string(stem) + from_wide(std::to_wstring(::GetCurrentProcessId()));
}

const std::u16string kService = unique_service(u"DorovevDdeTest");
constexpr std::u16string_view kTopic = u"Main";
constexpr std::u16string_view kInvalid = u"DDE_SERVICE_INVALID";

class DdeCommandsTest : public wintest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    register_dde_commands(table_);
    run_.variables.set_line_number(3);
    set(u"svc", kService);
    set(u"topic", kTopic);
  }
  void TearDown() override {
    // Nothing here is ever reported: every failure shows in a result variable or nowhere.
    EXPECT_EQ(dialogs(), "");
    CommandTest::TearDown();
  }

  // Starts a server and waits until it answers.
  static void start_server(wintest::ChildProcess& server, std::u16string_view service) {
    const std::wstring command = L"\"" + server_program + L"\" " + wide(service) + L" " + wide(kTopic) + L" 120";
    ASSERT_TRUE(server.start(command)) << server.error();
    win32::Win32Platform platform;
    ProcessState process;
    RunContext probe(platform, process);
    CommandTable table;
    register_dde_commands(table);
    probe.variables.create_fixed_slots();
    const std::u16string line = std::u16string(service) + u"," + std::u16string(kTopic) + u",plain,r";
    ASSERT_TRUE(wintest::wait_until([&] {
      dispatch(probe, table, u"DRQ"_code, line);
      return probe.variables.value_of(u"r")->view() != kInvalid;
    })) << "the DDE server did not start answering";
  }
  static void SetUpTestSuite() {
    shared_server_ = new wintest::ChildProcess;
    start_server(*shared_server_, kService);
  }
  static void TearDownTestSuite() {
    delete shared_server_;  // terminates it if it still runs
    shared_server_ = nullptr;
  }

  std::u16string request(std::u16string_view item) {
    set(u"answer", u"<before>");
    line(u"DRQ"_code, u"%svc%,%topic%," + std::u16string(item) + u",answer");
    return value(u"answer");
  }

  static inline wintest::ChildProcess* shared_server_ = nullptr;
};

TEST_F(DdeCommandsTest, RequestGivesTheItemsTextFromTheAnsiCodePage) {
  EXPECT_EQ(request(u"plain"), u"Plain text, with a comma");
  // The server sends the bytes of its ANSI code page, which the command turns back.
  ASSERT_EQ(::GetACP(), 1252u) << "the expected text assumes Western European ANSI";
  EXPECT_EQ(request(u"greeting"), u"Gr\u00FC\u00DFe aus K\u00F6ln");
}

TEST_F(DdeCommandsTest, AnItemTheServerDoesNotSupplyGivesEmptyText) {
  EXPECT_EQ(request(u"no such item"), u"");
  EXPECT_EQ(request(u""), u"");
}

// The text ends at the first null of the data, whatever follows it. (The bound on an
// item's length is the portable reader's, tested with it: Wine carries no item of more
// than a few MB between processes, so no server here can send one that long.)
TEST_F(DdeCommandsTest, TheTextEndsAtTheFirstNullOfTheData) {
  EXPECT_EQ(request(u"early"), u"early");
  EXPECT_EQ(request(u"plain"), u"Plain text, with a comma");
}

TEST_F(DdeCommandsTest, AServiceOrTopicThatNoServerAnswersGivesServiceInvalid) {
  const std::u16string absent = unique_service(u"DorovevNobody");
  for (const std::u16string& link :
       {absent + u",Main", kService + u",Other", kService + u",", u"," + kService, std::u16string(u",Main")}) {
    SCOPED_TRACE(wintest::narrow(wide(link)));
    set(u"r", u"<before>");
    line(u"DRQ"_code, link + u",plain,r");
    EXPECT_EQ(value(u"r"), kInvalid);
  }
}

TEST_F(DdeCommandsTest, APokedTextReachesTheServerWithItsCommasAndAccents) {
  line(u"DPK"_code, u"%svc%,%topic%,note,first, second,third");
  EXPECT_EQ(request(u"lastitem"), u"note");
  EXPECT_EQ(request(u"last"), u"first, second,third");

  set(u"text", u"Gr\u00FC\u00DFe");
  line(u"DPK"_code, u"%svc%,%topic%,second,%text% und mehr");
  EXPECT_EQ(request(u"lastitem"), u"second");
  EXPECT_EQ(request(u"last"), u"Gr\u00FC\u00DFe und mehr");

  line(u"DPK"_code, u"%svc%,%topic%,empty,");
  EXPECT_EQ(request(u"lastitem"), u"empty");
  EXPECT_EQ(request(u"last"), u"");
}

TEST_F(DdeCommandsTest, APokeThatCannotBeDeliveredChangesNothing) {
  line(u"DPK"_code, u"%svc%,%topic%,before,kept");
  const std::int32_t variables = run_.variables.count();
  const std::u16string absent = unique_service(u"DorovevNobody");
  line(u"DPK"_code, absent + u",Main,lost,data");
  line(u"DPK"_code, kService + u",Other,lost,data");
  EXPECT_EQ(run_.variables.count(), variables);
  EXPECT_EQ(request(u"lastitem"), u"before");
  EXPECT_EQ(request(u"last"), u"kept");
}

// The service is resolved on its own, so a comma in its value stays in the name; after it,
// commas that substituted values bring in cut fields as written ones do, and the result
// name is taken from the resolved text. A result variable that already exists is written,
// not the variable its value names.
TEST_F(DdeCommandsTest, CommasFromSubstitutedValuesSeparateTheFieldsAfterTheService) {
  set(u"service_and_topic", kService + u",Main");
  set(u"r", u"<before>");
  line(u"DRQ"_code, u"%service_and_topic%,Main,plain,r");
  EXPECT_EQ(value(u"r"), kInvalid);

  set(u"topic_and_item", u"Main,plain");
  set(u"got1", u"got2");
  line(u"DRQ"_code, u"%svc%,%topic_and_item%,got1");
  EXPECT_EQ(value(u"got1"), u"Plain text, with a comma");

  set(u"item_and_result", u"plain,got2");
  set(u"got2", u"<before>");
  line(u"DRQ"_code, u"%svc%,Main,%item_and_result%");
  EXPECT_EQ(value(u"got2"), u"Plain text, with a comma");

  // A fifth field, however it reads, changes nothing.
  set(u"seconds", u"1");
  for (const std::u16string_view fifth : {u",%seconds%", u",0", u",not a number", u",,"}) {
    set(u"got3", u"<before>");
    line(u"DRQ"_code, u"%svc%,Main,plain,got3" + std::u16string(fifth));
    EXPECT_EQ(value(u"got3"), u"Plain text, with a comma");
  }

  set(u"topic_and_item", u"Main,spread");
  set(u"data", u"a,b");
  line(u"DPK"_code, u"%svc%,%topic_and_item%,%data%,c");
  EXPECT_EQ(request(u"lastitem"), u"spread");
  EXPECT_EQ(request(u"last"), u"a,b,c");
}

// The server never answers this item; the request gives up, and the conversation after it
// works as before.
TEST_F(DdeCommandsTest, ARequestTheServerNeverAnswersEnds) {
  EXPECT_EQ(request(u"never"), u"");
  EXPECT_EQ(request(u"plain"), u"Plain text, with a comma");
}

// What the timer of the stop test saw: whether it fired while a request was waiting, and
// the process state whose stop it requested.
struct StopTimer {
  ProcessState* process = nullptr;
  bool request_running = false;
  bool fired_during_request = false;
};
StopTimer stop_timer;

void CALLBACK request_stop(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  stop_timer.fired_during_request = stop_timer.request_running;
  stop_timer.process->stop_requested = true;
}

// The wait for an answer keeps this thread's messages flowing, so the stop key is heard:
// a timer fires while the request waits, and its stop request ends the wait.
TEST_F(DdeCommandsTest, TheWaitForAnAnswerHearsTheStopKey) {
  stop_timer = {&process_, true, false};
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, request_stop);
  ASSERT_NE(timer, 0u);
  EXPECT_EQ(request(u"never"), u"");
  stop_timer.request_running = false;
  ::KillTimer(nullptr, timer);
  EXPECT_TRUE(stop_timer.fired_during_request);
  process_.stop_requested = false;
  EXPECT_EQ(request(u"plain"), u"Plain text, with a comma");
}

// A server that stops processing messages in the middle of a request holds up neither
// that request nor a later conversation with another server.
TEST_F(DdeCommandsTest, AHungServerHoldsUpNeitherItsRequestNorOtherConversations) {
  const std::u16string hung_service = unique_service(u"DorovevHung");
  wintest::ChildProcess hung;
  start_server(hung, hung_service);
  set(u"hung", hung_service);
  set(u"r", u"<before>");
  line(u"DRQ"_code, u"%hung%,Main,hang,r");
  EXPECT_NE(value(u"r"), u"<before>");
  EXPECT_EQ(request(u"plain"), u"Plain text, with a comma");
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: dde_commands_test DDE_SERVER\n");
    return 2;
  }
  dorovev::server_program = dorovev::wintest::windows_path(std::wstring(argv[1], argv[1] + std::strlen(argv[1])));
  return RUN_ALL_TESTS();
}
