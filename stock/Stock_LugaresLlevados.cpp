#include "stock/Stock_LugaresLlevados.h"

#include <QLocale>

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace lugaresllevados {

namespace {

// A place as it is kept: an earlier build's rows are placed between IDs at
// any fraction, and a rounded place could change their order.
QString Cifra(double lugar)
{
    return QString::number(lugar, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool Guardados(DB_Dll &db)
{
    return db.ExisteTablaDB(QStringLiteral("STK_LUGAR_FILA"));
}

QHash<qint64, double> DeLasFilas(DB_Dll &db, const QString &condicion)
{
    QHash<qint64, double> lugares;
    if (!Guardados(db))
        return lugares;
    ado::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT p.ID, p.Lugar FROM V_MV_STOCK m with(nolock) CROSS JOIN STK_LUGAR_FILA p "
                                     "WHERE ") +
                          condicion + QStringLiteral(" AND p.ID = m.ID"),
                      rs, &db.gCnn());
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        lugares.insert(rs.Value(QStringLiteral("ID")).toLongLong(), rs.Value(QStringLiteral("Lugar")).toDouble());
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    return lugares;
}

namespace {

// What `m.Secuencia` (one of `claves`, in order) gives among `valores`,
// found by halves: a row compares its sequence some ten times, not once
// per row of the statement.
QString Busqueda(const std::vector<std::pair<double, QString>> &pares, size_t desde, size_t hasta)
{
    constexpr size_t kHoja = 8;
    if (hasta - desde <= kHoja) {
        QString caso = QStringLiteral("CASE m.Secuencia");
        for (size_t i = desde; i < hasta; ++i)
            caso += QStringLiteral(" WHEN ") + QString::number(pares[i].first, 'g', 9) + QStringLiteral(" THEN ") +
                    pares[i].second;
        return caso + QStringLiteral(" END");
    }
    const size_t medio = desde + (hasta - desde) / 2;
    return QStringLiteral("CASE WHEN m.Secuencia < ") + QString::number(pares[medio].first, 'g', 9) +
           QStringLiteral(" THEN ") + Busqueda(pares, desde, medio) + QStringLiteral(" ELSE ") +
           Busqueda(pares, medio, hasta) + QStringLiteral(" END");
}

} // namespace

QStringList DeLasFilasEscritas(const QString &tc, const QString &idComprobante, const QString &complemento,
                               const std::vector<Llevado> &llevados)
{
    // A few hundred rows a statement: a voucher of thousands of lines is no
    // statement of megabytes.
    constexpr size_t kPorSentencia = 500;
    const QString donde = QStringLiteral(" WHERE m.TC = '") + dbtext::DoblaComillas(tc.trimmed()) +
                          QStringLiteral("' AND m.IdComprobante = '") + dbtext::DoblaComillas(idComprobante.trimmed()) +
                          QLatin1Char('\'') +
                          (complemento.isEmpty() ? QString()
                                                 : QStringLiteral(" AND m.IdComplemento = ") + complemento) +
                          QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM STK_LUGAR_FILA p WHERE p.ID = m.ID)");
    // The rows that carry a place of their own, and those that take the
    // ID of a row of each voucher the batch wrote.
    std::vector<Llevado> conLugar;
    QMap<QString, std::vector<Llevado>> deFilas;
    for (const Llevado &l : llevados)
        (l.deLaFila.isEmpty() ? conLugar : deFilas[l.deLaFila]).push_back(l);
    QStringList sentencias;
    // Each part: the rows `filas`, what each gives (`valor`), the table the
    // statement joins (`junto`) and how a row's place reads its search.
    const auto porPartes = [&](std::vector<Llevado> filas, const std::function<QString(const Llevado &)> &valor,
                               const QString &junto, bool deFila) {
        std::sort(filas.begin(), filas.end(), [](const Llevado &a, const Llevado &b) { return a.secuencia < b.secuencia; });
        for (size_t inicio = 0; inicio < filas.size(); inicio += kPorSentencia) {
            std::vector<std::pair<double, QString>> pares;
            QString secuencias;
            for (size_t i = inicio; i < filas.size() && i < inicio + kPorSentencia; ++i) {
                pares.emplace_back(filas[i].secuencia, valor(filas[i]));
                secuencias += (secuencias.isEmpty() ? QString() : QStringLiteral(", ")) +
                              QString::number(filas[i].secuencia, 'g', 9);
            }
            const QString busqueda = Busqueda(pares, 0, pares.size());
            sentencias << QStringLiteral("INSERT INTO STK_LUGAR_FILA (ID, Lugar) SELECT m.ID, ") +
                              (deFila ? QStringLiteral("o.Fila") : busqueda) + QStringLiteral(" FROM V_MV_STOCK m") +
                              junto + donde + QStringLiteral(" AND m.Secuencia IN (") + secuencias + QStringLiteral(")") +
                              (deFila ? QStringLiteral(" AND o.S = ") + busqueda : QString());
        }
    };
    porPartes(conLugar, [](const Llevado &l) { return Cifra(l.lugar); }, QString(), false);
    // The rows named are read once a statement, grouped by sequence, and
    // each row looks its sequence up there: the engine's nested loop takes
    // the rows written first, so the rows named are found by an index it
    // makes of them.
    for (auto it = deFilas.cbegin(); it != deFilas.cend(); ++it)
        porPartes(
            it.value(), [](const Llevado &l) { return QString::number(l.secuenciaDeLaFila, 'g', 9); },
            QStringLiteral(" CROSS JOIN (SELECT Secuencia AS S, MIN(ID) AS Fila FROM V_MV_STOCK WHERE ") + it.key() +
                QStringLiteral(" GROUP BY Secuencia) o"),
            true);
    return sentencias;
}

QString DelComprobante(const QString &tc, const QString &idComprobante, double lugar)
{
    // The earliest place its rows carry, as it is: an earlier build's count
    // stands between two IDs, and the rows placed just below it must stay so.
    const QString l = Cifra(lugar);
    return QStringLiteral("UPDATE STK_LUGAR_CPTE SET Lugar = ") + l + QStringLiteral(", Reescrito = 1 WHERE TC = '") +
           dbtext::DoblaComillas(tc.trimmed()) + QStringLiteral("' AND IdComprobante = '") +
           dbtext::DoblaComillas(idComprobante.trimmed()) + QStringLiteral("' AND Lugar > ") + l;
}

} // namespace lugaresllevados
