#pragma once
// Conversions the configuration readers and the start-up load share: a
// field value as text (Null gives ""), a text as a money amount, and a text
// made safe to stand between single quotes in a statement.
#include "vb/Vb.h"

#include <QString>
#include <QVariant>

namespace ModGlobal::detalle {

// A field value as text; Null and Empty give "".
QString ValorCampo(const QVariant &v);
// A text as a four-decimal amount: the regional form ("1.234,5") or a plain
// number with a decimal point ("1234.5"); blank gives 0, a text that is no
// number raises run-time error 13.
vb::Currency TextoAMoneda(const QString &texto);
// The text with its single quotes doubled.
QString Literal(const QString &texto);
// A code fitted as stored codes are: a text of digits only (after trimming)
// right-aligned with blanks to the width ("1" -> "   1"); any other text
// unchanged. Quotes are left to the lookup that takes the code.
QString AlineaCodigo(const QString &texto, int ancho);

} // namespace ModGlobal::detalle
