// The FTP commands against the test's own FTP servers on 127.0.0.1 (plain, explicit TLS and
// implicit TLS), which tests/win/ftp_test_servers.py starts around this program. The servers'
// home folder is reached through Wine's view of the Linux file system, so the test lays out
// the remote files and checks what arrived there byte for byte.
//
// Usage: ftp_commands_test PLAIN_PORT EXPLICIT_PORT IMPLICIT_PORT SLOW_PORT CLOSED_PORT WORK_FOLDER
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/net/net_commands.h"
#include "engine/dispatch.h"
#include "platform/win32/wide.h"
#include "command_test.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;
using win32::from_wide;
using win32::wide;

std::u16string plain_port, explicit_port, implicit_port, slow_port, closed_port;
std::wstring home, command_log, certificate_file;

std::string all_bytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

std::wstring remote(const std::wstring& name) { return home + L"\\" + name; }

// A fresh local folder of the test, ending in "\".
std::wstring local_folder(const std::wstring& name) {
  const std::wstring folder = wintest::temp_file(name);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  return folder + L"\\";
}

bool exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class FtpCommandsTest : public wintest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    register_ftp_commands(table_);
    set(u"FTP_STATUS", u"0");
    set(u"FTP_PASSIVE", u"1");
    set(u"FTP_RESULT", u"<before>");
    set(u"FTP_NUMFILES", u"<before>");
  }
  void TearDown() override {
    // No FTP command ever reports anything.
    EXPECT_EQ(dialogs(), "");
    CommandTest::TearDown();
  }

  // host,user,password,port of the plain server, then `rest`.
  static std::u16string login(std::u16string_view rest, std::u16string_view password = u"s3cret",
                              const std::u16string& port = plain_port) {
    return u"127.0.0.1,ann," + std::u16string(password) + u"," + port + u"," + std::u16string(rest);
  }
  std::u16string result() const { return value(u"FTP_RESULT"); }
  std::u16string count() const { return value(u"FTP_NUMFILES"); }
};

// A timer that requests a stop, as the stop key does.
ProcessState* stopping = nullptr;
void CALLBACK request_stop(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (stopping) stopping->stop_requested = true;
}

TEST_F(FtpCommandsTest, GetFileFetchesEveryMatchIntoAFolderByteForByte) {
  ::CreateDirectoryW(remote(L"get").c_str(), nullptr);
  wintest::write_file(remote(L"get\\one.dat"), all_bytes());
  wintest::write_file(remote(L"get\\two.dat"), "line\nnext\n");
  wintest::write_file(remote(L"get\\three.dat"), "");
  wintest::write_file(remote(L"get\\skip.txt"), "not wanted");
  ::CreateDirectoryW(remote(L"get\\folder.dat").c_str(), nullptr);
  const std::wstring target = local_folder(L"dorovev-ftp-get");
  line(u"FGF"_code, login(from_wide(target) + u",get,*.dat,I"));
  EXPECT_EQ(result(), u"Success");
  // Folders that match are not files to fetch.
  EXPECT_EQ(count(), u"3");
  EXPECT_EQ(wintest::read_file(target + L"one.dat"), all_bytes());
  EXPECT_EQ(wintest::read_file(target + L"two.dat"), "line\nnext\n");
  EXPECT_TRUE(exists(target + L"three.dat"));
  EXPECT_EQ(wintest::read_file(target + L"three.dat"), "");
  EXPECT_FALSE(exists(target + L"skip.txt"));

  // "?" and a set match one character each; a name to a plain file name.
  const std::wstring single = target + L"single.bin";
  line(u"FGF"_code, login(from_wide(single) + u",/get,[o]n?.dat,i"));
  EXPECT_EQ(count(), u"1");
  EXPECT_EQ(wintest::read_file(single), all_bytes());
  // A folder in the remote name is listed like the folder field.
  ::DeleteFileW(single.c_str());
  line(u"FGF"_code, login(from_wide(single) + u",,get/one.dat,I"));
  EXPECT_EQ(count(), u"1");
  EXPECT_EQ(wintest::read_file(single), all_bytes());
}

