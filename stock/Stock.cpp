#include "stock/Stock.h"

#include "db/DB_Dll.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "ado/AdoEngine.h"
#include "ado/ado.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_ArticulosLeidos.h"
#include "stock/Stock_Unidades.h"

namespace Stock {

namespace {

// The first field of the open recordset as a double; 0 for no row or Null.
double PrimerValor(const ado::Recordset &rs, const QString &campo)
{
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return 0;
    auto &fn = BriscaNet2::Funciones();
    return fn.CampoADoble(rs.Fields().Item(campo));
}

} // namespace

double ControlStock(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad, bool *leido)
{
    if (leido)
        *leido = false;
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
        // A list asks this once per row: the text is written into one buffer.
        static const QString cabeza =
            QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = '");
        static const QString equivalencia = QStringLiteral("' AND EQUIVALENCIA = '");
        static const QString deposito = QStringLiteral("' AND IDDEPOSITO = '");
        const QString unidad = fn.FormatoSQL(IdUnidad, 4), idDeposito = fn.FormatoSQL(IdDeposito, 4);
        sql.reserve(cabeza.size() + articulo.size() + equivalencia.size() + unidad.size() + deposito.size() +
                    idDeposito.size() + 1);
        sql += cabeza;
        sql += articulo;
        sql += equivalencia;
        sql += unidad;
        sql += deposito;
        sql += idDeposito;
        sql += QLatin1Char('\'');
    } else {
        sql = QStringLiteral("SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = '") +
              articulo + QStringLiteral("' AND EQUIVALENCIA = '") + fn.FormatoSQL(IdUnidad, 4) + QStringLiteral("' ");
    }

    double resultado = 0;
    ado::Recordset rs;
    // AbrirRecordset answers its own failures: a balance was read only when
    // the record set opened.
    bool abierto = false, fallo = false;
    const vb::Reporter informa = gBaseDatos().Reporter(QStringLiteral("ControlStock"));
    const auto lee = [&] {
        abierto = rs.State() == ado::adStateOpen;
        resultado = PrimerValor(rs, QStringLiteral("STOCK"));
    };
    const bool completo = vb::RunSteps({[&] { gBaseDatos().AbrirRecordset(sql, rs); },
                                        [&lee] { lee(); },
                                        [&] { gBaseDatos().CierraRecordset(rs); }},
                                       [&](const vb::Error &e) {
                                           fallo = true;
                                           return informa(e);
                                       });
    if (leido)
        *leido = completo && !fallo && abierto;
    return resultado;
}

QString LineaSolicitudPendiente()
{
    return QStringLiteral("Estado <> 2 AND FhHsConfirmacion IS NULL");
}

// A line issued while its request waits for another origin has left the
// shelf already: it reserves nothing.
int32_t ControStockPnlReseva(const QString &IdArticulo)
{
    if (vb::Trim(IdArticulo).isEmpty())
        return 0;
    // A list asks this once per row: the text is written into one buffer.
    static const QString cabeza =
        QStringLiteral("SELECT sum(Cantidad) AS Cant FROM SolicitudPnlDet with(nolock) inner join SolicitudPnl on "
                       "SolicitudPnldet.nrosolicitud = SolicitudPnl.nrosolicitud WHERE IdArticulo = '");
    static const QString cola =
        QStringLiteral("' and estado = 0 and finalizada = 0 and ") + LineaSolicitudPendiente() + QStringLiteral(" ");
    const QString articulo = BriscaNet2::Funciones().FormatoSQL(IdArticulo, 25);
    QString sql;
    sql.reserve(cabeza.size() + articulo.size() + cola.size());
    sql += cabeza;
    sql += articulo;
    sql += cola;

    int32_t resultado = 0;
    ado::Recordset rs;
    vb::RunSteps({[&] { gBaseDatos().AbrirRecordset(sql, rs); },
                  [&] { resultado = vb::CLng(PrimerValor(rs, QStringLiteral("Cant"))); },
                  [&] { gBaseDatos().CierraRecordset(rs); }},
                 gBaseDatos().Reporter(QStringLiteral("ControStockPnlReseva")));
    return resultado;
}

