// The ODBC layer: the driver manager's wide functions, one environment and one connection
// handle per connection, one statement handle per query. Values are asked for as wide
// text, so the driver does every conversion (numbers, dates) itself.
#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "commands/integration/database_connection.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace dorovev::database {
namespace {

// Both success codes count: SQL_SUCCESS_WITH_INFO means the call worked but left diagnostic
// records, so driver warnings never turn into failures.
bool succeeded(SQLRETURN result) { return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO; }

// The driver functions take a non-const SQLWCHAR pointer, so the text is passed through a mutable
// std::wstring; this relies on wchar_t and SQLWCHAR having the same 16-bit layout on Windows.
SQLWCHAR* sql_text(std::wstring& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// An ODBC handle of one type, freed with its type.
template <SQLSMALLINT Type>
struct OdbcHandleTraits {
  using Value = SQLHANDLE;
  // UniqueResource uses these to tell an empty holder and to free it with the handle type given as
  // the template argument, so a statement handle is never freed as a connection.
  static Value invalid() noexcept { return SQL_NULL_HANDLE; }
  static void close(Value value) noexcept { ::SQLFreeHandle(Type, value); }
};
template <SQLSMALLINT Type>
using OdbcHandle = win32::UniqueResource<OdbcHandleTraits<Type>>;

// Allocates `handle` under `parent`, freeing what it held first.
template <SQLSMALLINT Type>
bool allocate(OdbcHandle<Type>& handle, SQLHANDLE parent) {
  // put() hands the holder's slot to SQLAllocHandle; the environment is allocated with
  // SQL_NULL_HANDLE as its parent.
  return succeeded(::SQLAllocHandle(Type, parent, handle.put()));
}

// The diagnostic records of `handle`, one "[state] message" a line.
std::u16string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::u16string text;
  // Records are numbered from 1 and asked for in turn until SQLGetDiagRecW stops succeeding past
  // the last one, so a handle with no records gives empty text.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(::SQLGetDiagRecW(type, handle, record, state, &native, message, 1024, &length))) break;
    if (!text.empty()) text += u'\n';
    // An SQLSTATE is five characters; the sixth element of the buffer stays the terminator.
    text += u'[' + win32::from_wide(reinterpret_cast<wchar_t*>(state), 5) + u"] ";
    // length is the full message length even when it was cut, so it is clamped to the 1023
    // characters that fit before the terminator: a 1500-character message gives 1023.
    text += win32::from_wide(reinterpret_cast<wchar_t*>(message),
                             static_cast<std::size_t>(std::min<SQLSMALLINT>(length, 1023)));
  }
  return text;
}

class OdbcRows final : public DatabaseRows {
 public:
  // A failed allocation leaves valid_ false, and every later call then answers false or empty
  // instead of using a null statement.
  explicit OdbcRows(SQLHANDLE connection) { valid_ = allocate(statement_, connection); }

  bool run(std::u16string_view sql) {
    if (!valid_) return false;
    std::wstring text = win32::wide(sql);
    const SQLRETURN result = ::SQLExecDirectW(statement_.get(), sql_text(text), SQL_NTS);
    // A statement that touches nothing gives SQL_NO_DATA, which is no error.
    if (!succeeded(result) && result != SQL_NO_DATA) return false;
    SQLSMALLINT columns = 0;
    // A statement without a result set (an UPDATE, say) reports zero columns; a failed or negative
    // count also counts as zero, so names_ stays empty and next_row gives no rows.
    if (!succeeded(::SQLNumResultCols(statement_.get(), &columns)) || columns < 0) columns = 0;
    // ODBC numbers columns from 1 while names_ is indexed from 0; field_text adds the 1 back.
    for (SQLSMALLINT column = 1; column <= columns; ++column) names_.push_back(column_name(column));
    return true;
  }

  bool next_row() override {
    if (!valid_ || names_.empty()) return false;
    // SQL_NO_DATA after the last row, or an error, clears valid_, so field_text refuses to read
    // when no row is current.
    valid_ = succeeded(::SQLFetch(statement_.get()));
    return valid_;
  }

  std::size_t field_count() override { return names_.size(); }
  std::u16string field_name(std::size_t index) override { return index < names_.size() ? names_[index] : u""; }

