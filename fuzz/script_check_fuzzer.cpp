// Fuzzes the static check on any script text: decoding, the walk over blocks and
// comments, includes (the script can include itself, or a file made of its first half),
// conditions, expressions, variable reads, and both forms of output.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/script_check.h"
#include "tests/support/fake_platform.h"

using namespace dorovev;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  testing::FakePlatform platform;
  platform.files[u"s"] = std::string(bytes);
  platform.files[u"a"] = std::string(bytes.substr(0, size / 2));

  CheckOptions options;
  options.imported_commands = {u"Beep"};
  // Includes that double at each level stop here; the bound keeps every input quick.
  options.max_lines = 20'000;
  options.max_includes = 200;
  const auto findings = check_script_file(u"s", platform, options);
  if (!findings) __builtin_trap();
  for (const CheckFinding& finding : *findings) {
    if (finding.line == 0 || finding.file.empty() || finding.message.empty()) __builtin_trap();
  }
  (void)findings_as_text(*findings);
  (void)findings_as_json(*findings);
  return 0;
}
