// DBC, DBQ, DBE and DBX: SQL through ADO or ODBC. Each run keeps a table of its
// connections; a connection's number is its place in the table, from 1, and stays taken
// after it is closed, so numbers are never reused within a run. A number outside the table
// makes a command do nothing at all, not even set its result variables.
//
// The sql field is cut at the next comma before it is resolved, so a statement with commas
// comes from a variable. Query results are read row by row with the window messages let run
// after every field, so a long result keeps the program responsive, and a stop request ends
// the reading before the next row.
#include <memory>
#include <string>
#include <vector>

#include "commands/integration/database_connection.h"
#include "commands/integration/integration_commands.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "values/comma_split.h"
#include "values/number_readers.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

using database::DatabaseConnection;
using database::DatabaseRows;

struct DatabaseConnections final : RunTable {
  std::vector<std::unique_ptr<DatabaseConnection>> connections;

  DatabaseConnection* find(std::int32_t number) const {
    if (number < 1 || static_cast<std::size_t>(number) > connections.size()) return nullptr;
    return connections[static_cast<std::size_t>(number) - 1].get();
  }
};

DatabaseConnection* connection_named_by(RunContext& run, std::u16string_view field) {
  return run.table<DatabaseConnections>().find(read_integer_or_zero(run.resolve(field).view()));
}

// The connection string is everything before the last comma: the result is a variable name,
// which holds no comma, while a connection string may (a server's port, "host,1433").
//
// An error while opening is reported as a runtime error with the layer's message. The
// result is then "ERR" as well, as for a connection that opened without error but is not
// open, so a script that goes on past the report never sees a number from an earlier call.
void connect_command(RunContext& run, std::u16string_view parameters) {
  const auto [connection_text, result] = split_at_last_comma(parameters);
  const Text connection_string = run.resolve(connection_text);
  DatabaseConnections& table = run.table<DatabaseConnections>();
  table.connections.push_back(database::make_connection_for(connection_string.view()));
  DatabaseConnection& connection = *table.connections.back();
  const std::int64_t number = static_cast<std::int64_t>(table.connections.size());
  const database::OpenOutcome outcome = connection.open(connection_string.view());
  if (outcome.failed) run.report_runtime_error(outcome.message);
  AssignVariable(run.variables, result, !outcome.failed && connection.is_open() ? decimal(number) : u"ERR");
}

struct QueryFields {
  std::u16string_view connection;
  std::u16string_view sql;
  std::u16string_view array;
  std::u16string_view record_count;
  std::u16string_view field_count;
  std::u16string_view use_names;
};

QueryFields split_query_fields(std::u16string_view parameters) {
  const auto [connection, sql, array, record_count, field_count, use_names] = split_fields<6>(parameters);
  return {connection, sql, array, record_count, field_count, use_names};
}

struct RowsRead {
  std::int64_t rows = 0;
  std::size_t fields = 0;  // of the last row read
};

// Reads until the end of the data, an error or a stop request, whichever comes first; an
// error ends the reading silently with the rows read so far counted.
RowsRead read_rows(RunContext& run, DatabaseRows& rows, std::u16string_view array, bool use_names) {
  RowsRead read;
  std::vector<std::u16string> names;
  std::u16string value;
  while (!run.process.stop_requested && rows.next_row()) {
    ++read.rows;
    read.fields = rows.field_count();
    const std::u16string row_prefix = std::u16string(array) + u'_' + decimal(read.rows) + u'_';
    for (std::size_t field = 0; field < read.fields; ++field) {
      if (!rows.field_text(field, value)) return read;
      if (use_names && names.size() <= field) names.resize(field + 1);
      if (use_names && names[field].empty()) names[field] = rows.field_name(field);
      const std::u16string suffix = use_names ? names[field] : decimal(static_cast<std::int64_t>(field) + 1);
      AssignVariable(run.variables, row_prefix + suffix, value);
      run.platform.keep_responsive();
    }
  }
  return read;
}

void query_command(RunContext& run, std::u16string_view parameters) {
  const QueryFields fields = split_query_fields(parameters);
  DatabaseConnection* connection = connection_named_by(run, fields.connection);
  if (!connection) return;
  const bool use_names = run.resolve(fields.use_names).view() == u"1";
  RowsRead read;
  if (std::unique_ptr<DatabaseRows> rows = connection->query(run.resolve(fields.sql).view())) {
    read = read_rows(run, *rows, fields.array, use_names);
  }
  AssignVariable(run.variables, fields.field_count, decimal(static_cast<std::int64_t>(read.fields)));
  AssignVariable(run.variables, fields.record_count, decimal(read.rows));
}

void execute_command(RunContext& run, std::u16string_view parameters) {
  const auto [connection_field, sql, result] = split_fields<3>(parameters);
  DatabaseConnection* connection = connection_named_by(run, connection_field);
  if (!connection) return;
  const std::int64_t affected = connection->execute(run.resolve(sql).view()).value_or(0);
  AssignVariable(run.variables, result, decimal(affected));
}

void close_command(RunContext& run, std::u16string_view parameters) {
  if (DatabaseConnection* connection = connection_named_by(run, parameters)) connection->close();
}

}  // namespace

void register_database_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"DBC"_code, connect_command);
  table.add(u"DBQ"_code, query_command);
  table.add(u"DBE"_code, execute_command);
  table.add(u"DBX"_code, close_command);
}

void release_database_connections(RunContext& run) { run.table<DatabaseConnections>().connections.clear(); }

}  // namespace dorovev