  // Long values come in pieces: each call fills the buffer, terminator included, until the
  // driver says the value is complete.
  bool field_text(std::size_t index, std::u16string& text) override {
    text.clear();
    if (!valid_ || index >= names_.size()) return false;
    const auto column = static_cast<SQLUSMALLINT>(index + 1);
    // 2048 SQLWCHARs; SQLGetData takes the buffer length in bytes, here 4096.
    std::vector<SQLWCHAR> buffer(2048);
    const SQLLEN bytes = static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR));
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN result = ::SQLGetData(statement_.get(), column, SQL_C_WCHAR, buffer.data(), bytes, &indicator);
      // On the first call, SQL_NO_DATA means this column was already read in full for the row, and
      // text stays empty.
      if (result == SQL_NO_DATA) return true;
      if (!succeeded(result)) return valid_ = false;
      // A NULL value gives empty text and success, the same as an empty string.
      if (indicator == SQL_NULL_DATA) return true;
      const std::size_t room = buffer.size() - 1;
      std::size_t got = room;
      // The indicator gives the bytes left before this piece, so it is divided by sizeof(SQLWCHAR)
      // and capped at 2047. With 3000 characters left, the first piece takes 2047 and reports
      // truncation; the second takes 953 and ends with SQL_SUCCESS.
      if (indicator != SQL_NO_TOTAL && indicator >= 0) {
        got = std::min<std::size_t>(room, static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR));
      }
      text += win32::from_wide(reinterpret_cast<const wchar_t*>(buffer.data()), got);
      if (result == SQL_SUCCESS) return true;
      if (got < room) return true;  // complete, with a warning other than truncation
    }
  }

 private:
  std::u16string column_name(SQLSMALLINT column) {
    SQLWCHAR name[512] = {};
    SQLSMALLINT length = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    // Only the name is used; the type, size, digits and nullability outputs are filled but
    // ignored.
    if (!succeeded(::SQLDescribeColW(statement_.get(), static_cast<SQLUSMALLINT>(column), name, 512, &length, &type,
                                     &size, &digits, &nullable))) {
      return {};
    }
    // length is the full name length, so it is clamped to the 511 characters before the
    // terminator; a failed describe gives an empty name for that column.
    return win32::from_wide(reinterpret_cast<wchar_t*>(name), static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, 511)));
  }

  OdbcHandle<SQL_HANDLE_STMT> statement_;
  std::vector<std::u16string> names_;
  bool valid_ = false;
};

class OdbcConnection final : public DatabaseConnection {
 public:
  ~OdbcConnection() override { close(); }

  OpenOutcome open(std::u16string_view connection_string) override {
    // Opening again first drops any earlier session and its handles, so one object holds at most
    // one connection.
    close();
    if (!allocate(environment_, SQL_NULL_HANDLE)) return {true, u"The ODBC driver manager is not available"};
    ::SQLSetEnvAttr(environment_.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!allocate(connection_, environment_.get())) return {true, diagnostics(SQL_HANDLE_ENV, environment_.get())};
    std::wstring text = win32::wide(connection_string);
    SQLWCHAR completed[1024] = {};
    SQLSMALLINT completed_length = 0;
    // With SQL_DRIVER_NOPROMPT and no window the driver shows no dialog, and a connection string
    // that lacks what the driver needs fails with diagnostics. The completed string is filled but
    // not used.
    const SQLRETURN result = ::SQLDriverConnectW(connection_.get(), nullptr, sql_text(text), SQL_NTS, completed, 1024,
                                                 &completed_length, SQL_DRIVER_NOPROMPT);
    if (succeeded(result)) {
      open_ = true;
      return {};
    }
    // SQL_NO_DATA: the driver gave up without an error (a dialog that was cancelled).
    if (result == SQL_NO_DATA) return {};
    std::u16string message = diagnostics(SQL_HANDLE_DBC, connection_.get());
    if (message.empty()) message = u"The ODBC connection could not be opened";
    return {true, std::move(message)};
  }

  bool is_open() override { return open_; }

  // Each query gets its own statement handle, owned by the returned rows; a closed connection or a
  // failed execution gives null.
  std::unique_ptr<DatabaseRows> query(std::u16string_view sql) override {
    if (!open_) return nullptr;
    auto rows = std::make_unique<OdbcRows>(connection_.get());
    if (!rows->run(sql)) return nullptr;
    return rows;
  }

  // SQLRowCount may report -1 when the driver has no count for the statement, and that value is
  // passed through. The statement handle is freed on every return.
  std::optional<std::int64_t> execute(std::u16string_view sql) override {
    if (!open_) return std::nullopt;
    OdbcHandle<SQL_HANDLE_STMT> statement;
    if (!allocate(statement, connection_.get())) return std::nullopt;
    std::wstring text = win32::wide(sql);
    const SQLRETURN result = ::SQLExecDirectW(statement.get(), sql_text(text), SQL_NTS);
    if (result == SQL_NO_DATA) return 0;
    if (!succeeded(result)) return std::nullopt;
    SQLLEN count = 0;
    if (!succeeded(::SQLRowCount(statement.get(), &count))) return std::nullopt;
    return static_cast<std::int64_t>(count);
  }

  void close() override {
    // SQLDisconnect is called only while a session is open. The connection handle is then freed
    // before the environment it was allocated under.
    if (open_) ::SQLDisconnect(connection_.get());
    open_ = false;
    connection_.reset();
    environment_.reset();
  }

 private:
  OdbcHandle<SQL_HANDLE_ENV> environment_;
  OdbcHandle<SQL_HANDLE_DBC> connection_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<DatabaseConnection> make_odbc_connection() { return std::make_unique<OdbcConnection>(); }

}  // namespace dorovev::database
