// The report written as an HTML page, an RTF document or a spreadsheet: the
// texts of the printed pages in their order, the lines as one table.
#include "printing/MotorReportes.h"

#include "printing/PlantillasReporte.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace printing {

namespace {

// Writes one finished report to disk in three formats, each starting from the texts that TextosDe
// makes of the document. The HTML and RTF writers build the whole file as one string, escaping the
// report's texts as they go in, and hand the bytes to Guarda; the sheet is built through
// libxlsxwriter in a temporary file that is renamed at the end. Cells, alignments and figures are
// parallel lists read with the same column index, so they must agree in order and length. A file
// that cannot be written ends in vb::Error 75, thrown by NoSeEscribe.
[[noreturn]] void NoSeEscribe(const QString &ruta)
{
    throw vb::Error(75, QStringLiteral("No se puede escribir el archivo ") + ruta, QStringLiteral("ClsReporte"));
}

// QSaveFile writes to a temporary file and puts it in place of ruta only on commit. Leaving by the
// exception discards that file, so an earlier report at ruta stays as it was.
void Guarda(const QString &ruta, const QByteArray &datos)
{
    // The result is not tested here: if the folder cannot be made, the open below fails and raises
    // the error.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSaveFile f(ruta);
    // The tests stop at the first failure, so commit is reached only when all the bytes were
    // accepted.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        NoSeEscribe(ruta);
}

// The header lines above the fields: company, its address and tax number,
// the title with the document's number, the copy word.
QStringList LineasDeCabecera(const TextosReporte &t)
{
    QStringList out;
    // Only these two texts come from here, and an empty one takes no line. The callers write the
    // company, title, number and copy word themselves.
    for (const QString &l : {t.domicilio, t.cuit})
        if (!l.isEmpty())
            out << l;
    return out;
}

// Empty when the report has no number, so the prefix is not printed alone: the callers skip empty
// texts. Number 15 gives "N° 15".
QString Numero(const TextosReporte &t)
{
    return t.numero.isEmpty() ? QString() : QStringLiteral("N° ") + t.numero;
}

QString Rtf(const QString &texto)
{
    QString out;
    // Goes by UTF-16 units, so a character outside the basic plane becomes two escapes, one per
    // surrogate.
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\line ");
        else if (u < 0x80)
            out += c;
        else {
            // The Unicode character, then its code-page byte for readers
            // that skip Unicode escapes.
            const int codigo = win1252::CodeOf(c);
            // RTF takes the number as signed 16 bits, so U+FF01 (65281) is written as -255. A
            // reader that knows the escape skips one character after it, so exactly one fallback
            // must follow: the code-page byte, or "?" when codigo is below 0x80.
            out += QStringLiteral("\\u%1").arg(qint16(u)) +
                   (codigo >= 0x80 ? QStringLiteral("\\'%1").arg(codigo, 2, 16, QLatin1Char('0')) : QStringLiteral("?"));
        }
    }
    return out;
}

} // namespace

