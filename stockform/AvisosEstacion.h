#pragma once
// Notices a station of one company leaves in another company's database for
// that company's stations (TA_AVISO_ESTACION): what happened there that no
// one there saw, such as a transfer that could be neither undone there nor
// finished here. Each is shown once, when the stock window opens there.
#include <QString>
#include <QStringList>

class DB_Dll;

namespace avisos {

// Writes the notice `texto` from company `empresa`, keyed by `clave`, on
// `db`'s connection, in whatever transaction it holds (the table made first
// where an earlier build's database lacks it). A key already told there is
// not told again. False when the database refused it.
bool Deja(DB_Dll &db, const QString &clave, const QString &empresa, const QString &texto);

// The notices not yet seen on `db`, oldest first, marked seen in the same
// statement's transaction: each reaches one station once. Empty when there
// are none, or no table.
QStringList TomaNoVistos(DB_Dll &db);

} // namespace avisos
