#include "items/ModExportarExcel.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "shell/Dll_Display.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <sys/statvfs.h>

namespace ModExportarExcel {
namespace {

Visor &visor()
{
    static Visor v = [](const QString &archivo, bool) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
    };
    return v;
}

constexpr int AnchoOculto = 50;

// Excel's serial day number of a date (day 0 = 30/12/1899).
double SerialFecha(const QDateTime &d)
{
    return double(vb::DayZero().daysTo(d.date())) + d.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

void SetVisor(Visor v) { visor() = std::move(v); }

namespace {

// A cell's name as the spreadsheet shows it ("B5"), from 0-based indexes.
QString NombreCelda(lxw_row_t fila, lxw_col_t col)
{
    QString letras;
    for (unsigned n = unsigned(col) + 1; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + int((n - 1) % 26)));
    return letras + QString::number(qulonglong(fila) + 1);
}

QString MotivoCelda(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("el texto pasa de 32.767 caracteres");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("la celda queda fuera de la hoja");
    default:
        return QStringLiteral("error %1 de la planilla").arg(int(e));
    }
}

// Why the workbook file could not be written, in the operator's words: the
// system's error left by the library, else what the folder shows.
QString MotivoArchivo(int error, const QString &carpeta)
{
    struct statvfs sv {};
    const bool lleno = ::statvfs(QFile::encodeName(carpeta).constData(), &sv) == 0 && sv.f_bavail == 0;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no queda lugar en el disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("sin permiso para escribir en la carpeta");
    case EROFS:
        return QStringLiteral("la carpeta es de solo lectura");
    default:
        if (lleno)
            return QStringLiteral("no queda lugar en el disco");
        return error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("error al grabar la planilla");
    }
}

} // namespace

