// Fuzzes the telnet protocol of the client on what a server may send, and the TNW field cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/net/telnet_fields.h"
#include "commands/net/telnet_protocol.h"
#include "commands/net/telnet_text.h"

using namespace dorovev::telnet;

namespace {

// Every answer is a whole option command: IAC, one of the four verbs, an option.
bool answers_are_whole_commands(std::string_view reply) {
  if (reply.size() % 3 != 0) return false;
  for (std::size_t at = 0; at < reply.size(); at += 3) {
    const auto verb = static_cast<unsigned char>(reply[at + 1]);
    if (static_cast<unsigned char>(reply[at]) != kIac || verb < kWill) return false;
  }
  return true;
}

// A double-byte code page shaped as Windows' are: a byte from 0x81 leads and takes the next
// byte with it when that is from 0x40.
std::u16string double_byte_text(std::string_view bytes) {
  std::u16string text;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x81 && at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) >= 0x40) {
      text.push_back(static_cast<char16_t>(byte << 8 | static_cast<unsigned char>(bytes[++at])));
    } else {
      text.push_back(byte);
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says where the socket cuts the rest in two.
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = input.empty() ? 0 : data[0] % (input.size() + 1);
  Negotiation whole, pieces;
  std::string whole_data, whole_reply, pieces_data, pieces_reply;
  whole.receive(input, whole_data, whole_reply);
  pieces.receive(input.substr(0, cut), pieces_data, pieces_reply);
  pieces.receive(input.substr(cut), pieces_data, pieces_reply);
  if (whole_data != pieces_data || whole_reply != pieces_reply) __builtin_trap();
  if (whole_data.size() > input.size() || !answers_are_whole_commands(whole_reply)) __builtin_trap();
  // What the client sends reads back as itself, unless it holds the padding pair CR NUL.
  if (input.find(std::string_view("\r\0", 2)) == std::string_view::npos) {
    Negotiation server_side;
    std::string echoed, ignored;
    server_side.receive(escape_data(input), echoed, ignored);
    if (echoed != input || !ignored.empty()) __builtin_trap();
  }
  // The log's text, kept as it grows in the two pieces, is the text of the whole.
  GrowingText log_text;
  log_text.text_of(input.substr(0, cut), 0, 0, double_byte_text);
  if (log_text.text_of(input, 0, 0, double_byte_text) != double_byte_text(input)) __builtin_trap();
  // A log that dropped its front converts as what it still holds.
  const std::string_view kept = input.substr(cut / 2);
  if (log_text.text_of(kept, cut / 2, 0, double_byte_text) != double_byte_text(kept)) __builtin_trap();
  const std::u16string parameters(input.begin(), input.end());
  const WaitFields fields = split_wait_fields(parameters);
  if (fields.session.find(u',') != std::u16string_view::npos ||
      fields.timeout.find(u',') != std::u16string_view::npos ||
      fields.result.find(u',') != std::u16string_view::npos) {
    __builtin_trap();
  }
  return 0;
}
