// The network commands: FTP, HTTP, mail and telnet, and the run's telnet sessions that the
// finishing steps release.
#pragma once

namespace dorovev {

class CommandTable;
class RunContext;

// TNC, TNS, TNW and TNQ.
void register_telnet_commands(CommandTable& table);
// The end of a run: every telnet session of its table is closed and freed.
void release_telnet_sessions(RunContext& run);

// HTTPRequest>.
void register_http_commands(CommandTable& table);

// FTPGetFile>, FTPPutFile>, FTPGetDirList>, FTPDelFile>, FTPRemoveDir>, FTPMakeDir> and
// FTPRenameFile>.
void register_ftp_commands(CommandTable& table);
// SMTPSendMail> and RetrievePOP3>.
void register_mail_commands(CommandTable& table);

// Every network command.
inline void register_net_commands(CommandTable& table) {
  register_telnet_commands(table);
  register_http_commands(table);
  register_ftp_commands(table);
  register_mail_commands(table);
}

}  // namespace dorovev
