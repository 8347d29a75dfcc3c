#pragma once
// How a value read from one database is written into a statement for
// another: by the ADO type of its column, with numbers and dates in forms
// every target reads back as the same value.
#include <QString>
#include <QStringList>
#include <QVariant>

class DB_Dll;

namespace sincro {

// What happens to the apostrophes of a quoted text: the voucher copy removes
// them, the replication doubles them (the text arrives whole).
enum class Apostrofes { Quitar, Doblar };

// The text of a value: numbers with "." and no grouping, dates day-first
// "dd/mm/yyyy hh:mm:ss" (what the server reads under SET DATEFORMAT dmy and
// the embedded engine reads), Booleans "1"/"0", texts as they are; Null "".
QString Texto(const QVariant &valor);

// True for the ADO types written without quotes: 3 (integer), 5 (double),
// 6 (currency) and 11 (Boolean).
bool SinComillas(int tipo);
// True for binary columns (pictures), never compared or written as text.
bool EsBinario(int tipo);

// The literal of a value of a column of ADO type `tipo`: Null, and a text
// "null" in any case, give Null; Booleans 1 or 0 (an empty text 0, else by
// ModGlobal::TextoABooleano with the default True); integers, doubles and
// currency plain, provided the text is a number (otherwise it is quoted as a
// text, so the statement stays whole and the target refuses the value);
// everything else between apostrophes.
QString Literal(const QVariant &valor, int tipo, Apostrofes apostrofes);

// The value an UPDATE writes into a changed column of ADO type `tipo` at a
// target. A value is written as the INSERT's literal reads it; a value
// cleared here goes as the target's programs read an empty one: a text as
// '', a number or a flag as 0, a date as NULL (an empty text would be read
// as 1900-01-01 there, a date nobody entered).
QString Asignado(const QVariant &valor, int tipo);

// The column list of both VerificaCampos twins: the table's columns in the
// database of `conexion` (catalog = its gDBName) in the provider's order,
// without the excluded names (without regard to case), joined by ",", each
// between "[" "]" with `corchetes`; `tipos` receives their ADO type numbers
// the same way. Errors go to ModGlobal::ManejaError under "VerificaCampos":
// Retry repeats, Ignore goes on, anything else gives the empty list.
QString ListaCampos(const QString &tabla, DB_Dll &conexion, const QStringList &excluidos, bool corchetes,
                    QString &tipos);

} // namespace sincro
