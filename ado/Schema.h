#pragma once
// Creation of embedded databases from the schema folder: every *.sql file of
// the folder in name order (plain SQLite DDL/DML, run as it stands), then,
// for a demo database, every *.sql file of its demo/ subfolder in name order.
#include <QString>
#include <functional>

namespace ado {

// The schema folder: $PANOL_SCHEMA, else the folder the program was built with.
QString SchemaFolder();

// The file that holds database `db` of the embedded server `server`
// ("EMBEBIDO" or "EMBEBIDO.NAME").
QString EmbeddedDatabasePath(const QString &server, const QString &db);

// Creates database `db` of the embedded server `server` from the schema
// folder (and its demo data when `demo`), then runs `extraSql` (plain SQLite,
// used by tests for their own tables and rows). Refuses to overwrite an
// existing file. Raises vb::Error (E_FAIL) naming the failing file and the
// engine's message; a half-built file is removed.
void CreateEmbeddedDatabase(const QString &server, const QString &db, bool demo, const QString &extraSql = QString());

// The function behind the SQL function CIFRA(text) that schema files may
// call (the stored form of a password). The program registers the maker's
// cipher at start; without one, a file calling CIFRA fails its creation.
using SchemaCipher = std::function<QString(const QString &)>;
void SetSchemaCipher(SchemaCipher cipher);

} // namespace ado
