#pragma once
// Small pieces of the mails: the base folder of the mail files, the HTML
// body of a typed text, the HTML colour of a stored colour number and the
// style sheet written beside an HTML document that is mailed.
#include <QDateTime>
#include <QString>

namespace eMailAux {

// The user's own temporary folder (owner-only rights), ending in a path
// separator. The footer page and the mail folders live here.
QString CarpetaBase();

// Leaves a file readable and writable by its owner only (a folder: usable
// by its owner only).
void Privado(const QString &ruta);

// "<HTML><BODY>" + the text with every CR turned into "<BR>" + "</BODY></HTML>".
// The caller's text is changed as well; line feeds stay where they are.
QString TextoAHtml(QString &texto);

// "#RRGGBB" of a colour stored as red + 256 * green + 65536 * blue.
// A text that is not a number raises run-time error 13.
QString ColorHTML(const QString &color);

// Writes "Style_CtrlDIFF.css" into the folder (CR LF lines, one class per
// coloured row of ta_clasificaciones). Raises when the file cannot be written.
void GeneraEstilosCss(const QString &carpeta);

// The attachment format of "eMail_formatoadjunto": the word as configured
// (trimmed, "PDF" when empty) and the report printer's file type code of it.
struct FormatoAdjunto {
    QString palabra;
    int codigo = 0;
    bool esPdf = false;   // the run writes the saved report (RPT), then it is converted
};
FormatoAdjunto LeeFormatoAdjunto();
FormatoAdjunto FormatoDePalabra(const QString &palabra);

// Exports a saved report file to a disk file of the given format (31: PDF).
// A missing source is told to the operator; a failing step asks Abort, Retry,
// Ignore. Returns true when the destination was written.
bool ExportarArchivo(const QString &origen, const QString &destino, int formato);

// The mail folder of a run: base/E-MAILS/ENVIOS/<date>/<time>/, created
// with each level for its owner only.
QString CarpetaEnvio(const QDateTime &momento);

} // namespace eMailAux
