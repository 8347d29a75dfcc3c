#pragma once
// Conversions the configuration readers and the start-up load share: a text
// as a money amount, and a code fitted as stored codes are.
#include "vb/Vb.h"

#include <QString>
#include <QVariant>

namespace ModGlobal::detalle {

// A text as a four-decimal amount: the regional form ("1.234,5") or a plain
// number with a decimal point ("1234.5"); blank gives 0, a text that is no
// number raises run-time error 13. Not the maker's TextoAMoneda, which reads
// "1234.5" regionally.
vb::Currency LeeImporte(const QString &texto);
// A code fitted as stored codes are: a text of digits only (after trimming)
// right-aligned with blanks to the width ("1" -> "   1"); any other text
// unchanged. Quotes are left to the lookup that takes the code.
QString AlineaCodigo(const QString &texto, int ancho);

} // namespace ModGlobal::detalle
