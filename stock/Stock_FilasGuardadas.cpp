// The one reader of a voucher's stored rows.
#include "stock/Stock_FilasGuardadas.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/Vb.h"

namespace filasguardadas {

QString Condicion(const QString &tc, const QString &idComprobante)
{
    return QStringLiteral("TC = '") + BriscaNet2::Funciones().FormatoSQL(vb::Trim(tc), 4) +
           QStringLiteral("' AND IdComprobante = '") + dbtext::DoblaComillas(vb::Trim(idComprobante)) +
           QStringLiteral("'");
}

namespace {

const QString kTablaLugares = QStringLiteral("STK_LUGAR_CPTE");

// The place of the voucher of each row of V_MV_STOCK, its own ID where the
// voucher has none kept.
const QString kLugarDeLaFila = QStringLiteral(
    "ISNULL((SELECT Lugar FROM STK_LUGAR_CPTE WHERE STK_LUGAR_CPTE.TC = V_MV_STOCK.TC AND "
    "STK_LUGAR_CPTE.IdComprobante = V_MV_STOCK.IdComprobante), V_MV_STOCK.ID)");

bool GuardaLugares(DB_Dll &db)
{
    return db.ExisteTablaDB(kTablaLugares);
}

} // namespace

std::vector<Fila> Lee(DB_Dll &db, const QString &condicion, bool conLugar)
{
    auto &fn = BriscaNet2::Funciones();
    std::vector<Fila> filas;
    std::vector<bool> sinFactor;
    ado::Recordset rs;
    db.AbrirRecordset(
        QStringLiteral("SELECT ID, Fecha, IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, IdUnidad, IdUnidadBase, "
                       "Cantidad, CantidadUD, (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE "
                       "STK_SERIES_Y_LOTES_MOV.ID = V_MV_STOCK.ID) AS Factor, ") +
            (conLugar && GuardaLugares(db) ? kLugarDeLaFila : QStringLiteral("ID")) +
            QStringLiteral(" AS Lugar FROM V_MV_STOCK with(nolock) WHERE ") + condicion +
            QStringLiteral(" AND ISNULL(Anulado, 0) = 0 ORDER BY ID"),
        rs, &db.gCnn());
    const auto texto = [&](const char *nombre) { return vb::Trim(fn.ValorCampo(rs.Value(QString::fromLatin1(nombre)))); };
    const auto cifra = [&](const char *nombre) {
        const QVariant v = rs.Value(QString::fromLatin1(nombre));
        return v.isNull() ? 0.0 : vb::CDbl(v);
    };
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        Fila f;
        f.id = rs.Value(QStringLiteral("ID")).toLongLong();
        f.lugar = rs.Value(QStringLiteral("Lugar")).toLongLong();
        f.articulo = texto("IdArticulo");
        f.deposito = texto("IdDeposito");
        f.lote = texto("NroLote");
        f.serie = texto("NroSerie");
        f.posicion = texto("IdPosicion");
        const QVariant fecha = rs.Value(QStringLiteral("Fecha"));
        if (!fecha.isNull())
            f.fecha = fecha.toDateTime();
        const bool conBase = !rs.Value(QStringLiteral("CantidadUD")).isNull();
        const QString base = texto("IdUnidadBase");
        f.unidad = conBase && !base.isEmpty() ? base : texto("IdUnidad");
        f.cantidad = cifra(conBase ? "CantidadUD" : "Cantidad");
        const bool conFactor = !rs.Value(QStringLiteral("Factor")).isNull();
        f.enArticulo = conFactor ? f.cantidad * cifra("Factor") : f.cantidad;
        sinFactor.push_back(!conFactor);
        filas.push_back(f);
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    // Read once the recordset is closed: the article's unit is a read of
    // its own.
    for (size_t i = 0; i < filas.size(); ++i) {
        Fila &f = filas[i];
        if (!sinFactor[i] || f.unidad.isEmpty())
            continue;
        const QString unidadArticulo = Stock::ObtieneUnidadArticulo(f.articulo);
        if (!unidadArticulo.isEmpty() && !stocktexto::Igual(f.unidad, unidadArticulo))
            f.enArticulo = Stock::ConvierteCantidadEquivalencia(f.articulo, unidadArticulo, f.cantidad, f.unidad);
    }
    return filas;
}

std::vector<Fila> DelComprobante(const QString &tc, const QString &idComprobante)
{
    if (vb::Trim(idComprobante).isEmpty())
        return {};
    return Lee(gBaseDatos(), Condicion(tc, idComprobante), true);
}

Lugares::Lugares(DB_Dll &db, const QString &tc, const QString &idComprobante, const std::vector<Fila> &propias)
    : db_(db), propio_(Condicion(tc, idComprobante)), guardados_(GuardaLugares(db))
{
    for (const Fila &f : propias) {
        if (lugar_ == 0 || f.lugar < lugar_)
            lugar_ = f.lugar;
        if (f.fecha.isValid() && (!fecha_.isValid() || f.fecha < fecha_))
            fecha_ = f.fecha;
    }
}

double Lugares::Despues(const QString &condicion, const QString &articulo) const
{
    if (lugar_ == 0)
        return 0;
    auto &fn = BriscaNet2::Funciones();
    const QString desde = QString::number(lugar_);
    // Only rows above the place can be of a voucher placed after it: the
    // key's index is read from there on. Without places, a row stored after
    // the voucher's lowest one but dated before it stood before it.
    QString donde = QStringLiteral(" WHERE ") + condicion + QStringLiteral(" AND ID > ") + desde +
                    QStringLiteral(" AND ISNULL(Anulado, 0) = 0 AND NOT (") + propio_ + QStringLiteral(")");
    if (guardados_)
        donde += QStringLiteral(" AND ") + kLugarDeLaFila + QStringLiteral(" > ") + desde;
    else if (fecha_.isValid())
        donde += QStringLiteral(" AND (Fecha IS NULL OR Fecha >= '") +
                 fecha_.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + QStringLiteral("')");
    // A row posted before factors were kept is summed apart by its unit and
    // counts by the article's equivalence, as the balances took it.
    const QString unidadSinFactor = QStringLiteral(
        "CASE WHEN Factor IS NOT NULL THEN '' WHEN CantidadUD IS NOT NULL AND "
        "ISNULL(LTRIM(RTRIM(IdUnidadBase)), '') <> '' THEN IdUnidadBase ELSE IdUnidad END");
    ado::Recordset rs;
    db_.AbrirRecordset(
        QStringLiteral("SELECT ") + unidadSinFactor +
            QStringLiteral(" AS Unidad, SUM(ISNULL(CantidadUD, Cantidad) * ISNULL(Factor, 1)) AS Cantidad FROM (SELECT "
                           "IdUnidad, IdUnidadBase, Cantidad, CantidadUD, (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV "
                           "WHERE STK_SERIES_Y_LOTES_MOV.ID = V_MV_STOCK.ID) AS Factor FROM V_MV_STOCK with(nolock)") +
            donde + QStringLiteral(") Despues GROUP BY ") + unidadSinFactor,
        rs, &db_.gCnn());
    std::vector<std::pair<QString, double>> sumas;
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const QVariant q = rs.Value(QStringLiteral("Cantidad"));
        sumas.emplace_back(vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("Unidad")))), q.isNull() ? 0.0 : vb::CDbl(q));
        rs.MoveNext();
    }
    db_.CierraRecordset(rs);
    double total = 0;
    QString unidadArticulo;
    for (const auto &[unidad, cantidad] : sumas) {
        if (unidad.isEmpty()) {
            total += cantidad;
            continue;
        }
        if (unidadArticulo.isEmpty())
            unidadArticulo = Stock::ObtieneUnidadArticulo(articulo);
        total += !unidadArticulo.isEmpty() && !stocktexto::Igual(unidad, unidadArticulo)
                     ? Stock::ConvierteCantidadEquivalencia(articulo, unidadArticulo, cantidad, unidad)
                     : cantidad;
    }
    return total;
}

} // namespace filasguardadas
