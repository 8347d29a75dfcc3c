#pragma once
// Pieces of the embedded engine shared with the schema loader, the database
// tool and the benchmark.
#include <QDateTime>
#include <QString>

struct sqlite3;

namespace ado::sqlite {

// Folder of an embedded server: $PANOL_DATOS, else <program data folder>/datos;
// the subfolder NAME for "EMBEBIDO.NAME".
QString ServerFolder(const QString &server);
// The file of database `db` of `server` (found without regard to case when it exists).
QString DatabaseFile(const QString &server, const QString &db);

// Registers on a connection what the translated dialect needs: the collations
// SUITE and Latin1_General_CI_AI, the functions getdate, len, charindex,
// fn_solo_fecha, panol_fecha, panol_isodate and a LIKE with the suite's rules.
void RegisterExtensions(sqlite3 *db);

// (Re)creates the checks every table gets: declared text widths (8152), and
// date / bit columns brought to their canonical form after a write. `table`
// empty: every table of the main database.
void InstallColumnChecks(sqlite3 *db, const QString &table = QString());

// Reads a date in one of the forms the program writes: ISO ("yyyy-mm-dd[ hh:mm[:ss[.fff]]]",
// also with "T"), "yyyymmdd[ hh:mm[:ss]]", day first "d/m/yy[yy][ h:mm[:ss]]"
// (two-digit years 00-49 are 20xx); the empty text is 1900-01-01.
bool ParseDate(const QString &text, QDateTime &out);
// The canonical stored form: "yyyy-MM-dd HH:mm:ss" (".zzz" only when there are milliseconds).
QString CanonicalDate(const QDateTime &dt);

} // namespace ado::sqlite
