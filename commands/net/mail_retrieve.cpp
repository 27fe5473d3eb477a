// RET: RetrievePOP3>, every message of a POP3 mailbox into a folder: the message as it came
// to <folder>\MSG<n>.TXT (n the smallest number whose file does not exist yet), each
// attachment to <folder>\MSG<n>_<its name> and each text part to <folder>\MSG<n>_BODY<k>.TXT.
// POP3_MSGFILES lists the message files written, the last one first, separated by ";".
// POP3_RESULT is the text of the server's last reply, or "Err: Output Directory Does Not
// Exist", or a text that names SSL_VERIFY when the server's certificate failed the check.
// Nothing is reported as a runtime error.
//
// An attachment's name comes from the message and is not trusted: only its last path
// component is used, with the characters Windows does not allow in a file name made "_", so
// every file is written inside the folder. An attachment without a name is saved as
// "ATTACHMENT<k>", k being its position among the parts.
#include "commands/net/mail_retrieve.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "commands/net/mail_fields.h"
#include "commands/net/mail_message_parts.h"
#include "commands/net/mail_pop3.h"
#include "engine/peer_bounds.h"
#include "commands/net/mail_settings.h"
#include "commands/net/transfer_status.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "platform/win32/wide.h"
#include "values/number_format.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

using namespace codes;

constexpr std::u16string_view kNoFolder = u"Err: Output Directory Does Not Exist";
constexpr int kDefaultTimeoutSeconds = 5;

bool exists(const std::u16string& path) {
  return ::GetFileAttributesW(win32::wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "<folder>\MSG<n>" for the smallest n from 1 whose ".TXT" file does not exist yet.
std::u16string free_message_stem(const std::u16string& folder) {
  for (long long n = 1;; ++n) {
    const std::u16string stem = folder + u"\\MSG" + decimal(n);
    if (!exists(stem + u".TXT")) return stem;
  }
}

// The attachments and text parts of the message, beside its file. A message that the parser
// throws on (it does when memory runs out) leaves its parts unwritten.
void save_parts(Platform& platform, const std::u16string& stem, const std::string& message) {
  std::vector<MailPart> parts;
  try {
    parts = split_message_parts(message);
  } catch (...) {
    return;
  }
  for (const MailPart& part : parts) {
    if (part.kind == MailPart::Kind::kText) {
      platform.write_file(stem + u"_BODY" + decimal(part.position) + u".TXT", part.data);
    } else {
      const std::u16string fallback = u"ATTACHMENT" + decimal(part.position);
      platform.write_file(stem + u"_" + safe_attachment_name(mail::text_of(part.file_name), fallback), part.data);
    }
  }
}

struct RetrieveOptions {
  Pop3Account account;
  bool delete_retrieved = false;
  long long size_limit = 0;  // bytes; 0: none
};

RetrieveOptions describe_retrieval(const RunContext& run, const RetrieveMailFields& fields) {
  RetrieveOptions options;
  options.account.host = utf8(fields.server.view());
  options.account.user = utf8(fields.user.view());
  options.account.password = utf8(fields.password.view());
  if (const auto port = defined_setting(run, u"POP3_PORT")) options.account.port = read_integer_or_zero(*port);
  options.account.tls = mail_tls_for_port(MailProtocol::kPop3, options.account.port);
  options.account.certificates = read_certificate_settings(run);
  // The connect time-out is a million milliseconds per second of POP3_TIMEOUT, as the
  // setting has always been read; libcurl takes it as a long.
  const long long seconds = whole_seconds_setting(run, u"POP3_TIMEOUT").value_or(kDefaultTimeoutSeconds);
  options.account.connect_timeout_ms = static_cast<long>(std::clamp<long long>(seconds * 1'000'000, 0, LONG_MAX));
  options.delete_retrieved = run.setting_is_on(u"POP3_DELETE");
  if (const auto limit = defined_setting(run, u"POP3_MSGSIZELIMIT")) {
    options.size_limit = std::max<long long>(0, read_integer_or_zero(*limit)) * 1024;
  }
  return options;
}

void retrieve_mail_command(RunContext& run, std::u16string_view parameters) {
  const RetrieveMailFields fields = read_retrieve_mail_fields(run.variables, parameters);
  const std::u16string folder = fields.folder.str();
  if (!run.platform.directory_exists(folder)) {
    AssignVariable(run.variables, u"POP3_RESULT", kNoFolder);
    return;
  }
  const RetrieveOptions options = describe_retrieval(run, fields);
  const bool status = run.setting(u"POP3_STATUS").view() != u"0";
  if (status) {
    show_transfer_status(run, u"POP3 Status");
    set_transfer_status(run, u"Connecting to " + fields.server.str() + u".");
  }
  std::u16string written;
  std::u16string reply;
  {
    Pop3Session session(run, options.account);
    std::vector<long long> sizes;
    if (session.list(sizes)) {
      std::string message;
      for (int i = 1; i <= static_cast<int>(sizes.size()); ++i) {
        const long long size = sizes[static_cast<std::size_t>(i - 1)];
        // A message larger than memory may hold is left on the server, like one over the limit.
        if ((options.size_limit > 0 && size >= options.size_limit) || size > static_cast<long long>(kMessageLimitBytes)) {
          continue;
        }
        if (session.retrieve(i, message)) {
          // A message leaves the server only once its file is written: one that could not be
          // saved (a full disk, a folder gone) stays there for the next run.
          const std::u16string stem = free_message_stem(folder);
          if (run.platform.write_file(stem + u".TXT", message)) {
            if (options.delete_retrieved) session.mark_deleted(i);
            save_parts(run.platform, stem, message);
            written = stem + u".TXT;" + written;
          }
        }
        if (session.stopped() || run.process.stop_requested) break;
      }
    }
    session.quit();
    reply = session.untrusted() ? std::u16string(kCertificateNotVerified) + mail::text_of(session.failure())
                                : mail::text_of(session.last_reply());
  }
  if (status) close_transfer_status(run);
  AssignVariable(run.variables, u"POP3_RESULT", reply);
  if (!written.empty()) written.pop_back();
  AssignVariable(run.variables, u"POP3_MSGFILES", written);
}

}  // namespace

void register_retrieve_mail_command(CommandTable& table) { table.add(u"RET"_code, retrieve_mail_command); }

}  // namespace dorovev
