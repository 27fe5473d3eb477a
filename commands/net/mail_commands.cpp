// SMT: SMTPSendMail>, one message with its attachments through an SMTP server. It never
// raises a runtime error: SMTP_RESULT says "Unable to connect to server" when no server
// answered, and otherwise holds the server's last reply: its code, a blank and its text
// lines, each followed by CR LF. A server whose certificate fails the check gets a text that
// names SSL_VERIFY instead, and nothing is sent to it. The stop request ends the exchange and
// leaves SMTP_RESULT as it was.
// curl.h brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "commands/net/mail_fields.h"
#include "commands/net/mail_retrieve.h"
#include "commands/net/mail_settings.h"
#include "commands/net/mail_smtp.h"
#include "commands/net/net_commands.h"
#include "commands/net/net_text.h"
#include "commands/net/transfer_status.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

using namespace codes;

constexpr std::u16string_view kNoConnection = u"Unable to connect to server";
constexpr std::u16string_view kDefaultSenderName = u"Dorovev User";

bool is_file(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The files a pattern matches (folders skipped), each as the pattern's folder, "\" and the
// name found, the last one found first. A pattern without a folder gives the names alone.
std::vector<std::wstring> matching_files(const std::wstring& pattern) {
  const std::size_t separator = pattern.find_last_of(L"\\/");
  const std::wstring folder = separator == std::wstring::npos ? std::wstring() : pattern.substr(0, separator) + L"\\";
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW data;
  const win32::UniqueFindHandle search(::FindFirstFileW(pattern.c_str(), &data));
  if (!search) return found;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) found.insert(found.begin(), folder + data.cFileName);
  } while (::FindNextFileW(search.get(), &data));
  return found;
}

// The attachments field: a pattern when it holds "*", otherwise names separated by ";".
// Only names of existing files are kept.
std::vector<std::wstring> attachment_files(std::u16string_view field) {
  std::vector<std::wstring> names;
  if (field.find(u'*') != std::u16string_view::npos) {
    names = matching_files(win32::wide(field));
  } else {
    for (const std::u16string& name : split_attachment_list(field)) names.push_back(win32::wide(name));
  }
  std::erase_if(names, [](const std::wstring& name) { return !is_file(name); });
  return names;
}

// The list with every ";" made a ",", as the header shows it.
std::u16string comma_list(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u';') c = u',';
  }
  return text;
}

void add_recipients(std::vector<std::string>& recipients, std::u16string_view list) {
  for (const std::u16string& address : split_addresses(list)) recipients.push_back(utf8(address));
}

std::u16string trimmed(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return std::u16string(text);
}

SmtpMessage describe_message(const RunContext& run, const SendMailFields& fields) {
  SmtpMessage message;
  message.attachments = attachment_files(fields.attachments.view());
  message.body = utf8(fields.body.view());
  message.read_receipt = run.setting_is_on(u"SMTP_RECEIPT");
  message.from_address = utf8(fields.from_address.view());
  message.from_name = utf8(fields.from_name.empty() ? kDefaultSenderName : fields.from_name.view());
  message.host = utf8(trimmed(fields.server.view()));
  message.subject = utf8(fields.subject.view());
  message.to_header = utf8(comma_list(fields.to.str()));
  add_recipients(message.recipients, fields.to.view());
  if (const auto copies = defined_setting(run, u"SMTP_CCLIST")) {
    message.cc_header = utf8(comma_list(*copies));
    add_recipients(message.recipients, *copies);
  }
  if (const auto blind = defined_setting(run, u"SMTP_BCCLIST")) add_recipients(message.recipients, *blind);
  const auto port = defined_setting(run, u"SMTP_PORT");
  message.port = port ? read_integer_or_zero(*port) : 25;
  message.tls = mail_tls_for_port(MailProtocol::kSmtp, message.port);
  message.certificates = read_certificate_settings(run);
  message.authenticate = run.setting_is_on(u"SMTP_AUTH");
  if (message.authenticate) {
    message.user = utf8(run.setting(u"SMTP_USERID").view());
    message.password = utf8(run.setting(u"SMTP_PASSWORD").view());
  }
  // A long on Windows holds 32 bits: a longer time-out is cut to the longest it holds.
  if (const auto seconds = whole_seconds_setting(run, u"SMTP_TIMEOUT")) {
    message.connect_timeout_ms = static_cast<long>(std::clamp<long long>(*seconds * 1000LL, LONG_MIN, LONG_MAX));
  }
  return message;
}

void send_mail_command(RunContext& run, std::u16string_view parameters) {
  const SendMailFields fields = read_send_mail_fields(run.variables, parameters);
  const SmtpMessage message = describe_message(run, fields);
  const bool status = run.setting(u"SENDMAIL_STATUS").view() != u"0";
  if (status) {
    show_transfer_status(run, u"Sendmail Status");
    set_transfer_status(run, u"Connecting to " + trimmed(fields.server.view()) + u".");
  }
  const SmtpOutcome outcome = send_smtp_message(run, message);
  if (status) close_transfer_status(run);
  switch (outcome.kind) {
    case SmtpOutcome::Kind::kNoConnection:
      AssignVariable(run.variables, u"SMTP_RESULT", kNoConnection);
      break;
    case SmtpOutcome::Kind::kAnswered:
      AssignVariable(run.variables, u"SMTP_RESULT", mail::text_of(outcome.code + " " + outcome.text));
      break;
    case SmtpOutcome::Kind::kUntrusted:
      AssignVariable(run.variables, u"SMTP_RESULT", std::u16string(kCertificateNotVerified) + mail::text_of(outcome.detail));
      break;
    case SmtpOutcome::Kind::kStopped:
      break;
  }
}

}  // namespace

void register_mail_commands(CommandTable& table) {
  table.add(u"SMT"_code, send_mail_command);
  register_retrieve_mail_command(table);
}

}  // namespace dorovev