TEST_F(FtpCommandsTest, AsciiModeGivesWindowsLineEndsAndBinaryTheBytes) {
  wintest::write_file(remote(L"text.txt"), "a\nb\n");
  const std::wstring target = local_folder(L"dorovev-ftp-mode");
  for (const auto& [mode, expected] : {std::pair{u"A", "a\r\nb\r\n"}, std::pair{u"", "a\r\nb\r\n"},
                                       std::pair{u"I", "a\nb\n"}}) {
    SCOPED_TRACE(wintest::narrow(wide(mode)));
    line(u"FGF"_code, login(from_wide(target) + u"t.txt,,text.txt," + mode));
    EXPECT_EQ(result(), u"Success");
    EXPECT_EQ(wintest::read_file(target + L"t.txt"), expected);
  }
  const std::wstring source = target + L"up.txt";
  wintest::write_file(source, "x\r\ny\r\n");
  line(u"FPF"_code, login(from_wide(source) + u",,up-ascii.txt,A"));
  EXPECT_EQ(wintest::read_file(remote(L"up-ascii.txt")), "x\ny\n");
  line(u"FPF"_code, login(from_wide(source) + u",,up-binary.txt,I"));
  EXPECT_EQ(wintest::read_file(remote(L"up-binary.txt")), "x\r\ny\r\n");
}

TEST_F(FtpCommandsTest, AnEmptyListingLeavesBothResults) {
  ::CreateDirectoryW(remote(L"empty").c_str(), nullptr);
  const std::wstring target = local_folder(L"dorovev-ftp-none");
  line(u"FGF"_code, login(from_wide(target) + u",empty,*.dat,I"));
  EXPECT_EQ(result(), u"<before>");
  EXPECT_EQ(count(), u"<before>");
  // A folder that is not there is a failure with the server's reply.
  line(u"FGF"_code, login(from_wide(target) + u",no-such-folder,*.dat,I"));
  EXPECT_EQ(result().rfind(u"550-", 0), 0u) << wintest::narrow(wide(result()));
  EXPECT_EQ(count(), u"<before>");
}

TEST_F(FtpCommandsTest, PutFileSendsEveryLocalMatchAndCountsThem) {
  const std::wstring source = local_folder(L"dorovev-ftp-put");
  wintest::write_file(source + L"p1.bin", all_bytes());
  wintest::write_file(source + L"p2.bin", "second");
  wintest::write_file(source + L"other.txt", "other");
  ::CreateDirectoryW((source + L"dir.bin").c_str(), nullptr);
  ::CreateDirectoryW(remote(L"put").c_str(), nullptr);
  line(u"FPF"_code, login(from_wide(source) + u"*.bin,put,,I"));
  EXPECT_EQ(result(), u"Success");
  EXPECT_EQ(count(), u"2");
  EXPECT_EQ(wintest::read_file(remote(L"put\\p1.bin")), all_bytes());
  EXPECT_EQ(wintest::read_file(remote(L"put\\p2.bin")), "second");
  EXPECT_FALSE(exists(remote(L"put\\other.txt")));

  // A remote name given: the file goes under it.
  line(u"FPF"_code, login(from_wide(source) + u"other.txt,put,renamed.txt,I"));
  EXPECT_EQ(count(), u"1");
  EXPECT_EQ(wintest::read_file(remote(L"put\\renamed.txt")), "other");

  // Nothing matches: no file and the result as it was.
  set(u"FTP_RESULT", u"<before>");
  line(u"FPF"_code, login(from_wide(source) + u"*.none,put,,I"));
  EXPECT_EQ(count(), u"0");
  EXPECT_EQ(result(), u"<before>");
  // The folder change fails: the server's reply, and nothing sent.
  line(u"FPF"_code, login(from_wide(source) + u"*.bin,missing-folder,,I"));
  EXPECT_EQ(count(), u"0");
  EXPECT_EQ(result().rfind(u"550-", 0), 0u) << wintest::narrow(wide(result()));
}

