// The position rule of an exit, asked by the window's check and by the
// posting's guard alike.
#include "stock/Stock_Posiciones.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vouchers/LineasCpte.h"

#include <algorithm>
#include <cmath>

namespace stockposiciones {

namespace LA = LineaArticulo;
using stocktexto::Igual;

double SaldoEnPosicion(const QString &articulo, const QString &deposito, const QString &posicion,
                       const QString &tc, const QString &idComprobante)
{
    auto &fn = BriscaNet2::Funciones();
    const auto suma = [&](const QString &sql) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        double total = 0;
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            total = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Saldo"))));
        gBaseDatos().CierraRecordset(rs);
        return total;
    };
    // No position is stock on none: a null or blank position.
    const QString donde = QStringLiteral("IdDeposito = '") + fn.FormatoSQL(vb::Trim(deposito), 4) +
                          QStringLiteral("' AND IdArticulo = '") + fn.FormatoSQL(vb::Trim(articulo), 25) +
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
                      fn.FormatoSQL(vb::Trim(tc), 4) + QStringLiteral("' AND IdComprobante = '") +
                      dbtext::DoblaComillas(vb::Trim(idComprobante)) + QStringLiteral("' AND ") + donde);
    return saldo;
}

std::optional<Falta> PosicionSinStock(const vb::MSFlexGrid &g, int fila, const QString &depositoCabecera,
                                      const QString &tc, const QString &idComprobante)
{
    const auto celda = [&](int f, int columna) { return vb::Trim(g.TextMatrix(f, columna)); };
    const QString posicion = celda(fila, LA::Ancho);
    const QString articulo = celda(fila, LA::IdArticulo);
    if (articulo.isEmpty())
        return std::nullopt;
    const auto depositoDe = [&](int f) {
        return celda(f, LA::IdDepositoArt).isEmpty() ? vb::Trim(depositoCabecera) : celda(f, LA::IdDepositoArt);
    };
    const QString deposito = depositoDe(fila);
    // A line that names no position takes only what stands on none; where
    // the article is kept at positions it is held to that, so the stock on
    // none never goes below zero while the positions keep theirs.
    if (posicion.isEmpty() && !Stock::GuardadoEnPosiciones(articulo, deposito))
        return std::nullopt;
    // Every line of the voucher that takes the article from that position,
    // in the article's base unit.
    const auto cantidadBase = [&](int f) {
        const QString base = celda(f, LA::CantidadUD);
        if (!base.isEmpty())
            return stocktexto::LeeCantidad(base);
        const double cantidad = stocktexto::LeeCantidad(celda(f, LA::Cantidad));
        const QString unidadBase = celda(f, LA::IdUnidadBase);
        if (unidadBase.isEmpty() || Igual(unidadBase, celda(f, LA::IdUnidad)))
            return cantidad;
        return Stock::ConvierteCantidadUnidad(articulo, celda(f, LA::IdUnidad), cantidad, unidadBase);
    };
    const auto mismaPosicion = [&](int f) {
        return Igual(celda(f, LA::IdArticulo), articulo) && Igual(celda(f, LA::Ancho), posicion) &&
               Igual(depositoDe(f), deposito);
    };
    for (int r = 1; r < fila; ++r)
        if (mismaPosicion(r))
            return std::nullopt;
    double pedido = 0;
    for (int r = fila; r < g.Rows(); ++r)
        if (mismaPosicion(r))
            pedido += cantidadBase(r);
    if (pedido <= 0)
        return std::nullopt;
    const double saldo = SaldoEnPosicion(articulo, deposito, posicion, tc, idComprobante);
    if (pedido <= saldo + 1e-9 * std::max(1.0, std::fabs(saldo)))
        return std::nullopt;
    const QString unidad =
        celda(fila, LA::IdUnidadBase).isEmpty() ? celda(fila, LA::IdUnidad) : celda(fila, LA::IdUnidadBase);
    return Falta{posicion, std::max(0.0, saldo), pedido, unidad};
}

} // namespace stockposiciones
