// SMTPSendMail> and RetrievePOP3> against the test's own SMTP servers (aiosmtpd) and POP3
// servers on 127.0.0.1, which tests/win/mail_test_servers.py starts around this program: one
// of each in plain text only, one that offers TLS in the session (STARTTLS, STLS) and one that
// speaks TLS from the first byte. The servers and this program share a folder: the SMTP
// servers keep each message they receive there, the POP3 servers serve each user's messages
// from a folder there and log each login, and the servers' certificate lies there.
//
// A fourth pair offers STARTTLS and STLS and refuses them when asked.
//
// Usage: mail_commands_test SMTP_PORT STARTTLS_PORT SMTPS_PORT POP3_PORT STLS_PORT POP3S_PORT
//                           REFUSING_SMTP_PORT REFUSING_POP3_PORT CLOSED_PORT SHARED_FOLDER
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/net/mail_pop3.h"
#include "commands/net/mail_smtp.h"
#include "commands/net/net_commands.h"
#include "commands/net/net_text.h"
#include "engine/dispatch.h"
#include "platform/win32/wide.h"
#include "values/base64.h"
#include "command_test.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;
using win32::from_wide;
using win32::wide;
using wintest::read_file;
using wintest::write_file;

std::u16string smtp_port, starttls_port, smtps_port, pop3_port, stls_port, pop3s_port, closed_port;
std::u16string refusing_smtp_port, refusing_pop3_port;  // TLS offered, then refused
std::wstring shared;  // the folder shared with the servers, as Windows names it
std::wstring certificate, key;  // the servers' certificate for 127.0.0.1 and its key, in it

bool exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string narrow(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) bytes += static_cast<char>(c);
  return bytes;
}

// A fresh, empty folder of the shared folder.
std::wstring fresh_folder(const std::wstring& name) {
  const std::wstring path = shared + L"\\" + name;
  ::CreateDirectoryW(path.c_str(), nullptr);
  WIN32_FIND_DATAW data;
  const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::DeleteFileW((path + L"\\" + data.cFileName).c_str());
      }
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
  }
  return path;
}

// The number of messages the SMTP server has received so far.
int received_count() {
  int count = 0;
  while (exists(shared + L"\\smtp\\" + std::to_wstring(count + 1) + L".txt")) ++count;
  return count;
}

struct Received {
  std::string envelope;  // "from ...", "to ..." lines, "auth ..."
  std::string data;      // the message as it came
};
Received received(int number) {
  const std::wstring stem = shared + L"\\smtp\\" + std::to_wstring(number);
  return {read_file(stem + L".txt"), read_file(stem + L".eml")};
}

bool has_line(const std::string& text, const std::string& line) {
  return ("\r\n" + text).find("\r\n" + line + "\r\n") != std::string::npos ||
         ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class MailCommandsTest : public wintest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    register_mail_commands(table_);
    // The status window has a test of its own.
    set(u"SENDMAIL_STATUS", u"0");
    set(u"POP3_STATUS", u"0");
  }
  void TearDown() override {
    // Nothing here is ever reported: every outcome is a text in a result variable.
    EXPECT_EQ(dialogs(), "");
    CommandTest::TearDown();
  }

  // Sends through the test's SMTP server; the message it received, or an empty one.
  Received send(std::u16string_view parameters, std::u16string_view port = smtp_port) {
    set(u"SMTP_PORT", port);
    set(u"SMTP_RESULT", u"<before>");
    const int before = received_count();
    line(u"SMT"_code, parameters);
    return received_count() == before + 1 ? received(before + 1) : Received{};
  }

  // The mailbox of `user` on the POP3 server, holding `messages` in this order.
  static std::wstring mailbox(const std::wstring& user, const std::vector<std::string>& messages) {
    const std::wstring box = fresh_folder(L"pop3\\" + user);
    for (std::size_t i = 0; i < messages.size(); ++i) {
      write_file(box + L"\\" + std::to_wstring(100 + i) + L".eml", messages[i]);
    }
    return box;
  }
  void retrieve(const std::wstring& user, const std::wstring& folder, std::u16string_view password = u"pw",
                std::u16string_view port = pop3_port) {
    set(u"POP3_PORT", port);
    set(u"POP3_RESULT", u"<before>");
    set(u"POP3_MSGFILES", u"<before>");
    line(u"RET"_code,
       u"127.0.0.1," + from_wide(user) + u"," + std::u16string(password) + u"," + from_wide(folder));
  }
};

