/*
 * Reads and writes the two lookup files: fixed-length definition records, and text lines holding
 * column widths. A definition is found by scanning the records from number 1 and comparing cleaned
 * table names; its columns, parted by bars, then become a SELECT list, with the first one handed
 * back as the column to search. Nothing is cached, so a lookup opens its file again and sees what
 * was written before it. Widths are saved by rewriting all lines to a work file that then takes
 * the place of the old one.
 */
#include "lookup/ModGlobal_Consultas.h"

#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Run.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"

#include <QDir>
#include <QFile>

namespace ModGlobal {

namespace {

using vb::Igual;

QString Carpeta()
{
    return app::DataFolder();
}

// One line of the widths file: two texts as a sequential write of two
// strings leaves them ("key","widths"). Quotes are taken off each text.
struct LineaAnchos {
    QString clave;
    QString anchos;
};

// Takes both texts by shortening resto: from "a","1|2|" the first call gives a, leaves ,"1|2|" and
// then drops that comma for the second call. A text without quotes ends at the comma, a quote
// never closed takes the rest of the line, and a missing second text comes out empty.
LineaAnchos LeeLinea(const QString &linea)
{
    LineaAnchos l;
    QString resto = linea.trimmed();
    auto toma = [&resto]() {
        QString t;
        if (resto.startsWith(QLatin1Char('"'))) {
            const int fin = resto.indexOf(QLatin1Char('"'), 1);
            t = fin < 0 ? resto.mid(1) : resto.mid(1, fin - 1);
            resto = fin < 0 ? QString() : resto.mid(fin + 1);
        } else {
            const int coma = resto.indexOf(QLatin1Char(','));
            t = coma < 0 ? resto : resto.left(coma);
            resto = coma < 0 ? QString() : resto.mid(coma);
        }
        resto = resto.trimmed();
        if (resto.startsWith(QLatin1Char(',')))
            resto = resto.mid(1).trimmed();
        return t;
    };
    l.clave = toma();
    l.anchos = toma();
    return l;
}

// LeeLinea ends a quoted text at the next quote and knows no doubled ones, so neither text may
// hold a quote.
QString EscribeLinea(const QString &clave, const QString &anchos)
{
    return QLatin1Char('"') + clave + QStringLiteral("\",\"") + anchos + QLatin1Char('"');
}

// The record's columns for the asked name (steps 1 to 3 of taking them).
QString ColumnasDe(const RegistroConsulta &r, const QString &pedido)
{
    QString campos = r.Campos;
    // Puts the table before the names: with table T, "|A|B|" loses its last bar, becomes
    // ",T.A,T.B" and ends below as "T.A,T.B". The last bar has to go before the replacement, or a
    // bare "T." would close the list.
    auto califica = [&campos](const QString &tabla) {
        campos = vb::Trim(campos);
        if (campos.endsWith(QLatin1Char('|')))
            campos.chop(1);
        campos.replace(QLatin1Char('|'), QLatin1Char(',') + tabla + QLatin1Char('.'));
        campos = vb::Trim(campos);
    };
    // The prefix comes from the request and not from the record, so a V_MA_ARTICULOS record
    // serving STK_MA_ARTICULOS has its columns qualified with the latter. Other tables get plain
    // names.
    if (Igual(vb::Trim(pedido), QStringLiteral("STK_MA_ARTICULOS")))
        califica(QStringLiteral("STK_MA_ARTICULOS"));
    else if (Igual(vb::Trim(pedido), QStringLiteral("V_MA_ARTICULOS")))
        califica(QStringLiteral("V_MA_ARTICULOS"));
    else
        campos = vb::Trim(campos.replace(QLatin1Char('|'), QLatin1Char(',')));
    if (campos.startsWith(QLatin1Char(',')))
        campos = campos.mid(1);
    if (campos.endsWith(QLatin1Char(',')))
        campos.chop(1);
    return campos;
}

void AgregaRegistro(const RegistroConsulta &r)
{
    win1252::RecordFile archivo(win1252::FindFile(Carpeta(), QStringLiteral("CONSULTAS.VDR")),
                                RegistroConsulta::kLargo);
    // After the last whole record: a partial record left at the end is covered.
    if (!archivo.Write(archivo.Count() + 1, r.Texto()))
        throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + archivo.path(),
                        QStringLiteral("AgregaConsultasTropa"));
}

} // namespace

QString RutaDefiniciones()
{
    // A path of blanks counts as not set.
    const QString ruta = gConsultas().gRutaMascaraConsultas;
    if (!ruta.trimmed().isEmpty())
        return ruta;
    return win1252::FindFile(Carpeta(), QStringLiteral("consultas.vdr"));
}

QString RutaAnchos()
{
    return win1252::FindFile(Carpeta(), QStringLiteral("CONSULTASLEN.VDR"));
}

