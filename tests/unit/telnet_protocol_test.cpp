// The telnet protocol of the client (what it takes out of the data and how it answers option
// requests) and how TNW cuts its fields.
#include <gtest/gtest.h>

#include <string>

#include "commands/net/telnet_fields.h"
#include "commands/net/telnet_protocol.h"
#include "commands/net/telnet_text.h"

namespace dorovev::telnet {
namespace {

// Builds a byte string from int values, so test inputs can hold telnet command bytes such as 255
// and NUL. Each value is narrowed to char, so 255 becomes the byte 0xFF.
std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) text.push_back(static_cast<char>(value));
  return text;
}

constexpr int kTerminalType = 24;
constexpr int kWindowSize = 31;
constexpr int kNoOperation = 241;
constexpr int kGoAhead = 249;

// Holds the two outputs of Negotiation::receive: the text that is left once commands are taken
// out, and the bytes the client must send back.
struct Received {
  std::string data;
  std::string reply;
};

// Uses a fresh Negotiation for each call, so option state agreed in one case never carries into
// the next.
Received receive_whole(std::string_view input) {
  Negotiation negotiation;
  Received received;
  negotiation.receive(input, received.data, received.reply);
  return received;
}

// Feeds the same input one byte per call. The cases expect the same results as the whole-input
// run, so receive must keep any unfinished sequence between calls, such as a 255 still waiting for
// its command byte or a CR waiting to see whether a NUL follows.
Received receive_byte_by_byte(std::string_view input) {
  Negotiation negotiation;
  Received received;
  for (const char byte : input) negotiation.receive(std::string_view(&byte, 1), received.data, received.reply);
  return received;
}

// A reply appears only when a request would change the current state. For example, a second WILL
// ECHO produces nothing because DO ECHO was already sent, while a refused option is refused again
// each time it is asked for.
TEST(TelnetProtocolTest, TakesCommandsOutOfTheDataAndAnswersOnlyStateChanges) {
  const struct {
    const char* name;
    std::string input;
    std::string data;
    std::string reply;
  } cases[] = {
      {"plain text", "login: ", "login: ", ""},
      {"a doubled 255 is one data byte", bytes({'a', kIac, kIac, 'b'}), bytes({'a', 255, 'b'}), ""},
      {"echo and go-ahead suppression by the server are accepted",
       bytes({kIac, kWill, kOptionEcho, kIac, kWill, kOptionSuppressGoAhead}), "",
       bytes({kIac, kDo, kOptionEcho, kIac, kDo, kOptionSuppressGoAhead})},
      {"a request repeated is answered once", bytes({kIac, kWill, kOptionEcho, kIac, kWill, kOptionEcho}), "",
       bytes({kIac, kDo, kOptionEcho})},
      {"other options of the server are refused", bytes({kIac, kWill, kTerminalType, 'x'}), "x",
       bytes({kIac, kDont, kTerminalType})},
      {"a refused option asked for again is refused again",
       bytes({kIac, kDo, kWindowSize, kIac, kDo, kWindowSize}), "",
       bytes({kIac, kWont, kWindowSize, kIac, kWont, kWindowSize})},
      {"terminal type and window size are not offered", bytes({kIac, kDo, kTerminalType, kIac, kDo, kWindowSize}),
       "", bytes({kIac, kWont, kTerminalType, kIac, kWont, kWindowSize})},
      {"the client goes without go-aheads when asked, and stops when told",
       bytes({kIac, kDo, kOptionSuppressGoAhead, kIac, kDont, kOptionSuppressGoAhead, kIac, kDont,
              kOptionSuppressGoAhead}),
       "", bytes({kIac, kWill, kOptionSuppressGoAhead, kIac, kWont, kOptionSuppressGoAhead})},
      {"an option the server gives up is confirmed once",
       bytes({kIac, kWill, kOptionEcho, kIac, kWont, kOptionEcho, kIac, kWont, kOptionEcho}), "",
       bytes({kIac, kDo, kOptionEcho, kIac, kDont, kOptionEcho})},
      {"a subnegotiation is skipped, a doubled 255 inside it too",
       bytes({'a', kIac, kSb, kTerminalType, 1, kIac, kIac, 'z', kIac, kSe, 'b'}), "ab", ""},
      {"no-operation and go-ahead carry no text", bytes({'a', kIac, kNoOperation, 'b', kIac, kGoAhead}), "ab", ""},
      {"CR NUL is a carriage return, CR LF stays", bytes({'a', '\r', 0, 'b', '\r', '\n'}), "a\rb\r\n", ""},
      {"a NUL elsewhere is data", bytes({'a', 0, '\r', '\r', 0}), bytes({'a', 0, '\r', '\r'}), ""},
      {"a command right after a carriage return", bytes({'\r', kIac, kIac}), bytes({'\r', 255}), ""},
      {"8-bit text passes", "caf\xE9 \xFE\xFB", "caf\xE9 \xFE\xFB", ""},
  };
  // Each case runs twice, whole and byte by byte, and SCOPED_TRACE labels any failure with the
  // case name.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Received whole = receive_whole(test.input);
    EXPECT_EQ(whole.data, test.data);
    EXPECT_EQ(whole.reply, test.reply);
    // The socket may cut the stream anywhere.
    const Received pieces = receive_byte_by_byte(test.input);
    EXPECT_EQ(pieces.data, test.data);
    EXPECT_EQ(pieces.reply, test.reply);
  }
}