const std::string kFirst =
    "From: one@x.test\r\nSubject: first\r\n\r\nThe first message.\r\n.A line that starts with a dot.\r\n";
const std::string kSecond = "From: two@x.test\r\nSubject: second\r\n\r\nThe second message.\r\n";

// ---- SMTPSendMail> ------------------------------------------------------------------------

// The captions of the status windows seen by a timer, which fires only while a command lets
// messages run.
std::vector<std::wstring> captions_seen;
void CALLBACK look_for_status(HWND, UINT, UINT_PTR, DWORD) {
  for (const wchar_t* caption : {L"Sendmail Status", L"POP3 Status"}) {
    if (wintest::find_top_window(::GetCurrentProcessId(), caption) &&
        std::find(captions_seen.begin(), captions_seen.end(), caption) == captions_seen.end()) {
      captions_seen.push_back(caption);
    }
  }
}

TEST_F(MailCommandsTest, TheStatusWindowShowsItsCaptionWhileACommandRunsUnlessItsSettingIsZero) {
  // Long enough to be seen: a large attachment, and a large message to retrieve.
  const std::wstring folder = fresh_folder(L"status");
  write_file(folder + L"\\big.dat", std::string(3 << 20, 'b'));
  mailbox(L"lee", {kFirst + std::string(3 << 20, 'm') + "\r\n"});
  const std::wstring out = fresh_folder(L"status_out");
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, look_for_status);
  ASSERT_NE(timer, 0u);
  struct Case {
    const char16_t* status;
    std::vector<std::wstring> seen;
  };
  const Case cases[] = {{u"0", {}}, {u"1", {L"Sendmail Status", L"POP3 Status"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.status));
    captions_seen.clear();
    set(u"SENDMAIL_STATUS", c.status);
    set(u"POP3_STATUS", c.status);
    EXPECT_FALSE(send(u"a@x.test,127.0.0.1,s@x.test,Sam,Big,Text," + from_wide(folder) + u"\\big.dat").data.empty());
    retrieve(L"lee", out);
    EXPECT_EQ(captions_seen, c.seen);
    for (const wchar_t* caption : {L"Sendmail Status", L"POP3 Status"}) {
      EXPECT_EQ(wintest::find_top_window(::GetCurrentProcessId(), caption), nullptr);
    }
  }
  ::KillTimer(nullptr, timer);
}

TEST_F(MailCommandsTest, EveryRecipientCopyAndBlindCopyReachesTheServerAndOnlyTheBlindOnesStayHidden) {
  set(u"SMTP_CCLIST", u"c1@x.test;c2@x.test");
  set(u"SMTP_BCCLIST", u"d1@x.test,d2@x.test");
  // The first field is resolved on its own, so a variable can bring commas into it.
  set(u"to", u"a@x.test;b@x.test,e@x.test");
  const Received mail = send(u"%to%,127.0.0.1,s@x.test,Sam,Hello,Body text,");
  EXPECT_EQ(mail.envelope,
            "from s@x.test\nto a@x.test\nto b@x.test\nto e@x.test\nto c1@x.test\nto c2@x.test\nto d1@x.test\n"
            "to d2@x.test\n");
  EXPECT_TRUE(has_line(mail.data, "To: a@x.test,b@x.test,e@x.test")) << mail.data;
  EXPECT_TRUE(has_line(mail.data, "Cc: c1@x.test,c2@x.test")) << mail.data;
  EXPECT_EQ(mail.data.find("d1@x.test"), std::string::npos);
  EXPECT_TRUE(has_line(mail.data, "Subject: Hello"));
  EXPECT_TRUE(has_line(mail.data, "X-Mailer: Divoruvo 11.0.32"));
  EXPECT_TRUE(has_line(mail.data, "Body text"));
  EXPECT_EQ(value(u"SMTP_RESULT"), u"250 Message accepted for delivery\r\n");
}

