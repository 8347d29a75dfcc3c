#include "stockform/LineasSolicitud.h"
#include "stockform/LoteGrabacion.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock.h"
#include "vb/Vb.h"

#include <QDateTime>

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

QString Pendiente()
{
    return Stock::LineaSolicitudPendiente();
}

namespace {

// A row's or a line's article and order as one key.
QString Clave(const QString &articulo, const QString &tc, const QString &cpte)
{
    return vb::Trim(articulo).toUpper() + QLatin1Char('|') + vb::Trim(tc).toUpper() + QLatin1Char('|') +
           vb::Trim(cpte).toUpper();
}

// The request's lines of an article and order keyed as above, as a
// condition on SolicitudPnlDet.
QString DeArticuloYOrden(const QString &clave)
{
    const QStringList p = clave.split(QLatin1Char('|'));
    return QStringLiteral("(UPPER(RTRIM(IdArticulo)) = ") + Entre(p.value(0)) +
           QStringLiteral(" AND UPPER(RTRIM(ISNULL(TcOrigen, ''))) = ") + Entre(p.value(1)) +
           QStringLiteral(" AND UPPER(RTRIM(ISNULL(CpteOrigen, ''))) = ") + Entre(p.value(2)) + QStringLiteral(")");
}

// The vouchers of a request, as a condition on V_MV_STOCK: the one of its
// own number, unless that one confirmed another request, those whose audit
// rows tie them to it, and the one being saved. One list of numbers, read
// here by the audit table's key, so that the engine reads each voucher's
// rows by the stock table's key and never the whole history.
QString ComprobantesDe(const QString &columna, const QString &nro, const QString &propio)
{
    QStringList ids;
    ado::Recordset rs;
    // No DISTINCT and no order: the engine would walk another index of the
    // table in its order instead of reading the few rows by this key.
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT IdComprobante FROM V_MV_CPTEACCIONES with(nolock) "
                                               "WHERE TC = 'SPNL' AND ProcesoLote = ") +
                                    Entre(Proceso(nro)),
                                rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        const QString id = vb::Trim(BriscaNet2::Funciones().ValorCampo(rs.Fields()[0].Value));
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    gBaseDatos().CierraRecordset(rs);
    const QString delNumero = ConfirmadaPor(nro);
    if ((delNumero.isEmpty() || delNumero == nro) && !ids.contains(nro))
        ids << nro;
    if (!vb::Trim(propio).isEmpty() && !ids.contains(vb::Trim(propio)))
        ids << vb::Trim(propio);
    if (ids.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList literales;
    for (const QString &id : ids)
        literales << Entre(id);
    return columna + QStringLiteral(" IN (") + literales.join(QLatin1Char(',')) + QStringLiteral(")");
}

// A line's sequence and article as one key, the same for a request line and
// for a stock row naming it: a row names a line of its own article only.
QString SecuenciaYArticulo(const QString &secuencia, const QString &articulo)
{
    return QStringLiteral("CAST(") + secuencia + QStringLiteral(" AS varchar(12)) + '|' + UPPER(LTRIM(RTRIM(") +
           articulo + QStringLiteral(")))");
}

// A row's or a line's article and order as one key in a statement, the
// way Clave writes it.
QString ArticuloYOrden(const QString &articulo, const QString &tc, const QString &cpte)
{
    return QStringLiteral("UPPER(RTRIM(") + articulo + QStringLiteral(")) + '|' + UPPER(RTRIM(ISNULL(") + tc +
           QStringLiteral(", ''))) + '|' + UPPER(RTRIM(ISNULL(") + cpte + QStringLiteral(", '')))");
}

// The live rows of request `nro`'s vouchers (`propio` among them), as a
// condition on V_MV_STOCK E; `sinEste`, when given, leaves that voucher's
// rows out.
QString FilasVivas(const QString &nro, const QString &propio, const QString &sinEste = QString())
{
    QString donde = QStringLiteral("E.TC = 'SPNL' AND ") + ComprobantesDe(QStringLiteral("E.IdComprobante"), nro, propio) +
                    QStringLiteral(" AND E.Anulado = 0 AND E.Cantidad <> 0");
    if (!vb::Trim(sinEste).isEmpty())
        donde += QStringLiteral(" AND E.IdComprobante <> ") + Entre(vb::Trim(sinEste));
    return donde;
}

// The lines a live row of `filas` (FilasVivas) names by its sequence, as a
// condition on SolicitudPnlDet, which the engine reads once for the whole
// statement, never once per line: a voucher of many thousand rows against
// a large request stays linear. Only a row of the line's own article
// issues it: a code typed over a loaded line leaves that line to the
// article it asks.
QString Vivas(const QString &filas)
{
    return SecuenciaYArticulo(QStringLiteral("Secuencia"), QStringLiteral("IdArticulo")) +
           QStringLiteral(" IN (SELECT ") +
           SecuenciaYArticulo(QStringLiteral("E.Id_Origen"), QStringLiteral("E.IdArticulo")) +
           QStringLiteral(" FROM V_MV_STOCK E WHERE ") + filas + QStringLiteral(" AND E.Id_Origen > 0)");
}

// A line some live row of `filas` (FilasVivas) issues: one naming it, or
// one naming no line (stored before the link) of its article and order,
// whichever of the request's vouchers holds it. One rule for the voucher
// being saved or annulled and for every other, an old confirmation's
// included.
QString Emitida(const QString &filas)
{
    return QStringLiteral("(") + Vivas(filas) + QStringLiteral(" OR ") +
           ArticuloYOrden(QStringLiteral("IdArticulo"), QStringLiteral("TcOrigen"), QStringLiteral("CpteOrigen")) +
           QStringLiteral(" IN (SELECT ") +
           ArticuloYOrden(QStringLiteral("E.IdArticulo"), QStringLiteral("E.Tc_Origen"),
                          QStringLiteral("E.IdComprobante_Origen")) +
           QStringLiteral(" FROM V_MV_STOCK E WHERE ") + filas + QStringLiteral(" AND ISNULL(E.Id_Origen, 0) = 0))");
}

} // namespace

