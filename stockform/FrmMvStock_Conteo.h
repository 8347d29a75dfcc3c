#pragma once
// The stock an inventory count line is compared with: read by the save,
// which posts the difference, and by the call-up of a saved count, which
// puts the counted quantity back from the stored difference. Both read it
// the same way, so a count saved again unchanged posts the same difference.
#include <QString>

namespace conteo {

// The balance of the article in the warehouse, in the line's unit, leaving
// out the rows of the voucher `tc` / `idComprobante` (a saved count's own
// rows, which its save deletes and writes again in the same batch).
double StockSinElComprobante(const QString &articulo, const QString &deposito, const QString &unidad,
                             const QString &tc, const QString &idComprobante);

} // namespace conteo