double ControStockPnlResevaEn(const QString &IdArticulo, const QString &Unidad, const QString &UnidadBase)
{
    if (vb::Trim(IdArticulo).isEmpty())
        return 0;
    auto &fn = BriscaNet2::Funciones();
    const QString sql =
        QStringLiteral("SELECT UniMed, sum(Cantidad) AS Cant FROM SolicitudPnlDet with(nolock) inner join SolicitudPnl "
                       "on SolicitudPnldet.nrosolicitud = SolicitudPnl.nrosolicitud WHERE IdArticulo = '") +
        fn.FormatoSQL(IdArticulo, 25) + QStringLiteral("' and estado = 0 and finalizada = 0 and ") +
        LineaSolicitudPendiente() + QStringLiteral(" GROUP BY UniMed");
    double resultado = 0;
    ado::Recordset rs;
    // The base unit is read once, by the first line asked in another unit.
    QString base = vb::Trim(UnidadBase);
    vb::RunSteps({[&] { gBaseDatos().AbrirRecordset(sql, rs); },
                  [&] {
                      for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
                          const QString unidad = vb::Trim(fn.ValorCampo(rs.Fields().Item(QStringLiteral("UniMed"))));
                          const double cantidad = fn.TextoADoble(rs.Fields().Item(QStringLiteral("Cant")).Value);
                          if (unidad.isEmpty() || vb::Trim(Unidad).isEmpty() || vb::Igual(unidad, vb::Trim(Unidad))) {
                              resultado += cantidad;
                              continue;
                          }
                          if (base.isEmpty())
                              base = ObtieneUnidadArticulo(IdArticulo);
                          resultado += ConvierteCantidadPorBase(IdArticulo, Unidad, cantidad, unidad, base);
                      }
                  },
                  [&] { gBaseDatos().CierraRecordset(rs); }},
                 gBaseDatos().Reporter(QStringLiteral("ControStockPnlResevaEn")));
    return resultado;
}

int32_t ObtieneStockBultos(const QString &IdArticulo, const QString &IdDeposito)
{
    auto &fn = BriscaNet2::Funciones();
    const QString articulo = fn.FormatoSQL(IdArticulo, 25), deposito = fn.FormatoSQL(IdDeposito, 4);
    // The embedded engine keeps the packages per article and warehouse, read
    // by their key (summed: an earlier build's file opened read-only, not
    // brought up to date, gives its movement rows under that name); a
    // server's database is summed as the suite's other programs sum it
    // ("anulado = null" compares with nothing, so a row without the mark is
    // tested with IS NULL).
    const QString sql =
        ado::ConnectionInfo::Parse(gBaseDatos().gCnn().ConnectionString).isEmbedded()
            ? QStringLiteral("SELECT SUM(CANT_BL) AS Cant_BL FROM STK_SALDOS_BULTOS WHERE IDARTICULO = '") + articulo +
                  QStringLiteral("' AND IDDEPOSITO = '") + deposito + QStringLiteral("'")
            : QStringLiteral("Select sum(Cant_BL) as Cant_BL from v_MV_stock where (anulado = 0 or anulado is null) "
                             "and idarticulo = '") +
                  articulo + QStringLiteral("' and IDDeposito = '") + deposito + QStringLiteral("'");
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    int32_t bultos = 0;
    if (!rs.EOF_() && !rs.Value(QStringLiteral("Cant_BL")).isNull())
        bultos = fn.TextoAEntero(fn.ValorCampo(rs.Value(QStringLiteral("Cant_BL"))));
    gBaseDatos().CierraRecordset(rs);
    return bultos;
}

