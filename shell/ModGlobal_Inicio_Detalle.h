#pragma once
// Pieces of the start-up shared by its files and checked alone by the tests.
#include <QString>
#include <optional>

namespace ModGlobal::inicio_detalle {

// The five-character marker that every writer of the parameter line puts
// among its items (the reader does not look for it).
inline const QString kMarcador = QStringLiteral("VDPNL");

// Record length of the lookup definitions file "consultas.vdr".
inline constexpr int kLargoConsulta = 1202;

// The value of one key of the parameter line: the text after the key up to
// the next ";", every "=" removed, blanks trimmed; nullopt when the key is
// absent. Keys are found without regard to case. A key with no ";" after it
// raises run-time error 5, except "@ParametroAdicional", which then takes
// the 19 characters after the key.
std::optional<QString> LeeClave(const QString &linea, const QString &clave);

} // namespace ModGlobal::inicio_detalle
