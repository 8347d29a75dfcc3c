// Which lines of a storeroom request a confirmation's voucher confirms: the
// lines of the origins and articles its lines issue, pending when the window
// took the request. Two stations may hold one request at once; the save of
// the second finds the lines the first confirmed inside its own batch, so
// that no line is issued twice whichever station commits first.
#include "stockform/FrmMvStock.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_Texto.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"

#include <QMap>
#include <QPair>
#include <QSet>

namespace {

QString Lit(const QString &s)
{
    return dbtext::DoblaComillas(s);
}

QString Entre(const QString &s)
{
    return QStringLiteral("'") + Lit(s) + QStringLiteral("'");
}

// An origin in the grid's form: the type filled to 4 characters, then the
// number.
QString FormaDeGrilla(const QString &tc, const QString &cpte)
{
    return BriscaNet2::Funciones().AlineaIzquierda(vb::Trim(tc), 4) + vb::Trim(cpte);
}

// The origin of the header in the grid's form; empty when it names none.
QString OrigenDeCabecera(const QString &tc, const QString &cpte)
{
    return vb::Trim(tc).isEmpty() ? QString() : FormaDeGrilla(tc, cpte);
}

// The sequences as the list of an SQL "IN (…)".
QString ListaDeSecuencias(const QList<int> &secuencias)
{
    QStringList textos;
    for (int s : secuencias)
        textos << QString::number(s);
    return textos.join(QLatin1Char(','));
}

// "TcOrigen = '…' AND CpteOrigen = '…'" of an origin in the grid's form
// (the type filled to 4 characters, then the number); empty for none.
QString DelOrigen(const QString &origen)
{
    if (vb::Trim(origen).isEmpty())
        return QString();
    return QStringLiteral("TcOrigen = ") + Entre(vb::Left(origen, 4)) + QStringLiteral(" AND CpteOrigen = ") +
           Entre(vb::Trim(vb::Mid(origen, 5)));
}

} // namespace

void FrmMvStock::LeePendientesAlAbrir()
{
    PendientesAlAbrir.clear();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT Secuencia FROM SolicitudPnlDet WHERE NroSolicitud = ") +
                                    Entre(SolicitudEnConfirmacion) +
                                    QStringLiteral(" AND Estado <> 2 AND FhHsConfirmacion IS NULL ORDER BY Secuencia"),
                                rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext())
        PendientesAlAbrir << int(vb::Val(BriscaNet2::Funciones().ValorCampo(rs.Fields()[0].Value)));
    gBaseDatos().CierraRecordset(rs);
}

void FrmMvStock::AsignaOrigenesDeLineas()
{
    // Lines loaded from one origin name it already; only a confirmation
    // whose lines were read or typed is completed.
    if (!lModoSolicitud || !pLlamadaInterna || pNroSolicitud <= 0 || SolicitudEnConfirmacion.isEmpty() ||
        !OrigenCargado.isEmpty() || PendientesAlAbrir.isEmpty())
        return;
    auto &fn = BriscaNet2::Funciones();
    const QString cabecera = OrigenDeCabecera(TcOrigenSolicitud, CpteOrigenSolicitud);
    // Article -> the origin of its first pending line; the header's origin
    // wins where it has one.
    QMap<QString, QString> origenes;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT TcOrigen, CpteOrigen, RTRIM(IdArticulo) AS Articulo FROM SolicitudPnlDet WHERE "
                       "NroSolicitud = ") +
            Entre(SolicitudEnConfirmacion) + QStringLiteral(" AND Estado <> 2 AND Secuencia IN (") +
            ListaDeSecuencias(PendientesAlAbrir) + QStringLiteral(") ORDER BY Secuencia"),
        rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        const QString articulo = vb::Trim(fn.ValorCampo(rs.Fields().Item(QStringLiteral("Articulo")).Value)).toUpper();
        const QString origen = FormaDeGrilla(fn.ValorCampo(rs.Fields().Item(QStringLiteral("TcOrigen")).Value),
                                             fn.ValorCampo(rs.Fields().Item(QStringLiteral("CpteOrigen")).Value));
        const bool delEncabezado = origen.compare(cabecera, Qt::CaseInsensitive) == 0;
        if (!origenes.contains(articulo) || delEncabezado)
            origenes.insert(articulo, delEncabezado ? QString() : origen);
    }
    gBaseDatos().CierraRecordset(rs);
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
        const QString codigo = vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).toUpper();
        if (codigo.isEmpty() || !vb::Trim(MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxCpteOrigen)).isEmpty())
            continue;
        const QString origen = origenes.value(codigo);
        if (!origen.isEmpty())
            MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::AuxCpteOrigen, origen);
    }
}