bool ArticuloTieneLotes(QString IdArticulo, const QString &IdDeposito, std::vector<LoteAsignado> &Lotes,
                        double Cantidad)
{
    if (IdDeposito.compare(QStringLiteral("ELDELGRID"), Qt::CaseInsensitive) == 0)
        return false;
    auto &fn = BriscaNet2::Funciones();
    // The posting hands the warehouse over already between quotes; a bare
    // code is quoted here, so both compare as text.
    QString deposito = vb::Trim(IdDeposito);
    if (deposito.size() >= 2 && deposito.startsWith(QLatin1Char('\'')) && deposito.endsWith(QLatin1Char('\'')))
        deposito = deposito.mid(1, deposito.size() - 2);
    const QString sql = QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
                        fn.FormatoSQL(IdArticulo, 25) + QStringLiteral("' AND CANTIDAD > 0  AND IDDEPOSITO = '") +
                        fn.FormatoSQL(deposito, 4) + QStringLiteral("' and not nrolote is null ORDER BY NROLOTE");

    const auto vacio = [&] { return LoteAsignado{fn.AlineaIzquierda(QString(), 25), fn.AlineaIzquierda(QString(), 4), 0}; };
    bool tiene = false;
    double tomado = 0;
    ado::Recordset rs;
    vb::RunSteps({[&] { gBaseDatos().AbrirRecordset(sql, rs); },
                  [&] {
                      Lotes.assign(1, vacio());
                      tomado = 0;
                      tiene = !rs.EOF_();
                  },
                  [&] {
                      for (; !rs.EOF_(); rs.MoveNext()) {
                          LoteAsignado &actual = Lotes.back();
                          actual.NroLote = fn.AlineaIzquierda(fn.ValorCampo(rs.Value(QStringLiteral("NroLote"))), 25);
                          const double q = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Cantidad"))));
                          if (tomado + q > Cantidad) {
                              actual.Cantidad = Cantidad - tomado;
                              tomado = Cantidad;
                              break;
                          }
                          actual.Cantidad = q;
                          tomado += q;
                          Lotes.push_back(vacio());
                      }
                  },
                  [&] {
                      // What no lot covers.
                      if (Cantidad > tomado) {
                          LoteAsignado resto = vacio();
                          resto.Cantidad = Cantidad - tomado;
                          Lotes.push_back(resto);
                      }
                  },
                  [&] { gBaseDatos().CierraRecordset(rs); }},
                 gBaseDatos().Reporter(QStringLiteral("ArticuloTieneLotes")));
    gBaseDatos().CierraRecordset(rs);
    return tiene;
}

bool GuardadoEnPosiciones(const QString &articulo, const QString &deposito)
{
    // The check asks it for every exit line and the posting's guard again:
    // within one save, the check's answer serves both.
    return EnPosiciones(articulo, deposito, [&] { return GuardadoEnPosiciones(gBaseDatos(), articulo, deposito); });
}

bool GuardadoEnPosiciones(DB_Dll &db, const QString &articulo, const QString &deposito)
{
    // The kept balances, in the article's unit whatever unit each row was
    // written in, a row or two per lot and position: never the movement
    // history, which grows with every save.
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    db.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 LTRIM(RTRIM(IdPosicion)) AS idposicion FROM STK_SERIES_Y_LOTES with(nolock) "
                       "WHERE IdArticulo = '") +
            fn.FormatoSQL(vb::Trim(articulo), 25) + QStringLiteral("' AND IdDeposito = '") +
            fn.FormatoSQL(vb::Trim(deposito), 4) +
            QStringLiteral("' AND ISNULL(LTRIM(RTRIM(IdPosicion)), '') <> '' GROUP BY LTRIM(RTRIM(IdPosicion)), "
                           "NroLote HAVING SUM(CANTIDAD) > 0"),
        rs, &db.gCnn());
    const bool hay = rs.State() == ado::adStateOpen && !rs.EOF_();
    db.CierraRecordset(rs);
    return hay;
}

} // namespace Stock
