#include "stock/Stock.h"

#include "db/DB_Dll.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "ado/ado.h"
#include "shell/ModGlobal_Run.h"

namespace Stock {

namespace {

// The first field of the open recordset as a double; 0 for no row or Null.
double PrimerValor(const ado::Recordset &rs, const QString &campo)
{
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return 0;
    auto &fn = BriscaNet2::Funciones();
    return fn.TextoADoble(fn.ValorCampo(rs.Fields().Item(campo)));
}

} // namespace

double ControlStock(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad)
{
    if (vb::Trim(IdArticulo).isEmpty())
        return 0;
    auto &fn = BriscaNet2::Funciones();
    const QString articulo = fn.FormatoSQL(IdArticulo, 25);
    QString sql;
    if (ModGlobal::gUsaStockUdKg) {
        // Stock held in units and kilograms: one balance per warehouse, the unit
        // plays no part. A blank warehouse names no warehouse here.
        sql = QStringLiteral("SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = '") +
              articulo + QStringLiteral("' AND IDDEPOSITO = '") + fn.FormatoSQL(IdDeposito, 4) + QStringLiteral("'");
    } else if (!vb::Trim(IdDeposito).isEmpty()) {
        sql = QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = '") +
              articulo + QStringLiteral("' AND EQUIVALENCIA = '") + fn.FormatoSQL(IdUnidad, 4) +
              QStringLiteral("' AND IDDEPOSITO = '") + fn.FormatoSQL(IdDeposito, 4) + QStringLiteral("'");
    } else {
        sql = QStringLiteral("SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = '") +
              articulo + QStringLiteral("' AND EQUIVALENCIA = '") + fn.FormatoSQL(IdUnidad, 4) + QStringLiteral("' ");
    }

    double resultado = 0;
    ado::Recordset rs;
    vb::RunSteps({[&] { gBaseDatos().AbrirRecordset(sql, rs); },
                  [&] { resultado = PrimerValor(rs, QStringLiteral("STOCK")); },
                  [&] { gBaseDatos().CierraRecordset(rs); }},
                 gBaseDatos().Reporter(QStringLiteral("ControlStock")));
    return resultado;
}

int32_t ControStockPnlReseva(const QString &IdArticulo)
{
    if (vb::Trim(IdArticulo).isEmpty())
        return 0;
    const QString sql =
        QStringLiteral("SELECT sum(Cantidad) AS Cant FROM SolicitudPnlDet with(nolock) inner join SolicitudPnl on "
                       "SolicitudPnldet.nrosolicitud = SolicitudPnl.nrosolicitud WHERE IdArticulo = '") +
        BriscaNet2::Funciones().FormatoSQL(IdArticulo, 25) + QStringLiteral("' and estado = 0 and finalizada = 0 ");

    int32_t resultado = 0;
    ado::Recordset rs;
    vb::RunSteps({[&] { gBaseDatos().AbrirRecordset(sql, rs); },
                  [&] { resultado = vb::CLng(PrimerValor(rs, QStringLiteral("Cant"))); },
                  [&] { gBaseDatos().CierraRecordset(rs); }},
                 gBaseDatos().Reporter(QStringLiteral("ControStockPnlReseva")));
    return resultado;
}

} // namespace Stock
