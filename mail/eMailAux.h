#pragma once
// Small pieces of the mails: the base folder of the mail files, the HTML
// body of a typed text, the HTML colour of a stored colour number and the
// style sheet written beside an HTML document that is mailed.
#include <QString>

namespace eMailAux {

// TMP when TEMP is set and TMP is not blank, else the working folder; always
// ending in a path separator. The footer page and the mail folders live here.
QString CarpetaBase();

// "<HTML><BODY>" + the text with every CR turned into "<BR>" + "</BODY></HTML>".
// The caller's text is changed as well; line feeds stay where they are.
QString TextoAHtml(QString &texto);

// "#RRGGBB" of a colour stored as red + 256 * green + 65536 * blue.
// A text that is not a number raises run-time error 13.
QString ColorHTML(const QString &color);

// Writes "Style_CtrlDIFF.css" into the folder (CR LF lines, one class per
// coloured row of ta_clasificaciones). Raises when the file cannot be written.
void GeneraEstilosCss(const QString &carpeta);

} // namespace eMailAux
