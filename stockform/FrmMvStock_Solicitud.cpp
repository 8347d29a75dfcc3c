// Which lines of a storeroom request a confirmation's voucher confirms: the
// lines of the origins and articles its lines issue, pending when the window
// took the request. Two stations may hold one request at once; the save of
// the second finds the lines the first confirmed inside its own batch, so
// that no line is issued twice whichever station commits first.
#include "stockform/FrmMvStock.h"
#include "stockform/LoteGrabacion.h"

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

#include <algorithm>
#include <cmath>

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

namespace grabacion {

// A request of thousands of lines pending from the first to the last is one
// range, not a list that every statement naming its lines would carry and
// the engine read number by number.
QString EntreSecuencias(QList<int> secuencias)
{
    if (secuencias.isEmpty())
        return QStringLiteral("1 = 0");
    std::sort(secuencias.begin(), secuencias.end());
    secuencias.erase(std::unique(secuencias.begin(), secuencias.end()), secuencias.end());
    QStringList rangos, sueltas;
    for (qsizetype i = 0; i < secuencias.size();) {
        qsizetype j = i;
        while (j + 1 < secuencias.size() && secuencias[j + 1] == secuencias[j] + 1)
            ++j;
        if (j - i >= 2) {
            rangos << QStringLiteral("Secuencia BETWEEN ") + QString::number(secuencias[i]) + QStringLiteral(" AND ") +
                          QString::number(secuencias[j]);
        } else {
            for (qsizetype k = i; k <= j; ++k)
                sueltas << QString::number(secuencias[k]);
        }
        i = j + 1;
    }
    if (!sueltas.isEmpty())
        rangos << QStringLiteral("Secuencia IN (") + sueltas.join(QLatin1Char(',')) + QStringLiteral(")");
    return QStringLiteral("(") + rangos.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

} // namespace grabacion

using grabacion::EntreSecuencias;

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
    // Article -> the origins of its pending lines in the order reads issue
    // them: the header's first (named by an empty text: the line keeps the
    // header's origin), then the others in the request's order; each with
    // what its lines ask and still have to take.
    struct Pendiente {
        QString origen;
        double resto = 0;
        QString unidad;
    };
    QMap<QString, QList<Pendiente>> pendientes;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT TcOrigen, CpteOrigen, RTRIM(IdArticulo) AS Articulo, Cantidad, UniMed FROM "
                       "SolicitudPnlDet WHERE NroSolicitud = ") +
            Entre(SolicitudEnConfirmacion) + QStringLiteral(" AND Estado <> 2 AND ") +
            EntreSecuencias(PendientesAlAbrir) + QStringLiteral(" ORDER BY Secuencia"),
        rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        const auto campo = [&](const char *nombre) {
            return fn.ValorCampo(rs.Fields().Item(QString::fromLatin1(nombre)).Value);
        };
        const QString articulo = vb::Trim(campo("Articulo")).toUpper();
        QString origen = FormaDeGrilla(campo("TcOrigen"), campo("CpteOrigen"));
        const bool delEncabezado = origen.compare(cabecera, Qt::CaseInsensitive) == 0;
        if (delEncabezado)
            origen.clear();
        QList<Pendiente> &lista = pendientes[articulo];
        auto mismo = std::find_if(lista.begin(), lista.end(), [&](const Pendiente &p) {
            return p.origen.compare(origen, Qt::CaseInsensitive) == 0;
        });
        if (mismo == lista.end())
            mismo = delEncabezado ? lista.insert(lista.begin(), Pendiente{origen, 0, QString()})
                                  : lista.insert(lista.end(), Pendiente{origen, 0, QString()});
        const QVariant pedida = rs.Fields().Item(QStringLiteral("Cantidad")).Value;
        mismo->resto += pedida.isNull() ? 0 : vb::CDbl(pedida);
        if (mismo->unidad.isEmpty())
            mismo->unidad = vb::Trim(campo("UniMed"));
    }
    gBaseDatos().CierraRecordset(rs);
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
        const QString codigo = vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).toUpper();
        if (codigo.isEmpty() || !vb::Trim(MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxCpteOrigen)).isEmpty() ||
            !pendientes.contains(codigo))
            continue;
        QList<Pendiente> &lista = pendientes[codigo];
        const double cantidad = stocktexto::CantidadOCero(MSFlexGrid2->TextMatrix(fila, colCantidad));
        // A quantity in another unit than the one the lines ask in is not
        // measured against them: the line issues its article's first origin.
        const QString unidad = vb::Trim(MSFlexGrid2->TextMatrix(fila, colUnidad));
        const bool medible = cantidad > 0 && (unidad.isEmpty() || lista.first().unidad.isEmpty() ||
                                              unidad.compare(lista.first().unidad, Qt::CaseInsensitive) == 0);
        qsizetype i = 0;
        if (medible) {
            while (i < lista.size() && lista[i].resto <= 0)
                ++i;
            if (i == lista.size())
                i = 0;
            const bool otroPendiente = std::any_of(lista.begin() + i + 1, lista.end(),
                                                   [](const Pendiente &p) { return p.resto > 0; });
            // What the origin's lines do not ask goes on to the next origin
            // that asks for the article, as a line of its own (the next
            // turn of this loop gives it its origin); what no later origin
            // asks stays here. A line after all is taken names the first.
            if (cantidad > lista[i].resto && lista[i].resto > 0 && otroPendiente &&
                PartirLinea(fila, lista[i].resto))
                lista[i].resto = 0;
            else
                lista[i].resto -= cantidad;
        }
        if (!lista[i].origen.isEmpty())
            MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::AuxCpteOrigen, lista[i].origen);
    }
}

