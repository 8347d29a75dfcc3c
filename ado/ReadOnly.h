#pragma once
// Whether a statement only reads, as the connection's own engine compiles it.
#include "ado/ado.h"

#include <optional>

namespace ado {

// Whether `sql` (the dialect of Connection::Execute) is one statement that
// only reads: the embedded engine compiles it (nothing runs) and answers true
// or false; an engine that cannot tell (ODBC), a closed connection or a text
// that does not compile answer nothing.
std::optional<bool> IsReadOnly(Connection &cnn, const QString &sql);

} // namespace ado
