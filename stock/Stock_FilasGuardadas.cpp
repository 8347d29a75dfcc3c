// The one reader of a voucher's stored rows.
#include "stock/Stock_FilasGuardadas.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/Vb.h"

#include <algorithm>

namespace filasguardadas {

QString Condicion(const QString &tc, const QString &idComprobante)
{
    return QStringLiteral("TC = '") + BriscaNet2::Funciones().FormatoSQL(vb::Trim(tc), 4) +
           QStringLiteral("' AND IdComprobante = '") + dbtext::DoblaComillas(vb::Trim(idComprobante)) +
           QStringLiteral("'");
}

namespace {

const QString kTablaLugares = QStringLiteral("STK_LUGAR_FILA");

// The place of each row of V_MV_STOCK: the one it keeps from an earlier
// write, else its own ID.
const QString kLugarDeLaFila = QStringLiteral(
    "ISNULL((SELECT Lugar FROM STK_LUGAR_FILA WHERE STK_LUGAR_FILA.ID = V_MV_STOCK.ID), V_MV_STOCK.ID)");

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
                       "Cantidad, CantidadUD, CANT_BL, CANT_KG, CANT_M3, (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE "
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
        f.lugar = rs.Value(QStringLiteral("Lugar")).toDouble();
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
        f.factor = conFactor ? cifra("Factor") : 0;
        f.unidadFactor = base.isEmpty() ? texto("IdUnidad") : base;
        f.bultos = cifra("CANT_BL");
        f.kilos = cifra("CANT_KG");
        f.metros = cifra("CANT_M3");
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

namespace {

// Columns the database gives a row, never written: its ID and the parts of
// its origin's number.
bool DeLaBase(const QString &columna)
{
    for (const char *c : {"ID", "SUCURSAL_O", "NUMERO_O", "LETRA_O"})
        if (columna.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool LeeEnteras(DB_Dll &db, const QString &condicion, QList<QList<QPair<QString, QVariant>>> &filas)
{
    filas.clear();
    ado::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_STOCK with(nolock) WHERE ") + condicion, rs, &db.gCnn());
    const bool leida = rs.State() == ado::adStateOpen;
    while (leida && !rs.EOF_()) {
        QList<QPair<QString, QVariant>> fila;
        for (const ado::Field &f : rs.Fields().list())
            if (!DeLaBase(f.Name))
                fila.append({f.Name, f.Value});
        filas.append(std::move(fila));
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    return leida;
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
    for (const Fila &f : propias)
        if (f.fecha.isValid() && (!fecha_.isValid() || f.fecha < fecha_))
            fecha_ = f.fecha;
}

namespace {

// What the rows that `fuente` names (a FROM and WHERE over V_MV_STOCK as
// `m`) hold in the article's unit, summed by the engine: a row in the
// article's unit `unidadArticulo` as it is, another by the factor it was
// posted with; a row posted before factors were kept is summed apart by its
// unit and counts by the article's equivalence, as the balances took it.
// Each row weighs `peso` (an expression over `m`), and `filas`, when
// given, takes how many rows were read.
double SumaEnArticulo(DB_Dll &db, const QString &fuente, const QString &articulo, const QString &unidadArticulo,
                      const QString &peso = QStringLiteral("1"), qint64 *filas = nullptr)
{
    auto &fn = BriscaNet2::Funciones();
    const QString unidad = QStringLiteral("COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad))");
    // An article without a unit of its own takes every row as it is, as the
    // balances do.
    const QString factor =
        unidadArticulo.isEmpty()
            ? QStringLiteral("1")
            : QStringLiteral("CASE WHEN ") + unidad + QStringLiteral(" = '") + dbtext::DoblaComillas(unidadArticulo) +
                  QStringLiteral("' THEN 1 ELSE (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE "
                                 "STK_SERIES_Y_LOTES_MOV.ID = m.ID) END");
    ado::Recordset rs;
    db.AbrirRecordset(
        QStringLiteral("SELECT Unidad, SUM(Q * F) AS ConFactor, SUM(CASE WHEN F IS NULL THEN Q ELSE 0 END) AS SinFactor, "
                       "COUNT(*) AS Filas FROM (SELECT ") +
            unidad + QStringLiteral(" AS Unidad, ISNULL(m.CantidadUD, m.Cantidad) * ") + peso + QStringLiteral(" AS Q, ") +
            factor +
            QStringLiteral(" AS F ") + fuente + QStringLiteral(") Filas GROUP BY Unidad"),
        rs, &db.gCnn());
    std::vector<std::tuple<QString, double, double>> sumas;
    const auto cifra = [&](const char *nombre) {
        const QVariant v = rs.Value(QString::fromLatin1(nombre));
        return v.isNull() ? 0.0 : vb::CDbl(v);
    };
    if (filas)
        *filas = 0;
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        sumas.emplace_back(vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("Unidad")))), cifra("ConFactor"),
                           cifra("SinFactor"));
        if (filas)
            *filas += rs.Value(QStringLiteral("Filas")).toLongLong();
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    double total = 0;
    for (const auto &[u, conFactor, sinFactor] : sumas) {
        total += conFactor;
        if (sinFactor != 0)
            total += !u.isEmpty() && !unidadArticulo.isEmpty() && !stocktexto::Igual(u, unidadArticulo)
                         ? Stock::ConvierteCantidadEquivalencia(articulo, unidadArticulo, sinFactor, u)
                         : sinFactor;
    }
    return total;
}

} // namespace

namespace {

// How many rows each of `fuentes` (each a FROM and WHERE) names, counted
// no further than `tope`, in one statement.
std::vector<qint64> Cuenta(DB_Dll &db, const QStringList &fuentes, qint64 tope)
{
    QStringList columnas;
    for (int k = 0; k < fuentes.size(); ++k)
        columnas << QStringLiteral("(SELECT COUNT(*) FROM (SELECT TOP ") + QString::number(tope) +
                        QStringLiteral(" 1 AS Uno ") + fuentes[k] + QStringLiteral(") Contadas) AS N") +
                        QString::number(k);
    std::vector<qint64> n(size_t(fuentes.size()), 0);
    ado::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")), rs, &db.gCnn());
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        for (int k = 0; k < fuentes.size(); ++k)
            n[size_t(k)] = rs.Value(QStringLiteral("N") + QString::number(k)).toLongLong();
    db.CierraRecordset(rs);
    return n;
}

} // namespace

QString Lugares::Filas(const QString &condicion, bool antes, double lugar) const
{
    QString fuente = QStringLiteral("FROM V_MV_STOCK m with(nolock)");
    if (guardados_)
        fuente += QStringLiteral(" LEFT JOIN STK_LUGAR_FILA p ON p.ID = m.ID");
    fuente += QStringLiteral(" WHERE ") + condicion + QStringLiteral(" AND ISNULL(m.Anulado, 0) = 0");
    if (lugar == 0)
        return antes ? fuente : fuente + QStringLiteral(" AND 1 = 0");
    // Every row's place is at or below its ID: only rows from the place on
    // can be the voucher's own or placed after it, read from the key's index.
    const QString desde = QString::number(lugar, 'f', 1);
    QString despues;
    if (guardados_)
        despues = QStringLiteral("ISNULL(p.Lugar, m.ID) > ") + desde;
    else if (fecha_.isValid())
        // Without places, a row stored after the voucher's lowest one but
        // dated before it stood before it.
        despues = QStringLiteral("m.Fecha IS NULL OR m.Fecha >= '") +
                  fecha_.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + QStringLiteral("'");
    const QString suyasODespues = QStringLiteral("m.ID >= ") + desde +
                                  (despues.isEmpty() ? QString()
                                                     : QStringLiteral(" AND ((") + propio_ + QStringLiteral(") OR ") +
                                                           despues + QStringLiteral(")"));
    return fuente + (antes ? QStringLiteral(" AND NOT (") : QStringLiteral(" AND (")) + suyasODespues +
           QStringLiteral(")");
}

Lugares::Lectura Lugares::LeeLado(const QString &condicion, const QString &articulo, double lugar) const
{
    if (lugar == 0)
        return {};
    // The article's unit read once per article, not once per condition.
    auto unidad = unidades_.find(articulo);
    if (unidad == unidades_.end())
        unidad = unidades_.insert(articulo, Stock::ObtieneUnidadArticulo(articulo));
    if (!guardados_)
        return {false, SumaEnArticulo(db_, Filas(condicion, false, lugar), articulo, *unidad)};
    // Every row below the place stands before it; of the rows from the
    // place on, those that keep a place before it (rows written again since)
    // stand before it too, the voucher's own never: its rows are its own
    // wherever they are placed. Those are read from the key's index on the
    // side after the place, and on the side before it from the places kept,
    // by whichever of their ID or their place walks fewer of them (the
    // other's condition made one no index seeks by).
    const QString desde = QString::number(lugar, 'f', 1);
    const QString vivas = QStringLiteral(" AND ISNULL(m.Anulado, 0) = 0");
    const QString deLaClave = QStringLiteral("FROM V_MV_STOCK m with(nolock) WHERE ") + condicion + vivas;
    const QString arriba = deLaClave + QStringLiteral(" AND m.ID >= ") + desde;
    const QString noPropias = QStringLiteral(" AND NOT (") + propio_ + QStringLiteral(")");
    const auto despues = [&] {
        return Lectura{false, SumaEnArticulo(db_, arriba, articulo, *unidad) -
                                  SumaEnArticulo(db_,
                                                 QStringLiteral("FROM V_MV_STOCK m with(nolock) CROSS JOIN STK_LUGAR_FILA p "
                                                                "WHERE ") +
                                                     condicion + QStringLiteral(" AND m.ID >= ") + desde + vivas +
                                                     QStringLiteral(" AND p.ID = m.ID AND p.Lugar < ") + desde + noPropias,
                                                 articulo, *unidad)};
    };
    // A recent place has few rows after it: read at most a few of them,
    // each weighing nothing where it keeps a place before the line, and
    // when that was all of them, they are the side after it.
    const qint64 primero = 64;
    qint64 leidas = 0;
    const double pocas = SumaEnArticulo(
        db_,
        QStringLiteral("FROM (SELECT TOP ") + QString::number(primero) +
            QStringLiteral(" m.*, CASE WHEN p.Lugar < ") + desde + noPropias +
            QStringLiteral(" THEN 0 ELSE 1 END AS Peso FROM V_MV_STOCK m with(nolock) LEFT JOIN STK_LUGAR_FILA p ON "
                           "p.ID = m.ID WHERE ") +
            condicion + QStringLiteral(" AND m.ID >= ") + desde + vivas + QStringLiteral(") m"),
        articulo, *unidad, QStringLiteral("m.Peso"), &leidas);
    if (leidas < primero)
        return {false, pocas};
    const QString abajo = deLaClave + QStringLiteral(" AND m.ID < ") + desde;
    const QString porId = QStringLiteral("FROM STK_LUGAR_FILA p WHERE p.ID >= ") + desde;
    const QString porLugar = QStringLiteral("FROM STK_LUGAR_FILA p WHERE p.Lugar < ") + desde;
    // Each side counted by growing steps until one ends: what this costs is
    // bounded by the smaller side. A side that did not end within the step
    // is the larger.
    bool antes = false, idPrimero = true;
    for (qint64 tope = primero;; tope *= 4) {
        const std::vector<qint64> n = Cuenta(db_, {arriba, abajo, porId, porLugar}, tope);
        const qint64 a = n[0], b = n[1], i = n[2], l = n[3];
        const qint64 cruzadas = std::min(i, l);
        const bool antesTermina = b < tope && cruzadas < tope;
        if (a < tope || antesTermina) {
            antes = antesTermina && (a >= tope || b + cruzadas < a);
            idPrimero = i <= l;
            break;
        }
    }
    if (!antes)
        return despues();
    const QString cruzadas =
        idPrimero ? QStringLiteral("p.ID >= ") + desde + QStringLiteral(" AND p.Lugar + 0 < ") + desde
                  : QStringLiteral("p.Lugar < ") + desde + QStringLiteral(" AND p.ID + 0 >= ") + desde;
    return {true, SumaEnArticulo(db_, abajo, articulo, *unidad) +
                      SumaEnArticulo(db_,
                                     QStringLiteral("FROM STK_LUGAR_FILA p CROSS JOIN V_MV_STOCK m with(nolock) WHERE ") +
                                         cruzadas + QStringLiteral(" AND m.ID = p.ID AND ") + condicion + vivas + noPropias,
                                     articulo, *unidad)};
}

} // namespace filasguardadas
