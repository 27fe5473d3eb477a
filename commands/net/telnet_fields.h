// How TNW cuts its parameters: the session, the text to wait for, the timeout and the result.
#pragma once

#include <string_view>

namespace dorovev::telnet {

struct WaitFields {
  std::u16string_view session;
  std::u16string_view text;
  std::u16string_view timeout;
  std::u16string_view result;
};

// The session ends at the first comma. The result is a variable name and the timeout a
// number, so neither holds a comma: they are cut at the last two commas, and the text
// between may hold commas of its own. Fields that are missing are empty; with fewer than
// three commas the text is what stands between the session and the first field found.
WaitFields split_wait_fields(std::u16string_view parameters) noexcept;

}  // namespace dorovev::telnet
