// DBQuery> under Wine64 through ODBC and the SQLite driver (wall clock, figures to read,
// never a pass or fail): the time per row of a 20,000-row, 2-column result copied into
// variables, and the same rows fetched with plain ODBC calls as the yardstick.
#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "bench/wall_clock.h"
#include "commands/integration/integration_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"

using namespace dorovev;
using namespace dorovev::codes;

namespace {

constexpr int kRows = 20000;
constexpr const wchar_t* kRowsQuery =
    L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) SELECT i, 'row ' || i FROM n";

// Every row of the query fetched as text with the driver manager's own calls.
int plain_fetch() {
  SQLHENV environment = nullptr;
  SQLHDBC connection = nullptr;
  SQLHSTMT statement = nullptr;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
  wchar_t text[] = L"Driver={SQLite3};Database=:memory:";
  SQLDriverConnectW(connection, nullptr, reinterpret_cast<SQLWCHAR*>(text), SQL_NTS, nullptr, 0, nullptr,
                    SQL_DRIVER_NOPROMPT);
  SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
  std::wstring query = kRowsQuery;
  SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(query.data()), SQL_NTS);
  int rows = 0;
  wchar_t value[64];
  SQLLEN length = 0;
  while (SQL_SUCCEEDED(SQLFetch(statement))) {
    for (SQLUSMALLINT column = 1; column <= 2; ++column) {
      SQLGetData(statement, column, SQL_C_WCHAR, value, sizeof value, &length);
    }
    ++rows;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  SQLDisconnect(connection);
  SQLFreeHandle(SQL_HANDLE_DBC, connection);
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
  return rows;
}

}  // namespace

int main() {
  win32::Win32Platform platform;
  ProcessState process;
  CommandTable table;
  register_database_commands(table);
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  dispatch(run, table, u"DBC"_code, u"Driver={SQLite3};Database=:memory:,db");
  AssignVariable(run.variables, u"sql", std::u16string(kRowsQuery, kRowsQuery + std::wcslen(kRowsQuery)));
  const double query = bench::mean_milliseconds(3, [&] { dispatch(run, table, u"DBQ"_code, u"%db%,%sql%,r,rows,fields"); });
  const double plain = bench::mean_milliseconds(3, [&] { plain_fetch(); });
  const auto rows = run.variables.value_of(u"rows");
  std::printf("DBQuery> of %s rows x 2 fields: %.0f ms (%.1f us per row); plain ODBC fetch %.0f ms; ratio %.2f\n",
              rows ? std::string(rows->view().begin(), rows->view().end()).c_str() : "?", query,
              query * 1000 / kRows, plain, query / plain);
  release_database_connections(run);
  return 0;
}
