#pragma once
// The main database object connected to a test's embedded database the way
// start-up leaves it: its data filled in, open, as an administrator.
#include "EmbeddedDb.h"

#include <QStringList>

namespace testsupport {

void ConectaBaseDatos(EmbeddedDb &db);

// The rows of a query, each as its fields' texts joined by "|" (Null as "<null>").
QStringList FilasDe(ado::Connection &cnn, const QString &sql);

} // namespace testsupport
