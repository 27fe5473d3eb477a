// The input box of Input>: a prompt, one line of text, an optional browse button for a
// file or a folder, OK and Cancel, and an optional time-out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dorovev::ui {

enum class BrowseFor { kNothing, kFile, kFolder };

struct InputRequest {
  std::u16string caption;
  std::u16string prompt;
  std::u16string default_text;
  bool password = false;  // the text shows as `*`
  BrowseFor browse = BrowseFor::kFile;
  std::int32_t timeout = 0;  // milliseconds until the box closes as if cancelled; 0 or less: never
  const bool* stop = nullptr;  // the box closes when this becomes true
};

// Shows the box in the foreground, centred on the screen, and gives the text entered
// when it closed with OK and an empty text when it closed any other way (Cancel, Esc,
// the close button, the time-out). Nothing when the box closed because of `*stop`, or
// when the system refused the window. The window that had the foreground gets it back.
std::optional<std::u16string> ask_for_input(const InputRequest& request);

}  // namespace dorovev::ui
