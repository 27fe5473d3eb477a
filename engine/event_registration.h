// One event registration that `OnEvent>` makes, as a run keeps it in its table.
#pragma once

#include <cstdint>
#include <string>

#include "values/text.h"

namespace dorovev {

enum class EventKind : std::uint8_t {
  kUnknown,  // never fires
  kDialogChange,
  kDialogEvent,
  kWindowOpen,
  kWindowNotOpen,
  kFileExists,
  kFileNotExists,
  kWindowNewActive,
  kKeyDown,
};

// One registration: every field resolved when it was made.
struct EventRegistration {
  EventKind kind = EventKind::kUnknown;
  Text first;    // the title, path, dialog name or key
  Text second;   // the matching type, object name, action text or modifier code
  Text handler;  // the subroutine to call
  std::u16string change_entry;  // DIALOG_CHANGE: "FIRST:SECOND" upper-cased, as entries compare
};

}  // namespace dorovev
