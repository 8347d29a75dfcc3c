#pragma once
// The report forms of our own report engine. A form is a small declarative
// text (JSON) kept in a report file of the program folder under the name the
// catalogue and the callers already use (STK5.RPT, SOLICITUDPNL.rpt, ...):
// which rows it reads, which tables a selection may name, the header fields,
// the columns of the lines, the totals and the sub-reports a print may name.
// It holds no code: a form can only choose columns of the tables it names.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace printing {

struct CampoPlantilla {
    QString etiqueta;
    QString campo;      // column of the query's rows
    QString formato;    // "", "numero", "importe", "fecha", "comprobante"
    QString formula;    // or: the value of this formula
};

struct ColumnaPlantilla {
    QString titulo;
    QString campo;
    QString formato;
    double ancho = 1;        // share of the line's width
    bool derecha = false;    // right-aligned
    bool total = false;      // summed at the end
    QString siCampo, siValor;  // shown (and summed) only when that column holds that value
};

// A section printed after the main lines only when the print names it:
// its own query over the tables the form names, and its own columns.
struct SubReportePlantilla {
    QString nombre;
    QString titulo;
    QString consulta;   // SELECT ... FROM ... (no WHERE, no ORDER BY)
    QString orden;
    // Linked by a key: the rows whose column `columnaEnlace` (as the query
    // names it) holds a value of the main rows' column `campoEnlace`. With
    // no key the print's selection picks its rows as it picks the main ones.
    QString campoEnlace, columnaEnlace;
    QList<ColumnaPlantilla> columnas;
};

struct Plantilla {
    QString nombre;
    QString titulo;
    QString consulta;               // SELECT ... FROM ... (no WHERE, no ORDER BY)
    QMap<QString, QString> tablas;  // table named by selections (upper case) -> SQL qualifier
    QString orden;                  // default ORDER BY
    QString numero;                 // column shown as the document's number
    QString formatoNumero;
    QList<CampoPlantilla> encabezado;
    QList<ColumnaPlantilla> columnas;
    QString etiquetaTotal;
    QString totalPor;               // column whose values each get their own totals row (units)
    QString pie;                    // formula printed under the totals
    QString campoTitulo;            // column of the first row whose text, when any, is the title
    QStringList firmas;             // captions of the signature lines printed at the end
    QString imagen;                 // column of the first row with a picture (PNG, JPEG) for the header
    bool numeraLineas = true;
    QList<SubReportePlantilla> subreportes;
};

// Reads a form; raises vb::Error 5 when the text is no form of this program.
Plantilla LeePlantilla(const QByteArray &texto, const QString &nombre);

// The forms shipped with the program: file name -> text.
const QMap<QString, QString> &PlantillasIncluidas();

// Writes each shipped form into the folder unless a file of that name (in
// any letter case) is there already, so forms adapted on site stay; a file
// that holds a form this program shipped before, unchanged, takes the
// current one. A folder this station may only read leaves the forms it
// lacks to the user's own folder (LBM_Common::CarpetaDelUsuario). The names
// of the forms written nowhere.
QStringList InstalaPlantillas(const QString &carpeta);

// The file of form `ruta` (a name relative to the folder, or a path into
// it): in the folder, or, where this station may only read the folder and
// the folder lacks the form or holds one this program shipped before, the
// user's copy when it has one; a form the folder holds otherwise (the
// site's own, put there after the start-up) always wins, unless this
// station cannot read it and the user's copy is there. A path outside the
// folder is found as it stands. Every road that prints a form by name or by
// path finds it here.
QString ArchivoDePlantilla(const QString &carpeta, const QString &ruta);

// The file of form `ruta` when it is there but this station cannot read it;
// otherwise empty.
QString FormularioIlegible(const QString &carpeta, const QString &ruta);

} // namespace printing
