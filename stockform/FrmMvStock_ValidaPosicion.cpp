// An exit line that names a storage position is held to the stock at that
// position, as an exit's lots are held to theirs: otherwise the save would
// leave the position below zero and the stock on no position above it. The
// rule is the posting guard's own (stock/Stock_Posiciones), so a voucher
// this check accepts is one the posting stores.
#include "stockform/FrmMvStock_Valida.h"

#include "stock/Stock_Posiciones.h"

using namespace mvstock;

namespace mvstock {

QString PosicionSinStock(const vb::MSFlexGrid &g, int Fila, const QString &depositoCabecera, const QString &tc,
                         const QString &idComprobante, const stockposiciones::LineasPorPosicion &lineas)
{
    const std::optional<stockposiciones::Falta> falta =
        stockposiciones::PosicionSinStock(g, Fila, depositoCabecera, tc, idComprobante, lineas);
    if (!falta)
        return QString();
    const QString disponible = vb::CStr(falta->disponible) + QStringLiteral(" ") + falta->unidad;
    if (falta->posicion.isEmpty())
        return QStringLiteral("Falta Informar la Posición (sin Posición hay ") + disponible +
               QStringLiteral("), Articulo:");
    return QStringLiteral("La Cantidad supera al Stock de la Posición ") + falta->posicion + QStringLiteral(" (") +
           disponible + QStringLiteral("), Articulo:");
}

} // namespace mvstock