bool FrmMvStock::PartirLinea(int Fila, double Cantidad)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    // A line with lots or serials carries them by piece: it stays whole.
    if (!vb::Trim(g.TextMatrix(Fila, LineaArticulo::AuxNroLote)).isEmpty() ||
        !vb::Trim(g.TextMatrix(Fila, LineaArticulo::AuxNroSerie)).isEmpty())
        return false;
    QStringList celdas;
    for (int col = 0; col < g.Cols(); ++col) {
        celdas << g.TextMatrix(Fila, col);
        if (celdas.last().contains(QLatin1Char('\t')))
            return false;
    }
    const double total = stocktexto::CantidadOCero(celdas[colCantidad]);
    if (Cantidad <= 0 || Cantidad >= total)
        return false;
    // Each quantity of the line in its share, kept to four decimals; the
    // second piece takes what the first leaves, so the two add up.
    QStringList resto = celdas;
    for (int col : {int(colCantidad), int(LineaArticulo::CantidadEquiv), int(colCantidadUD)}) {
        if (vb::Trim(celdas[col]).isEmpty() || !stocktexto::EsCantidad(celdas[col]))
            continue;
        const double valor = stocktexto::LeeCantidad(celdas[col]);
        const double parte = std::round(valor * Cantidad / total * 10000.0) / 10000.0;
        g.SetTextMatrix(Fila, col, vb::CStr(parte));
        resto[col] = vb::CStr(std::round((valor - parte) * 10000.0) / 10000.0);
    }
    g.AddItem(resto.join(QLatin1Char('\t')), Fila + 1);
    g.SetRowData(Fila + 1, g.RowData(Fila));
    return true;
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
    return LineasDeLaSolicitud() + QStringLiteral(" AND ") + EntreSecuencias(PendientesAlAbrir);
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
    return QStringLiteral("NroSolicitud = ") + Entre(SolicitudEnConfirmacion) + QStringLiteral(" AND ") +
           EntreSecuencias(PendientesAlAbrir);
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

namespace {

// What a voucher row or a request line names: article, origin type and
// origin number, trimmed and upper-cased.
struct Emision {
    QString articulo, tc, cpte;
};

Emision LeeEmision(const ado::Recordset &rs, const char *articulo, const char *tc, const char *cpte)
{
    auto &fn = BriscaNet2::Funciones();
    const auto campo = [&](const char *nombre) {
        return vb::Trim(fn.ValorCampo(rs.Fields().Item(QString::fromLatin1(nombre)).Value)).toUpper();
    };
    return {campo(articulo), campo(tc), campo(cpte)};
}

// What the live rows (quantity not 0) of the request vouchers a query names
// issued: a row issues a line when it names the line's article under the
// line's origin; a row without an origin issues its article under any
// origin. Kept by key: a long voucher's annulment asks it of every line.
class Emitidas {
public:
    explicit Emitidas(const QString &donde)
    {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT IdArticulo, Tc_Origen, IdComprobante_Origen FROM V_MV_STOCK "
                                                   "with(nolock) WHERE TC = 'SPNL' AND Cantidad <> 0 AND ") +
                                        donde,
                                    rs);
        for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
            const Emision f = LeeEmision(rs, "IdArticulo", "Tc_Origen", "IdComprobante_Origen");
            if (f.tc.isEmpty())
                sinOrigen_.insert(f.articulo);
            else
                conOrigen_.insert(Clave(f));
        }
        gBaseDatos().CierraRecordset(rs);
    }
    bool Emitida(const Emision &linea) const
    {
        return sinOrigen_.contains(linea.articulo) || conOrigen_.contains(Clave(linea));
    }

