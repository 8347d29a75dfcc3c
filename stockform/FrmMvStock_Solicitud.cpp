// Which lines of a storeroom request a confirmation's voucher confirms: the
// lines its own lines name, pending when the window took the request. Two
// stations may hold one request at once; the save of the second finds the
// lines the first confirmed inside its own batch, so that no line is issued
// twice whichever station commits first.
#include "stockform/FrmMvStock.h"
#include "stockform/FrmMvStock_Carga.h"
#include "stockform/GrillaComoEstaba.h"
#include "stockform/LineasSolicitud.h"
#include "stockform/LoteGrabacion.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_ComoSeGuardo.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"

#include <QHash>
#include <QMap>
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

// The orders a stored request voucher took, in the grid's form and upper
// case (empty: none): those of the request lines it took at any of its saves
// (`tomadas`) or its rows name, and those its rows naming no line were
// stored under. An order whose rows a change deleted stays taken.
QSet<QString> OrdenesTomadas(const QList<lineassolicitud::Linea> &lineas, const lineassolicitud::Nombradas &suyas,
                             const QSet<int> &tomadas)
{
    QSet<QString> ordenes;
    for (const lineassolicitud::Linea &l : lineas)
        if (suyas.secuencias.contains(l.secuencia) || tomadas.contains(l.secuencia))
            ordenes.insert(l.origen.toUpper());
    for (const QString &clave : suyas.sinLinea)
        ordenes.insert(OrigenDeCabecera(clave.section(QLatin1Char('|'), 1, 1), clave.section(QLatin1Char('|'), 2, 2))
                           .toUpper());
    return ordenes;
}

// Whether the grid holds no line of its own: every line with an article is
// a stored row called up and left as it was stored.
bool SinLineasPropias(const vb::MSFlexGrid &g)
{
    for (int fila = 1; fila < g.Rows(); ++fila) {
        if (vb::Trim(g.TextMatrix(fila, FrmMvStock::colArticulo)).isEmpty())
            continue;
        if (!comoseguardo::Anotado(g, fila) || !comoseguardo::Vigente(g, fila))
            return false;
    }
    return true;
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
    for (const lineassolicitud::Linea &l :
         lineassolicitud::Lee(SolicitudEnConfirmacion, lineassolicitud::Pendiente()))
        PendientesAlAbrir << l.secuencia;
}

