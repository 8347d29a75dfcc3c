#include "vouchers/ClsCmnCptes.h"

#include "db/DB_Dll.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "ado/ado.h"
#include "shell/ModGlobal_Cfg.h"
#include "stock/Stock.h"
#include "stock/Stock_Unidades.h"

namespace {

bool EsIgnorar(const QString &v)
{
    return v.compare(ClsCmnCptes::Ignorar, Qt::CaseInsensitive) == 0;
}

// A filter value that narrows: neither blank nor "Ignorar".
bool Filtra(const QString &v)
{
    return !vb::Trim(v).isEmpty() && !EsIgnorar(v);
}

} // namespace

double ClsCmnCptes::ObtieneStock(const QString &IdArticulo, const QString &IdDeposito)
{
    QString deposito = IdDeposito, lote = Ignorar, serie = Ignorar, posicion = Ignorar, unidad = Ignorar;
    return ObtieneStock(IdArticulo, deposito, lote, serie, posicion, unidad);
}

double ClsCmnCptes::ObtieneStock(const QString &IdArticulo, QString &IdDeposito, QString &NroLote,
                                 QString &NroSerie, QString &IdPosicion, QString &IdUnidad)
{
    auto &fn = BriscaNet2::Funciones();
    double resultado = 0;
    const vb::Reporter reporter = gBaseDatos().Reporter(QStringLiteral("ObtieneStock"));

    if (EsIgnorar(NroLote) && EsIgnorar(NroSerie)) {
        // Balance in a unit and a warehouse. A list asks this once per row:
        // each step holds one reference at most, kept inside its std::function.
        const auto unidad = [&] {
            if (EsIgnorar(IdUnidad)) {
                const QVariant leida = gBaseDatos().DatosTabla(QStringLiteral("v_ma_articulos"), IdArticulo,
                                                               QStringLiteral("IdUnidad"), QStringLiteral("IdArticulo"),
                                                               8, QString(), true, false);
                IdUnidad = fn.FormatoSQL(vb::Trim(fn.ValorCampo(leida)), 4);
            }
        };
        const auto saldo = [&] { resultado = Stock::ControlStock(IdDeposito, IdArticulo, IdUnidad); };
        vb::RunSteps(
            {[&] {
                 if (EsIgnorar(IdDeposito))
                     IdDeposito = fn.FormatoSQL(vb::Trim(ModGlobal::Cfg(QStringLiteral("DepositoDefault"))), 4);
             },
             [&unidad] { unidad(); },
             [&saldo] { saldo(); }},
            reporter);
        return resultado;
    }

    // Balance by lot, serial number and position.
    const QString articulo = fn.FormatoSQL(vb::Trim(IdArticulo), 25);
    bool usaSerie = false, usaLote = false;
    QString condicion;
    ado::Recordset rs;
    vb::RunSteps(
        {[&] {
             gBaseDatos().AbrirRecordset(
                 QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = '") + articulo +
                     QStringLiteral("' "),
                 rs);
         },
         [&] {
             // An article the master does not hold fails here, as reading its flags must.
             if (rs.State() != ado::adStateOpen || rs.EOF_())
                 throw vb::Error(3021, QStringLiteral("No existe el artículo ") + vb::Trim(IdArticulo),
                                 QStringLiteral("ObtieneStock"));
             usaSerie = vb::CBool(rs.Value(QStringLiteral("USASERIE")).isNull() ? QVariant(false)
                                                                                  : rs.Value(QStringLiteral("USASERIE")));
             usaLote = vb::CBool(rs.Value(QStringLiteral("USALOTE")).isNull() ? QVariant(false)
                                                                                : rs.Value(QStringLiteral("USALOTE")));
         },
         [&] { gBaseDatos().CierraRecordset(rs); },
         [&] {
             condicion = QStringLiteral(" WHERE IDARTICULO = '") + articulo + QStringLiteral("'");
             if (Filtra(IdDeposito))
                 condicion += QStringLiteral(" AND IdDeposito = '") + fn.FormatoSQL(IdDeposito, 4) + QStringLiteral("' ");
             if (Filtra(NroLote))
                 condicion += QStringLiteral(" AND NroLote = '") + fn.FormatoSQL(vb::Trim(NroLote), 25) +
                              QStringLiteral("' ");
             if (Filtra(NroSerie))
                 condicion += QStringLiteral(" AND NroSerie = '") + fn.FormatoSQL(vb::Trim(NroSerie), 25) +
                              QStringLiteral("' ");
             if (Filtra(IdPosicion))
                 condicion += QStringLiteral(" AND IdPosicion = '") + fn.FormatoSQL(vb::Trim(IdPosicion), 15) +
                              QStringLiteral("' ");
             if (usaSerie && !usaLote)
                 condicion += QStringLiteral(" AND NroLote is NULL ");
             else if (usaLote && !usaSerie)
                 condicion += QStringLiteral(" AND NroSerie is NULL ");
         },
         [&] {
             gBaseDatos().AbrirRecordset(
                 QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES ") + condicion, rs);
         },
         [&] {
             if (rs.State() == ado::adStateOpen && !rs.EOF_())
                 resultado = fn.TextoADoble(fn.ValorCampo(rs.Fields().Item(QStringLiteral("SaldoStock"))));
         },
         [&] { gBaseDatos().CierraRecordset(rs); }},
        reporter);
    gBaseDatos().CierraRecordset(rs);
    return resultado;
}

double ClsCmnCptes::ObtieneStockLOTE(const QString &IdArticulo, const QString &IdDeposito, const QString &NroLote)
{
    auto &fn = BriscaNet2::Funciones();
    QString sql = QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES ") +
                  QStringLiteral(" WHERE IDARTICULO = '") + fn.FormatoSQL(vb::Trim(IdArticulo), 25) +
                  QStringLiteral("'") + QStringLiteral(" AND IdDeposito = '") + fn.FormatoSQL(IdDeposito, 4) +
                  QStringLiteral("' ");
    // Only the empty text means stock without a lot; a lot of blanks is a lot.
    if (NroLote.isEmpty())
        sql += QStringLiteral(" AND (NroLote = '' OR NROLOTE IS NULL)");
    else
        sql += QStringLiteral(" AND NroLote = '") + fn.FormatoSQL(vb::Trim(NroLote), 25) + QStringLiteral("' ");

    double resultado = 0;
    ado::Recordset rs;
    vb::RunSteps({[&] { gBaseDatos().AbrirRecordset(sql, rs); },
                  [&] {
                      if (!rs.EOF_())
                          resultado = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("SaldoStock"))));
                  },
                  [&] { gBaseDatos().CierraRecordset(rs); }},
                 gBaseDatos().Reporter(QStringLiteral("ObtieneStock")));
    gBaseDatos().CierraRecordset(rs);
    return resultado;
}

void ClsCmnCptes::ObtieneStockxEquiv(const QString &IdDeposito, const QString &IdArticulo, const QString &UdBase,
                                     const QString &udEquivBuscada, double &StockUdBase, double &StockEquiv)
{
    StockUdBase = Stock::ControlStock(IdDeposito, IdArticulo, UdBase);
    StockEquiv = udEquivBuscada.isEmpty()
                     ? 0
                     : Stock::ConvierteCantidadUnidad(IdArticulo, UdBase, StockUdBase, udEquivBuscada);
}
