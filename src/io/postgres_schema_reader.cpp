// The tables and foreign keys of a live PostgreSQL database, read from its catalog through libpq in
// three queries for the whole database (tables, their columns, their keys), whatever its size.
#include "postgres_schema_reader.h"

#include <libpq-fe.h>
#include <string.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "library_handle.h"
#include "text.h"
#include "toolkit_error.h"

namespace {
using TConnection = TLibraryHandle<PGconn, PQfinish>;
using TResult = TLibraryHandle<PGresult, PQclear>;

EToolkitError ConnectError(const std::string& reason) {
  return EToolkitError("Cannot connect to the PostgreSQL database: " + reason);
}

EToolkitError CatalogError(const std::string& reason) {
  return EToolkitError("Cannot read the PostgreSQL database's catalog: " + reason);
}

// libpq quotes the piece of a connection text it cannot make sense of, and that piece may hold a
// password ("postgresql://user:pass%word@host"): the message keeps its words, not the quoted piece.
std::string WithoutQuotedPieces(std::string_view message) {
  std::string result;
  bool quoted = false;
  for (const char c : message) {
    if (c == '"') {
      result += quoted ? "\"" : "\"...";
      quoted = !quoted;
    } else if (!quoted) {
      result += c;
    }
  }
  return Trim(result);
}

// A text that is neither a URI nor holds "=" is a database's name alone, as libpq reads it too; the
// others are checked before connecting, so that a text libpq cannot read is told without its pieces.
void CheckConnectionText(const std::string& connection) {
  if (!IsPostgresUri(connection) && connection.find('=') == std::string::npos) return;
  char* error = nullptr;
  TLibraryHandle<PQconninfoOption, PQconninfoFree> options(PQconninfoParse(connection.c_str(), &error));
  if (options) return;
  const std::string reason = error ? WithoutQuotedPieces(error) : "out of memory";
  PQfreemem(error);
  throw ConnectError(reason);
}

// The connection text may name anything, the database included; the program's own defaults stand
// before it (the text overrides them) and what the reading needs after it: names come as UTF-8, and a
// password asked for goes as a parameter of its own, never into a text that is kept.
TConnection Connect(const std::string& connection, const char* password) {
  const char* const keywords[] = {"connect_timeout", "fallback_application_name", "dbname", "client_encoding",
                                  "password", nullptr};
  const char* const values[] = {"10", "quorvane", connection.c_str(), "UTF8", password, nullptr};
  TConnection opened(PQconnectdbParams(keywords, values, 1));
  if (!opened) throw ConnectError("out of memory");
  return opened;
}

// libpq's message on one line: its lines (a reason, then a hint after a tab) joined by "; ", so that
// an error box and the command line's one line of error both tell it whole.
std::string Reason(const char* message) {
  std::string reason;
  std::string_view rest = message ? message : "";
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string line = Trim(rest.substr(0, end));
    if (!line.empty()) reason += (reason.empty() ? "" : "; ") + line;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return reason;
}

TResult Query(PGconn* connection, const char* sql, const std::string* oids = nullptr) {
  const char* const values[] = {oids ? oids->c_str() : nullptr};
  TResult result(PQexecParams(connection, sql, oids ? 1 : 0, nullptr, values, nullptr, nullptr, 0));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
    throw CatalogError(Reason(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection)));
  return result;
}

// The user's tables: plain and partitioned ones, not the partitions (their parent stands for them),
// not the system's, nor the temporary ones of other sessions. Ordered by schema, then name.
const char* const kTablesSql =
    "SELECT c.oid, n.nspname, c.relname FROM pg_catalog.pg_class c"
    " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " WHERE c.relkind IN ('r', 'p') AND NOT c.relispartition"
    " AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
    " AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp\\_%'"
    " ORDER BY n.nspname, c.relname";

const char* const kColumnsSql =
    "SELECT a.attrelid, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull"
    " FROM pg_catalog.pg_attribute a"
    " WHERE a.attrelid = ANY ($1::pg_catalog.oid[]) AND a.attnum > 0 AND NOT a.attisdropped"
    " ORDER BY a.attrelid, a.attnum";

// One row per column of each primary and foreign key, in the key's order. A foreign key that
// references a partitioned table is copied for each of its partitions (conparentid names the one
// the user made): only that one is read.
const char* const kKeysSql =
    "SELECT c.conrelid, c.contype, c.conname, rn.nspname, rc.relname, a.attname, ra.attname, c.oid"
    " FROM pg_catalog.pg_constraint c"
    " CROSS JOIN LATERAL unnest(c.conkey, c.confkey) WITH ORDINALITY AS k(attnum, refattnum, place)"
    " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum"
    " LEFT JOIN pg_catalog.pg_attribute ra ON ra.attrelid = c.confrelid AND ra.attnum = k.refattnum"
    " LEFT JOIN pg_catalog.pg_class rc ON rc.oid = c.confrelid"
    " LEFT JOIN pg_catalog.pg_namespace rn ON rn.oid = rc.relnamespace"
    " WHERE c.contype IN ('p', 'f') AND c.conparentid = 0 AND c.conrelid = ANY ($1::pg_catalog.oid[])"
    " ORDER BY c.conrelid, c.conname, c.oid, k.place";