void FrmMvStock::AsignaOrigenesDeLineas(QMap<int, double> *deSinLinea)
{
    // The lines of the voucher the save stamps the request by: on the
    // request road the request the window took, and the lines pending then;
    // a request voucher called up by its number, the request it issues and
    // the lines pending now. A stored voucher may also give back the lines
    // its own rows name: a piece deleted and typed again takes its line.
    QString solicitud;
    QSet<int> pendientes;
    bool llamado = false;  // called up by its number in the stock window
    const QString id = vb::Trim(TextoCampo("SUCURSAL") + TextoCampo("NUMERO") + TextoCampo("LETRA"));
    if (pLlamadaInterna && pNroSolicitud > 0 && !SolicitudEnConfirmacion.isEmpty()) {
        solicitud = SolicitudEnConfirmacion;
        pendientes = QSet<int>(PendientesAlAbrir.cbegin(), PendientesAlAbrir.cend());
    } else if (lEsModificacion && vb::IgualSinBlancos(TipoSeleccionado(), "SPNL") && !id.isEmpty()) {
        solicitud = lineassolicitud::SolicitudesDe(id).value(0);
        for (const lineassolicitud::Linea &l : lineassolicitud::Lee(solicitud, lineassolicitud::Pendiente()))
            pendientes.insert(l.secuencia);
        llamado = true;
    }
    if (solicitud.isEmpty())
        return;
    lineassolicitud::Nombradas suyas;
    QSet<int> tomoAntes;  // the lines the stored voucher took at its saves
    const bool guardado = lEsModificacion && !id.isEmpty();
    if (guardado) {
        suyas = lineassolicitud::DeFilas(QStringLiteral("Anulado = 0 AND IdComprobante = ") + Entre(id));
        tomoAntes = lineassolicitud::Tomadas(id, solicitud);
        pendientes.unite(suyas.secuencias);
    }
    if (pendientes.isEmpty())
        return;
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const QString cabecera = OrigenDeCabecera(TcOrigenSolicitud, CpteOrigenSolicitud);
    // The origin whose lines a line typed or read takes first: the one the
    // window loaded, else the header's; the request's other origins follow.
    // A supervisor completing a request by hand may type what another of its
    // orders asks: that order's line is the one it issues, for a line left
    // pending would be offered, and issued, again.
    QString primero = cabecera;
    const int barra = OrigenCargado.indexOf(QLatin1Char('|'));
    if (barra > 0)
        primero = FormaDeGrilla(OrigenCargado.left(barra), OrigenCargado.mid(barra + 1));
    const QList<lineassolicitud::Linea> lineas = lineassolicitud::Lee(solicitud);
    // The orders the stored voucher took, kept from its first save: called
    // up in the stock window, it keeps to them. A pending line of another
    // order is that order's, left for its own confirmation, and no change
    // made here issues or stamps it.
    const QSet<QString> ordenes = guardado ? OrdenesTomadas(lineas, suyas, tomoAntes) : QSet<QString>();
    if (llamado) {
        for (const lineassolicitud::Linea &l : lineas)
            if (!ordenes.contains(l.origen.toUpper()))
                pendientes.remove(l.secuencia);
    }
    // The lines the station took: on "Autorizar Manual" of an order, that
    // order's pending lines and those its stored rows name; on every other
    // road all the pending ones. What it types or reads beyond a line stays
    // within them: another order's line, even one of an order the voucher
    // took before whose rows a change deleted, is neither charged nor
    // stamped by a station that did not take it; it is that order's, left
    // pending for its own confirmation.
    QSet<int> tomadas = pendientes;
    if (barra > 0 && !vb::Trim(OrigenCargado.mid(barra + 1)).isEmpty()) {
        tomadas.clear();
        for (const lineassolicitud::Linea &l : lineas)
            if (pendientes.contains(l.secuencia) && l.origen.compare(primero, Qt::CaseInsensitive) == 0)
                tomadas.insert(l.secuencia);
    }
    // The lines by sequence and by article, read once: a file of many reads
    // against a large request looks each one up, never walks them all.
    QHash<int, qsizetype> porSecuencia;
    QHash<QString, QList<qsizetype>> porArticulo;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        porSecuencia.insert(lineas[i].secuencia, i);
        porArticulo[lineas[i].articulo] << i;
    }
    const auto articulo = [&](int fila) { return vb::Trim(g.TextMatrix(fila, colArticulo)).toUpper(); };
    // A grid line's quantity measured in a request line's unit, through the
    // article's equivalence when the line was read or typed in another.
    const auto convierte = [](const QString &articulo, double q, const QString &desde, const QString &hacia) {
        if (desde.isEmpty() || hacia.isEmpty() || stocktexto::Igual(desde, hacia))
            return q;
        return Stock::ConvierteCantidadEquivalencia(articulo, hacia, q, desde);
    };
    const auto enUnidadDe = [&](const lineassolicitud::Linea &l, int fila) {
        return convierte(l.articulo, stocktexto::CantidadOCero(g.TextMatrix(fila, colCantidad)),
                         vb::Trim(g.TextMatrix(fila, colUnidad)), l.unidad);
    };
    // What the lines that name a request line take of it already (the
    // loaded ones, and the rows of a voucher called up). A line whose
    // article was changed after the load names no line any more, nor the
    // order that came with it: it is placed as a line typed.
    QMap<int, double> cubierta;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const QString nombre = vb::Trim(g.TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen));
        const int secuencia = int(vb::Val(nombre));
        if (articulo(fila).isEmpty() || nombre.isEmpty() || !porSecuencia.contains(secuencia))
            continue;
        const lineassolicitud::Linea &l = lineas[porSecuencia.value(secuencia)];
        if (l.articulo != articulo(fila)) {
            g.SetTextMatrix(fila, LineaArticulo::AuxIdCpteOrigen, QString());
            g.SetTextMatrix(fila, LineaArticulo::AuxCpteOrigen, QString());
        } else
            cubierta[secuencia] += enUnidadDe(l, fila);
    }
    // A line that names a request line but was raised beyond what it asks
    // keeps what it asks, and the rest is placed as a line typed of that
    // line's order while another taken line of its article and order is
    // still short: left on the named line, the other would stay pending and
    // be offered, and issued, again. What is raised beyond one order stays
    // on that order: another order's line is never charged with it.
    const double miga = stocktexto::kMedioDecimal;
    const auto corta = [&](const lineassolicitud::Linea &l) {
        return tomadas.contains(l.secuencia) && l.cantidad - cubierta.value(l.secuencia) > miga;
    };
    // A line called up and left as it was stored keeps what it issued: a
    // save that changes nothing moves nothing to another line.
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const int secuencia = int(vb::Val(g.TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen)));
        if (articulo(fila).isEmpty() || !porSecuencia.contains(secuencia) || comoseguardo::Vigente(g, fila))
            continue;
        const lineassolicitud::Linea &l = lineas[porSecuencia.value(secuencia)];
        const double sobra = cubierta.value(secuencia) - l.cantidad;
        const QList<qsizetype> &delArticulo = porArticulo[l.articulo];
        if (sobra <= miga || std::none_of(delArticulo.cbegin(), delArticulo.cend(), [&](qsizetype i) {
                return corta(lineas[i]) && lineas[i].origen.compare(l.origen, Qt::CaseInsensitive) == 0;
            }))
            continue;
        const double propia = enUnidadDe(l, fila);
        const double queda = propia - std::min(sobra, propia);
        if (queda > miga &&
            !PartirLinea(fila, stocktexto::CantidadOCero(g.TextMatrix(fila, colCantidad)) * queda / propia))
            continue;
        const int resto = queda > miga ? fila + 1 : fila;
        cubierta[secuencia] -= propia - queda;
        g.SetTextMatrix(resto, LineaArticulo::AuxIdCpteOrigen, QString());
        g.SetTextMatrix(resto, LineaArticulo::AuxCpteOrigen, l.origen.isEmpty() ? QStringLiteral("NULL") : l.origen);
        fila = resto;
    }
    // Each line typed or read issues the first pending line of its article
    // (of its own origin when it names one; else that origin first, then
    // the others in the request's order) still short of what it asks; a
    // line beyond it is split, and the rest goes on to the next line. A
    // stored row that names no line is such a line too: typed when no order
    // the voucher took asked its article, it issues the line of an order
    // that asks it once the voucher took one, or that line would be
    // offered, and issued, again. The order it was stored under binds it
    // only when that order asks its article: a row stored before the link
    // stands for that order's lines of it, and keeps to them; a row stored
    // under none (a hand voucher's) holds none.
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const QString codigo = articulo(fila);
        const QString nombre = vb::Trim(g.TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen));
        const bool guardadaSinLinea = !nombre.isEmpty() && int(vb::Val(nombre)) <= 0;
        if (codigo.isEmpty() || (!nombre.isEmpty() && !guardadaSinLinea) ||
            stocktexto::CantidadOCero(g.TextMatrix(fila, colCantidad)) <= 0)
            continue;
        QString propio = vb::Trim(g.TextMatrix(fila, LineaArticulo::AuxCpteOrigen));
        const bool deNinguno = propio.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
        if (guardadaSinLinea && !deNinguno && propio != QLatin1String("''")) {
            const QList<qsizetype> delArticulo = porArticulo.value(codigo);
            if (std::none_of(delArticulo.cbegin(), delArticulo.cend(), [&](qsizetype i) {
                    return lineas[i].origen.compare(propio, Qt::CaseInsensitive) == 0;
                }))
                propio.clear();
        }
        // A row its stored order does not bind: what it issues is not on a
        // line the load already counts.
        const bool suelta = guardadaSinLinea && !deNinguno && propio.isEmpty();
        // Left as it was stored, such a row moves only onto a line of an
        // order the voucher takes at this save: at its earlier saves it
        // found no line of the orders it held, and a save that changes
        // nothing moves nothing.
        const bool comoSeGuardo = suelta && comoseguardo::Vigente(g, fila);
        QList<const lineassolicitud::Linea *> candidatas;
        QStringList origenes;
        for (qsizetype i : porArticulo.value(codigo)) {
            const lineassolicitud::Linea &l = lineas[i];
            if (!pendientes.contains(l.secuencia) || (deNinguno && !l.origen.isEmpty()) ||
                (!deNinguno && !propio.isEmpty() && l.origen.compare(propio, Qt::CaseInsensitive) != 0) ||
                (comoSeGuardo && ordenes.contains(l.origen.toUpper())))
                continue;
            candidatas << &l;
            if (!origenes.contains(l.origen.toUpper()))
                origenes << l.origen.toUpper();
        }
        // A taken line of the article takes it, the last one what is beyond
        // them all; an article only another order asks issues that
        // order's line, for a line left pending would be offered, and
        // issued, again.
        if (std::any_of(candidatas.cbegin(), candidatas.cend(), [&](const auto *l) { return tomadas.contains(l->secuencia); }))
            candidatas.removeIf([&](const auto *l) { return !tomadas.contains(l->secuencia); });
        if (candidatas.isEmpty())
            continue;
        const qsizetype delPrimero = origenes.indexOf(primero.toUpper());
        if (delPrimero > 0)
            origenes.move(delPrimero, 0);
        std::stable_sort(candidatas.begin(), candidatas.end(), [&](const auto *a, const auto *b) {
            return origenes.indexOf(a->origen.toUpper()) < origenes.indexOf(b->origen.toUpper());
        });
        // Measured in the unit the first line asks in; a line asking in
        // another is measured in it through the article's equivalence.
        const QString unidad = candidatas.first()->unidad;
        QList<double> restos;
        for (const lineassolicitud::Linea *l : candidatas)
            restos << convierte(codigo, l->cantidad - cubierta.value(l->secuencia), l->unidad, unidad);
        const double cantidad = enUnidadDe(*candidatas.first(), fila);
        const lineassolicitud::Destino destino = lineassolicitud::Reparte(restos, cantidad);
        const lineassolicitud::Linea &elegida = *candidatas[destino.indice];
        double toma = cantidad;
        if (destino.parte < cantidad && cantidad > 0 &&
            PartirLinea(fila, stocktexto::CantidadOCero(g.TextMatrix(fila, colCantidad)) * destino.parte / cantidad))
            toma = destino.parte;
        g.SetTextMatrix(fila, LineaArticulo::AuxIdCpteOrigen, QString::number(elegida.secuencia));
        cubierta[elegida.secuencia] += convierte(codigo, toma, unidad, elegida.unidad);
        if (deSinLinea && suelta)
            (*deSinLinea)[elegida.secuencia] += convierte(codigo, toma, unidad, elegida.unidad);
        // Stored under the order of the line it issues; none for a line of none.
        if (guardadaSinLinea || (vb::Trim(g.TextMatrix(fila, LineaArticulo::AuxCpteOrigen)).isEmpty() &&
                                 elegida.origen.compare(cabecera, Qt::CaseInsensitive) != 0))
            g.SetTextMatrix(fila, LineaArticulo::AuxCpteOrigen,
                            elegida.origen.isEmpty() ? QStringLiteral("NULL") : elegida.origen);
    }
}

