// The database commands against a real SQLite file in a folder of its own under the
// temporary folder, through the ODBC driver manager and the SQLite3 ODBC driver. Under Wine
// the driver manager is the host's unixODBC, whose driver takes the file's Unix path (a
// Z:\ path is not translated: the driver makes a file of that name in the current folder);
// on Windows the path is the Windows one. Reports are recorded in a file instead of shown.
#include <gtest/gtest.h>

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <iostream>
#include <string>
#include <vector>

#include "commands/integration/database_connection.h"
#include "commands/integration/integration_commands.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "command_test.h"
#include "win_test_support.h"

namespace dorovev {
namespace {

using namespace codes;
using win32::from_wide;
using win32::wide;

constexpr const char* kReportPrefix = "information\tOK Abort\tLine: 7 ";
constexpr const char* kMissingDriver =
    "The SQLite3 ODBC driver is not registered with the ODBC driver manager: scripts/bootstrap installs "
    "the unixodbc and libsqliteodbc packages that provide it";

// The path the SQLite driver opens: the Unix path under Wine, the path itself on Windows.
std::wstring driver_path(const std::wstring& windows_path) {
  using UnixName = char* (*)(const wchar_t*);
  const auto unix_name = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unix_name) return windows_path;
  char* name = unix_name(windows_path.c_str());
  if (!name) return windows_path;
  const std::string text(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return std::wstring(text.begin(), text.end());
}

// Whether the driver manager lists a driver named `name`.
bool odbc_driver_listed(const std::wstring& name) {
  SQLHANDLE environment = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(::SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) return false;
  ::SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  bool found = false;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR description[256] = {};
    SQLWCHAR attributes[1024] = {};
    SQLSMALLINT description_length = 0;
    SQLSMALLINT attributes_length = 0;
    if (!SQL_SUCCEEDED(::SQLDriversW(environment, direction, description, 256, &description_length, attributes, 1024,
                                     &attributes_length))) {
      break;
    }
    found = found || name == reinterpret_cast<wchar_t*>(description);
    direction = SQL_FETCH_NEXT;
  }
  ::SQLFreeHandle(SQL_HANDLE_ENV, environment);
  return found;
}

class DatabaseCommandsTest : public wintest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_TRUE(odbc_driver_listed(L"SQLite3")) << kMissingDriver;
    const std::wstring id = std::to_wstring(::GetCurrentProcessId());
    folder_ = wintest::temp_file(L"dorovev-db-" + id + L"\\");
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    database_ = folder_ + L"test.db";
    register_database_commands(table_);
    process_.stop_requested = false;
    // A locked file is waited for two seconds at most, not the driver's default.
    set(u"db", u"Driver={SQLite3};Timeout=2000;Database=" + from_wide(driver_path(database_)));
  }

  void TearDown() override {
    release_database_connections(run_);
    ::DeleteFileW(database_.c_str());
    ::DeleteFileW((database_ + L"-journal").c_str());
    ::RemoveDirectoryW(folder_.c_str());
    CommandTest::TearDown();
  }

  // Runs `sql` through a variable, so that its commas stay in it, and gives DBExec>'s result.
  std::u16string exec(std::u16string_view connection, std::u16string_view sql) {
    set(u"sql", sql);
    set(u"affected", u"<before>");
    line(u"DBE"_code, std::u16string(connection) + u",%sql%,affected");
    return value(u"affected");
  }
  // Opens the test database and expects the number `number`.
  void connect(std::u16string_view number) {
    line(u"DBC"_code, u"%db%,handle");
    ASSERT_EQ(value(u"handle"), number) << dialogs();
  }
  void make_table() {
    ASSERT_NO_FATAL_FAILURE(connect(u"1"));
    exec(u"1", u"CREATE TABLE items (id INTEGER, name TEXT, price REAL)");
    ASSERT_EQ(exec(u"1", u"INSERT INTO items VALUES (1, 'apple', 0.5), (2, 'pear', 1.25)"), u"2");
  }

  std::wstring folder_;
  std::wstring database_;
};

