#pragma once
// The program's report engine behind the report printer gReportes: reads
// the report's form (PlantillasReporte.h), fetches its rows through the main
// database object with the selection and sort turned into SQL, and lays the
// document out (company header, numbered lines, totals, page numbers) on the
// destination: screen preview, printer, PDF file or a PDF for mail.
//
// Destinations: the printer; the screen (also 0, what callers pass when no
// destination could be chosen); a file (the property "PrintFileName", in the
// type of "PrintFileType": 22 HTML, 15 RTF, 25 spreadsheet, any other PDF,
// which is also the report saved with its data, 7); mail (a PDF in the
// user's private temporary folder, "E-MAILS", handed to the mail composer of
// RegistraCorreoReportes and removed afterwards; its path is left in the
// property "ArchivoGenerado"). The logon text is not used: rows come from
// the program's own connection.
#include "briscanet2/BriscaNet2_Reporte.h"

#include <QList>
#include <functional>
#include <QMap>
#include <QVariant>

class QPagedPaintDevice;

namespace printing {

struct Plantilla;

// What one print lays out: the form, the rows and the formulas' values.
struct DocumentoReporte {
    QString archivo;
    std::shared_ptr<const Plantilla> plantilla;
    QList<QMap<QString, QVariant>> filas;   // column names upper-cased
    QMap<QString, QString> formulas;        // formula names upper-cased
    // The sub-reports the print named that have rows, in the form's order:
    // the index of each in the form's list, and its rows.
    struct Seccion {
        int indice = 0;
        QList<QMap<QString, QVariant>> filas;
    };
    QList<Seccion> secciones;
};

// The texts a document shows, as every output lays them out: the company
// lines, the title, number and copy word, the header fields that have a
// value, the lines (one text per column, the line number first when the
// form numbers them) and the totals row.
struct TextosReporte {
    QString empresa, domicilio, cuit;
    QString titulo, numero, copia;
    QList<QPair<QString, QString>> campos;   // label, value
    QStringList titulos;                     // column titles
    QList<bool> derecha;                     // right-aligned columns
    QList<QStringList> lineas;
    // The totals rows: none when the form sums nothing, else one (one per
    // value of the form's "totalPor" column): the label, then the sums
    // under their columns.
    QList<QStringList> totales;
    // Number columns: the value behind each shown cell and each sum (null
    // elsewhere), and "importe" columns (two decimals).
    QList<QList<QVariant>> cifras;
    QList<QList<QVariant>> cifrasTotales;
    QList<bool> importe;
    QString pie;           // formula printed under the totals
    QStringList firmas;    // signature lines printed at the end, one caption each
    // The sub-reports printed after them: title, column titles and lines.
    struct Seccion {
        QString titulo;
        QStringList titulos;
        QList<bool> derecha, importe;
        QList<QStringList> lineas;
        QList<QList<QVariant>> cifras;
    };
    QList<Seccion> secciones;
};
TextosReporte TextosDe(const DocumentoReporte &doc);

class MotorReportes : public BriscaNet2::ClsReporte {
public:
    // Also writes the shipped forms that are missing into the folder.
    void ConfiguraInicio(const QString &carpetaPrograma) override;
    void ImprimeReporte(const QString &reporte, const QStringList &camposOrden, const QString &seleccion,
                        const QString &cadenaDSN, const std::array<std::optional<QString>, 5> &formulas = {},
                        const std::array<QString, 3> &subReportes = {}) override;

    // The report file a name stands for: relative names in the program
    // folder, ".rpt" added when the name has no extension, the file found
    // without regard to case. Missing: run-time error 53.
    QString ResuelveArchivo(const QString &reporte) const;
    // Reads the form and its rows, and the rows of the form's sub-reports
    // named in `subReportes` (any letter case; other names are ignored).
    DocumentoReporte Prepara(const QString &reporte, const QStringList &camposOrden, const QString &seleccion,
                             const std::array<std::optional<QString>, 5> &formulas,
                             const std::array<QString, 3> &subReportes = {}) const;

protected:
    // The print queues this machine knows, its default queue ("" when there
    // is none), and the printing of a document on one queue.
    virtual QStringList Colas() const;
    virtual QString ColaPredeterminada() const;
    virtual void ImprimeEnCola(const DocumentoReporte &doc, const QString &cola);

private:
    // The queue a print goes to: the station's printer when this machine
    // knows it, else the default one (the operator told once per name).
    QString EligeCola(const DocumentoReporte &doc);
    QStringList avisadas_;
};

// Lays a prepared document out on a printer, a PDF writer or a preview
// (MotorReportes_Paginas.cpp).
void PintaDocumento(const DocumentoReporte &doc, QPagedPaintDevice *dispositivo);
// The page every output lays out: A4 portrait, margins of 12 mm.
void PreparaPagina(QPagedPaintDevice *dev);
// Write the document as a file of one type; raise run-time error 75 when
// the file cannot be written. PDF is the printed pages; HTML, RTF and the
// spreadsheet (.xlsx content whatever the name's extension) hold the same
// texts in the same order, the lines as a table.
void EscribePdf(const DocumentoReporte &doc, const QString &ruta);
void EscribeHtml(const DocumentoReporte &doc, const QString &ruta);
void EscribeRtf(const DocumentoReporte &doc, const QString &ruta);
void EscribeHoja(const DocumentoReporte &doc, const QString &ruta);

// A formula text "NAME = 'value'": the name (before the first "=", trimmed)
// and the value (between the first and the last quote, taken literally).
bool LeeFormula(const QString &texto, QString &nombre, QString &valor);

// Makes the report printer gReportes this engine (start-up calls it).
void RegistraMotorReportes();

// What the mail destination does with the PDF it writes: the mail module
// composes a mail with it attached (start-up registers it). The PDF is
// removed when this returns. With none registered the operator is told the
// destination is not available and nothing is written.
using ComponeCorreo = std::function<void(const QString &pdf, const QString &titulo)>;
void RegistraCorreoReportes(ComponeCorreo compone);

} // namespace printing
