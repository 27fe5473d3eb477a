// Fuzzes how a retrieved message is split into the attachment and text parts that are
// written to files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/net/mail_message_parts.h"

using namespace dorovev;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  const auto parts = split_message_parts(message);
  int expected = 1;
  for (const MailPart& part : parts) {
    // The parts are numbered in order from 1, and none holds more than the message brought
    // (decoding only ever shrinks the data).
    if (part.position != expected++ || part.data.size() > size) __builtin_trap();
  }
  return 0;
}
