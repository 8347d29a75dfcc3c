#include "stockform/DevolucionesConsumo.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"

namespace {

// Whether a return not annulled names a live consumption row that meets
// `condicion` (on the consumption rows, P). The consumption rows first, by
// their key, then each one's returns by the row they name: read the other
// way round, every return ever stored would be read.
bool HayDevoluciones(const QString &condicion)
{
    const QString sql =
        QStringLiteral("SELECT COUNT(*) AS Devoluciones FROM V_MV_STOCK P with(nolock) WHERE P.TC = 'PE' AND "
                       "ISNULL(P.Anulado, 0) = 0 AND ") +
        condicion +
        QStringLiteral(" AND EXISTS (SELECT 1 FROM V_MV_STOCK D with(nolock) WHERE D.Id_Origen = P.ID AND "
                       "D.TC = 'DVPE' AND ISNULL(D.Anulado, 0) = 0)");
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    const bool hay = rs.State() == ado::adStateOpen && !rs.EOF_() &&
                     vb::Val(BriscaNet2::Funciones().ValorCampo(rs.Value(QStringLiteral("Devoluciones")))) > 0;
    gBaseDatos().CierraRecordset(rs);
    return hay;
}

// The ids of the rows of V_MV_STOCK that `condicion` names.
QStringList Ids(const QString &condicion)
{
    QStringList ids;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT ID FROM V_MV_STOCK with(nolock) WHERE ") + condicion, rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext())
        ids << QString::number(qint64(vb::CDbl(rs.Fields()[0].Value)));
    gBaseDatos().CierraRecordset(rs);
    return ids;
}

} // namespace

namespace devoluciones {

bool ConsumoTieneDevoluciones(const QString &TC, const QString &IdComprobante)
{
    return HayDevoluciones(QStringLiteral("P.TC_ORIGEN = '") + BriscaNet2::Funciones().FormatoSQL(vb::Trim(TC), 4) +
                           QStringLiteral("' AND P.IDCOMPROBANTE_ORIGEN = '") +
                           dbtext::DoblaComillas(vb::Trim(IdComprobante)) + QStringLiteral("'"));
}

QStringList DevolucionesDelParte(const QString &IdComprobante)
{
    // The part's rows by their number, then each row's returns by the row
    // they name, one reading a row (the returns' own index): joined, or
    // asked for a list of rows at once, the engine reads every return ever
    // stored.
    auto &fn = BriscaNet2::Funciones();
    const QStringList filas = Ids(QStringLiteral("TC = 'PE' AND ISNULL(Anulado, 0) = 0 AND IDCOMPROBANTE = '") +
                                  dbtext::DoblaComillas(vb::Trim(IdComprobante)) + QStringLiteral("'"));
    QStringList numeros;
    ado::Recordset rs;
    for (const QString &fila : filas) {
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT IdComprobante FROM V_MV_STOCK with(nolock) WHERE Id_Origen = ") +
                                        fila + QStringLiteral(" AND TC = 'DVPE' AND ISNULL(Anulado, 0) = 0"),
                                    rs);
        for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
            const QString numero = vb::Trim(fn.ValorCampo(rs.Fields()[0].Value));
            if (!numeros.contains(numero))
                numeros << numero;
        }
        gBaseDatos().CierraRecordset(rs);
    }
    numeros.sort();
    return numeros;
}

QString FilasDelParteYDevoluciones(const QString &IdComprobante, const QStringList &devoluciones)
{
    // By their ids, each voucher's read by its number: a condition joining
    // both numbers by OR would leave the engine to read every row of each
    // article the guard asks about.
    QStringList ids = Ids(QStringLiteral("TC = 'PE' AND IDCOMPROBANTE = '") +
                          dbtext::DoblaComillas(vb::Trim(IdComprobante)) + QStringLiteral("'"));
    QStringList numeros;
    for (const QString &d : devoluciones)
        numeros << QStringLiteral("'") + dbtext::DoblaComillas(vb::Trim(d)) + QStringLiteral("'");
    if (!numeros.isEmpty())
        ids << Ids(QStringLiteral("TC = 'DVPE' AND IDCOMPROBANTE IN (") + numeros.join(QStringLiteral(", ")) +
                   QStringLiteral(")"));
    return ids.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("ID IN (") + ids.join(QLatin1Char(',')) + QStringLiteral(")");
}

QString PreguntaAnularConDevoluciones(const QStringList &devoluciones)
{
    QStringList numeros;
    for (const QString &d : devoluciones)
        numeros << vb::Left(d, 4) + QStringLiteral("-") + vb::Mid(d, 5, 8) + QStringLiteral("-") + vb::Mid(d, 13, 1);
    return QStringLiteral("El parte de consumo tiene devoluciones (DVPE) grabadas: ") +
           numeros.join(QStringLiteral(", ")) +
           QStringLiteral(".\r\nPara anular el parte se anulan también sus devoluciones.\r\n¿Anula el parte y sus "
                          "devoluciones?");
}

QString AvisoDevolucionesCambiadas()
{
    return QStringLiteral("Otra estación grabó o anuló una devolución (DVPE) de este parte después de que usted lo "
                          "llamó. Llámelo de nuevo para ver lo que queda por devolver.");
}

QMap<qint64, double> PorDevolver(const QList<qint64> &ids)
{
    QMap<qint64, double> quedan;
    if (ids.isEmpty())
        return quedan;
    QStringList lista;
    for (qint64 id : ids)
        lista << QString::number(id);
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT P.ID, P.Cantidad + ISNULL((SELECT SUM(D.Cantidad) FROM V_MV_STOCK D with(nolock) "
                       "WHERE D.Id_Origen = P.ID AND D.TC = 'DVPE' AND ISNULL(D.Anulado, 0) = 0), 0) AS Saldo FROM "
                       "V_MV_STOCK P with(nolock) WHERE P.TC = 'PE' AND ISNULL(P.Anulado, 0) = 0 AND P.ID IN (") +
            lista.join(QLatin1Char(',')) + QStringLiteral(")"),
        rs);
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const QVariant saldo = rs.Value(QStringLiteral("Saldo"));
        quedan.insert(rs.Value(QStringLiteral("ID")).toLongLong(), saldo.isNull() ? 0.0 : -vb::CDbl(saldo));
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    return quedan;
}

QString AvisoParteDevuelta()
{
    return QStringLiteral("El parte de consumo tiene devoluciones (DVPE) grabadas: se anula solo junto con ellas.");
}

QString AvisoConsumoDevuelto()
{
    return QStringLiteral("El consumo de insumos de este comprobante tiene devoluciones de parte (DVPE) grabadas: "
                          "no se puede modificar.\r\nAnule primero las devoluciones y vuelva a grabar.");
}

} // namespace devoluciones
