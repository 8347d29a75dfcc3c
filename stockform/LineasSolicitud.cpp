#include "stockform/LineasSolicitud.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"

namespace lineassolicitud {

namespace {

// What a line still asks is below this: it is covered (quantities keep four
// decimals).
constexpr double kMigaja = 0.00005;

QString Entre(const QString &s)
{
    return QStringLiteral("'") + dbtext::DoblaComillas(s) + QStringLiteral("'");
}

} // namespace

QList<Linea> Lee(const QString &NroSolicitud, const QString &Condicion)
{
    QList<Linea> lineas;
    if (vb::Trim(NroSolicitud).isEmpty())
        return lineas;
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT Secuencia, RTRIM(IdArticulo) AS Articulo, TcOrigen, CpteOrigen, Cantidad, UniMed FROM "
                       "SolicitudPnlDet WHERE NroSolicitud = ") +
            Entre(vb::Trim(NroSolicitud)) + QStringLiteral(" AND Estado <> 2") +
            (vb::Trim(Condicion).isEmpty() ? QString() : QStringLiteral(" AND (") + Condicion + QStringLiteral(")")) +
            QStringLiteral(" ORDER BY Secuencia"),
        rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        const auto campo = [&](const char *nombre) {
            return vb::Trim(fn.ValorCampo(rs.Fields().Item(QString::fromLatin1(nombre)).Value));
        };
        Linea l;
        l.secuencia = int(vb::Val(campo("Secuencia")));
        l.articulo = campo("Articulo").toUpper();
        const QString tc = campo("TcOrigen");
        if (!tc.isEmpty())
            l.origen = fn.AlineaIzquierda(tc, 4) + campo("CpteOrigen");
        const QVariant pedida = rs.Fields().Item(QStringLiteral("Cantidad")).Value;
        l.cantidad = pedida.isNull() ? 0 : vb::CDbl(pedida);
        l.unidad = campo("UniMed");
        lineas << l;
    }
    gBaseDatos().CierraRecordset(rs);
    return lineas;
}

QSet<int> Emitidas(const QString &Donde)
{
    QSet<int> secuencias;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT DISTINCT Id_Origen FROM V_MV_STOCK with(nolock) WHERE TC = "
                                               "'SPNL' AND Cantidad <> 0 AND Id_Origen > 0 AND (") +
                                    Donde + QStringLiteral(")"),
                                rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext())
        secuencias.insert(int(vb::Val(BriscaNet2::Funciones().ValorCampo(rs.Fields()[0].Value))));
    gBaseDatos().CierraRecordset(rs);
    return secuencias;
}

Destino Reparte(const QList<double> &Restos, double Cantidad)
{
    const int ultimo = int(Restos.size()) - 1;
    for (int i = 0; i <= ultimo; ++i) {
        if (Restos[i] < kMigaja)
            continue;
        if (i < ultimo && Cantidad > Restos[i] + kMigaja)
            return {i, Restos[i]};
        return {i, Cantidad};
    }
    return {std::max(ultimo, 0), Cantidad};
}

} // namespace lineassolicitud
