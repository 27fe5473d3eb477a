// Event handlers: the registrations that `OnEvent>` makes, and the poll before each line
// that turns the line about to run into a call of the handler whose event fired.
//
// Nothing runs in the background: an event is noticed only when the main loop polls,
// between lines, and while a handler runs nothing is polled, so a handler is never
// interrupted by another. When several registrations fire on one poll, the last one in
// the table wins; a DIALOG_CHANGE registration consumes its change entry even then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/event_registration.h"
#include "values/text.h"

namespace dorovev {

class CommandTable;
class RunContext;
class ScriptExtensions;

// The kind a registration names, ignoring case.
EventKind event_kind(std::u16string_view name);

// The modifier keys as the KEY_DOWN test reads them.
struct ModifierKeys {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool windows = false;  // the left or the right Windows key
};

// The virtual key a KEY_DOWN registration watches: one character through the keyboard
// layout (the low byte of what the extensions translate it to), "VK" in either case and a
// decimal number, else 0, which never fires.
std::int32_t event_key_code(std::u16string_view key, ScriptExtensions& extensions);

// Whether the modifier code ("0" to "8") holds for the keys that are down.
bool modifier_condition_holds(std::u16string_view code, const ModifierKeys& keys) noexcept;

// `OnEvent>kind,first,second,handler`: appends the registration to the run's table.
void register_event_commands(CommandTable& table);

// Tests every registration in table order and gives the handler of the last one that
// fired, or nothing.
std::optional<Text> poll_events(RunContext& run, ScriptExtensions& extensions);

}  // namespace dorovev