std::optional<RegistroConsulta> BuscaDefinicion(const QString &ruta, const QString &tabla)
{
    if (!ExisteArchivo(ruta))
        return std::nullopt;
    const win1252::RecordFile archivo(ruta, RegistroConsulta::kLargo);
    const QString buscado = vb::Trim(tabla);
    const int n = archivo.Count();
    for (int i = 1; i <= n; ++i) {
        const RegistroConsulta r = RegistroConsulta::Desde(archivo.Read(i));
        if (Igual(RegistroConsulta::Limpio(r.Tabla), buscado))
            return r;
    }
    return std::nullopt;
}

// Campos is input too: when no record matches it keeps what the caller passed, and only a blank
// text becomes "*". In both cases PrimerCampo stays empty, so a caller that builds a LIKE must
// supply its own column or stop.
void ObtieneCamposConsulta(const QString &Tabla, QString &Campos, QString &PrimerCampo)
{
    PrimerCampo.clear();
    const QString ruta = RutaDefiniciones();
    bool tomado = false;
    if (ExisteArchivo(ruta)) {
        const win1252::RecordFile archivo(ruta, RegistroConsulta::kLargo);
        const QString pedido = vb::Trim(Tabla);
        const int n = archivo.Count();
        for (int i = 1; i <= n && !tomado; ++i) {
            const RegistroConsulta r = RegistroConsulta::Desde(archivo.Read(i));
            const QString tabla = RegistroConsulta::Limpio(r.Tabla);
            if (Igual(tabla, pedido)) {
                Campos = ColumnasDe(r, Tabla);
                tomado = true;
            } else if (Igual(tabla, QStringLiteral("V_MA_ARTICULOS")) &&
                       Igual(pedido, QStringLiteral("STK_MA_ARTICULOS"))) {
                // The scan ends here, so a STK_MA_ARTICULOS record further on is not reached.
                Campos = ColumnasDe(r, Tabla) + (gMostrarStockConsultas
                                                     ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                                                     : QStringLiteral(",Deposito"));
                tomado = true;
            }
        }
    }
    if (vb::Trim(Campos).isEmpty()) {
        Campos = QStringLiteral("*");
        return;
    }
    if (tomado) {
        // A one-column definition has that column as its first one.
        const int coma = Campos.indexOf(QLatin1Char(','));
        PrimerCampo = coma < 0 ? Campos : Campos.left(coma);
    }
}

// Appends without looking for an existing record, so call it only after a search found none, as
// SubConsultaLike does; a second call would add a second record.
void AgregaConsultasTropa(const QString &Tabla)
{
    struct Tropa {
        const char *nombre, *titulo, *campos, *anchos;
    };
    // Each row has as many widths as columns, seven and nine; a column added to one list needs a
    // width in the other.
    static const Tropa kTropas[] = {
        {"v_mv_tropa", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
         "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
        {"V_MV_TROPA_STOCK", "TROPA_STOCK", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
         "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
    };
    for (const auto &t : kTropas) {
        if (!Igual(Tabla, QString::fromLatin1(t.nombre)))
            continue;
        // Any failure ends the routine quietly; the widths then stay unwritten.
        vb::SilentEnd({[&] {
                           RegistroConsulta r;
                           r.Titulo = QString::fromLatin1(t.titulo);
                           r.Tabla = Tabla;
                           r.Campos = QString::fromLatin1(t.campos);
                           AgregaRegistro(r);
                       },
                       [&] { GuardaAnchosConsulta(Tabla, QString::fromLatin1(t.anchos)); }});
        return;
    }
}

// Every line of the key is left out before the new one is added, so duplicates shrink to one;
// blank lines go too. The caller is not told of a failure.
void GuardaAnchosConsulta(const QString &Tabla, const QString &Anchos)
{
    const QString archivo = RutaAnchos();
    const QString trabajo = win1252::FindFile(Carpeta(), QStringLiteral("CONSULTASLEN.AUX"));
    QStringList lineas;
    if (QFile::exists(archivo))
        win1252::ReadLines(archivo, &lineas);
    QStringList nuevas;
    for (const QString &l : lineas) {
        if (l.trimmed().isEmpty())
            continue;
        const LineaAnchos la = LeeLinea(l);
        if (!Igual(la.clave, Tabla))
            nuevas << EscribeLinea(la.clave, la.anchos);
    }
    nuevas << EscribeLinea(Tabla, Anchos);
    // The widths file is replaced only by a work file written whole.
    if (!win1252::WriteLines(trabajo, nuevas))
        return;
    // QFile::rename does not overwrite, so the old file must be gone first. If it can't be removed
    // it stays in use and the work file is left beside it.
    if (QFile::exists(archivo) && !QFile::remove(archivo))
        return;
    QFile::rename(trabajo, archivo);
}

QString LeeAnchosConsulta(const QString &Tabla)
{
    const QString archivo = RutaAnchos();
    QStringList lineas;
    if (!QFile::exists(archivo) || !win1252::ReadLines(archivo, &lineas))
        return QString();
    QString anchos;
    // There is no early exit, since a later line of the same key overrides an earlier one.
    for (const QString &l : lineas) {
        const LineaAnchos la = LeeLinea(l);
        if (Igual(la.clave, Tabla))
            anchos = la.anchos;
    }
    return anchos;
}

} // namespace ModGlobal
