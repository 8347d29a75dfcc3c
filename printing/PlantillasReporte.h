#pragma once
// The report forms of our own report engine. A form is a small declarative
// text (JSON) kept in a report file of the program folder under the name the
// catalogue and the callers already use (STK5.RPT, SOLICITUDPNL.rpt, ...):
// which rows it reads, which tables a selection may name, the header fields,
// the columns of the lines and the totals. It holds no code: a form can only
// choose columns of the tables it names.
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
    QString pie;                    // formula printed under the totals
    QString imagen;                 // column of the first row with a picture (PNG, JPEG) for the header
    bool numeraLineas = true;
};

// Reads a form; raises vb::Error 5 when the text is no form of this program.
Plantilla LeePlantilla(const QByteArray &texto, const QString &nombre);

// The forms shipped with the program: file name -> text.
const QMap<QString, QString> &PlantillasIncluidas();

// Writes each shipped form into the folder unless a file of that name (in
// any letter case) is there already, so forms adapted on site stay.
void InstalaPlantillas(const QString &carpeta);

} // namespace printing