QString Proceso(const QString &NroSolicitud)
{
    return QStringLiteral("SOLICITUD ") + vb::Trim(NroSolicitud);
}

QString ConfirmadaPor(const QString &IdComprobante)
{
    const QString prefijo = Proceso(QString());
    QString proceso;
    ado::Recordset rs;
    // The voucher's few audit rows read by its key, the latest taken here:
    // ordered by the engine, it would walk the whole table by its id.
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT ID, ProcesoLote FROM V_MV_CPTEACCIONES with(nolock) WHERE "
                                               "TC = 'SPNL' AND IdComprobante = ") +
                                    Entre(vb::Trim(IdComprobante)) + QStringLiteral(" AND ProcesoLote LIKE ") +
                                    Entre(prefijo + QStringLiteral("%")),
                                rs);
    double ultimo = -1;
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        const double id = vb::Val(BriscaNet2::Funciones().ValorCampo(rs.Fields()[0].Value));
        if (id > ultimo) {
            ultimo = id;
            proceso = vb::Trim(BriscaNet2::Funciones().ValorCampo(rs.Fields()[1].Value));
        }
    }
    gBaseDatos().CierraRecordset(rs);
    return vb::Trim(proceso.mid(prefijo.size()));
}

Nombradas DeFilas(const QString &Donde)
{
    Nombradas n;
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT DISTINCT ISNULL(Id_Origen, 0) AS Linea, IdArticulo, Tc_Origen, IdComprobante_Origen "
                       "FROM V_MV_STOCK with(nolock) WHERE TC = 'SPNL' AND (") +
            Donde + QStringLiteral(")"),
        rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        const auto campo = [&](int i) { return fn.ValorCampo(rs.Fields()[i].Value); };
        const int secuencia = int(vb::Val(campo(0)));
        if (secuencia > 0)
            n.secuencias.insert(secuencia);
        else
            n.sinLinea.insert(Clave(campo(1), campo(2), campo(3)));
    }
    gBaseDatos().CierraRecordset(rs);
    return n;
}

QStringList SolicitudesDe(const QString &IdComprobante)
{
    const QString id = vb::Trim(IdComprobante);
    const QString prefijo = Proceso(QString());
    QStringList solicitudes;
    ado::Recordset acciones;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT ProcesoLote FROM V_MV_CPTEACCIONES with(nolock) "
                                               "WHERE TC = 'SPNL' AND IdComprobante = ") +
                                    Entre(id) + QStringLiteral(" AND ProcesoLote LIKE ") + Entre(prefijo + "%"),
                                acciones);
    for (; acciones.State() == ado::adStateOpen && !acciones.EOF_(); acciones.MoveNext()) {
        const QString otra =
            vb::Trim(BriscaNet2::Funciones().ValorCampo(acciones.Fields()[0].Value).mid(prefijo.size()));
        if (!otra.isEmpty() && !solicitudes.contains(otra))
            solicitudes << otra;
    }
    gBaseDatos().CierraRecordset(acciones);
    if (solicitudes.isEmpty())
        solicitudes << id;
    return solicitudes;
}

