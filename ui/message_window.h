// The message window of Message> and MessageModal>: a small resizable tool window with
// the date and time of the call, the message in a read-only text box and an OK button.
//
// One shared window, kept in the process state, serves every call until the person closes
// it; with MSG_MULTI each call opens a window of its own. Every message window owns itself
// and is deleted when its window is destroyed, except while it runs modally: then its
// caller deletes it.
#pragma once

#include <string>

#include "engine/process_state.h"
#include "ui/message_rules.h"

namespace dorovev::ui {

struct MessageRequest {
  std::u16string caption;    // the window's title
  std::u16string text;       // the message
  std::u16string date_line;  // the date and time of the call
  MessageSettings settings;  // size and position; `keep` is worked out here
  bool keep_place = false;   // MSG_MEMPOS is "1"
  bool stay_on_top = false;  // MSG_STAYONTOP is "1"
  bool modal = false;        // MessageModal>: return only when the window is closed
  bool new_window = false;   // MSG_MULTI is "1"
  bool unattended = false;   // a modal window closes at once instead of waiting
  const bool* stop = nullptr;  // a modal window closes when this becomes true
};

// Shows the message as the request says. A window that cannot be made shows nothing.
void show_message(ProcessState& process, const MessageRequest& request);

// The shared message window is open.
bool shared_message_open(ProcessState& process);

}  // namespace dorovev::ui