TEST_F(MailCommandsTest, TheSenderIsDorovevUserWithoutANameAndTheReceiptGoesToTheSender) {
  Received mail = send(u"a@x.test,127.0.0.1,s@x.test,,Hi,Text,");
  EXPECT_TRUE(has_line(mail.data, "From: \"Dorovev User\" <s@x.test>")) << mail.data;
  EXPECT_TRUE(has_line(mail.data, "Reply-To: s@x.test"));
  EXPECT_EQ(mail.data.find("Disposition-Notification-To"), std::string::npos);

  // A subject beyond ASCII travels as an encoded word of its UTF-8 bytes; a line break in it
  // cannot start a header of its own.
  set(u"SMTP_RECEIPT", u"1");
  mail = send(u"a@x.test,127.0.0.1,s@x.test,Sam Q,Gr\u00FC\u00DFe\r\nBcc: x@x.test,Text,");
  const std::string subject = Base64Encode("Gr\xC3\xBC\xC3\x9F" "e\r\nBcc: x@x.test");
  EXPECT_TRUE(has_line(mail.data, "Subject: =?UTF-8?B?" + subject + "?=")) << mail.data;
  EXPECT_EQ(mail.data.find("\nBcc:"), std::string::npos);
  EXPECT_EQ(mail.envelope, "from s@x.test\nto a@x.test\n");
  EXPECT_TRUE(has_line(mail.data, "From: \"Sam Q\" <s@x.test>")) << mail.data;
  EXPECT_TRUE(has_line(mail.data, "Disposition-Notification-To: \"Sam Q\" <s@x.test>")) << mail.data;
}

