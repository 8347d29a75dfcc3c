#include "stock/Stock_LugaresLlevados.h"

#include <QLocale>

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"

#include <cmath>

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

QStringList DeLasFilasEscritas(const QString &tc, const QString &idComprobante, const QString &complemento,
                               const std::vector<Llevado> &llevados)
{
    // A few hundred rows a statement: a voucher of thousands of lines is no
    // statement of megabytes.
    constexpr size_t kPorSentencia = 500;
    const QString donde = QStringLiteral(" FROM V_MV_STOCK m WHERE m.TC = '") + dbtext::DoblaComillas(tc.trimmed()) +
                          QStringLiteral("' AND m.IdComprobante = '") + dbtext::DoblaComillas(idComprobante.trimmed()) +
                          QLatin1Char('\'') +
                          (complemento.isEmpty() ? QString()
                                                 : QStringLiteral(" AND m.IdComplemento = ") + complemento) +
                          QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM STK_LUGAR_FILA p WHERE p.ID = m.ID)");
    QStringList sentencias;
    for (size_t desde = 0; desde < llevados.size(); desde += kPorSentencia) {
        QString casos, secuencias;
        for (size_t i = desde; i < llevados.size() && i < desde + kPorSentencia; ++i) {
            const QString secuencia = QString::number(llevados[i].secuencia, 'g', 9);
            casos += QStringLiteral(" WHEN ") + secuencia + QStringLiteral(" THEN ") +
                     (llevados[i].deLaFila.isEmpty()
                          ? Cifra(llevados[i].lugar)
                          : QStringLiteral("(SELECT MIN(ID) FROM V_MV_STOCK WHERE ") + llevados[i].deLaFila +
                                QStringLiteral(")"));
            secuencias += (secuencias.isEmpty() ? QString() : QStringLiteral(", ")) + secuencia;
        }
        sentencias << QStringLiteral("INSERT INTO STK_LUGAR_FILA (ID, Lugar) SELECT m.ID, CASE m.Secuencia") + casos +
                          QStringLiteral(" END") + donde + QStringLiteral(" AND m.Secuencia IN (") + secuencias +
                          QStringLiteral(")");
    }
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
