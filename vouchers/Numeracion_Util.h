#pragma once
// Small pieces of the numbering and account routines: reading fields of a
// recordset null-safe, number formats, and the literal rules every SQL text
// of these routines follows. The text and number conversions are the maker's
// library's (BriscaNet2::Funciones()), called here by the library's names.
#include "ado/ado.h"
#include "vb/Vb.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <initializer_list>

namespace numeracion {

// The maker's FormatoSQL: the text ready to stand between quotes, a code of
// digits right-aligned to the width when one is given.
QString FormatoSQL(const QString &text, int ancho = 0);

// VB's Val: the leading number of a text, 0 when there is none.
double Val(const QString &text);
// The maker's TextoAMoneda as a number: four decimals of a text; blank is 0,
// a text that is not a number raises run-time error 13.
double TextoAMoneda(const QString &text);
// A number zero-padded to the given digits ("0000", "00000000"), rounded to a
// whole number; a negative one keeps its sign in front.
QString Fmt(double value, int digits);
// A number as plain decimal text ("1235", "2.5").
QString Decimal(double value);

// The value of a field by name (vb::Error 3265 when the column is missing).
QVariant Campo(const ado::Recordset &rs, const QString &name);
// The maker's ValorCampo of a field by name: its value as text, Null as "".
QString ValorCampo(const ado::Recordset &rs, const QString &name);
// The field's value read as a number (Null and non-numbers 0).
double NumCampo(const ado::Recordset &rs, const QString &name);
bool EsNulo(const ado::Recordset &rs, const QString &name);

// The maker's ValorCampo of a value: as text, Null as "".
QString ValorCampo(const QVariant &v);
// A value rounded to a 16-bit whole number, halves to even (CInt).
qint16 EnteroCorto(const QVariant &v);
// A floating-point number of a text (TextoADoble); blank is 0, a text that
// is not a number raises run-time error 13.
double TextoADoble(const QString &text);
// A number handed in as text for a bare SQL number: kept as passed when it
// is a plain number (blanks around allowed), else written from its value.
QString NumeroSQL(const QString &text);
// The value a numeric field receives from a number passed as text.
QVariant ValorNumerico(const QString &text);
// True for a plain whole number, blanks around allowed.
bool EsNumeroSimple(const QString &text);
// The present moment to the minute (what "dd/mm/yy hh:mm" keeps).
QDateTime AhoraAlMinuto();

using vb::Igual;
// Whether a voucher type code is one of the list: compared without regard to
// case, as the code matches its book in the database, and as passed (a code
// with blanks around it is another code).
bool EnLista(const QString &valor, std::initializer_list<const char *> lista);

// Configuration value of a key (ModGlobal::Cfg).
QString Cfg(const QString &clave);
// ModGlobal::TextoABooleano of a text with its default.
bool TextoABooleano(const QString &texto, bool porDefecto);
// ModGlobal::AbreTablaPorCampo with kind 8, no condition, read-only: the rows
// of the table whose trimmed field equals the value. True with a row.
bool AbreTablaPorCampo(const QString &tabla, const QString &valor, const QString &campo, ado::Recordset &rs);
// The database server's date and time; the workstation's clock when the
// server gives none.
QDateTime FechaServidor();

} // namespace numeracion