TEST_F(DatabaseCommandsTest, ConnectionsAreNumberedFromOneAndShareTheFile) {
  ASSERT_NO_FATAL_FAILURE(make_table());
  ASSERT_NO_FATAL_FAILURE(connect(u"2"));
  set(u"sql", u"SELECT id, name FROM items ORDER BY id");
  line(u"DBQ"_code, u"2,%sql%,r,rows,fields");
  EXPECT_EQ(value(u"rows"), u"2");
  EXPECT_EQ(value(u"r_2_2"), u"pear");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DatabaseCommandsTest, QueryWritesEveryFieldByNumberOrByName) {
  ASSERT_NO_FATAL_FAILURE(make_table());
  set(u"sql", u"SELECT id, name, price FROM items ORDER BY id");
  line(u"DBQ"_code, u"1,%sql%,r,rows,fields");
  EXPECT_EQ(value(u"rows"), u"2");
  EXPECT_EQ(value(u"fields"), u"3");
  const std::u16string expected[2][3] = {{u"1", u"apple", u"0.5"}, {u"2", u"pear", u"1.25"}};
  for (int row = 0; row < 2; ++row) {
    for (int field = 0; field < 3; ++field) {
      const std::string name = "r_" + std::to_string(row + 1) + "_" + std::to_string(field + 1);
      EXPECT_EQ(value(std::u16string(name.begin(), name.end())), expected[row][field]) << name;
    }
  }
  EXPECT_EQ(value(u"r_3_1"), u"<unset>");
  EXPECT_EQ(value(u"r_1_name"), u"<unset>");

  set(u"names", u"1");
  line(u"DBQ"_code, u"1,%sql%,n,rows,fields,%names%");
  EXPECT_EQ(value(u"n_1_id"), u"1");
  EXPECT_EQ(value(u"n_2_name"), u"pear");
  EXPECT_EQ(value(u"n_2_price"), u"1.25");
  EXPECT_EQ(value(u"n_1_1"), u"<unset>");
  // Only "1" asks for names.
  line(u"DBQ"_code, u"1,%sql%,x,rows,fields,yes");
  EXPECT_EQ(value(u"x_1_2"), u"apple");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DatabaseCommandsTest, AnEmptyResultSetsBothCountsToZeroAndNoValues) {
  ASSERT_NO_FATAL_FAILURE(make_table());
  set(u"rows", u"<before>");
  set(u"fields", u"<before>");
  line(u"DBQ"_code, u"1,SELECT * FROM items WHERE id > 9,r,rows,fields");
  EXPECT_EQ(value(u"rows"), u"0");
  EXPECT_EQ(value(u"fields"), u"0");
  EXPECT_EQ(value(u"r_1_1"), u"<unset>");
}

TEST_F(DatabaseCommandsTest, TheSqlFieldEndsAtItsFirstCommaUnlessTheCommasComeFromAVariable) {
  ASSERT_NO_FATAL_FAILURE(connect(u"1"));
  // Written directly, the statement is "SELECT 7" and every later field moves one along.
  line(u"DBQ"_code, u"1,SELECT 7, 8,r,rows,fields");
  EXPECT_EQ(value(u" 8_1_1"), u"7");
  EXPECT_EQ(value(u"r"), u"1");
  EXPECT_EQ(value(u"rows"), u"1");
  EXPECT_EQ(value(u"fields"), u"<unset>");

  set(u"sql", u"SELECT 7, 8");
  line(u"DBQ"_code, u"1,%sql%,r,rows,fields");
  EXPECT_EQ(value(u"r_1_1"), u"7");
  EXPECT_EQ(value(u"r_1_2"), u"8");
  EXPECT_EQ(value(u"fields"), u"2");
}

