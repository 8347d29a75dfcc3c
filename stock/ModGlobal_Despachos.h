#pragma once
// The customs dispatch data of a lot (stk_despachos).
#include <QString>

namespace ModGlobal {

// Fills ControladoPor with the controlling body and IdOrigen with the origin
// of the lot's dispatch row; a row without description gives no origin. Both
// are left as they are when the lot has no row. The lot is compared trimmed.
void ObtieneDatosDespacho(const QString &NroLote, QString &ControladoPor, QString &IdOrigen);

// Whether the article already has the lot in its stock rows (a live row of
// it), and then the lot's dispatch as the system holds it: the origin and
// customs office of its first live row that names either, else its dispatch
// row. A lot the system holds is never asked again: a count of it takes
// this as its answer.
bool DespachoDeLoteGuardado(const QString &IdArticulo, const QString &NroLote, QString &IdOrigen,
                            QString &Aduana);

} // namespace ModGlobal