void EscribeHtml(const DocumentoReporte &doc, const QString &ruta)
{
    const TextosReporte t = TextosDe(doc);
    const auto e = [](const QString &s) { return s.toHtmlEscaped(); };
    const auto celda = [&](const char *etiqueta, const QString &texto, bool derecha) {
        // The three values go in with a single arg call, so a "%1" inside a cell's text is not
        // taken for a placeholder.
        return QStringLiteral("<%1%2>%3</%1>")
            .arg(QLatin1String(etiqueta), derecha ? QStringLiteral(" align=\"right\"") : QString(), e(texto));
    };
    QString h = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n<title>") + e(t.titulo) +
                QStringLiteral("</title>\n</head>\n<body>\n<h1>") + e(t.empresa) + QStringLiteral("</h1>\n");
    for (const QString &l : LineasDeCabecera(t))
        h += QStringLiteral("<p>") + e(l) + QStringLiteral("</p>\n");
    h += QStringLiteral("<h2>") + e(t.titulo) + QStringLiteral("</h2>\n");
    for (const QString &l : {Numero(t), t.copia})
        if (!l.isEmpty())
            h += QStringLiteral("<p><b>") + e(l) + QStringLiteral("</b></p>\n");
    if (!t.campos.isEmpty()) {
        h += QStringLiteral("<table>\n");
        for (const auto &c : t.campos)
            h += QStringLiteral("<tr>") + celda("th", c.first, false) + celda("td", c.second, false) +
                 QStringLiteral("</tr>\n");
        h += QStringLiteral("</table>\n");
    }
    // A table's column titles and lines; its closing tag left to the caller.
    const auto tabla = [&](const QStringList &titulos, const QList<bool> &derecha, const QList<QStringList> &lineas) {
        h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>");
        for (int i = 0; i < titulos.size(); ++i)
            h += celda("th", titulos[i], derecha[i]);
        h += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
        for (const QStringList &linea : lineas) {
            h += QStringLiteral("<tr>");
            for (int i = 0; i < linea.size(); ++i)
                h += celda("td", linea[i], derecha[i]);
            h += QStringLiteral("</tr>\n");
        }
        h += QStringLiteral("</tbody>\n");
    };
    // The main table stays open after this call so that its totals can go in a tfoot and line up
    // with the same columns.
    tabla(t.titulos, t.derecha, t.lineas);
    if (!t.totales.isEmpty()) {
        h += QStringLiteral("<tfoot>\n");
        for (int r = 0; r < t.totales.size(); ++r) {
            h += QStringLiteral("<tr>");
            // A total is aligned right only where it has a figure; a label in the row stays on the
            // left.
            for (int i = 0; i < t.totales[r].size(); ++i)
                h += celda("th", t.totales[r][i], t.cifrasTotales[r][i].isValid());
            h += QStringLiteral("</tr>\n");
        }
        h += QStringLiteral("</tfoot>\n");
    }
    h += QStringLiteral("</table>\n");
    if (!t.pie.isEmpty())
        h += QStringLiteral("<p>") + e(t.pie) + QStringLiteral("</p>\n");
    for (const auto &s : t.secciones) {
        if (!s.titulo.isEmpty())
            h += QStringLiteral("<h3>") + e(s.titulo) + QStringLiteral("</h3>\n");
        tabla(s.titulos, s.derecha, s.lineas);
        h += QStringLiteral("</table>\n");
    }
    if (!t.firmas.isEmpty()) {
        h += QStringLiteral("<table class=\"firmas\" width=\"100%\"><tr>\n");
        for (const QString &f : t.firmas)
            h += QStringLiteral("<td align=\"center\"><br /><br /><br />____________________<br />") + e(f) +
                 QStringLiteral("</td>\n");
        h += QStringLiteral("</tr></table>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    // The encoding must match the charset declared in the page's head.
    Guarda(ruta, h.toUtf8());
}

void EscribeRtf(const DocumentoReporte &doc, const QString &ruta)
{
    const TextosReporte t = TextosDe(doc);
    const Plantilla &p = *doc.plantilla;
    // Page measures are in twips, 1440 to the inch: 11906 by 16838 is A4 and a margin of 680 is
    // about 12 mm. Font sizes are in half points, so \fs18 is 9 points.
    QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}"
                               "\\paperw11906\\paperh16838\\margl680\\margr680\\margt680\\margb680\\f0\\fs18\n");
    r += QStringLiteral("{\\b\\fs28 ") + Rtf(t.empresa) + QStringLiteral("}\\par\n");
    for (const QString &l : LineasDeCabecera(t))
        r += Rtf(l) + QStringLiteral("\\par\n");
    r += QStringLiteral("{\\b\\fs24 ") + Rtf(t.titulo) + QStringLiteral("}\\par\n");
    for (const QString &l : {Numero(t), t.copia})
        if (!l.isEmpty())
            r += QStringLiteral("{\\b ") + Rtf(l) + QStringLiteral("}\\par\n");
    for (const auto &c : t.campos)
        r += QStringLiteral("{\\b ") + Rtf(c.first) + QStringLiteral(":} ") + Rtf(c.second) + QStringLiteral("\\par\n");
    r += QStringLiteral("\\par\n");

    // Column edges in twips over the page's width, in the form's shares.
    const auto definicion = [](const QList<ColumnaPlantilla> &columnas, bool numera) {
        const double util = 11906 - 2 * 680;
        QList<double> partes;
        // The line number is not among the form's columns, so it gets a share of its own ahead of
        // them.
        if (numera)
            partes << 0.6;
        for (const auto &c : columnas)
            partes << c.ancho;
        double suma = 0;
        for (double v : partes)
            suma += v;
        QString fila = QStringLiteral("\\trowd\\trgaph60");
        double borde = 0;
        for (double v : partes) {
            // \cellx takes the position of a cell's right edge, not its width, so the shares are
            // added up. Rounding the running sum keeps errors from piling up: shares 0.6, 1 and 3
            // give edges at 1376, 3668 and 10546, the full usable width.
            borde += util * v / suma;
            fila += QStringLiteral("\\clbrdrb\\brdrs\\brdrw10\\cellx%1").arg(qRound(borde));
        }
        return fila;
    };
    // The row lambda holds this variable by reference, so a new definition assigned later applies
    // to the rows written after it.
    QString fila = definicion(p.columnas, p.numeraLineas);
    // Each RTF row carries its own definition, so it is repeated every time. The cells must match
    // the \cellx edges in number.
    const auto renglon = [&](const QStringList &celdas, bool negrita, const QList<bool> &derecha) {
        QString out = fila + QLatin1Char('\n');
        for (int i = 0; i < celdas.size(); ++i)
            out += QStringLiteral("\\pard\\intbl") + (derecha[i] ? QStringLiteral("\\qr") : QStringLiteral("\\ql")) +
                   (negrita ? QStringLiteral("{\\b ") : QStringLiteral("{")) + Rtf(celdas[i]) + QStringLiteral("}\\cell\n");
        return out + QStringLiteral("\\row\n");
    };
    r += renglon(t.titulos, true, t.derecha);
    for (const QStringList &linea : t.lineas)
        r += renglon(linea, false, t.derecha);
    for (int n = 0; n < t.totales.size(); ++n) {
        // Rebuilt for each totals row, since the columns with figures may differ from one row to
        // the next.
        QList<bool> sumas;
        for (const QVariant &v : t.cifrasTotales[n])
            sumas << v.isValid();
        r += renglon(t.totales[n], true, sumas);
    }
    // \pard drops the \intbl setting, so what follows stands outside the table.
    r += QStringLiteral("\\pard\\par\n");
    if (!t.pie.isEmpty())
        r += Rtf(t.pie) + QStringLiteral("\\par\n");
    for (int n = 0; n < t.secciones.size(); ++n) {
        const auto &s = t.secciones[n];
        if (!s.titulo.isEmpty())
            r += QStringLiteral("\\par\n{\\b\\fs22 ") + Rtf(s.titulo) + QStringLiteral("}\\par\n");
        // Texts and document sections are read with the same n and must keep the same order;
        // indice then picks the form's sub-report. These tables have no line number column.
        fila = definicion(p.subreportes[doc.secciones[n].indice].columnas, false);
        r += renglon(s.titulos, true, s.derecha);
        for (const QStringList &linea : s.lineas)
            r += renglon(linea, false, s.derecha);
        r += QStringLiteral("\\pard\\par\n");
    }
    if (!t.firmas.isEmpty()) {
        r += QStringLiteral("\\par\\par\\par\n");
        QStringList firmas;
        for (const QString &f : t.firmas)
            firmas << QStringLiteral("____________________ ") + Rtf(f);
        r += firmas.join(QStringLiteral("\\tab ")) + QStringLiteral("\\par\n");
    }
    r += QStringLiteral("}\n");
    // Rtf has turned every non-ASCII character into an escape and the fixed parts are ASCII, so
    // this conversion loses nothing.
    Guarda(ruta, r.toLatin1());
}