QStringList Restampa(const QString &NroSolicitud, const QString &Propio, const Nombradas &nombradas,
                     const QString &Fecha)
{
    if (nombradas.vacia() || vb::Trim(NroSolicitud).isEmpty())
        return {};
    const QString solicitud = QStringLiteral("NroSolicitud = ") + Entre(vb::Trim(NroSolicitud));
    const QString porNumero = grabacion::EntreSecuencias(QList<int>(nombradas.secuencias.cbegin(),
                                                                    nombradas.secuencias.cend()));
    QStringList alcance{porNumero};
    QStringList claves(nombradas.sinLinea.cbegin(), nombradas.sinLinea.cend());
    claves.sort();
    for (const QString &clave : claves)
        alcance << DeArticuloYOrden(clave);
    QStringList sellos(nombradas.sellos.cbegin(), nombradas.sellos.cend());
    sellos.sort();
    for (const QString &sello : sellos)
        alcance << QStringLiteral("FhHsConfirmacion = ") + Entre(sello);
    const QString lineas = solicitud + QStringLiteral(" AND Estado <> 2 AND (") +
                           alcance.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    // The request's vouchers are read once for the statements.
    const QString filas = FilasVivas(vb::Trim(NroSolicitud), Propio);
    const QString vivas = Vivas(filas);
    const QString emitida = Emitida(filas);
    const QString pendiente = QStringLiteral(" AND ") + Pendiente();
    QStringList sentencias;
    sentencias << QStringLiteral("UPDATE SolicitudPnlDet SET FhHsConfirmacion = NULL WHERE ") + lineas +
                      QStringLiteral(" AND FhHsConfirmacion IS NOT NULL AND NOT ") + emitida;
    // A row naming no line stamps none: only the lines named by their
    // sequence are stamped here.
    if (!nombradas.secuencias.isEmpty())
        sentencias << QStringLiteral("UPDATE SolicitudPnlDet SET FhHsConfirmacion = ") + Entre(Fecha) +
                          QStringLiteral(" WHERE ") + solicitud + QStringLiteral(" AND ") + porNumero + pendiente +
                          QStringLiteral(" AND ") + vivas;
    // The header follows its lines as the stamps above leave them, in one
    // statement: open while any line of the request is pending, closed once
    // none is and a line these stamps reach is confirmed. A line just
    // reopened no longer carries the stamp that reached it, so the question
    // is asked of the whole request, never of the lines reached.
    const QString algunaPendiente =
        QStringLiteral("EXISTS (SELECT 1 FROM SolicitudPnlDet WHERE ") + solicitud + pendiente + QStringLiteral(")");
    sentencias << QStringLiteral("UPDATE SolicitudPnl SET finalizada = CASE WHEN ") + algunaPendiente +
                      QStringLiteral(" THEN 0 ELSE 1 END WHERE ") + solicitud + QStringLiteral(" AND (") +
                      algunaPendiente + QStringLiteral(" OR EXISTS (SELECT 1 FROM SolicitudPnlDet WHERE ") + lineas +
                      QStringLiteral(" AND FhHsConfirmacion IS NOT NULL))");
    return sentencias;
}

namespace {

// The lines of request `nro` that `nombradas` reaches (by their sequence, or
// by article and order for a row stored before the link) kept among those
// voucher `id` took, each once.
QString Toma(const QString &nro, const QString &id, const Nombradas &nombradas)
{
    if (vb::Trim(nro).isEmpty() || (nombradas.secuencias.isEmpty() && nombradas.sinLinea.isEmpty()))
        return QString();
    QStringList alcance{grabacion::EntreSecuencias(QList<int>(nombradas.secuencias.cbegin(), nombradas.secuencias.cend()))};
    QStringList claves(nombradas.sinLinea.cbegin(), nombradas.sinLinea.cend());
    claves.sort();
    for (const QString &clave : claves)
        alcance << DeArticuloYOrden(clave);
    return QStringLiteral("INSERT INTO SPNL_LINEASTOMADAS (IdComprobante, NroSolicitud, Secuencia) SELECT ") +
           Entre(id) + QStringLiteral(", NroSolicitud, Secuencia FROM SolicitudPnlDet D WHERE NroSolicitud = ") +
           Entre(vb::Trim(nro)) + QStringLiteral(" AND Estado <> 2 AND (") + alcance.join(QStringLiteral(" OR ")) +
           QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM SPNL_LINEASTOMADAS T WHERE T.IdComprobante = ") + Entre(id) +
           QStringLiteral(" AND T.NroSolicitud = D.NroSolicitud AND T.Secuencia = D.Secuencia)");
}

} // namespace

QStringList AlGrabar(const QString &IdComprobante, const QString &Solicitud, const QList<int> &Ahora,
                     const QString &Fecha)
{
    const QString id = vb::Trim(IdComprobante);
    Nombradas nombradas = DeFilas(QStringLiteral("Anulado = 0 AND IdComprobante = ") + Entre(id));
    for (int secuencia : Ahora)
        nombradas.secuencias.insert(secuencia);
    const QStringList solicitudes = vb::Trim(Solicitud).isEmpty() ? SolicitudesDe(id) : QStringList{vb::Trim(Solicitud)};
    QStringList sentencias;
    for (const QString &nro : solicitudes) {
        sentencias << Restampa(nro, id, nombradas, Fecha);
        const QString toma = Toma(nro, id, nombradas);
        if (!toma.isEmpty())
            sentencias << toma;
    }
    return sentencias;
}