TDatabaseSchema ReadCatalog(PGconn* connection) {
  // The three queries see the catalog as it stood at the first, even while others change it.
  Query(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  TDatabaseSchema schema;
  std::unordered_map<std::string, size_t> tableOf;
  std::string oids = "{";
  const TResult tables = Query(connection, kTablesSql);
  for (int row = 0; row < PQntuples(tables.get()); ++row) {
    const char* oid = PQgetvalue(tables.get(), row, 0);
    tableOf.emplace(oid, schema.Tables.size());
    oids += (row > 0 ? "," : "") + std::string(oid);
    TSchemaTable& table = schema.Tables.emplace_back();
    table.Schema = PQgetvalue(tables.get(), row, 1);
    table.Name = PQgetvalue(tables.get(), row, 2);
  }
  oids += "}";

  const TResult columns = Query(connection, kColumnsSql, &oids);
  for (int row = 0; row < PQntuples(columns.get()); ++row) {
    const auto table = tableOf.find(PQgetvalue(columns.get(), row, 0));
    if (table == tableOf.end()) continue;
    schema.Tables[table->second].Columns.push_back({.Name = PQgetvalue(columns.get(), row, 1),
                                                    .Type = PQgetvalue(columns.get(), row, 2),
                                                    .NotNull = *PQgetvalue(columns.get(), row, 3) == 't'});
  }

  // The keys come grouped by table oid; foreign keys are kept per table and then given in the
  // tables' order.
  const TResult keys = Query(connection, kKeysSql, &oids);
  std::vector<std::vector<TSchemaForeignKey>> foreignKeysOf(schema.Tables.size());
  std::string lastKey;
  for (int row = 0; row < PQntuples(keys.get()); ++row) {
    const auto found = tableOf.find(PQgetvalue(keys.get(), row, 0));
    if (found == tableOf.end()) continue;
    TSchemaTable& table = schema.Tables[found->second];
    const std::string column = PQgetvalue(keys.get(), row, 5);
    if (*PQgetvalue(keys.get(), row, 1) == 'p') {
      for (TSchemaColumn& each : table.Columns)
        if (each.Name == column) each.PrimaryKey = each.NotNull = true;
      continue;
    }
    std::vector<TSchemaForeignKey>& foreignKeys = foreignKeysOf[found->second];
    const std::string key = PQgetvalue(keys.get(), row, 7);
    if (foreignKeys.empty() || key != lastKey) {
      TSchemaForeignKey& foreignKey = foreignKeys.emplace_back();
      foreignKey.Name = PQgetvalue(keys.get(), row, 2);
      foreignKey.Schema = table.Schema;
      foreignKey.Table = table.Name;
      foreignKey.RefSchema = PQgetvalue(keys.get(), row, 3);
      foreignKey.RefTable = PQgetvalue(keys.get(), row, 4);
    }
    lastKey = key;
    foreignKeys.back().Columns.push_back(column);
    foreignKeys.back().RefColumns.push_back(PQgetvalue(keys.get(), row, 6));
  }
  for (auto& foreignKeys : foreignKeysOf)
    for (auto& foreignKey : foreignKeys) schema.ForeignKeys.push_back(std::move(foreignKey));
  return schema;
}
}  // namespace

bool IsPostgresUri(std::string_view text) {
  return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

TDatabaseSchema ReadPostgresSchema(const std::string& connection,
                                   const std::function<std::optional<std::string>()>& askPassword,
                                   std::string* databaseName) {
  CheckConnectionText(connection);
  TConnection opened = Connect(connection, nullptr);
  if (PQstatus(opened.get()) != CONNECTION_OK && PQconnectionNeedsPassword(opened.get()) && askPassword) {
    std::optional<std::string> password = askPassword();
    if (password && !password->empty()) {
      opened = Connect(connection, password->c_str());
      ::explicit_bzero(password->data(), password->size());
    }
  }
  if (PQstatus(opened.get()) != CONNECTION_OK) throw ConnectError(Reason(PQerrorMessage(opened.get())));
  TDatabaseSchema schema = ReadCatalog(opened.get());
  if (databaseName) *databaseName = PQdb(opened.get());
  return schema;
}
