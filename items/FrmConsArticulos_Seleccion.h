#pragma once
// Helpers shared by the selection side of the item lookup window.
#include "vb/VbError.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace seleccion {

// A flag cell: "-1" for a true (non-zero) value, "0" for false or empty.
QString Bandera(const QVariant &valor);
// A quantity typed in the quantity frame or held by a grid cell, as every
// figure is read (vb::ReadFigure), kept to four decimals: blank is 0, a text
// that makes no number (or no amount the grid keeps) is none.
std::optional<double> Cantidad(const QString &texto);
// Why a quantity text makes no number, naming where it was typed; empty when
// it reads.
QString CantidadRechazada(const QString &donde, const QString &texto);
// An amount or total shown beside the quantities, read the same way; text
// that is no number gives 0 (a total shown, never stored).
double Numero(const QString &texto);
// A number's plain regional text (no thousands separator, no trailing zeros).
QString TextoPlano(double valor);
// Error trap of the grid routines: an invalid call goes on with the next
// step, anything else goes to the common error reporter under `rutina`.
vb::Reporter SigueEnInvalida(const QString &rutina);
// A draft's name as it is stored: the save removes every single quote from
// its values, so a lookup by the typed name removes them too.
QString NombreBorrador(const QString &nombre);

} // namespace seleccion
