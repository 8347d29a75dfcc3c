#pragma once
// Runs a text of the engine's own statements on a connection, outside the
// dialect and its batch rules.
#include <QString>

struct sqlite3;

namespace ado::sqlite {

bool Exec(sqlite3 *db, const QString &sql, QString *error = nullptr);

} // namespace ado::sqlite
