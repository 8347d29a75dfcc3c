#pragma once
// The main database object connected to a test's embedded database the way
// start-up leaves it: its data filled in, open, as an administrator.
#include "EmbeddedDb.h"

#include <QStringList>

namespace testsupport {

void ConectaBaseDatos(EmbeddedDb &db);

// The rows of a query, each as its fields' texts joined by "|" (Null as "<null>").
QStringList FilasDe(ado::Connection &cnn, const QString &sql);
// The rows of each text in turn ("," between cells, "|" between rows, NULL
// as "NULL"), or "error N" with the first provider error's native number.
QString RespuestaDe(ado::Connection &cnn, const QStringList &sqls);

} // namespace testsupport