TEST_F(DatabaseCommandsTest, ExecGivesTheRowsAffectedAndZeroForAFailingStatement) {
  ASSERT_NO_FATAL_FAILURE(connect(u"1"));
  exec(u"1", u"CREATE TABLE numbers (n INTEGER)");
  for (int n = 1; n <= 8; ++n) ASSERT_EQ(exec(u"1", u"INSERT INTO numbers VALUES (" + std::u16string(1, u'0' + n) + u")"), u"1");
  EXPECT_EQ(exec(u"1", u"UPDATE numbers SET n = n * 10 WHERE n <= 5"), u"5");
  EXPECT_EQ(exec(u"1", u"UPDATE numbers SET n = 0 WHERE n < 0"), u"0");
  EXPECT_EQ(exec(u"1", u"DELETE FROM numbers WHERE n >= 10"), u"5");
  EXPECT_EQ(exec(u"1", u"INSERT INTO no_such_table VALUES (1)"), u"0");
  EXPECT_EQ(exec(u"1", u"THIS IS NOT SQL"), u"0");
  line(u"DBQ"_code, u"1,SELECT COUNT(*) FROM numbers,r,rows,fields");
  EXPECT_EQ(value(u"r_1_1"), u"3");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DatabaseCommandsTest, AFailingQueryCountsNothing) {
  ASSERT_NO_FATAL_FAILURE(connect(u"1"));
  line(u"DBQ"_code, u"1,SELECT * FROM no_such_table,r,rows,fields");
  EXPECT_EQ(value(u"rows"), u"0");
  EXPECT_EQ(value(u"fields"), u"0");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DatabaseCommandsTest, NumbersOutsideTheTableDoNothing) {
  ASSERT_NO_FATAL_FAILURE(make_table());
  set(u"three", u"3");
  for (const std::u16string_view number : {u"0", u"-1", u"2", u"%three%", u"abc", u""}) {
    const std::u16string n(number);
    set(u"rows", u"<before>");
    set(u"affected", u"<before>");
    line(u"DBQ"_code, n + u",SELECT 1,r,rows,fields");
    line(u"DBE"_code, n + u",DELETE FROM items,affected");
    line(u"DBX"_code, n);
    EXPECT_EQ(value(u"rows"), u"<before>") << "connection " << wintest::narrow(wide(n));
    EXPECT_EQ(value(u"fields"), u"<unset>");
    EXPECT_EQ(value(u"affected"), u"<before>");
  }
  EXPECT_EQ(exec(u"1", u"SELECT 1"), u"0");  // connection 1 is still open and the rows are there
  line(u"DBQ"_code, u"1,SELECT COUNT(*) FROM items,r,rows,fields");
  EXPECT_EQ(value(u"r_1_1"), u"2");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DatabaseCommandsTest, AClosedConnectionKeepsItsNumberAndAnswersNothing) {
  ASSERT_NO_FATAL_FAILURE(make_table());
  ASSERT_NO_FATAL_FAILURE(connect(u"2"));
  line(u"DBX"_code, u"1");
  line(u"DBQ"_code, u"1,SELECT * FROM items,r,rows,fields");
  EXPECT_EQ(value(u"rows"), u"0");
  EXPECT_EQ(value(u"fields"), u"0");
  EXPECT_EQ(value(u"r_1_1"), u"<unset>");
  EXPECT_EQ(exec(u"1", u"DELETE FROM items"), u"0");
  line(u"DBX"_code, u"1");  // closing again does nothing

  line(u"DBQ"_code, u"2,SELECT COUNT(*) FROM items,r,rows,fields");
  EXPECT_EQ(value(u"r_1_1"), u"2");
  ASSERT_NO_FATAL_FAILURE(connect(u"3"));  // numbers are never given twice
  EXPECT_TRUE(reports().empty());
}

// The end of a run closes its connections: an open transaction is rolled back and its lock
// on the file is gone, so a later connection writes at once.
TEST_F(DatabaseCommandsTest, TheEndOfARunClosesEveryConnection) {
  ASSERT_NO_FATAL_FAILURE(make_table());
  ASSERT_NO_FATAL_FAILURE(connect(u"2"));
  exec(u"2", u"BEGIN");
  ASSERT_EQ(exec(u"2", u"INSERT INTO items VALUES (3, 'plum', 2)"), u"1");
  release_database_connections(run_);
  set(u"rows", u"<before>");
  line(u"DBQ"_code, u"1,SELECT 1,r,rows,fields");
  EXPECT_EQ(value(u"rows"), u"<before>");  // the table is empty

  ASSERT_NO_FATAL_FAILURE(connect(u"1"));
  EXPECT_EQ(exec(u"1", u"INSERT INTO items VALUES (4, 'fig', 3)"), u"1");
  line(u"DBQ"_code, u"1,SELECT group_concat(id) FROM items,r,rows,fields");
  EXPECT_EQ(value(u"r_1_1"), u"1,2,4");
}

// A stop request made while the fields are read (by a timer, whose message runs when the
// command lets the queue run) ends the reading before the next row.
ProcessState* stopping_process = nullptr;
void CALLBACK request_stop(HWND, UINT, UINT_PTR, DWORD) {
  if (stopping_process) stopping_process->stop_requested = true;
}

