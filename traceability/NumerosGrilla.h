#pragma once
// Numbers held as text in the quantity dialogs' cells and boxes: written in
// the system's number format (shortest form, regional decimal separator, no
// grouping) and read back as the number the text begins with (0 when it
// begins with none).
#include <QString>

namespace trazabilidad {

QString EscribeNumero(double valor);
double LeeNumero(const QString &texto);
// True when the whole trimmed text is a number in the system's format.
bool EsNumero(const QString &texto);

} // namespace trazabilidad