QString ExportarListView(vb::ListView &Lista, bool VistaPrevia, bool SoloMarcados, int ColumnaFecha1,
                         int ColumnaFecha2, int ColumnaFecha3)
{
    // Exported columns: titles and widths indexed by display position 0..n+1.
    int n = 0;
    for (int k = 1; k <= Lista.ColumnCount(); ++k)
        if (Lista.Column(k)->Width() > AnchoOculto) ++n;
    std::vector<QString> Titulos(n + 2);
    std::vector<int> Anchos(n + 2, 0);
    for (int k = 1; k <= Lista.ColumnCount(); ++k) {
        const vb::ColumnHeader *h = Lista.Column(k);
        // A position beyond n + 1 (hidden columns before it) keeps no title.
        if (h->Width() > AnchoOculto && h->Position() <= n + 1) {
            Titulos[h->Position()] = h->Text();
            Anchos[h->Position()] = h->Width();
        }
    }

    // The user's private temporary folder: the sheet may hold prices and
    // costs that other users of the machine must not read.
    const QString archivo = QDir(app::TempFolder())
                                .filePath(QStringLiteral("Exportacion-%1.xlsx")
                                              .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const QByteArray ruta = QFile::encodeName(archivo);
    lxw_workbook *libro = workbook_new(ruta.constData());
    lxw_worksheet *hoja = libro ? workbook_add_worksheet(libro, nullptr) : nullptr;
    if (libro) workbook_add_worksheet(libro, nullptr);  // a new workbook has two sheets

    lxw_format *fmtTitulo = nullptr, *fmtImporte = nullptr, *fmtFecha = nullptr;
    if (libro) {
        fmtTitulo = workbook_add_format(libro);
        format_set_font_size(fmtTitulo, 11);
        format_set_border(fmtTitulo, LXW_BORDER_THIN);
        format_set_bg_color(fmtTitulo, 0x0000FF);  // colour index 5 of the default palette
        format_set_font_color(fmtTitulo, LXW_COLOR_WHITE);
        format_set_bold(fmtTitulo);
        fmtImporte = workbook_add_format(libro);
        format_set_font_size(fmtImporte, 11);
        format_set_num_format(fmtImporte, "#,##0.00");
        fmtFecha = workbook_add_format(libro);
        format_set_font_size(fmtFecha, 11);
        format_set_num_format(fmtFecha, "dd/mm/yyyy");
    }

    // Header row (row 1 of the sheet; 0-based here): columns 1..n+1.
    // Cells the library refuses stay empty: counted, and told at the end.
    int fallidas = 0;
    QString primeraFallida;
    const auto anota = [&](lxw_error e, lxw_row_t f, lxw_col_t c) {
        if (e == LXW_NO_ERROR)
            return;
        if (fallidas++ == 0)
            primeraFallida = NombreCelda(f, c) + QStringLiteral(": ") + MotivoCelda(e);
    };

    if (hoja)
        for (int c = 1; c <= n + 1; ++c)
            anota(worksheet_write_string(hoja, 0, lxw_col_t(c - 1), Titulos[c].toUtf8().constData(), fmtTitulo), 0,
                  lxw_col_t(c - 1));

    // Column widths and date formats are written together at the end: the
    // library keeps one setting per column.
    std::map<int, bool> columnasFecha;
    for (int c : {ColumnaFecha1, ColumnaFecha2, ColumnaFecha3})
        if (c >= 1) columnasFecha[c] = true;  // sheet columns count from 1

    BriscaNet2::ClsFunciones &F = BriscaNet2::Funciones();
    gCartel().CartelInicio(QStringLiteral("Exportando a Excel"), false);
    int fila = 2;  // 0-based: the first exported row is sheet row 3
    for (int i = 1; i <= Lista.Count(); ++i) {
        const vb::ListItem *item = Lista.Item(i);
        if (SoloMarcados && !item->Checked()) continue;
        app::DoEvents();
        for (int k = 1; k <= Lista.ColumnCount(); ++k) {
            const QString t = (k == 1 ? item->Text() : item->SubItems(k - 1)).trimmed();
            bool cancelado = false;
            gCartel().CartelMostrar(cancelado, QStringLiteral("Exportando a Excel"),
                                    QStringLiteral("Espere Por Favor"), t);
            const vb::ColumnHeader *h = Lista.Column(k);
            if (h->Width() <= AnchoOculto || !hoja) continue;
            const lxw_col_t col = lxw_col_t(h->Position() - 1);
            const QByteArray u8 = t.toUtf8();
            if (k == 1) {
                anota(worksheet_write_string(hoja, fila, col, u8.constData(), nullptr), fila, col);
                continue;
            }
            // A text that is no number (a word, a date) counts as no amount.
            vb::Currency importe;
            vb::ResumeNext({[&] { importe = F.TextoAMoneda(t); }});
            if (importe.raw() > 0) {
                anota(worksheet_write_number(hoja, fila, col, importe.toDouble(), fmtImporte), fila, col);
            } else if (t.indexOf(QLatin1Char('/')) >= 2 && vb::IsDate(t)) {
                anota(worksheet_write_number(hoja, fila, col, SerialFecha(vb::CDate(t)), fmtFecha), fila, col);
                columnasFecha[h->Position()] = true;
            } else {
                anota(worksheet_write_string(hoja, fila, col, u8.constData(), nullptr), fila, col);
            }
        }
        ++fila;
    }
    gCartel().CartelCerrar();

    if (hoja) {
        // Widths for columns 1..n (twips / 90); the last header column keeps
        // the default width.
        for (int c = 1; c <= n; ++c)
            worksheet_set_column(hoja, lxw_col_t(c - 1), lxw_col_t(c - 1), Anchos[c] / 90.0,
                                 columnasFecha.count(c) ? fmtFecha : nullptr);
        for (const auto &[c, _] : columnasFecha)
            if (c > n)
                worksheet_set_column(hoja, lxw_col_t(c - 1), lxw_col_t(c - 1), LXW_DEF_COL_WIDTH, fmtFecha);
        if (VistaPrevia) worksheet_set_landscape(hoja);
    }
    errno = 0;
    const bool escrito = libro && workbook_close(libro) == LXW_NO_ERROR;
    if (!escrito) {
        // Told as every file the program fails to write is; a workbook cut
        // short is not left behind for someone to open later.
        const int error = errno;
        QFile::remove(archivo);
        throw vb::Error(75,
                        QStringLiteral("No se puede escribir el archivo ") + archivo + QStringLiteral(": ") +
                            MotivoArchivo(error, QFileInfo(archivo).absolutePath()),
                        QStringLiteral("ExportarListView"));
    }
    if (fallidas > 0)
        ui::MsgBox(QStringLiteral("La planilla se exportó incompleta: %1 celda(s) no se pudieron escribir y quedaron "
                                  "vacías.\r\nLa primera, %2.")
                       .arg(fallidas)
                       .arg(primeraFallida),
                   ui::vbExclamation, QStringLiteral("Aviso al Operador"));
    visor()(archivo, VistaPrevia);
    return archivo;
}

}  // namespace ModExportarExcel