TEST_F(DatabaseCommandsTest, AStopEndsALongQueryAfterTheRowBeingRead) {
  ASSERT_NO_FATAL_FAILURE(connect(u"1"));
  constexpr int kTotal = 100000;
  set(u"sql", u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) SELECT x, x * 2 FROM c");
  stopping_process = &process_;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, request_stop);
  ASSERT_NE(timer, 0u);
  line(u"DBQ"_code, u"1,%sql%,r,rows,fields");
  ::KillTimer(nullptr, timer);
  stopping_process = nullptr;

  ASSERT_TRUE(process_.stop_requested);
  const int rows = std::stoi(wintest::narrow(wide(value(u"rows"))));
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, kTotal);
  EXPECT_EQ(value(u"fields"), u"2");
  // The last row read is complete, and none after it was started.
  const std::u16string last = u"r_" + value(u"rows") + u"_";
  EXPECT_EQ(value(last + u"1"), value(u"rows"));
  EXPECT_EQ(value(last + u"2"), from_wide(std::to_wstring(2 * rows)));
  EXPECT_EQ(value(u"r_" + from_wide(std::to_wstring(rows + 1)) + u"_1"), u"<unset>");
  std::cout << "rows read before the stop: " << rows << " of " << kTotal << "\n";
}

TEST_F(DatabaseCommandsTest, ValuesAreTheDriversTextAndNullIsEmpty) {
  ASSERT_NO_FATAL_FAILURE(connect(u"1"));
  exec(u"1",
       u"CREATE TABLE kinds (whole INTEGER, big INTEGER, negative INTEGER, real REAL, third REAL, day DATE, "
       u"moment TIMESTAMP, word TEXT, missing TEXT)");
  const std::u16string long_text(5000, u'x');
  set(u"long", long_text);
  ASSERT_EQ(exec(u"1", u"INSERT INTO kinds VALUES (42, 9007199254740993, -7, 2.5, 1.0 / 3, '2024-02-29', "
                       u"'2024-02-29 13:45:10', '%long%ü€', NULL)"),
            u"1");
  set(u"sql", u"SELECT whole, big, negative, real, third, day, moment, word, missing, 1.0 * 3 FROM kinds");
  set(u"r_1_9", u"<before>");
  line(u"DBQ"_code, u"1,%sql%,r,rows,fields");
  ASSERT_EQ(value(u"rows"), u"1");
  EXPECT_EQ(value(u"fields"), u"10");
  EXPECT_EQ(value(u"r_1_1"), u"42");
  EXPECT_EQ(value(u"r_1_2"), u"9007199254740993");
  EXPECT_EQ(value(u"r_1_3"), u"-7");
  EXPECT_EQ(value(u"r_1_4"), u"2.5");
  EXPECT_EQ(value(u"r_1_5"), u"0.333333333333333");
  EXPECT_EQ(value(u"r_1_6"), u"2024-02-29");
  EXPECT_EQ(value(u"r_1_7"), u"2024-02-29 13:45:10");
  EXPECT_EQ(value(u"r_1_8"), long_text + u"ü€");  // longer than one piece of the driver's reading
  EXPECT_EQ(value(u"r_1_9"), u"");
  EXPECT_EQ(value(u"r_1_10"), u"3.0");
}

TEST_F(DatabaseCommandsTest, ADriverThatCannotOpenIsARuntimeErrorAndTheResultIsErr) {
  set(u"handle", u"<before>");
  line(u"DBC"_code, u"Driver={No Such Driver};Database=x,handle");
  EXPECT_EQ(value(u"handle"), u"ERR");
  const std::vector<std::string> made = reports();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].rfind(kReportPrefix, 0), 0u) << made[0];
  // The driver manager's diagnostic: its state in brackets, then its message.
  EXPECT_EQ(made[0].find('[', 0), std::string(kReportPrefix).size()) << made[0];
  EXPECT_NE(made[0].find("No Such Driver"), std::string::npos) << made[0];
  // The failed connection took number 1 and answers nothing.
  set(u"rows", u"<before>");
  line(u"DBQ"_code, u"1,SELECT 1,r,rows,fields");
  EXPECT_EQ(value(u"rows"), u"0");
  ASSERT_NO_FATAL_FAILURE(connect(u"2"));
}

