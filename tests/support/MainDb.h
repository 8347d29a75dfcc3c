#pragma once
// The main database object connected to a test's embedded database the way
// start-up leaves it: its data filled in, open, as an administrator.
#include "EmbeddedDb.h"

namespace testsupport {

void ConectaBaseDatos(EmbeddedDb &db);

} // namespace testsupport
