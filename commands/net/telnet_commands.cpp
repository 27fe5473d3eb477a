// TNC, TNS, TNW and TNQ: telnet sessions. Each run keeps a table of its sessions; a
// session's number is its place in the table, from 1, and stays taken after a failed
// connect or a close, so numbers are never reused within a run. A number outside the table
// makes a command do nothing at all, not even set TELNET_SESSIONLOG.
//
// TELNET_SESSIONLOG always shows the log of the last session in the table, whichever
// session the command used: a script that drives one session at a time reads its own.
//
// The waits let window messages run, so the program stays responsive and the stop key
// ends a wait at once; a wait for text that arrived before it (a prompt sent right after
// the connect) is found without waiting.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/net/net_commands.h"
#include "commands/net/telnet_fields.h"
#include "commands/net/telnet_session.h"
#include "commands/net/telnet_text.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "values/comma_split.h"
#include "values/number_format.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

using telnet::Session;

constexpr std::u16string_view kSessionLog = u"TELNET_SESSIONLOG";
// The largest timeout a wait takes, in seconds: about 24 days, far beyond any use.
constexpr std::int64_t kLongestTimeoutSeconds = 2'000'000;

// A session with its log and received text as text, converted as they grow.
struct SessionEntry {
  Session session;
  telnet::GrowingText log;
  telnet::GrowingText received;
};

struct TelnetSessions final : RunTable {
  std::vector<std::unique_ptr<SessionEntry>> sessions;

  SessionEntry* find(std::int32_t number) const {
    if (number < 1 || static_cast<std::size_t>(number) > sessions.size()) return nullptr;
    return sessions[static_cast<std::size_t>(number) - 1].get();
  }
};

SessionEntry* session_named_by(RunContext& run, std::u16string_view field) {
  return run.table<TelnetSessions>().find(read_integer_or_zero(run.resolve(field).view()));
}

telnet::ToText to_text_for(RunContext& run) {
  return [&run](std::string_view bytes) { return run.platform.ansi_to_text(bytes); };
}

telnet::KeepGoing keep_going_for(RunContext& run) {
  return [&run] {
    run.platform.keep_responsive();
    return !run.process.stop_requested;
  };
}

void show_last_session_log(RunContext& run) {
  const TelnetSessions& table = run.table<TelnetSessions>();
  if (table.sessions.empty()) return;
  SessionEntry& last = *table.sessions.back();
  AssignVariable(run.variables, kSessionLog, last.log.text_of(last.session.log(), last.session.log_origin(), 0, to_text_for(run)));
}

// The session joins the table before it connects, so a failed connect uses up its number.
// An empty port field keeps the telnet port.
void connect_command(RunContext& run, std::u16string_view parameters) {
  const auto [host, port, result] = split_fields<3>(parameters);
  TelnetSessions& table = run.table<TelnetSessions>();
  table.sessions.push_back(std::make_unique<SessionEntry>());
  Session& session = table.sessions.back()->session;
  session.host = run.resolve(host).view();
  if (Text port_text = run.resolve(port); !port_text.view().empty()) session.port = port_text.view();
  if (!session.login(keep_going_for(run))) {
    AssignVariable(run.variables, result, u"0");
    return;
  }
  AssignVariable(run.variables, result, decimal(static_cast<std::int64_t>(table.sessions.size())));
  show_last_session_log(run);
}

void send_command(RunContext& run, std::u16string_view parameters) {
  const CommaSplit split = split_at_first_comma(parameters);
  SessionEntry* entry = session_named_by(run, split.first);
  if (!entry) return;
  entry->session.send(run.platform.text_to_ansi(run.resolve(split.rest).view()), keep_going_for(run));
  show_last_session_log(run);
}

void wait_command(RunContext& run, std::u16string_view parameters) {
  const telnet::WaitFields fields = telnet::split_wait_fields(parameters);
  SessionEntry* entry = session_named_by(run, fields.session);
  if (!entry) return;
  Session& session = entry->session;
  const std::int64_t seconds =
      std::clamp<std::int64_t>(read_integer_or_zero(run.resolve(fields.timeout).view()), 0, kLongestTimeoutSeconds);
  session.timeout_milliseconds = seconds * 1000;
  const std::string text = run.platform.text_to_ansi(run.resolve(fields.text).view());
  if (session.wait_for(text, keep_going_for(run))) {
    AssignVariable(run.variables, fields.result,
                   entry->received.text_of(session.log(), session.log_origin(), session.received_start(), to_text_for(run)));
  } else {
    AssignVariable(run.variables, fields.result, u"TIMEOUT");
  }
  show_last_session_log(run);
}

void close_command(RunContext& run, std::u16string_view parameters) {
  SessionEntry* entry = session_named_by(run, parameters);
  if (!entry) return;
  entry->session.logout();
  show_last_session_log(run);
}

}  // namespace

void register_telnet_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"TNC"_code, connect_command);
  table.add(u"TNS"_code, send_command);
  table.add(u"TNW"_code, wait_command);
  table.add(u"TNQ"_code, close_command);
}

void release_telnet_sessions(RunContext& run) { run.table<TelnetSessions>().sessions.clear(); }

}  // namespace dorovev
