// The commands that talk to the person at the keyboard without a dialog definition:
// Message>, MessageModal>, Input> and Ask>.
#pragma once

namespace dorovev {

class CommandTable;

void register_message_commands(CommandTable& table);

}  // namespace dorovev
