// FGF, FPF, FGD, FDF, FRD, FMD, FRF: the FTP commands. Each logs in anew, does its work on
// that one connection and disconnects; the status window "FTP Status" shows its progress
// unless FTP_STATUS is "0". None raises a runtime error: FTP_RESULT holds "Success", or the
// server's last reply as "<code>-<text line>CR LF..." ("-" alone when no server ever answered),
// or, when the server's certificate failed the check, a text that names SSL_VERIFY. The stop
// request ends a transfer and the command with it.
#include <windows.h>

#include <string>
#include <vector>

#include "commands/net/ftp_fields.h"
#include "commands/net/ftp_session.h"
#include "commands/net/net_commands.h"
#include "commands/net/net_text.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "engine/unicode.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "values/number_format.h"
#include "values/number_readers.h"
#include "values/variable_table.h"

namespace dorovev {
namespace {

using namespace codes;
using Outcome = FtpSession::Outcome;

constexpr std::u16string_view kSuccess = u"Success";
// A name with a line break would smuggle a second command to the server.
constexpr std::u16string_view kLineBreak = u"-A name holding a line break is not sent to the server\r\n";

// The connection from the first four fields (host, user, password, port) and the settings.
FtpConnection connection_of(const RunContext& run, const std::vector<Text>& fields, bool file_management) {
  FtpConnection connection;
  connection.host = fields[0].str();
  connection.user = fields[1].str();
  connection.password = fields[2].str();
  connection.port = read_integer_or_zero(fields[3].view());
  connection.timeouts = ftp_timeouts(whole_seconds_setting(run, u"FTP_TIMEOUT"), file_management);
  connection.passive = run.setting(u"FTP_PASSIVE").view() == u"1";
  connection.show_status = run.setting(u"FTP_STATUS").view() != u"0";
  connection.tls = read_integer_or_zero(run.setting(u"FTP_USETLS").view());
  connection.certificates = read_certificate_settings(run);
  return connection;
}

void set_result(RunContext& run, std::u16string_view text) { AssignVariable(run.variables, u"FTP_RESULT", text); }
void set_count(RunContext& run, std::int64_t count) { AssignVariable(run.variables, u"FTP_NUMFILES", decimal(count)); }

// The outcome of a step in FTP_RESULT; false when the command is to end.
bool note(RunContext& run, const FtpSession& session, Outcome outcome) {
  if (outcome == Outcome::kDone) set_result(run, kSuccess);
  if (outcome == Outcome::kFailed) set_result(run, session.failure_text());
  return outcome == Outcome::kDone;
}

bool binary_mode(const Text& mode) { return mode.view() == u"I" || mode.view() == u"i"; }

bool has_line_break(std::u16string_view text) { return text.find_first_of(u"\r\n") != std::u16string_view::npos; }

// The files (not folders) that a local name or pattern matches, with the pattern's folder in
// front of each, in the order the file system gives them.
std::vector<std::u16string> local_matches(const std::u16string& pattern) {
  std::vector<std::u16string> files;
  if (pattern.empty()) return files;
  const std::size_t separator = pattern.find_last_of(u"\\/:");
  const std::u16string folder = separator == std::u16string::npos ? std::u16string() : pattern.substr(0, separator + 1);
  WIN32_FIND_DATAW found{};
  const win32::UniqueFindHandle search(::FindFirstFileW(win32::wide(pattern).c_str(), &found));
  if (!search) return files;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.push_back(folder + win32::from_wide(found.cFileName));
  } while (::FindNextFileW(search.get(), &found));
  return files;
}

std::u16string name_of(const std::u16string& path) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

// A remote name or pattern that holds a folder ("sub/*.txt") lists that folder, in the folder
// field's one; no name or pattern at all lists everything.
struct RemoteSpec {
  std::string folder;
  std::u16string pattern;
};
RemoteSpec remote_spec(const Text& folder, const Text& pattern) {
  const std::u16string_view text = pattern.view();
  const std::size_t slash = text.find_last_of(u'/');
  if (slash == std::u16string_view::npos) return {utf8(folder.view()), text.empty() ? u"*" : std::u16string(text)};
  const std::u16string_view name = text.substr(slash + 1);
  return {ftp_remote_path(utf8(folder.view()), utf8(text.substr(0, slash + 1))),
          name.empty() ? u"*" : std::u16string(name)};
}

// FTPGetFile>host,user,password,port,local,remote folder,remote file,mode
void get_file_command(RunContext& run, std::u16string_view parameters) {
  const std::vector<Text> fields = read_ftp_fields(run.variables, parameters, 8);
  FtpSession session(run, connection_of(run, fields, false));
  const auto [folder, pattern] = remote_spec(fields[5], fields[6]);
  std::vector<FtpEntry> entries;
  const Outcome listed = session.list_matching(folder, pattern, entries);
  if (listed != Outcome::kDone) {
    note(run, session, listed);
    return;
  }
  // Folders cannot be fetched, and a name that reaches outside the local folder is not taken.
  std::vector<std::string> names;
  for (const FtpEntry& entry : entries) {
    if (entry.file && ftp_name_is_plain(decode_utf8(entry.name))) names.push_back(entry.name);
  }
  if (names.empty()) return;
  std::u16string local_folder;
  if (run.platform.directory_exists(fields[4].view())) {
    local_folder = fields[4].str();
    if (local_folder.back() != u'\\' && local_folder.back() != u'/') local_folder += u'\\';
  }
  for (const std::string& name : names) {
    const std::u16string target = local_folder.empty() ? fields[4].str() : local_folder + decode_utf8(name);
    const Outcome outcome = session.download(ftp_remote_path(folder, name), target, binary_mode(fields[7]));
    if (outcome == Outcome::kStopped) return;
    note(run, session, outcome);
  }
  set_count(run, static_cast<std::int64_t>(names.size()));
}

// FTPPutFile>host,user,password,port,local,remote folder,remote name,mode
void put_file_command(RunContext& run, std::u16string_view parameters) {
  const std::vector<Text> fields = read_ftp_fields(run.variables, parameters, 8);
  FtpSession session(run, connection_of(run, fields, false));
  const std::string folder = utf8(fields[5].view());
  std::int64_t sent = 0;
  const Outcome entered = session.enter(folder);
  if (entered != Outcome::kDone) {
    note(run, session, entered);
  } else {
    for (const std::u16string& local : local_matches(fields[4].str())) {
      const std::u16string remote = fields[6].empty() ? name_of(local) : fields[6].str();
      if (!note(run, session, session.upload(local, ftp_remote_path(folder, utf8(remote)), binary_mode(fields[7])))) {
        break;
      }
      ++sent;
    }
  }
  set_count(run, sent);
}

// FTPGetDirList>host,user,password,port,list file,remote folder,file spec,format
void get_dir_list_command(RunContext& run, std::u16string_view parameters) {
  const std::vector<Text> fields = read_ftp_fields(run.variables, parameters, 8);
  const bool server_lines = fields[7].view() == u"D" || fields[7].view() == u"d";
  // In the server's own lines the pattern goes on the LIST line as it stands.
  if (server_lines && has_line_break(fields[6].view())) {
    set_result(run, kLineBreak);
    return;
  }
  FtpSession session(run, connection_of(run, fields, false));
  std::string listing;
  Outcome outcome = Outcome::kDone;
  if (server_lines) {
    outcome = session.list_lines(utf8(fields[5].view()), utf8(fields[6].view()), listing);
  } else {
    const auto [folder, pattern] = remote_spec(fields[5], fields[6]);
    std::vector<FtpEntry> entries;
    outcome = session.list_matching(folder, pattern, entries);
    for (const FtpEntry& entry : entries) listing += entry.name + "\r\n";
  }
  if (outcome == Outcome::kDone && !run.platform.write_file(fields[4].view(), listing)) outcome = Outcome::kFailed;
  note(run, session, outcome);
}

// The file and folder commands: raw commands in the login folder, made of `verbs` and the
// names that follow the host, user, password and port fields.
void manage(RunContext& run, std::u16string_view parameters, std::initializer_list<const char*> verbs) {
  const std::vector<Text> fields = read_ftp_fields(run.variables, parameters, 4 + verbs.size());
  std::vector<std::string> lines;
  std::size_t index = 4;
  for (const char* verb : verbs) {
    const Text& name = fields[index++];
    if (has_line_break(name.view())) {
      set_result(run, kLineBreak);
      return;
    }
    lines.push_back(std::string(verb) + " " + utf8(name.view()));
  }
  FtpSession session(run, connection_of(run, fields, true));
  note(run, session, session.commands(lines));
}

void delete_file_command(RunContext& run, std::u16string_view parameters) { manage(run, parameters, {"DELE"}); }
void remove_dir_command(RunContext& run, std::u16string_view parameters) { manage(run, parameters, {"RMD"}); }
void make_dir_command(RunContext& run, std::u16string_view parameters) { manage(run, parameters, {"MKD"}); }
void rename_file_command(RunContext& run, std::u16string_view parameters) {
  manage(run, parameters, {"RNFR", "RNTO"});
}

}  // namespace

void register_ftp_commands(CommandTable& table) {
  table.add(u"FGF"_code, get_file_command);
  table.add(u"FPF"_code, put_file_command);
  table.add(u"FGD"_code, get_dir_list_command);
  table.add(u"FDF"_code, delete_file_command);
  table.add(u"FRD"_code, remove_dir_command);
  table.add(u"FMD"_code, make_dir_command);
  table.add(u"FRF"_code, rename_file_command);
}

}  // namespace dorovev