QMap<int, double> FrmMvStock::LoQueEmitenLasFilasSinLinea()
{
    QMap<int, double> emitido;
    vb::MSFlexGrid &g = *MSFlexGrid2;
    bool alguna = false;
    for (int fila = 1; fila < g.Rows() && !alguna; ++fila) {
        const QString nombre = vb::Trim(g.TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen));
        alguna = !vb::Trim(g.TextMatrix(fila, colArticulo)).isEmpty() && !nombre.isEmpty() && int(vb::Val(nombre)) <= 0;
    }
    if (!alguna)
        return emitido;
    // Named as the save names them, and the grid put back.
    GrillaComoEstaba comoEstaba(g);
    AsignaOrigenesDeLineas(&emitido);
    comoEstaba.Restituye();
    return emitido;
}

QString FrmMvStock::LineaDescontadaSinSusFilas()
{
    if (DescontadoAlCargar.isEmpty() || SolicitudEnConfirmacion.isEmpty())
        return QString();
    const QMap<int, double> ahora = LoQueEmitenLasFilasSinLinea();
    const double miga = stocktexto::kMedioDecimal;
    vb::MSFlexGrid &g = *MSFlexGrid2;
    for (const lineassolicitud::Linea &l : lineassolicitud::Lee(SolicitudEnConfirmacion)) {
        const auto descontado = DescontadoAlCargar.constFind(l.secuencia);
        if (descontado == DescontadoAlCargar.cend() || descontado.value() - ahora.value(l.secuencia) <= miga)
            continue;
        // What the lines naming it hold, in its unit; none: deleted too, the
        // line is pending again.
        double nombrada = 0;
        bool alguna = false;
        for (int fila = 1; fila < g.Rows(); ++fila) {
            if (vb::Trim(g.TextMatrix(fila, colArticulo)).toUpper() != l.articulo ||
                int(vb::Val(g.TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen))) != l.secuencia)
                continue;
            const double q = stocktexto::CantidadOCero(g.TextMatrix(fila, colCantidad));
            const QString unidad = vb::Trim(g.TextMatrix(fila, colUnidad));
            nombrada += unidad.isEmpty() || l.unidad.isEmpty() || stocktexto::Igual(unidad, l.unidad)
                            ? q
                            : Stock::ConvierteCantidadEquivalencia(l.articulo, l.unidad, q, unidad);
            alguna = alguna || q > 0;
        }
        if (alguna && nombrada + ahora.value(l.secuencia) < l.cantidad - miga)
            return l.articulo + QStringLiteral(" de ") + vb::Trim(l.origen.left(4)) + QStringLiteral(" ") +
                   l.origen.mid(4);
    }
    return QString();
}

