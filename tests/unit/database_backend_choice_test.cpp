// The connection-string reader and the choice between ODBC and ADO that rests on it.
#include "commands/integration/database_backend_choice.h"

#include <gtest/gtest.h>

namespace dorovev::database {
namespace {

std::u16string joined(const std::vector<ConnectionAttribute>& attributes) {
  std::u16string text;
  for (const ConnectionAttribute& attribute : attributes) text += u"<" + attribute.key + u"|" + attribute.value + u">";
  return text;
}

TEST(ConnectionString, AttributesAreReadWithTheirQuotingTakenOff) {
  struct Case {
    std::u16string_view text;
    std::u16string_view attributes;
  };
  const Case cases[] = {
      {u"Driver={SQLite3};Database=/tmp/a.db", u"<Driver|SQLite3><Database|/tmp/a.db>"},
      {u"  DSN = sales ; UID=ann;", u"<DSN|sales><UID|ann>"},
      {u"Driver={a;b}}c};X=1", u"<Driver|a;b}c><X|1>"},                  // braces hold ';', "}}" is '}'
      {u"Extended Properties=\"Excel 8.0;HDR=Yes\";A=b", u"<Extended Properties|Excel 8.0;HDR=Yes><A|b>"},
      {u"Password='it''s;x';User=u", u"<Password|it's;x><User|u>"},
      {u"Pwd=a=b;C=d", u"<Pwd|a=b><C|d>"},                                 // '=' in a value is plain
      {u"A==B=c", u"<A=B|c>"},                                             // "==" in a key is one '='
      {u"Driver={unclosed;DSN=x", u"<Driver|unclosed;DSN=x>"},             // runs to the end
      {u"Data Source=\"q\" trailing;B=1", u"<Data Source|q><B|1>"},        // after the quote, up to ';'
      {u"novalue;=empty key;;K=", u"<K|>"},
      {u"", u""},
      {u";;;", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joined(read_connection_string(c.text)), c.attributes) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(ConnectionString, OdbcIsChosenOnlyForADriverOrDataSourceKey) {
  struct Case {
    std::u16string_view text;
    DatabaseBackend backend;
  };
  constexpr auto kOdbc = DatabaseBackend::kOdbc;
  constexpr auto kAdo = DatabaseBackend::kAdo;
  const Case cases[] = {
      {u"Driver={SQLite3};Database=/tmp/a.db", kOdbc},
      {u"driver={SQL Server};Server=.", kOdbc},
      {u"DSN=sales", kOdbc},
      {u"  dsn  =sales", kOdbc},
      {u"FILEDSN=c:\\x.dsn", kOdbc},
      {u"Provider=MSDASQL;DSN=sales", kOdbc},
      {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\db.mdb", kAdo},
      {u"Provider=SQLOLEDB;Data Source=host,1433;Initial Catalog=x", kAdo},
      // The names inside a value, in a longer key or without '=' choose nothing.
      {u"Provider=MSDASQL;Extended Properties=\"Driver={SQLite3};DSN=x\"", kAdo},
      {u"Provider=X;Password={;Driver=x}", kAdo},
      {u"Provider=X;Password='a;DSN=b'", kAdo},
      {u"DriverName=x;DSNless=1", kAdo},
      {u"Driver;DSN", kAdo},
      {u"Data Source=Driver=x", kAdo},
      {u"", kAdo},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_database_backend(c.text), c.backend) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
}  // namespace dorovev::database