TEST_F(MailCommandsTest, APatternAttachesEveryMatchTheLastFoundFirstAndAListSkipsMissingFiles) {
  const std::wstring folder = fresh_folder(L"attach");
  write_file(folder + L"\\one.dat", std::string("first\0\x01\xff", 8));
  write_file(folder + L"\\two.dat", "second attachment");
  write_file(folder + L"\\other.txt", "not matched");
  // The order the file system finds them in, which the message reverses.
  std::vector<std::string> found;
  WIN32_FIND_DATAW data;
  const HANDLE search = ::FindFirstFileW((folder + L"\\*.dat").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do found.push_back(narrow(from_wide(data.cFileName)));
  while (::FindNextFileW(search, &data));
  ::FindClose(search);
  ASSERT_EQ(found.size(), 2u);

  Received mail = send(u"a@x.test,127.0.0.1,s@x.test,Sam,Files,See attached," + from_wide(folder) + u"\\*.dat");
  const std::size_t last = mail.data.find("filename=\"" + found[1] + "\"");
  const std::size_t first = mail.data.find("filename=\"" + found[0] + "\"");
  ASSERT_NE(last, std::string::npos) << mail.data;
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(last, first);
  EXPECT_NE(mail.data.find(Base64Encode(std::string("first\0\x01\xff", 8))), std::string::npos);
  EXPECT_NE(mail.data.find(Base64Encode("second attachment")), std::string::npos);
  EXPECT_EQ(mail.data.find("other.txt"), std::string::npos);

  mail = send(u"a@x.test,127.0.0.1,s@x.test,Sam,Files,Text," + from_wide(folder) + u"\\one.dat;" + from_wide(folder) +
              u"\\missing.dat;" + from_wide(folder) + u"\\other.txt");
  EXPECT_NE(mail.data.find("filename=\"one.dat\""), std::string::npos) << mail.data;
  EXPECT_NE(mail.data.find("filename=\"other.txt\""), std::string::npos);
  EXPECT_EQ(mail.data.find("missing.dat"), std::string::npos);
  EXPECT_EQ(value(u"SMTP_RESULT"), u"250 Message accepted for delivery\r\n");
}

TEST_F(MailCommandsTest, TheLoginIsSentWhenAskedForAndARefusedOneIsTheServersReply) {
  set(u"SMTP_AUTH", u"1");
  set(u"SMTP_USERID", u"ann");
  set(u"SMTP_PASSWORD", u"s3cret");
  Received mail = send(u"a@x.test,127.0.0.1,s@x.test,Sam,Hi,Text,");
  EXPECT_TRUE(has_line(mail.envelope, "auth ann")) << mail.envelope;

  set(u"SMTP_PASSWORD", u"guess");
  mail = send(u"a@x.test,127.0.0.1,s@x.test,Sam,Hi,Text,");
  EXPECT_EQ(mail.data, "");
  EXPECT_EQ(narrow(value(u"SMTP_RESULT")).substr(0, 4), "535 ") << narrow(value(u"SMTP_RESULT"));

  set(u"SMTP_AUTH", u"0");
  mail = send(u"a@x.test,127.0.0.1,s@x.test,Sam,Hi,Text,");
  EXPECT_EQ(mail.envelope, "from s@x.test\nto a@x.test\n");
}

TEST_F(MailCommandsTest, AServerThatRefusesTheConnectionIsUnableToConnect) {
  set(u"SMTP_PORT", closed_port);
  set(u"SMTP_RESULT", u"<before>");
  line(u"SMT"_code, u"a@x.test, 127.0.0.1 ,s@x.test,Sam,Hi,Text,");
  EXPECT_EQ(value(u"SMTP_RESULT"), u"Unable to connect to server");
}

// ---- RetrievePOP3> ------------------------------------------------------------------------

TEST_F(MailCommandsTest, MessagesAreSavedUnderTheNextFreeNumbersTheLastOneListedFirst) {
  const std::wstring box = mailbox(L"kim", {kFirst, kSecond});
  const std::wstring folder = fresh_folder(L"out_numbers");
  retrieve(L"kim", folder);
  EXPECT_EQ(read_file(folder + L"\\MSG1.TXT"), kFirst);
  EXPECT_EQ(read_file(folder + L"\\MSG2.TXT"), kSecond);
  EXPECT_EQ(value(u"POP3_MSGFILES"), from_wide(folder + L"\\MSG2.TXT;" + folder + L"\\MSG1.TXT"));
  EXPECT_EQ(value(u"POP3_RESULT"), u"Logging out.\r\n");
  // A plain message has no parts of its own.
  EXPECT_FALSE(exists(folder + L"\\MSG1_BODY1.TXT"));

  // Without POP3_DELETE the messages stay on the server and come again, under new numbers.
  retrieve(L"kim", folder);
  EXPECT_EQ(read_file(folder + L"\\MSG3.TXT"), kFirst);
  EXPECT_EQ(read_file(folder + L"\\MSG4.TXT"), kSecond);
  EXPECT_EQ(value(u"POP3_MSGFILES"), from_wide(folder + L"\\MSG4.TXT;" + folder + L"\\MSG3.TXT"));
  EXPECT_TRUE(exists(box + L"\\100.eml"));
}

TEST_F(MailCommandsTest, OnlyMessagesBelowTheSizeLimitAreRetrievedAndOnlyThoseAreDeleted) {
  const std::string big = "From: big@x.test\r\nSubject: big\r\n\r\n" + std::string(150 * 1024, 'x') + "\r\n";
  const std::wstring box = mailbox(L"lee", {big, kSecond});
  const std::wstring folder = fresh_folder(L"out_limit");
  set(u"POP3_MSGSIZELIMIT", u"100");
  set(u"POP3_DELETE", u"1");
  retrieve(L"lee", folder);
  EXPECT_EQ(read_file(folder + L"\\MSG1.TXT"), kSecond);
  EXPECT_FALSE(exists(folder + L"\\MSG2.TXT"));
  EXPECT_EQ(value(u"POP3_MSGFILES"), from_wide(folder + L"\\MSG1.TXT"));
  EXPECT_EQ(value(u"POP3_RESULT"), u"Logging out, messages deleted.\r\n");
  EXPECT_TRUE(exists(box + L"\\100.eml"));
  EXPECT_FALSE(exists(box + L"\\101.eml"));
}

const std::string kParts =
    "From: a@x.test\r\nSubject: parts\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
    "--outer\r\nContent-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n"
    "--inner\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
    "Gr=C3=BC=C3=9Fe, a long line that goes =\r\non.\r\n"
    "--inner\r\nContent-Type: text/html\r\n\r\n<p>Hello</p>\r\n"
    "--inner--\r\n"
    "--outer\r\nContent-Type: application/octet-stream; name=\"report.bin\"\r\n"
    "Content-Disposition: attachment; filename=\"report.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "AAEC/f7/cmVwb3J0\r\n"
    "--outer\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"..\\..\\evil.txt\"\r\n\r\n"
    "escaped?\r\n"
    "--outer\r\nContent-Type: application/octet-stream; name=\"/tmp/a:b?.bin\"\r\n\r\nodd\r\n"
    "--outer--\r\n";

TEST_F(MailCommandsTest, AttachmentsAndTextPartsGetFilesOfTheirOwnInsideTheFolder) {
  mailbox(L"max", {kParts});
  const std::wstring parent = fresh_folder(L"out_parts");
  const std::wstring folder = parent + L"\\inner";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  retrieve(L"max", folder);
  EXPECT_EQ(read_file(folder + L"\\MSG1.TXT"), kParts);
  EXPECT_EQ(read_file(folder + L"\\MSG1_BODY1.TXT"), "Gr\xC3\xBC\xC3\x9F" "e, a long line that goes on.");
  EXPECT_EQ(read_file(folder + L"\\MSG1_BODY2.TXT"), "<p>Hello</p>");
  EXPECT_EQ(read_file(folder + L"\\MSG1_report.bin"), std::string("\x00\x01\x02\xfd\xfe\xffreport", 12));
  // A name with a path keeps only its last component, inside the folder...
  EXPECT_EQ(read_file(folder + L"\\MSG1_evil.txt"), "escaped?");
  EXPECT_FALSE(exists(parent + L"\\evil.txt"));
  EXPECT_FALSE(exists(shared + L"\\evil.txt"));
  // ...and characters Windows does not allow in a name become "_".
  EXPECT_EQ(read_file(folder + L"\\MSG1_a_b_.bin"), "odd");
  EXPECT_EQ(value(u"POP3_MSGFILES"), from_wide(folder + L"\\MSG1.TXT"));
}

// Servers that send without end: a listing, a reply line or a message past its bound ends the
// exchange instead of filling the memory; nothing of the endless message is saved, the result
// is set and the run goes on.
TEST_F(MailCommandsTest, AServerThatSendsWithoutEndIsCutOffAtItsBound) {
  for (const wchar_t* user : {L"endless-list", L"endless-line"}) {
    SCOPED_TRACE(narrow(from_wide(user)));
    mailbox(user, {kFirst});
    const std::wstring folder = fresh_folder(std::wstring(L"out_") + user);
    retrieve(user, folder);
    EXPECT_NE(value(u"POP3_RESULT"), u"<before>");
    EXPECT_EQ(value(u"POP3_MSGFILES"), u"");
    EXPECT_FALSE(exists(folder + L"\\MSG1.TXT"));
  }
  mailbox(L"endless-message", {kFirst, kSecond});
  const std::wstring folder = fresh_folder(L"out_endless_message");
  retrieve(L"endless-message", folder);
  EXPECT_NE(value(u"POP3_RESULT"), u"<before>");
  // Whatever was saved is not the endless message.
  EXPECT_EQ(read_file(folder + L"\\MSG1.TXT").find("Filler"), std::string::npos);
  EXPECT_FALSE(exists(folder + L"\\MSG2.TXT"));
}

ProcessState* stopping = nullptr;
void CALLBACK request_stop(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (stopping) stopping->stop_requested = true;
}

// A message that drips without end never fills a bound, and its server is never silent for
// long: the stop request ends the retrieval, which saves nothing of it.
TEST_F(MailCommandsTest, TheStopRequestEndsARetrievalThatDrips) {
  mailbox(L"drip-message", {kFirst, kSecond});
  const std::wstring folder = fresh_folder(L"out_drip");
  stopping = &process_;
  ASSERT_NE(::SetTimer(nullptr, 0, 500, request_stop), 0u);
  retrieve(L"drip-message", folder);
  stopping = nullptr;
  EXPECT_TRUE(process_.stop_requested);
  EXPECT_EQ(value(u"POP3_MSGFILES"), u"");
  EXPECT_FALSE(exists(folder + L"\\MSG1.TXT"));
  EXPECT_FALSE(exists(folder + L"\\MSG2.TXT"));
}

TEST_F(MailCommandsTest, AMissingFolderOrARefusedLoginRetrievesNothing) {
  mailbox(L"ned", {kFirst});
  retrieve(L"ned", shared + L"\\no such folder");
  EXPECT_EQ(value(u"POP3_RESULT"), u"Err: Output Directory Does Not Exist");
  EXPECT_EQ(value(u"POP3_MSGFILES"), u"<before>");

  const std::wstring folder = fresh_folder(L"out_refused");
  retrieve(L"ned", folder, u"wrong");
  EXPECT_EQ(value(u"POP3_RESULT"), u"[AUTH] Authentication failed.\r\n");
  EXPECT_EQ(value(u"POP3_MSGFILES"), u"");
  EXPECT_FALSE(exists(folder + L"\\MSG1.TXT"));

  set(u"POP3_PORT", closed_port);
  set(u"POP3_RESULT", u"<before>");
  line(u"RET"_code, u"127.0.0.1,ned,pw," + from_wide(folder));
  EXPECT_EQ(value(u"POP3_RESULT"), u"");
  EXPECT_EQ(value(u"POP3_MSGFILES"), u"");
}

// ---- TLS ----------------------------------------------------------------------------------

// The certificate settings of one case; a file setting left empty names no file.
struct CertificateCase {
  const char* what;
  std::u16string_view verify;  // SSL_VERIFY
  bool root = false;           // SSL_ROOT_CERT: the servers' certificate
  bool client = false;         // SSL_CERT and SSL_KEY: the same certificate as the client's
};

bool certificate_refused(std::u16string_view result) {
  return result.starts_with(kCertificateNotVerified) && result.size() > kCertificateNotVerified.size() &&
         result.find(u"SSL_VERIFY") != std::u16string_view::npos;
}

class MailTlsTest : public MailCommandsTest {
 protected:
  void use(const CertificateCase& settings) {
    set(u"SSL_VERIFY", settings.verify);
    set(u"SSL_ROOT_CERT", settings.root ? from_wide(certificate) : u"");
    set(u"SSL_CERT", settings.client ? from_wide(certificate) : u"");
    set(u"SSL_KEY", settings.client ? from_wide(key) : u"");
  }
};

// The lines the POP3 servers logged for the logins of `user`.
std::string pop3_logins(const std::wstring& user) {
  const std::wstring log = shared + L"\\pop3\\" + user + L".log";
  return exists(log) ? read_file(log) : std::string();
}

TEST_F(MailTlsTest, SendingSwitchesToTlsWheneverTheServerOffersItAndNeverSendsPastAFailedCheck) {
  struct Case {
    CertificateCase settings;
    std::u16string_view port;
    const char* envelope;  // as the server saw it; nullptr: nothing was delivered
    std::u16string_view result;  // SMTP_RESULT; empty: the certificate's failure
  };
  constexpr std::u16string_view kAccepted = u"250 Message accepted for delivery\r\n";
  const Case cases[] = {
      {{"offered, checked against SSL_ROOT_CERT", u"1", true}, starttls_port,
       "from s@x.test\nto a@x.test\nauth ann\ntls\n", kAccepted},
      {{"offered, the check turned off", u"0"}, starttls_port, "from s@x.test\nto a@x.test\nauth ann\ntls\n",
       kAccepted},
      {{"offered, a certificate no root vouches for", u"1"}, starttls_port, nullptr, u""},
      // SSL_VERIFY as anything but "0" leaves the check on.
      {{"offered, SSL_VERIFY neither 0 nor 1", u"no"}, starttls_port, nullptr, u""},
      // The refusal ends the session: neither the login nor the message goes out in plain text.
      {{"offered, then refused", u"1", true}, refusing_smtp_port, nullptr,
       u"454 4.7.0 TLS not available due to temporary reason\r\n"},
      {{"not offered: plain, whatever the settings", u"1", true, true}, smtp_port,
       "from s@x.test\nto a@x.test\nauth ann\n", kAccepted},
  };
  set(u"SMTP_AUTH", u"1");
  set(u"SMTP_USERID", u"ann");
  set(u"SMTP_PASSWORD", u"s3cret");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.what);
    use(c.settings);
    const int before = received_count();
    const Received mail = send(u"a@x.test,127.0.0.1,s@x.test,Sam,Secret,Over TLS,", c.port);
    if (c.envelope) {
      EXPECT_EQ(mail.envelope, c.envelope);
      EXPECT_TRUE(has_line(mail.data, "Over TLS")) << mail.data;
    } else {
      EXPECT_EQ(received_count(), before);
    }
    if (c.result.empty()) {
      EXPECT_TRUE(certificate_refused(value(u"SMTP_RESULT"))) << narrow(value(u"SMTP_RESULT"));
    } else {
      EXPECT_EQ(value(u"SMTP_RESULT"), c.result);
    }
  }
}

