// An exit line that names a storage position is held to the stock at that
// position, as an exit's lots are held to theirs: otherwise the save would
// leave the position below zero and the stock on no position above it.
#include "stockform/FrmMvStock_Valida.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock.h"
#include "stock/Stock_Unidades.h"

#include <cmath>

using namespace mvstock;

namespace mvstock {

double SaldoEnPosicion(const QString &articulo, const QString &deposito, const QString &posicion,
                       const QString &tc, const QString &idComprobante)
{
    const auto suma = [](const QString &sql) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        double total = 0;
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            total = F().TextoADoble(F().ValorCampo(rs.Value(QStringLiteral("Saldo"))));
        gBaseDatos().CierraRecordset(rs);
        return total;
    };
    // No position is stock on none: a null or blank position.
    const QString donde = QStringLiteral("IdDeposito = '") + F().FormatoSQL(vb::Trim(deposito), 4) +
                          QStringLiteral("' AND IdArticulo = '") + F().FormatoSQL(vb::Trim(articulo), 25) +
                          QStringLiteral("' AND ISNULL(LTRIM(RTRIM(IdPosicion)), '') = '") +
                          dbtext::DoblaComillas(vb::Trim(posicion)) + QStringLiteral("'");
    // The movement rows themselves, not the balance view: the view's grouping
    // by collated columns keeps the engine from narrowing it to one article,
    // so each line would sum every movement of the database.
    double saldo = suma(QStringLiteral("SELECT SUM(ISNULL(CantidadUD, Cantidad)) AS Saldo FROM V_MV_STOCK with(nolock) "
                                       "WHERE ISNULL(Anulado, 0) = 0 AND ") + donde);
    if (!vb::Trim(idComprobante).isEmpty())
        saldo -= suma(QStringLiteral("SELECT SUM(ISNULL(CantidadUD, Cantidad)) AS Saldo FROM V_MV_STOCK with(nolock) "
                                     "WHERE ISNULL(Anulado, 0) = 0 AND TC = '") +
                      F().FormatoSQL(vb::Trim(tc), 4) + QStringLiteral("' AND IdComprobante = '") +
                      dbtext::DoblaComillas(vb::Trim(idComprobante)) + QStringLiteral("' AND ") + donde);
    return saldo;
}

QString PosicionSinStock(const vb::MSFlexGrid &g, int Fila, const QString &depositoCabecera, const QString &tc,
                         const QString &idComprobante)
{
    const auto celda = [&](int fila, int columna) { return vb::Trim(g.TextMatrix(fila, columna)); };
    const QString posicion = celda(Fila, FrmMvStock::colPosicion);
    const QString articulo = celda(Fila, col::Articulo);
    if (articulo.isEmpty())
        return QString();
    const QString deposito = celda(Fila, col::Deposito).isEmpty() ? vb::Trim(depositoCabecera) : celda(Fila, col::Deposito);
    // A line that names no position takes only what stands on none; where
    // the article is kept at positions it is held to that, so the stock on
    // none never goes below zero while the positions keep theirs.
    if (posicion.isEmpty() && !Stock::GuardadoEnPosiciones(articulo, deposito))
        return QString();
    // Every line of the voucher that takes the article from that position,
    // in the article's base unit; checked once, on its first line.
    const auto cantidadBase = [&](int fila) {
        const QString base = celda(fila, col::CantidadBase);
        if (!base.isEmpty())
            return LeeCantidad(base);
        const double cantidad = LeeCantidad(celda(fila, col::Cantidad));
        const QString unidadBase = celda(fila, col::UnidadBase);
        if (unidadBase.isEmpty() || Igual(unidadBase, celda(fila, col::Unidad)))
            return cantidad;
        return Stock::ConvierteCantidadUnidad(articulo, celda(fila, col::Unidad), cantidad, unidadBase);
    };
    const auto mismaPosicion = [&](int fila) {
        const QString suDeposito = celda(fila, col::Deposito).isEmpty() ? deposito : celda(fila, col::Deposito);
        return Igual(celda(fila, col::Articulo), articulo) && Igual(celda(fila, FrmMvStock::colPosicion), posicion) &&
               Igual(suDeposito, deposito);
    };
    for (int r = 1; r < Fila; ++r)
        if (mismaPosicion(r))
            return QString();
    double pedido = 0;
    for (int r = Fila; r < g.Rows(); ++r)
        if (mismaPosicion(r))
            pedido += cantidadBase(r);
    if (pedido <= 0)
        return QString();
    const double saldo = SaldoEnPosicion(articulo, deposito, posicion, tc, idComprobante);
    if (pedido <= saldo + 1e-9 * std::max(1.0, std::fabs(saldo)))
        return QString();
    const QString unidad = celda(Fila, col::UnidadBase).isEmpty() ? celda(Fila, col::Unidad) : celda(Fila, col::UnidadBase);
    const QString disponible = vb::CStr(std::max(0.0, saldo)) + QStringLiteral(" ") + unidad;
    if (posicion.isEmpty())
        return QStringLiteral("Falta Informar la Posición (sin Posición hay ") + disponible +
               QStringLiteral("), Articulo:");
    return QStringLiteral("La Cantidad supera al Stock de la Posición ") + posicion + QStringLiteral(" (") + disponible +
           QStringLiteral("), Articulo:");
}

} // namespace mvstock
