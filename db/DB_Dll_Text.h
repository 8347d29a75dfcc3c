#pragma once
// Value-to-text rules shared by the lookups and the literal builder of the
// database object, and a hook that sees every statement they build.
#include <QString>
#include <QVariant>
#include <functional>

namespace dbtext {

// A key or a value read as a number the way VB's Val does: blanks skipped,
// an optional sign, digits, one "." as the decimal point and an exponent,
// up to the first character that cannot continue a number; 0 when none.
double Val(const QString &text);
// A number written as decimal text with "." and no exponent, no trailing
// zeros ("2.5", "3", "-0.125").
QString NumeroLiteral(double value);
// A value turned into money (four decimals) by the maker's library: numbers
// as they are, texts with the regional separators ("1.234,5"); blank is 0,
// any other text that is not a number raises run-time error 13.
double TextoAMoneda(const QVariant &value);
// VB's ordinary conversion of a value to text under the regional settings:
// dates dd/mm/yyyy (with the time when it is not midnight), numbers with the
// regional decimal comma.
QString VbText(const QVariant &value);
// A text ready to stand between the single quotes of an SQL literal: each
// quote in it doubled, so it can never end the literal early.
QString DoblaComillas(const QString &texto);
// Whether `texto` holds `buscado` in any case, as QString::contains with
// Qt::CaseInsensitive answers; every statement passes here several times,
// so a text of ASCII is searched with a plain fold.
bool Contiene(const QString &texto, QStringView buscado);
// A field's value as text with Null read as an empty text.
QString ValorCampo(const QVariant &value);

// Sees every statement text the lookups, maxima and schema operations build,
// before they run it (tests install it; empty in the program).
inline std::function<void(const QString &)> gTrace;
inline void Trace(const QString &sql)
{
    if (gTrace)
        gTrace(sql);
}

} // namespace dbtext