TEST_F(MailTlsTest, RetrievingSwitchesToTlsWheneverTheServerOffersItAndNeverLogsInPastAFailedCheck) {
  struct Case {
    CertificateCase settings;
    std::u16string_view port;
    const char* login;  // the server's log line, "" when the client never logged in
    std::u16string_view result;  // POP3_RESULT when nothing was retrieved; empty: the certificate's failure
  };
  const Case cases[] = {
      {{"offered, checked against SSL_ROOT_CERT", u"1", true}, stls_port, "tls\n", {}},
      {{"offered, the check turned off", u"0"}, stls_port, "tls\n", {}},
      {{"offered, with the client's certificate", u"1", true, true}, stls_port, "tls client 127.0.0.1\n", {}},
      {{"offered, a certificate no root vouches for", u"1"}, stls_port, "", {}},
      // The refusal ends the session: the login never goes out in plain text.
      {{"offered, then refused", u"1", true}, refusing_pop3_port, "", u"TLS not available now\r\n"},
      {{"not offered: plain, whatever the settings", u"1", true, true}, pop3_port, "plain\n", {}},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.what);
    const std::wstring user = L"tls" + std::to_wstring(++row);
    mailbox(user, {kFirst});
    const std::wstring folder = fresh_folder(L"out_" + user);
    use(c.settings);
    retrieve(user, folder, u"pw", c.port);
    EXPECT_EQ(pop3_logins(user), c.login);
    if (*c.login != '\0') {
      EXPECT_EQ(read_file(folder + L"\\MSG1.TXT"), kFirst);
      EXPECT_EQ(value(u"POP3_RESULT"), u"Logging out.\r\n");
      EXPECT_EQ(value(u"POP3_MSGFILES"), from_wide(folder + L"\\MSG1.TXT"));
    } else {
      EXPECT_FALSE(exists(folder + L"\\MSG1.TXT"));
      if (c.result.empty()) {
        EXPECT_TRUE(certificate_refused(value(u"POP3_RESULT"))) << narrow(value(u"POP3_RESULT"));
      } else {
        EXPECT_EQ(value(u"POP3_RESULT"), c.result);
      }
      EXPECT_EQ(value(u"POP3_MSGFILES"), u"");
    }
  }
}