QSet<int> Tomadas(const QString &IdComprobante, const QString &NroSolicitud)
{
    QSet<int> secuencias;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT Secuencia FROM SPNL_LINEASTOMADAS with(nolock) WHERE "
                                               "IdComprobante = ") +
                                    Entre(vb::Trim(IdComprobante)) + QStringLiteral(" AND NroSolicitud = ") +
                                    Entre(vb::Trim(NroSolicitud)),
                                rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext())
        secuencias.insert(int(vb::Val(BriscaNet2::Funciones().ValorCampo(rs.Fields()[0].Value))));
    gBaseDatos().CierraRecordset(rs);
    return secuencias;
}

namespace {

// A stored time in the one literal form the statements use.
QString Sello(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QDateTime t = v.toDateTime();
    return t.isValid() ? t.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) : QString();
}

// The times a voucher's confirmation stamped request `nro`'s lines with:
// the stamps of the lines its rows reach, and the times of its audit rows.
QSet<QString> SellosDe(const QString &nro, const QString &id, const Nombradas &nombradas)
{
    QSet<QString> sellos;
    if (nombradas.secuencias.isEmpty() && nombradas.sinLinea.isEmpty())
        return sellos;
    QStringList alcance{grabacion::EntreSecuencias(QList<int>(nombradas.secuencias.cbegin(), nombradas.secuencias.cend()))};
    for (const QString &clave : nombradas.sinLinea)
        alcance << DeArticuloYOrden(clave);
    const auto lee = [&](const QString &sql) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
            const QString s = Sello(rs.Fields()[0].Value);
            if (!s.isEmpty())
                sellos.insert(s);
        }
        gBaseDatos().CierraRecordset(rs);
    };
    // A line another voucher's live row issues carries that voucher's
    // stamp, not this one's (an old confirmation's stamp of the whole
    // request among them).
    lee(QStringLiteral("SELECT DISTINCT FhHsConfirmacion FROM SolicitudPnlDet WHERE NroSolicitud = ") + Entre(nro) +
        QStringLiteral(" AND Estado <> 2 AND FhHsConfirmacion IS NOT NULL AND (") +
        alcance.join(QStringLiteral(" OR ")) + QStringLiteral(") AND NOT ") + Emitida(FilasVivas(nro, id, id)));
    lee(QStringLiteral("SELECT DISTINCT FECHAHORA FROM V_MV_CPTEACCIONES with(nolock) WHERE TC = 'SPNL' AND "
                       "IdComprobante = ") +
        Entre(id));
    return sellos;
}

// The confirmation times of request `nro`'s lines when no live row of any
// of its vouchers is left: every stamp it holds then came from the voucher
// being annulled, an old confirmation's included, even when a later change
// restamped the lines its rows reached with the time of that change.
QSet<QString> SellosSinOtroVivo(const QString &nro, const QString &id)
{
    QSet<QString> sellos;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT TOP 1 1 FROM V_MV_STOCK with(nolock) WHERE TC = 'SPNL' AND ") +
                                    ComprobantesDe(QStringLiteral("IdComprobante"), nro, id) +
                                    QStringLiteral(" AND Anulado = 0 AND Cantidad <> 0"),
                                rs);
    const bool otroVivo = rs.State() == ado::adStateOpen && !rs.EOF_();
    gBaseDatos().CierraRecordset(rs);
    if (otroVivo)
        return sellos;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT FhHsConfirmacion FROM SolicitudPnlDet WHERE NroSolicitud = ") +
                                    Entre(nro) + QStringLiteral(" AND Estado <> 2 AND FhHsConfirmacion IS NOT NULL"),
                                rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        const QString s = Sello(rs.Fields()[0].Value);
        if (!s.isEmpty())
            sellos.insert(s);
    }
    gBaseDatos().CierraRecordset(rs);
    return sellos;
}

} // namespace

QStringList AlAnular(const QString &IdComprobante, const QString &Fecha)
{
    const QString id = vb::Trim(IdComprobante);
    const Nombradas nombradas = DeFilas(QStringLiteral("IdComprobante = ") + Entre(id));
    QStringList sentencias;
    for (const QString &nro : SolicitudesDe(id)) {
        Nombradas deEsta = nombradas;
        deEsta.sellos = SellosDe(nro, id, nombradas);
        if (!deEsta.secuencias.isEmpty() || !deEsta.sinLinea.isEmpty())
            deEsta.sellos.unite(SellosSinOtroVivo(nro, id));
        sentencias << Restampa(nro, id, deEsta, Fecha);
    }
    return sentencias;
}

} // namespace lineassolicitud
