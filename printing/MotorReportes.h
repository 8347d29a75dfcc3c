#pragma once
// The program's report engine behind the report printer gReportes: reads
// the report's form (PlantillasReporte.h), fetches its rows through the main
// database object with the selection and sort turned into SQL, and lays the
// document out (company header, numbered lines, totals, page numbers) on the
// destination: screen preview, printer, PDF file or a PDF for mail.
//
// Destinations: the printer; the screen (also 0, what callers pass when no
// destination could be chosen); a file (the property "PrintFileName", always
// written as PDF); mail (a PDF in the temporary "E-MAILS" folder whose path
// is left in the property "ArchivoGenerado"). The logon text is not used:
// rows come from the program's own connection.
#include "briscanet2/BriscaNet2_Reporte.h"

#include <QList>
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
};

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
    // Reads the form and its rows (no output).
    DocumentoReporte Prepara(const QString &reporte, const QStringList &camposOrden, const QString &seleccion,
                             const std::array<std::optional<QString>, 5> &formulas) const;
};

// Lays a prepared document out on a printer, a PDF writer or a preview.
void PintaDocumento(const DocumentoReporte &doc, QPagedPaintDevice *dispositivo);
// Writes the document as a PDF file; raises run-time error 75 when the file
// cannot be written.
void EscribePdf(const DocumentoReporte &doc, const QString &ruta);

// A formula text "NAME = 'value'": the name (before the first "=", trimmed)
// and the value (between the first and the last quote, taken literally).
bool LeeFormula(const QString &texto, QString &nombre, QString &valor);

// Makes the report printer gReportes this engine (start-up calls it).
void RegistraMotorReportes();

} // namespace printing