// A provider that cannot open (one that does not exist; Jet, which is missing on 64-bit
// systems and Wine and otherwise finds no file) is refused with its message, which
// DBConnect> reports as a runtime error with the result "ERR".
TEST_F(DatabaseCommandsTest, AnAdoProviderThatCannotOpenIsAReportedError) {
  const std::u16string strings[] = {
      u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + from_wide(folder_) + u"none.mdb",
      u"Provider=Dorovev.NoSuchProvider.1;Data Source=x",
  };
  for (const std::u16string& connection_string : strings) {
    SCOPED_TRACE(wintest::narrow(wide(connection_string)));
    std::u16string refusal;
    std::unique_ptr<database::DatabaseConnection> ado = database::make_ado_connection(&refusal);
    ASSERT_NE(ado, nullptr) << "the ADO Connection class could not be made: " << wintest::narrow(wide(refusal));
    const database::OpenOutcome outcome = ado->open(connection_string);
    std::cout << "ADO open of " << wintest::narrow(wide(connection_string)) << ": "
              << (outcome.failed ? "refused: " + wintest::narrow(wide(outcome.message)) : "no error") << "\n";
    ASSERT_TRUE(outcome.failed);
    EXPECT_FALSE(ado->is_open());
    ado.reset();

    set(u"ado", connection_string);
    set(u"handle", u"<before>");
    line(u"DBC"_code, u"%ado%,handle");
    EXPECT_EQ(value(u"handle"), u"ERR");
    const std::vector<std::string> made = reports();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], kReportPrefix + wintest::narrow(wide(outcome.message)));
  }
}

// ADO through the ODBC provider and a data source that CTest defines for the driver manager
// (ODBCINI names its file): statements change the file for real, which an ODBC connection to
// the same data source reads back. Wine's ADO neither counts affected rows nor reads the rows
// of a recordset, so what ADO itself reads is printed and checked only where it is given.
TEST_F(DatabaseCommandsTest, AdoThroughTheOdbcProviderChangesTheDataSource) {
  char ini[MAX_PATH] = {};
  if (!::GetEnvironmentVariableA("ODBCINI", ini, MAX_PATH)) GTEST_SKIP() << "ODBCINI names no data source file";
  set(u"ado", u"Provider=MSDASQL;Data Source=dorovev_ado_test");
  line(u"DBC"_code, u"%ado%,handle");
  ASSERT_EQ(value(u"handle"), u"1") << dialogs();
  exec(u"1", u"DROP TABLE IF EXISTS through_ado");
  const std::u16string created = exec(u"1", u"CREATE TABLE through_ado (id INTEGER, word TEXT)");
  const std::u16string inserted = exec(u"1", u"INSERT INTO through_ado VALUES (1, 'one'), (2, 'two')");
  std::cout << "ADO: CREATE gave " << wintest::narrow(wide(created)) << ", INSERT of two rows gave "
            << wintest::narrow(wide(inserted)) << "\n";
  EXPECT_TRUE(inserted == u"2" || inserted == u"0") << wintest::narrow(wide(inserted));

  set(u"dsn", u"DSN=dorovev_ado_test");
  line(u"DBC"_code, u"%dsn%,handle");
  ASSERT_EQ(value(u"handle"), u"2") << dialogs();
  set(u"sql", u"SELECT id, word FROM through_ado ORDER BY id");
  line(u"DBQ"_code, u"2,%sql%,odbc,rows,fields");
  EXPECT_EQ(value(u"rows"), u"2");
  EXPECT_EQ(value(u"odbc_2_2"), u"two");

  line(u"DBQ"_code, u"1,%sql%,ado,rows,fields,1");
  std::cout << "ADO: the query read " << wintest::narrow(wide(value(u"rows"))) << " rows\n";
  if (value(u"rows") != u"0") {
    EXPECT_EQ(value(u"rows"), u"2");
    EXPECT_EQ(value(u"fields"), u"2");
    EXPECT_EQ(value(u"ado_1_id"), u"1");
    EXPECT_EQ(value(u"ado_2_word"), u"two");
  }
  EXPECT_EQ(exec(u"1", u"THIS IS NOT SQL"), u"0");
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace dorovev