void EscribeHoja(const DocumentoReporte &doc, const QString &ruta)
{
    const TextosReporte t = TextosDe(doc);
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    // Written beside the target and renamed, so a failed write leaves no half file.
    const QString temporal = ruta + QStringLiteral(".part");
    const QByteArray nombre = QFile::encodeName(temporal);
    // The library writes the file in workbook_close, so a path it cannot write shows up there and
    // not here.
    lxw_workbook *libro = workbook_new(nombre.constData());
    if (!libro)
        NoSeEscribe(ruta);
    lxw_worksheet *hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format *negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    lxw_format *titulo = workbook_add_format(libro);
    format_set_bold(titulo);
    format_set_font_size(titulo, 14);
    lxw_format *cabecera = workbook_add_format(libro);
    format_set_bold(cabecera);
    format_set_bottom(cabecera, LXW_BORDER_THIN);
    lxw_format *importe = workbook_add_format(libro);
    format_set_num_format(importe, "#,##0.00");
    lxw_format *importeTotal = workbook_add_format(libro);
    format_set_num_format(importeTotal, "#,##0.00");
    format_set_bold(importeTotal);
    format_set_top(importeTotal, LXW_BORDER_THIN);
    lxw_format *total = workbook_add_format(libro);
    format_set_bold(total);
    format_set_top(total, LXW_BORDER_THIN);

    // The row to write next, counted from zero and shared by all the steps below.
    lxw_row_t f = 0;
    // A cell the library refuses would leave the sheet short of it: the file
    // is not written, as when it cannot be created.
    int fallidas = 0;
    const auto anota = [&](lxw_error e) {
        if (e != LXW_NO_ERROR)
            ++fallidas;
    };
    // An empty text writes no cell, but an f++ in the call still moves on, so the row stays blank.
    const auto texto = [&](lxw_row_t fila, int col, const QString &s, lxw_format *fmt) {
        if (!s.isEmpty())
            anota(worksheet_write_string(hoja, fila, lxw_col_t(col), s.toUtf8().constData(), fmt));
    };
    texto(f++, 0, t.empresa, titulo);
    for (const QString &l : LineasDeCabecera(t))
        texto(f++, 0, l, nullptr);
    // The title and the number share a row: only the second call moves f on.
    texto(f, 0, t.titulo, titulo);
    texto(f++, 2, Numero(t), negrita);
    if (!t.copia.isEmpty())
        texto(f++, 0, t.copia, negrita);
    for (const auto &c : t.campos) {
        texto(f, 0, c.first, negrita);
        texto(f++, 1, c.second, nullptr);
    }
    ++f;
    for (int i = 0; i < t.titulos.size(); ++i)
        texto(f, i, t.titulos[i], cabecera);
    ++f;
    // Starts at row f and leaves f on the row after the last line. A cell with a figure is written
    // as a number, so the sheet can calculate with it; its text is used only when there is no
    // figure.
    const auto lineas = [&](const QList<QStringList> &textos, const QList<QList<QVariant>> &cifras,
                            const QList<bool> &deImporte) {
        for (int l = 0; l < textos.size(); ++l, ++f) {
            for (int i = 0; i < textos[l].size(); ++i) {
                const QVariant &n = cifras[l][i];
                if (n.isValid())
                    anota(worksheet_write_number(hoja, f, lxw_col_t(i), n.toDouble(), deImporte[i] ? importe : nullptr));
                else
                    texto(f, i, textos[l][i], nullptr);
            }
        }
    };
    lineas(t.lineas, t.cifras, t.importe);
    for (int r = 0; r < t.totales.size(); ++r, ++f) {
        for (int i = 0; i < t.totales[r].size(); ++i) {
            const QVariant &n = t.cifrasTotales[r][i];
            if (n.isValid())
                anota(worksheet_write_number(hoja, f, lxw_col_t(i), n.toDouble(), t.importe[i] ? importeTotal : total));
            else
                texto(f, i, t.totales[r][i], total);
        }
    }
    // Leaves a blank row and keeps f on the footer itself. With f at 10, the footer goes to row 11
    // and the next section starts at 13; without a footer it starts at 12.
    if (!t.pie.isEmpty())
        texto(++f, 0, t.pie, nullptr);
    for (const auto &s : t.secciones) {
        f += 2;
        if (!s.titulo.isEmpty())
            texto(f++, 0, s.titulo, negrita);
        for (int i = 0; i < s.titulos.size(); ++i)
            texto(f, i, s.titulos[i], cabecera);
        ++f;
        lineas(s.lineas, s.cifras, s.importe);
    }
    if (!t.firmas.isEmpty()) {
        f += 3;
        // Every second column is used, so a long caption can run over the empty cell beside it.
        for (int i = 0; i < t.firmas.size(); ++i)
            texto(f, i * 2, QStringLiteral("____________________ ") + t.firmas[i], nullptr);
    }
    // Widths are in characters and follow the main table. A sheet has one width per column, so the
    // sub-reports below share them.
    for (int i = 0; i < t.titulos.size(); ++i)
        worksheet_set_column(hoja, lxw_col_t(i), lxw_col_t(i), i == 0 && doc.plantilla->numeraLineas ? 6 : 16, nullptr);
    // The close comes first because it also frees the workbook, so it must run even when cells
    // were refused.
    if (workbook_close(libro) != LXW_NO_ERROR || fallidas > 0) {
        QFile::remove(temporal);
        NoSeEscribe(ruta);
    }
    // QFile::rename does not overwrite, so an older file has to go first. If it cannot be removed,
    // the rename fails and the error is raised.
    QFile::remove(ruta);
    if (!QFile::rename(temporal, ruta)) {
        QFile::remove(temporal);
        NoSeEscribe(ruta);
    }
}

} // namespace printing