TEST_F(FtpCommandsTest, DirListGivesNamesOrTheServersLines) {
  ::CreateDirectoryW(remote(L"list").c_str(), nullptr);
  wintest::write_file(remote(L"list\\alpha.txt"), "1");
  wintest::write_file(remote(L"list\\beta.txt"), "22");
  wintest::write_file(remote(L"list\\gamma.log"), "333");
  const std::wstring list = local_folder(L"dorovev-ftp-list") + L"list.txt";
  wintest::write_file(list, "an older and much longer list that must go away entirely\r\n");
  line(u"FGD"_code, login(from_wide(list) + u",list,*.txt,N"));
  EXPECT_EQ(result(), u"Success");
  std::string names = wintest::read_file(list);
  // The server's order is its own; both names, one a line.
  EXPECT_TRUE(names == "alpha.txt\r\nbeta.txt\r\n" || names == "beta.txt\r\nalpha.txt\r\n") << names;
  line(u"FGD"_code, login(from_wide(list) + u",,list/g*,"));
  EXPECT_EQ(wintest::read_file(list), "gamma.log\r\n");

  line(u"FGD"_code, login(from_wide(list) + u",list,,d"));
  EXPECT_EQ(result(), u"Success");
  const std::string lines = wintest::read_file(list);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
  EXPECT_NE(lines.find("gamma.log\r\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.rfind("-rw", 0), 0u) << lines;  // the permissions column: full lines
}

// A listing without end is cut off at its bound, in full lines and in names matched against a
// pattern, and the next command works as before.
TEST_F(FtpCommandsTest, AListingWithoutEndIsCutOffAtItsBound) {
  ::CreateDirectoryW(remote(L"endless").c_str(), nullptr);
  const std::wstring list = local_folder(L"dorovev-ftp-endless") + L"list.txt";
  line(u"FGD"_code, login(from_wide(list) + u",endless,,d"));
  EXPECT_EQ(result(), u"Error. Listing too large");
  line(u"FGD"_code, login(from_wide(list) + u",endless,*.txt,N"));
  EXPECT_EQ(result(), u"Error. Listing too large");
  EXPECT_FALSE(exists(list));
  // A stop request ends a listing under way, and the command leaves its result.
  set(u"FTP_RESULT", u"<before>");
  stopping = &process_;
  ASSERT_NE(::SetTimer(nullptr, 0, 300, request_stop), 0u);
  line(u"FGD"_code, login(from_wide(list) + u",endless,,d"));
  stopping = nullptr;
  EXPECT_TRUE(process_.stop_requested);
  EXPECT_EQ(result(), u"<before>");
  process_.stop_requested = false;

  ::CreateDirectoryW(remote(L"after").c_str(), nullptr);
  wintest::write_file(remote(L"after\\one.txt"), "1");
  line(u"FGD"_code, login(from_wide(list) + u",after,*.txt,N"));
  EXPECT_EQ(result(), u"Success");
  EXPECT_EQ(wintest::read_file(list), "one.txt\r\n");
}

// A server that answers after the time-out: the command ends at the time-out, without the
// answer (which would have been a listing).
TEST_F(FtpCommandsTest, AReplyLaterThanTheTimeoutIsNotWaitedFor) {
  ::CreateDirectoryW(remote(L"late").c_str(), nullptr);
  wintest::write_file(remote(L"late\\one.txt"), "1");
  const std::wstring list = local_folder(L"dorovev-ftp-late") + L"list.txt";
  set(u"FTP_TIMEOUT", u"2");
  line(u"FGD"_code, login(from_wide(list) + u",late,*.txt,N"));
  EXPECT_NE(result(), u"Success");
  EXPECT_NE(result(), u"<before>");
  EXPECT_FALSE(exists(list));
}

TEST_F(FtpCommandsTest, FileAndFolderCommands) {
  wintest::write_file(remote(L"doomed.txt"), "x");
  wintest::write_file(remote(L"old name.txt"), "keep");
  const struct {
    CommandCode code;
    const char16_t* fields;
    bool succeeds;
  } cases[] = {
      {u"FMD"_code, u"made", true},
      {u"FMD"_code, u"made", false},  // already there
      {u"FRD"_code, u"made", true},
      {u"FRD"_code, u"made", false},
      {u"FDF"_code, u"doomed.txt", true},
      {u"FDF"_code, u"doomed.txt", false},
      {u"FRF"_code, u"old name.txt,new, name.txt", true},
      {u"FRF"_code, u"old name.txt,again.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wintest::narrow(wide(c.fields)));
    set(u"FTP_RESULT", u"<before>");
    line(c.code, login(c.fields));
    if (c.succeeds) {
      EXPECT_EQ(result(), u"Success");
    } else {
      EXPECT_EQ(result().rfind(u"550-", 0), 0u) << wintest::narrow(wide(result()));
      EXPECT_EQ(result().substr(result().size() - 2), u"\r\n");
    }
  }
  EXPECT_FALSE(exists(remote(L"made")));
  EXPECT_FALSE(exists(remote(L"doomed.txt")));
  // The last field takes the rest of the line, commas included.
  EXPECT_EQ(wintest::read_file(remote(L"new, name.txt")), "keep");
  // A line break would be a second command: nothing is sent.
  line(u"FDF"_code, login(u"new, name.txt\r\nDELE x"));
  EXPECT_EQ(result().rfind(u"-", 0), 0u);
  EXPECT_TRUE(exists(remote(L"new, name.txt")));
  // The same for the file spec that a listing in the server's own lines sends as it stands.
  wintest::write_file(remote(L"victim.txt"), "v");
  const std::wstring list = local_folder(L"dorovev-ftp-break") + L"list.txt";
  set(u"FTP_RESULT", u"<before>");
  line(u"FGD"_code, login(from_wide(list) + u",,x\r\nDELE victim.txt,D"));
  EXPECT_EQ(result().rfind(u"-", 0), 0u) << wintest::narrow(wide(result()));
  EXPECT_TRUE(exists(remote(L"victim.txt")));
  EXPECT_FALSE(exists(list));
}

TEST_F(FtpCommandsTest, LoginAndConnectionFailuresGiveTheLastReply) {
  line(u"FMD"_code, login(u"never", u"wrong"));
  EXPECT_EQ(result().rfind(u"530-", 0), 0u) << wintest::narrow(wide(result()));
  EXPECT_EQ(result().substr(result().size() - 2), u"\r\n");
  EXPECT_FALSE(exists(remote(L"never")));
  // No server answered at all.
  line(u"FMD"_code, login(u"never", u"s3cret", closed_port));
  EXPECT_EQ(result(), u"-");
  line(u"FGF"_code, login(u"C:\\x,,*,I", u"wrong"));
  EXPECT_EQ(result().rfind(u"530-", 0), 0u) << wintest::narrow(wide(result()));
  EXPECT_EQ(count(), u"<before>");
}

TEST_F(FtpCommandsTest, PassiveAndActiveDataConnections) {
  wintest::write_file(remote(L"mode.bin"), all_bytes());
  const std::wstring target = local_folder(L"dorovev-ftp-active");
  for (const char16_t* passive : {u"1", u"0"}) {
    SCOPED_TRACE(wintest::narrow(wide(passive)));
    set(u"FTP_PASSIVE", passive);
    wintest::write_file(command_log, "");
    line(u"FGF"_code, login(from_wide(target) + u",,mode.bin,I"));
    EXPECT_EQ(result(), u"Success");
    EXPECT_EQ(wintest::read_file(target + L"mode.bin"), all_bytes());
    const std::string commands = wintest::read_file(command_log);
    const bool active = commands.find("EPRT") != std::string::npos || commands.find("PORT") != std::string::npos;
    EXPECT_EQ(active, passive == std::u16string_view(u"0")) << commands;
    // One login for the listing and the transfer.
    EXPECT_EQ(commands.find("USER"), commands.rfind("USER")) << commands;
  }
}

TEST_F(FtpCommandsTest, TlsExplicitAndImplicitWithCertificateChecks) {
  wintest::write_file(remote(L"secret.bin"), all_bytes());
  const std::wstring target = local_folder(L"dorovev-ftp-tls");
  // A listing, a download and an upload, all on protected passive data connections (the test
  // server cannot do TLS on active ones).
  const auto round_trip = [&](const std::u16string& port, const std::wstring& uploaded) {
    ::DeleteFileW((target + L"secret.bin").c_str());
    line(u"FGF"_code, login(from_wide(target) + u",,secret.bin,I", u"s3cret", port));
    if (!exists(target + L"secret.bin") || wintest::read_file(target + L"secret.bin") != all_bytes()) return false;
    line(u"FPF"_code, login(from_wide(target) + u"secret.bin,," + from_wide(uploaded) + u",I", u"s3cret", port));
    return exists(remote(uploaded)) && wintest::read_file(remote(uploaded)) == all_bytes();
  };
  // Plain FTP to a server that wants TLS: refused before the login.
  EXPECT_FALSE(round_trip(explicit_port, L"tls-a.bin"));
  EXPECT_EQ(result().rfind(u"550-", 0), 0u) << wintest::narrow(wide(result()));

  set(u"FTP_USETLS", u"2");
  EXPECT_FALSE(round_trip(explicit_port, L"tls-b.bin"));
  EXPECT_EQ(result().rfind(u"Error. Certificate not verified (SSL_VERIFY=0 turns the check off): ", 0), 0u)
      << wintest::narrow(wide(result()));
  set(u"SSL_ROOT_CERT", from_wide(certificate_file));
  EXPECT_TRUE(round_trip(explicit_port, L"tls-c.bin")) << wintest::narrow(wide(result()));
  set(u"FTP_USETLS", u"3");
  EXPECT_TRUE(round_trip(explicit_port, L"tls-e.bin")) << wintest::narrow(wide(result()));
  // TLS when offered, on a plain server: plain FTP after all; required: no login.
  EXPECT_TRUE(round_trip(plain_port, L"tls-f.bin")) << wintest::narrow(wide(result()));
  set(u"FTP_USETLS", u"2");
  line(u"FMD"_code, login(u"tls-g", u"s3cret", plain_port));
  EXPECT_NE(result(), u"Success");
  EXPECT_FALSE(exists(remote(L"tls-g")));

  set(u"FTP_USETLS", u"1");
  EXPECT_TRUE(round_trip(implicit_port, L"tls-h.bin")) << wintest::narrow(wide(result()));
  set(u"SSL_ROOT_CERT", u"");
  EXPECT_FALSE(round_trip(implicit_port, L"tls-i.bin"));
  EXPECT_EQ(result().rfind(u"Error. Certificate not verified", 0), 0u) << wintest::narrow(wide(result()));
  set(u"SSL_VERIFY", u"0");
  EXPECT_TRUE(round_trip(implicit_port, L"tls-j.bin")) << wintest::narrow(wide(result()));
  EXPECT_EQ(result(), u"Success");
}

// The window of the test's own process whose caption is "FTP Status", or null.
BOOL CALLBACK find_status(HWND window, LPARAM target) {
  wchar_t caption[32] = L"";
  ::GetWindowTextW(window, caption, 32);
  if (std::wstring(caption) == L"FTP Status" && ::IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(target) = window;
    return FALSE;
  }
  return TRUE;
}
HWND status_window() {
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), find_status, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Seen from inside a transfer: the window's place and whether it stays on top.
struct Seen {
  bool shown = false;
  RECT place{};
  bool topmost = false;
};
Seen seen;
void CALLBACK look(HWND, UINT, UINT_PTR, DWORD) {
  if (HWND window = status_window()) {
    seen.shown = true;
    ::GetWindowRect(window, &seen.place);
    seen.topmost = (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  }
}

TEST_F(FtpCommandsTest, TheStatusWindowIsShownInTheCornerAndClosedAfter) {
  std::string big(4 << 20, 'z');
  wintest::write_file(remote(L"big.bin"), big);
  const std::wstring target = local_folder(L"dorovev-ftp-status");
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, look);
  ASSERT_NE(timer, 0u);
  for (const char16_t* status : {u"0", u"1"}) {
    SCOPED_TRACE(wintest::narrow(wide(status)));
    set(u"FTP_STATUS", status);
    seen = Seen{};
    line(u"FGF"_code, login(from_wide(target) + u",,big.bin,I"));
    EXPECT_EQ(result(), u"Success");
    EXPECT_EQ(seen.shown, status == std::u16string_view(u"1"));
    if (seen.shown) {
      EXPECT_EQ(seen.place.left, 2);
      EXPECT_EQ(seen.place.top, 2);
      EXPECT_TRUE(seen.topmost);
    }
    EXPECT_EQ(status_window(), nullptr);
  }
  ::KillTimer(nullptr, timer);
}

// The stop request comes from a timer, which only fires when the command lets messages run.

TEST_F(FtpCommandsTest, TheStopRequestEndsATransferAndTheCommand) {
  // A minute's worth at the slow server's pace.
  wintest::write_file(remote(L"slow.bin"), std::string(1 << 20, 's'));
  const std::wstring target = local_folder(L"dorovev-ftp-stop");
  stopping = &process_;
  ASSERT_NE(::SetTimer(nullptr, 0, 300, request_stop), 0u);
  line(u"FGF"_code, login(from_wide(target) + u",,slow.bin,I", u"s3cret", slow_port));
  EXPECT_TRUE(process_.stop_requested);
  stopping = nullptr;
  EXPECT_EQ(result(), u"<before>");
  EXPECT_EQ(count(), u"<before>");
  // What had arrived is no file.
  EXPECT_FALSE(exists(target + L"slow.bin"));
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 7) {
    std::fprintf(stderr,
                 "usage: ftp_commands_test PLAIN_PORT EXPLICIT_PORT IMPLICIT_PORT SLOW_PORT CLOSED_PORT WORK_FOLDER\n");
    return 2;
  }
  const auto text = [](const char* argument) {
    return dorovev::win32::from_wide(std::wstring(argument, argument + std::strlen(argument)));
  };
  dorovev::plain_port = text(argv[1]);
  dorovev::explicit_port = text(argv[2]);
  dorovev::implicit_port = text(argv[3]);
  dorovev::slow_port = text(argv[4]);
  dorovev::closed_port = text(argv[5]);
  const std::string folder(argv[6]);
  const std::wstring work = dorovev::wintest::windows_path(std::wstring(folder.begin(), folder.end()));
  dorovev::home = work + L"\\home";
  dorovev::command_log = work + L"\\commands.log";
  dorovev::certificate_file = work + L"\\cert.pem";
  return RUN_ALL_TESTS();
}