private:
    static QString Clave(const Emision &e) { return e.articulo + QLatin1Char('\n') + e.tc + QLatin1Char('\n') + e.cpte; }
    QSet<QString> sinOrigen_, conOrigen_;
};

} // namespace

QStringList FrmMvStock::SentenciasReapertura(const QString &IdComprobante)
{
    const QString id = vb::Trim(IdComprobante);
    // The requests the voucher confirmed under another number, as its audit
    // rows name them; without any, the request of its own number.
    const QString prefijo = ProcesoDeSolicitud(QString());
    QStringList solicitudes;
    {
        ado::Recordset acciones;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT DISTINCT ProcesoLote FROM V_MV_CPTEACCIONES with(nolock) "
                                                   "WHERE TC = 'SPNL' AND IdComprobante = ") +
                                        Entre(id) + QStringLiteral(" AND ProcesoLote LIKE ") + Entre(prefijo + "%"),
                                    acciones);
        for (; acciones.State() == ado::adStateOpen && !acciones.EOF_(); acciones.MoveNext()) {
            const QString otra = vb::Trim(
                BriscaNet2::Funciones().ValorCampo(acciones.Fields()[0].Value).mid(prefijo.size()));
            if (!otra.isEmpty() && !solicitudes.contains(otra))
                solicitudes << otra;
        }
        gBaseDatos().CierraRecordset(acciones);
    }
    if (solicitudes.isEmpty())
        solicitudes << id;
    const Emitidas propias(QStringLiteral("IdComprobante = ") + Entre(id));

    QStringList sentencias;
    for (const QString &nro : solicitudes) {
        // The request's other live vouchers: the one of its own number,
        // unless that one confirmed another request, and those whose audit
        // rows name it.
        QString otras = QStringLiteral("IdComprobante IN (SELECT IdComprobante FROM V_MV_CPTEACCIONES with(nolock) "
                                       "WHERE TC = 'SPNL' AND ProcesoLote = ") +
                        Entre(ProcesoDeSolicitud(nro)) + QStringLiteral(")");
        const QString delNumero = SolicitudConfirmadaPor(nro);
        if (delNumero.isEmpty() || delNumero == nro)
            otras += QStringLiteral(" OR IdComprobante = ") + Entre(nro);
        const Emitidas ajenas(QStringLiteral("Anulado = 0 AND IdComprobante <> ") + Entre(id) + QStringLiteral(" AND (") +
                              otras + QStringLiteral(")"));
        QList<int> reabiertas;
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT Secuencia, IdArticulo, TcOrigen, CpteOrigen FROM "
                                                   "SolicitudPnlDet WHERE NroSolicitud = ") +
                                        Entre(nro) +
                                        QStringLiteral(" AND Estado <> 2 AND FhHsConfirmacion IS NOT NULL ORDER BY "
                                                       "Secuencia"),
                                    rs);
        for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
            const Emision linea = LeeEmision(rs, "IdArticulo", "TcOrigen", "CpteOrigen");
            if (propias.Emitida(linea) && !ajenas.Emitida(linea))
                reabiertas << int(vb::Val(BriscaNet2::Funciones().ValorCampo(rs.Fields().Item(QStringLiteral("Secuencia")).Value)));
        }
        gBaseDatos().CierraRecordset(rs);
        if (reabiertas.isEmpty())
            continue;
        const QString solicitud = QStringLiteral("NroSolicitud = ") + Entre(nro);
        sentencias << QStringLiteral("UPDATE SolicitudPnlDet SET FhHsConfirmacion = NULL WHERE ") + solicitud +
                          QStringLiteral(" AND ") + EntreSecuencias(reabiertas) +
                          QStringLiteral(" AND FhHsConfirmacion IS NOT NULL AND Estado <> 2");
        sentencias << QStringLiteral("UPDATE SolicitudPnl SET finalizada = 0 WHERE ") + solicitud;
    }
    return sentencias;
}
