// Fuzzes how the DDE commands cut and resolve their parameters, with variables whose values
// bring commas and further references into the text, and how an answer's text is taken
// from the bytes a server sends.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/integration/dde_fields.h"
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
  const DdeRequestFields request = read_dde_request_fields(table, text);
  // The result name is cut at a comma of the resolved text, so it never holds one.
  if (request.result.find(u',') != std::u16string::npos) __builtin_trap();
  const DdePokeFields poke = read_dde_poke_fields(table, text);
  // Both commands cut the first three fields the same way.
  if (poke.service.view() != request.service.view() || poke.topic.view() != request.topic.view() ||
      poke.item.view() != request.item.view()) {
    __builtin_trap();
  }
  // The input as a server's answer: its text is what stands before the first null.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string_view> answer = dde_answer_text(bytes);
  if (!answer || answer->data() != bytes.data() || answer->find('\0') != std::string_view::npos ||
      (answer->size() < bytes.size() && bytes[answer->size()] != '\0')) {
    __builtin_trap();
  }
  return 0;
}
