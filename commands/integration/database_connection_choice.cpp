// The layer a connection string goes to.
#include "commands/integration/database_backend_choice.h"
#include "commands/integration/database_connection.h"

namespace dorovev::database {

std::unique_ptr<DatabaseConnection> make_connection_for(std::u16string_view connection_string) {
  if (choose_database_backend(connection_string) == DatabaseBackend::kAdo) {
    // When ADO is chosen but its object cannot be made, the call falls through to ODBC, and no
    // refusal reason is asked for.
    if (std::unique_ptr<DatabaseConnection> ado = make_ado_connection()) return ado;
  }
  return make_odbc_connection();
}

}  // namespace dorovev::database
