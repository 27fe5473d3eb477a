// RET: RetrievePOP3>, registered with the other mail command.
#pragma once

namespace dorovev {

class CommandTable;

void register_retrieve_mail_command(CommandTable& table);

}  // namespace dorovev