// The getters follow the latest agreement rather than the first: the later WONT ECHO turns server
// echo off again.
TEST(TelnetProtocolTest, KeepsTheAgreedOptions) {
  Negotiation negotiation;
  std::string data, reply;
  negotiation.receive(bytes({kIac, kWill, kOptionEcho, kIac, kDo, kOptionSuppressGoAhead}), data, reply);
  EXPECT_TRUE(negotiation.server_echoes());
  EXPECT_TRUE(negotiation.client_suppresses_go_ahead());
  negotiation.receive(bytes({kIac, kWont, kOptionEcho}), data, reply);
  EXPECT_FALSE(negotiation.server_echoes());
}

// Each 0xFF byte is doubled, so {255,'a',255,255} grows from 4 bytes to 7. Receiving the escaped
// text gives the original back, and the 0xE9 byte passes through untouched.
TEST(TelnetProtocolTest, SendingDoublesEvery255AndTheServerSideReadsTheTextBack) {
  EXPECT_EQ(escape_data(""), "");
  EXPECT_EQ(escape_data("plain\r\n"), "plain\r\n");
  EXPECT_EQ(escape_data(bytes({255, 'a', 255, 255})), bytes({255, 255, 'a', 255, 255, 255, 255}));
  const std::string text = bytes({'x', 255, 0xE9, 255, 'y'});
  EXPECT_EQ(receive_whole(escape_data(text)).data, text);
}

// The session runs up to the first comma, and the timeout and result come after the last two
// commas, so commas inside the text survive: "1,a, b,c,10,r" gives the text "a, b,c". With only
// three fields, as in "1,text,r", the timeout is empty and r is the result.
TEST(TelnetFieldsTest, WaitFieldsCutTheTimeoutAndResultAtTheLastCommas) {
  const struct {
    const char16_t* parameters;
    const char16_t* session;
    const char16_t* text;
    const char16_t* timeout;
    const char16_t* result;
  } cases[] = {
      {u"1,login:,10,r", u"1", u"login:", u"10", u"r"},
      {u"1,a, b,c,10,r", u"1", u"a, b,c", u"10", u"r"},
      {u"%s%,%prompt%,%t%,r", u"%s%", u"%prompt%", u"%t%", u"r"},
      {u"1,,10,r", u"1", u"", u"10", u"r"},
      {u"1,text,r", u"1", u"text", u"", u"r"},
      {u"1,text", u"1", u"text", u"", u""},
      {u"1", u"1", u"", u"", u""},
      {u"", u"", u"", u"", u""},
      {u",,,", u"", u"", u"", u""},
  };
  for (const auto& test : cases) {
    const WaitFields fields = split_wait_fields(test.parameters);
    // Each char16_t unit is narrowed to a char for the trace label, which is enough for the ASCII
    // sessions used here.
    SCOPED_TRACE(std::string(fields.session.begin(), fields.session.end()));
    EXPECT_EQ(fields.session, test.session);
    EXPECT_EQ(fields.text, test.text);
    EXPECT_EQ(fields.timeout, test.timeout);
    EXPECT_EQ(fields.result, test.result);
  }
}

// A double-byte code page of the test, shaped as Windows' are: a byte from 0x81 leads and takes
// the next byte with it when that is from 0x40; a lead byte without one stands alone as '?'.
std::u16string double_byte_text(std::string_view bytes) {
  // Worked example: 0x82 0x41 becomes the single unit 0x8241. If 0x82 is followed by 0x0A, which
  // is below 0x40, it becomes '?' and 0x0A is then read as its own byte. A lead byte at the very
  // end also becomes '?'.
  std::u16string text;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x81) {
      text.push_back(byte);
    } else if (at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) >= 0x40) {
      // The ++at consumes the trail byte, so the loop does not read it a second time.
      text.push_back(static_cast<char16_t>(byte << 8 | static_cast<unsigned char>(bytes[++at])));
    } else {
      text.push_back(u'?');
    }
  }
  return text;
}

// However the log grows, its text is the one converted in one piece, even when a piece ends
// inside a double-byte character.
TEST(TelnetTextTest, AGrowingLogConvertsAsAWhole) {
  // The log holds a complete pair, lead bytes that stand before newlines, and a run of lead bytes
  // near the end, so many prefixes stop right after a lead byte.
  const std::string log = "ab\r\n\x82\x41\x82\n\x83\x0A\r\nx\x84\x85\x86\x87$ ";
  GrowingText whole_log;
  GrowingText tail;
  // The same GrowingText objects are reused for every prefix length, so whatever they keep from
  // earlier calls must still give the result of a fresh conversion.
  for (std::size_t end = 0; end <= log.size(); ++end) {
    const std::string_view grown(log.data(), end);
    SCOPED_TRACE(end);
    EXPECT_EQ(whole_log.text_of(grown, 0, 0, double_byte_text), double_byte_text(grown));
    // The start moves forward with end; for example, end 9 gives start 3, so the start sometimes
    // falls between the bytes of a pair.
    const std::size_t start = end / 3;
    EXPECT_EQ(tail.text_of(grown, 0, start, double_byte_text), double_byte_text(grown.substr(start)));
  }
  // The log drops its first line: the same start now means other bytes, and the text follows.
  const std::string_view rest = std::string_view(log).substr(4);
  // The view rest skips the four bytes "ab\r\n". The text must equal a fresh conversion of rest,
  // so nothing whole_log kept from the earlier prefixes may leak into the result.
  EXPECT_EQ(whole_log.text_of(rest, 4, 0, double_byte_text), double_byte_text(rest));
}

}  // namespace
}  // namespace dorovev::telnet
