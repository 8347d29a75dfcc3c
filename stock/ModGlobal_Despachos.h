#pragma once
// The customs dispatch data of a lot (stk_despachos).
#include <QString>

namespace ModGlobal {

// Fills ControladoPor with the controlling body and IdOrigen with the origin
// of the lot's dispatch row; a row without description gives no origin. Both
// are left as they are when the lot has no row. The lot is compared trimmed.
void ObtieneDatosDespacho(const QString &NroLote, QString &ControladoPor, QString &IdOrigen);

} // namespace ModGlobal