// The commands take TLS from the first byte on the ports set aside for it, which a test cannot
// listen on; the sessions take it from their settings, so they are driven here directly against
// servers that speak TLS from the first byte on ports of their own. (The port rule itself is
// tested in the unit tests.)
TEST_F(MailTlsTest, TheSessionsSpeakTlsFromTheFirstByteWhenTold) {
  SmtpMessage message;
  message.host = "127.0.0.1";
  message.port = std::stol(narrow(smtps_port));
  message.tls = MailTls::kImplicit;
  message.certificates.root_certificates = narrow(from_wide(certificate));
  message.from_address = "s@x.test";
  message.from_name = "Sam";
  message.recipients = {"a@x.test"};
  message.subject = "Implicit";
  message.body = "From the first byte";
  const int before = received_count();
  SmtpOutcome outcome = send_smtp_message(run_, message);
  EXPECT_EQ(outcome.kind, SmtpOutcome::Kind::kAnswered);
  EXPECT_EQ(outcome.code + " " + outcome.text, "250 Message accepted for delivery\r\n");
  ASSERT_EQ(received_count(), before + 1);
  EXPECT_EQ(received(before + 1).envelope, "from s@x.test\nto a@x.test\ntls\n");

  // Without a root for the certificate the handshake ends the session.
  message.certificates.root_certificates.clear();
  outcome = send_smtp_message(run_, message);
  EXPECT_EQ(outcome.kind, SmtpOutcome::Kind::kUntrusted);
  EXPECT_NE(outcome.detail, "");
  EXPECT_EQ(received_count(), before + 1);

  mailbox(L"implicit", {kFirst, kSecond});
  Pop3Account account;
  account.host = "127.0.0.1";
  account.port = std::stol(narrow(pop3s_port));
  account.tls = MailTls::kImplicit;
  account.user = "implicit";
  account.password = "pw";
  account.connect_timeout_ms = 10'000;
  account.certificates.root_certificates = narrow(from_wide(certificate));
  account.certificates.client_certificate = narrow(from_wide(certificate));
  account.certificates.client_key = narrow(from_wide(key));
  {
    Pop3Session session(run_, account);
    std::vector<long long> sizes;
    ASSERT_TRUE(session.list(sizes));
    EXPECT_EQ(sizes, (std::vector<long long>{static_cast<long long>(kFirst.size()),
                                             static_cast<long long>(kSecond.size())}));
    std::string data;
    ASSERT_TRUE(session.retrieve(2, data));
    EXPECT_EQ(data, kSecond);
    session.quit();
    EXPECT_EQ(session.last_reply(), "Logging out.\r\n");
    EXPECT_FALSE(session.untrusted());
  }
  EXPECT_EQ(pop3_logins(L"implicit"), "tls client 127.0.0.1\n");

  account.certificates.root_certificates.clear();
  Pop3Session refused(run_, account);
  std::vector<long long> sizes;
  EXPECT_FALSE(refused.list(sizes));
  EXPECT_TRUE(refused.untrusted());
  EXPECT_NE(refused.failure(), "");
  EXPECT_EQ(pop3_logins(L"implicit"), "tls client 127.0.0.1\n");
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 11) {
    std::fprintf(stderr,
                 "usage: mail_commands_test SMTP_PORT STARTTLS_PORT SMTPS_PORT POP3_PORT STLS_PORT POP3S_PORT "
                 "REFUSING_SMTP_PORT REFUSING_POP3_PORT CLOSED_PORT SHARED_FOLDER\n");
    return 2;
  }
  const auto text = [](const char* argument) {
    return dorovev::win32::from_wide(std::wstring(argument, argument + std::strlen(argument)));
  };
  dorovev::smtp_port = text(argv[1]);
  dorovev::starttls_port = text(argv[2]);
  dorovev::smtps_port = text(argv[3]);
  dorovev::pop3_port = text(argv[4]);
  dorovev::stls_port = text(argv[5]);
  dorovev::pop3s_port = text(argv[6]);
  dorovev::refusing_smtp_port = text(argv[7]);
  dorovev::refusing_pop3_port = text(argv[8]);
  dorovev::closed_port = text(argv[9]);
  const std::string folder(argv[10]);
  dorovev::shared = dorovev::wintest::windows_path(std::wstring(folder.begin(), folder.end()));
  dorovev::certificate = dorovev::shared + L"\\cert.pem";
  dorovev::key = dorovev::shared + L"\\key.pem";
  return RUN_ALL_TESTS();
}
