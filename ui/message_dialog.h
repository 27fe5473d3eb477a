// The runtime's message dialog (runtime-error reports, start-up and compile messages),
// made of the answer box. The host gives it to the platform, which uses it for every
// message dialog it shows while nobody runs it unattended.
#pragma once

#include <optional>
#include <string_view>

#include "engine/platform.h"

namespace dorovev::ui {

// Shows the dialog in the foreground and gives the button that closed it; the window
// that had the foreground before gets it back. Esc and the close button choose the
// button that lets the macro go on: OK, or Ignore beside Abort. Nothing when the system
// refused the window.
std::optional<MessageButton> show_message_dialog(std::u16string_view title, std::u16string_view text, MessageKind kind,
                                  MessageButtons buttons);

}  // namespace dorovev::ui
