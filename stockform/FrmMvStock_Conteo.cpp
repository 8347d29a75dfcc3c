#include "stockform/FrmMvStock_Conteo.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/Vb.h"

namespace conteo {

double StockSinElComprobante(const QString &articulo, const QString &deposito, const QString &unidad,
                             const QString &tc, const QString &idComprobante)
{
    auto &fn = BriscaNet2::Funciones();
    double stock = Stock::ControlStock(deposito, articulo, unidad);
    if (vb::Trim(idComprobante).isEmpty())
        return stock;
    // The voucher's own rows of this article and warehouse, by unit: each
    // unit's sum taken to the line's unit as the balance takes it.
    QString sql = QStringLiteral("SELECT IdUnidad, SUM(Cantidad) AS Cantidad FROM V_MV_STOCK with(nolock) WHERE TC = '") +
                  fn.FormatoSQL(vb::Trim(tc), 4) + QStringLiteral("' AND IDCOMPROBANTE = '") +
                  dbtext::DoblaComillas(vb::Trim(idComprobante)) + QStringLiteral("' AND IDARTICULO = '") +
                  fn.FormatoSQL(articulo, 25) + QStringLiteral("'");
    if (!vb::Trim(deposito).isEmpty())
        sql += QStringLiteral(" AND IDDEPOSITO = '") + fn.FormatoSQL(deposito, 4) + QStringLiteral("'");
    sql += QStringLiteral(" GROUP BY IdUnidad");
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const QString suya = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdUnidad"))));
        const double cantidad = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Cantidad"))));
        stock -= stocktexto::Igual(suya, vb::Trim(unidad))
                     ? cantidad
                     : Stock::ConvierteCantidadUnidad(articulo, suya, cantidad, vb::Trim(unidad));
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    return stock;
}

} // namespace conteo
