// The full check of a database file, started ahead of its open.
#pragma once

#include <QString>

namespace ado::sqlite {

// Starts the full check of database `db` of `server` on a connection of its
// own in a worker thread, so that the program builds what does not read the
// file meanwhile. The open of that file waits for it and takes its finding
// (the same refusal, with the same message) when the file has not changed
// since; otherwise the open checks the file itself. A name that is not a
// plain database name, a file that is not there or a check already under way
// starts nothing.
void CheckDatabaseAhead(const QString &server, const QString &db);

} // namespace ado::sqlite
