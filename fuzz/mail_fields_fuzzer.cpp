// Fuzzes how the mail commands cut and resolve their parameters, with variables whose values
// bring commas and further references into the text, and the lists inside the fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/net/mail_fields.h"
#include "fuzz/expansion_floor.h"
#include "tests/support/fake_platform.h"

using namespace dorovev;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text(data, data + size);
  testing::FakePlatform platform;
  tVarArray table(&platform, nullptr);
  table.create_fixed_slots();
  table.set_repeated_expansion_floor(fuzzing::kRepeatedExpansionFloor);
  AssignVariable(table, u"k", u"a,b");
  AssignVariable(table, u"v", u"%k%,%v%");
  const SendMailFields send = read_send_mail_fields(table, text);
  const RetrieveMailFields retrieve = read_retrieve_mail_fields(table, text);
  // Both commands cut their first three fields the same way.
  if (send.to.view() != retrieve.server.view() || send.server.view() != retrieve.user.view() ||
      send.from_address.view() != retrieve.password.view()) {
    __builtin_trap();
  }
  for (const std::u16string& address : split_addresses(text)) {
    if (address.empty() || address.find_first_of(u";,") != std::u16string::npos) __builtin_trap();
  }
  for (const std::u16string& name : split_attachment_list(text)) {
    if (name.empty() || name.find(u';') != std::u16string::npos) __builtin_trap();
  }
  const std::u16string safe = safe_attachment_name(text, u"fallback");
  if (safe.empty() || safe.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos || safe == u".." ||
      safe.back() == u'.' || safe.back() == u' ') {
    __builtin_trap();
  }
  return 0;
}