QList<int> FrmMvStock::LineasNombradas() const
{
    QList<int> secuencias;
    QSet<int> vistas;
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
        if (vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).isEmpty() ||
            stocktexto::CantidadOCero(MSFlexGrid2->TextMatrix(fila, colCantidad)) <= 0)
            continue;
        const int secuencia = int(vb::Val(MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen)));
        if (secuencia > 0 && !vistas.contains(secuencia)) {
            vistas.insert(secuencia);
            secuencias << secuencia;
        }
    }
    return secuencias;
}

QString FrmMvStock::LineasQueEmite() const
{
    QList<int> emitidas;
    const QSet<int> pendientes(PendientesAlAbrir.cbegin(), PendientesAlAbrir.cend());
    for (int secuencia : LineasNombradas())
        if (pendientes.contains(secuencia))
            emitidas << secuencia;
    return QStringLiteral("NroSolicitud = ") + Entre(SolicitudEnConfirmacion) + QStringLiteral(" AND Estado <> 2 AND ") +
           EntreSecuencias(emitidas);
}

QString FrmMvStock::LineasVigiladas() const
{
    if (PendientesAlAbrir.isEmpty() || SolicitudEnConfirmacion.isEmpty())
        return QString();
    // Rewriting the voucher the confirmation found stored puts back what was
    // stored at the opening: a line this station took, confirmed since by
    // whatever voucher, may have left in a row this save would drop. On
    // "Autorizar Manual" of an order those are the order's own lines and the
    // ones this save names: another order's line another station stored
    // meanwhile is no part of this save (a row of it added to this voucher
    // makes the save take the voucher anew, its part joined below).
    const QString id = vb::Trim(TextoCampo("SUCURSAL") + TextoCampo("NUMERO") + TextoCampo("LETRA"));
    const bool reescribe = lEsModificacion && !ComprobanteNoLlamado.isEmpty() && id == ComprobanteNoLlamado;
    if (!reescribe)
        return LineasQueEmite();
    return QStringLiteral("NroSolicitud = ") + Entre(SolicitudEnConfirmacion) + QStringLiteral(" AND ") +
           EntreSecuencias(LineasQueTomo());
}