QString FrmMvStock::LineasDeLaSolicitud() const
{
    const QString condicion = QStringLiteral("NroSolicitud = ") + Entre(SolicitudEnConfirmacion) +
                              QStringLiteral(" AND Estado <> 2");
    // Lines loaded from one origin confirm that origin's lines only; a line
    // read or typed confirms those of its own origin, else of the header's.
    QString cargado;
    const int barra = OrigenCargado.indexOf(QLatin1Char('|'));
    if (barra > 0)
        cargado = FormaDeGrilla(OrigenCargado.left(barra), OrigenCargado.mid(barra + 1));
    const QString cabecera = OrigenDeCabecera(TcOrigenSolicitud, CpteOrigenSolicitud);
    QMap<QString, QStringList> articulos;  // origin -> articles issued under it
    // A long voucher repeats the search of the list for each line: the
    // literals already listed are also kept in a set, in the same order.
    QSet<QPair<QString, QString>> listados;
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
        const QString codigo = vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo));
        if (codigo.isEmpty() || stocktexto::CantidadOCero(MSFlexGrid2->TextMatrix(fila, colCantidad)) == 0)
            continue;
        QString origen = cargado;
        if (origen.isEmpty())
            origen = vb::Trim(MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxCpteOrigen));
        if (origen.isEmpty())
            origen = cabecera;
        const QString clave = origen.toUpper();
        const QString literal = Entre(codigo);
        if (!listados.contains({clave, literal})) {
            listados.insert({clave, literal});
            articulos[clave] << literal;
        }
    }
    if (articulos.isEmpty())
        return condicion + QStringLiteral(" AND 1 = 0");
    QStringList partes;
    for (auto it = articulos.cbegin(); it != articulos.cend(); ++it) {
        const QString origen = DelOrigen(it.key());
        partes << QStringLiteral("(") + (origen.isEmpty() ? QString() : origen + QStringLiteral(" AND ")) +
                      QStringLiteral("RTRIM(IdArticulo) IN (") + it.value().join(QLatin1Char(',')) +
                      QStringLiteral("))");
    }
    return condicion + QStringLiteral(" AND (") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

QString FrmMvStock::LineasQueEmite() const
{
    if (PendientesAlAbrir.isEmpty())
        return LineasDeLaSolicitud() + QStringLiteral(" AND 1 = 0");
    return LineasDeLaSolicitud() + QStringLiteral(" AND Secuencia IN (") + ListaDeSecuencias(PendientesAlAbrir) +
           QStringLiteral(")");
}

QString FrmMvStock::LineasVigiladas() const
{
    if (PendientesAlAbrir.isEmpty() || SolicitudEnConfirmacion.isEmpty())
        return QString();
    // Rewriting the voucher the confirmation found stored puts back what was
    // stored at the opening: a line confirmed since, by whatever voucher,
    // may have left in a row this save would drop.
    const QString id = vb::Trim(TextoCampo("SUCURSAL") + TextoCampo("NUMERO") + TextoCampo("LETRA"));
    const bool reescribe = lEsModificacion && !ComprobanteNoLlamado.isEmpty() && id == ComprobanteNoLlamado;
    if (!reescribe)
        return LineasQueEmite();
    return QStringLiteral("NroSolicitud = ") + Entre(SolicitudEnConfirmacion) + QStringLiteral(" AND Secuencia IN (") +
           ListaDeSecuencias(PendientesAlAbrir) + QStringLiteral(")");
}

QStringList FrmMvStock::SentenciasVigilancia() const
{
    const QString lineas = LineasVigiladas();
    if (lineas.isEmpty())
        return {};
    // The lines are locked first, so that a station confirming them at the
    // same time waits for this batch to end and then finds them confirmed.
    // A copy of a line confirmed meanwhile clashes with the line's own key:
    // the batch fails as when a number was taken meanwhile, and nothing of
    // it stays.
    return {QStringLiteral("UPDATE SolicitudPnlDet SET FhHsConfirmacion = FhHsConfirmacion WHERE ") + lineas,
            QStringLiteral("INSERT INTO SolicitudPnlDet (NroSolicitud, Secuencia, IdArticulo) SELECT NroSolicitud, "
                           "Secuencia, IdArticulo FROM SolicitudPnlDet WHERE ") +
                lineas + QStringLiteral(" AND FhHsConfirmacion IS NOT NULL")};
}

QString FrmMvStock::ArticuloYaConfirmado() const
{
    const QString lineas = LineasVigiladas();
    if (lineas.isEmpty())
        return QString();
    QString articulo;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT RTRIM(IdArticulo) AS Articulo FROM SolicitudPnlDet WHERE ") +
                                    lineas +
                                    QStringLiteral(" AND FhHsConfirmacion IS NOT NULL ORDER BY RTRIM(IdArticulo)"),
                                rs);
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        articulo = vb::Trim(BriscaNet2::Funciones().ValorCampo(rs.Fields()[0].Value));
    gBaseDatos().CierraRecordset(rs);
    return articulo;
}
