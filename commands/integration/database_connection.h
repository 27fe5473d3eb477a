// The access layer that the database commands use, and what each layer offers: a connection
// that opens from a connection string, runs a query that is read row by row, executes a
// statement for its count of affected rows, and closes. ADO and ODBC each implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dorovev::database {

// The rows of a query, read forward once. Every call after an error or the end gives false
// or nothing; none throws.
class DatabaseRows {
 public:
  virtual ~DatabaseRows() = default;
  // Moves to the next row (the first, on the first call). False at the end of the data and
  // on an error.
  virtual bool next_row() = 0;
  virtual std::size_t field_count() = 0;
  virtual std::u16string field_name(std::size_t index) = 0;
  // The value of field `index` (from 0) of the current row as the layer writes it as text;
  // NULL is the empty text. False on an error.
  virtual bool field_text(std::size_t index, std::u16string& text) = 0;
};

// What opening came to: an error the layer raised, with its message, or none (the
// connection may still not be open).
struct OpenOutcome {
  bool failed = false;
  std::u16string message;
};

class DatabaseConnection {
 public:
  virtual ~DatabaseConnection() = default;
  virtual OpenOutcome open(std::u16string_view connection_string) = 0;
  virtual bool is_open() = 0;
  // The rows of `sql`, or null when it could not run (a statement that gives no rows has
  // rows that end at once).
  virtual std::unique_ptr<DatabaseRows> query(std::u16string_view sql) = 0;
  // The number of rows `sql` affected as the layer counts them, or nothing on an error.
  virtual std::optional<std::int64_t> execute(std::u16string_view sql) = 0;
  virtual void close() = 0;
};

// The ADO connection object, or null when ADO is not installed (its class cannot be made);
// then `refusal`, when given, receives the reason.
std::unique_ptr<DatabaseConnection> make_ado_connection(std::u16string* refusal = nullptr);
std::unique_ptr<DatabaseConnection> make_odbc_connection();

// The layer that choose_database_backend names for `connection_string`, ODBC also when ADO
// cannot be made.
std::unique_ptr<DatabaseConnection> make_connection_for(std::u16string_view connection_string);

}  // namespace dorovev::database
