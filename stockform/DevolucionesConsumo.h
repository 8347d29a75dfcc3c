#pragma once
// Returns of a voucher's consumption of production inputs: a return ("DVPE")
// names the consumption row it gives back by its id, so the rows it names
// must outlive any later save of the producing voucher.
#include <QString>

namespace devoluciones {

// True when a return not annulled names a consumption row (not annulled)
// that the voucher TC + IdComprobante produced.
bool ConsumoTieneDevoluciones(const QString &TC, const QString &IdComprobante);

// What the operator is told when such a voucher is saved again.
QString AvisoConsumoDevuelto();

} // namespace devoluciones
