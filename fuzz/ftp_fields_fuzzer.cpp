// Fuzzes the portable rules of the FTP commands: the fields, the time-outs, the address of a
// path, the name patterns and the server's replies.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/net/ftp_fields.h"
#include "tests/support/fake_platform.h"
#include "values/number_readers.h"

using namespace dorovev;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text(data, data + size);
  const std::string bytes(data, data + size);
  testing::FakePlatform platform;
  tVarArray table(&platform, nullptr);
  table.create_fixed_slots();
  AssignVariable(table, u"k", u"a,b");
  if (read_ftp_fields(table, text, 8).size() != 8) __builtin_trap();
  // FTP_TIMEOUT's integer value, as the command reads the setting; no input stands for none.
  const std::optional<std::int32_t> seconds =
      size == 0 ? std::nullopt : std::optional<std::int32_t>(read_integer_or_zero(text));
  const FtpTimeouts timeouts = ftp_timeouts(seconds, size % 2 == 0);
  if (timeouts.connect_milliseconds <= 0 || timeouts.transfer_milliseconds <= 0) __builtin_trap();
  const std::string address = ftp_address(text, bytes, false);
  // Nothing outside the printable ASCII range ever reaches the address.
  for (const char c : address) {
    if (c <= ' ' || c >= 0x7F) __builtin_trap();
  }
  const std::size_t half = text.size() / 2;
  ftp_name_matches(text.substr(0, half), text.substr(half));
  if (!ftp_name_matches(u"*", text)) __builtin_trap();
  FtpReplies replies;
  replies.feed(bytes.substr(0, size / 3));
  replies.feed(bytes.substr(size / 3));
  const std::string result = replies.result_text();
  if (result.size() < 1 || (replies.code().empty() != (result == "-"))) __builtin_trap();
  return 0;
}