QList<int> FrmMvStock::LineasQueTomo() const
{
    const int barra = OrigenCargado.indexOf(QLatin1Char('|'));
    if (barra <= 0 || vb::Trim(OrigenCargado.mid(barra + 1)).isEmpty())
        return PendientesAlAbrir;
    const QString orden = FormaDeGrilla(OrigenCargado.left(barra), OrigenCargado.mid(barra + 1));
    QSet<int> suyas;
    for (const lineassolicitud::Linea &l : lineassolicitud::Lee(SolicitudEnConfirmacion))
        if (l.origen.compare(orden, Qt::CaseInsensitive) == 0)
            suyas.insert(l.secuencia);
    for (int secuencia : LineasNombradas())
        suyas.insert(secuencia);
    QList<int> tomo;
    for (int secuencia : PendientesAlAbrir)
        if (suyas.contains(secuencia))
            tomo << secuencia;
    return tomo;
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

QString FrmMvStock::ArticuloYaConfirmado()
{
    if (PendientesAlAbrir.isEmpty() || SolicitudEnConfirmacion.isEmpty())
        return QString();
    // Asked after a refused save, whose grid is back as the person left it:
    // a line read or typed names its request line only while the save runs.
    // The lines are named here as the save names them, and the grid put
    // back: a line of another order that shares an article with one issued
    // elsewhere is not taken for it.
    GrillaComoEstaba comoEstaba(*MSFlexGrid2);
    AsignaOrigenesDeLineas();
    const QString lineas = LineasVigiladas();
    comoEstaba.Restituye();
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

QStringList FrmMvStock::FilasGuardadas(const QString &IdComprobante)
{
    QStringList ids;
    for (const filasguardadas::Fila &f :
         filasguardadas::Lee(gBaseDatos(), filasguardadas::Condicion(QStringLiteral("SPNL"), IdComprobante) +
                                               QStringLiteral(" AND IdComplemento = 0")))
        ids << QString::number(f.id);
    return ids;
}

QString FrmMvStock::ConfirmadaEnOtroPuesto(const QString &TC, const QString &IdComprobante) const
{
    if (!(pNroSolicitud > 0 && pLlamadaInterna) || SolicitudEnConfirmacion.isEmpty())
        return QString();
    const QList<lineassolicitud::Linea> lineas = lineassolicitud::Lee(SolicitudEnConfirmacion);
    if (lineas.isEmpty())
        return QString();
    QSet<int> pendientes;
    QSet<QString> pedidos;
    for (const lineassolicitud::Linea &l : lineassolicitud::Lee(SolicitudEnConfirmacion, lineassolicitud::Pendiente()))
        pendientes.insert(l.secuencia);
    QHash<int, QString> articuloDe;
    for (const lineassolicitud::Linea &l : lineas) {
        articuloDe.insert(l.secuencia, l.articulo);
        pedidos.insert(l.articulo);
    }
    // The voucher found stored under the request's number, and no line of
    // this window's own beside its rows: saved, it would store nothing of
    // this part. When a line this part took was issued meanwhile, another
    // station confirmed it: told, as the whole request is, never saved
    // unchanged. A part that found no line of its order pending (its rows
    // showing them issued before the window took the voucher) was confirmed
    // elsewhere too. One that took a pending line of its order and whose
    // person deleted it is a change of the voucher like any other: the
    // order's lines its rows issued before are its own, never another
    // station's; another order's line stored meanwhile is no line this part
    // took.
    if (lEsModificacion && !ComprobanteNoLlamado.isEmpty() && SinLineasPropias(*MSFlexGrid2)) {
        const int barra = OrigenCargado.indexOf(QLatin1Char('|'));
        const QString orden = barra > 0 ? FormaDeGrilla(OrigenCargado.left(barra), OrigenCargado.mid(barra + 1))
                                        : QString();
        const QList<int> deEsta = LineasQueTomo();
        QSet<int> tomo(deEsta.cbegin(), deEsta.cend());
        tomo.unite(QSet<int>(pPendientesAlLeer.cbegin(), pPendientesAlLeer.cend()));
        const auto deLaOrden = [&](const lineassolicitud::Linea &l) {
            return barra >= 0 && l.origen.compare(orden, Qt::CaseInsensitive) == 0;
        };
        const bool tomoDeLaOrden = std::any_of(lineas.cbegin(), lineas.cend(), [&](const lineassolicitud::Linea &l) {
            return deLaOrden(l) && tomo.contains(l.secuencia);
        });
        QStringList emitidos;
        for (const lineassolicitud::Linea &l : lineas)
            if ((tomo.contains(l.secuencia) || (!tomoDeLaOrden && deLaOrden(l))) && !pendientes.contains(l.secuencia))
                emitidos << l.articulo;
        if (!emitidos.isEmpty()) {
            std::sort(emitidos.begin(), emitidos.end());
            return emitidos.first();
        }
    }
    QStringList confirmados;
    // A line pending when the window took the request, stamped since; on
    // the collector road also one pending when the run took it that a line
    // of this window names, not only a row of the stored voucher it loaded.
    const QSet<int> alAbrir(PendientesAlAbrir.cbegin(), PendientesAlAbrir.cend());
    const QSet<int> alLeer(pPendientesAlLeer.cbegin(), pPendientesAlLeer.cend());
    QSet<int> propias;
    if (!alLeer.isEmpty())
        for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila)
            if (!comoseguardo::Anotado(*MSFlexGrid2, fila))
                propias.insert(int(vb::Val(MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen))));
    for (int secuencia : LineasNombradas())
        if ((alAbrir.contains(secuencia) || (alLeer.contains(secuencia) && propias.contains(secuencia))) &&
            !pendientes.contains(secuencia) && articuloDe.contains(secuencia))
            confirmados << articuloDe.value(secuencia);
    // Whether the save adds to the request's articles beyond the rows stored
    // under the number it rewrites, in the article's unit. A station that
    // took the request after another one's save finds that voucher under the
    // request's number, and the lines it loads or reads follow its rows;
    // what it reads beyond lines already issued then follows the last-line
    // rule like any read, a pending line read beside it or not.
    QMap<QString, double> enGrilla, guardadas;
    const vb::MSFlexGrid &g = *MSFlexGrid2;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const QString codigo = vb::Trim(g.TextMatrix(fila, colArticulo)).toUpper();
        if (codigo.isEmpty())
            continue;
        // The base figure a stored or priced line carries; else the line's
        // own quantity through the article's equivalence.
        const double base = std::fabs(stocktexto::CantidadOCero(g.TextMatrix(fila, colCantidadUD)));
        enGrilla[codigo] += base > 0 ? base
                                     : std::fabs(carga::EnUnidad(codigo, Stock::ObtieneUnidadArticulo(codigo),
                                                                 stocktexto::CantidadOCero(g.TextMatrix(fila, colCantidad)),
                                                                 vb::Trim(g.TextMatrix(fila, colUnidad))));
    }
    if (lEsModificacion) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(
            QStringLiteral("SELECT UPPER(RTRIM(IdArticulo)) AS Articulo, SUM(ABS(CantidadUD)) AS Cantidad FROM "
                           "V_MV_STOCK WHERE TC = ") +
                Entre(vb::Trim(TC)) + QStringLiteral(" AND IdComprobante = ") + Entre(IdComprobante) +
                QStringLiteral(" AND IDCOMPLEMENTO = 0 AND ISNULL(Anulado, 0) = 0 GROUP BY UPPER(RTRIM(IdArticulo))"),
            rs);
        const auto &fn = BriscaNet2::Funciones();
        for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext())
            guardadas.insert(vb::Trim(fn.ValorCampo(rs.Fields()[0].Value)),
                             stocktexto::CantidadOCero(fn.ValorCampo(rs.Fields()[1].Value)));
        gBaseDatos().CierraRecordset(rs);
    }
    const bool agrega = std::any_of(enGrilla.keyValueBegin(), enGrilla.keyValueEnd(), [&](const auto &a) {
        return pedidos.contains(a.first) && a.second > guardadas.value(a.first) + stocktexto::kMedioDecimal;
    });
    // Nothing to issue and nothing pending: the request was confirmed whole
    // by another station before this one took it.
    if (confirmados.isEmpty() && !agrega && pendientes.isEmpty())
        confirmados = QStringList(pedidos.cbegin(), pedidos.cend());
    if (confirmados.isEmpty())
        return QString();
    std::sort(confirmados.begin(), confirmados.end());
    return confirmados.first();
}

QString FrmMvStock::AvisoConfirmadaEnOtroPuesto(const QString &Articulo) const
{
    return QStringLiteral("La solicitud ") + SolicitudEnConfirmacion +
           QStringLiteral(" ya fue confirmada en otro puesto (artículo ") + Articulo +
           QStringLiteral("): el comprobante no se grabó.");
}
