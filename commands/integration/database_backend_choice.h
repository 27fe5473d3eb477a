// Which access layer opens a connection string: ODBC for a string that names an ODBC
// driver or data source, ADO for every other. Portable: the connection string is read here,
// the layers themselves live in the Win32 files beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorovev::database {

// One "key=value" attribute of a connection string, with the key's surrounding blanks
// removed and the value's quoting or braces taken off.
struct ConnectionAttribute {
  std::u16string key;
  std::u16string value;
};

// The attributes of a connection string in the order written. Attributes are separated by
// semicolons; a value in braces (ODBC: "}}" stands for one "}") or in single or double
// quotes (OLE DB: the quote doubled stands for itself) may hold semicolons and equals signs;
// "==" in a key stands for one "=". A piece without "=" or with an empty key is no
// attribute. Any text is read without error: an unclosed brace or quote runs to the end.
std::vector<ConnectionAttribute> read_connection_string(std::u16string_view text);

enum class DatabaseBackend { kAdo, kOdbc };

// kOdbc when one of the string's keys (not a value) is Driver, DSN or FileDSN in any letter
// case; kAdo otherwise.
DatabaseBackend choose_database_backend(std::u16string_view connection_string);

}  // namespace dorovev::database
