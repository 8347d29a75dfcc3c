#include "shell/ModGlobal_CfgDetalle.h"

#include "briscanet2/BriscaNet2.h"
#include "vb/Regional.h"
#include "vb/VbError.h"

#include <QRegularExpression>

namespace ModGlobal::detalle {

vb::Currency LeeImporte(const QString &texto)
{
    // Differs from BriscaNet2's on purpose only for plain numbers with a
    // decimal point; every other text goes to it.
    // Amounts reach here in two forms: the regional one ("1.234,50", "10,5")
    // and the plain one with a decimal point that numbers stored as text and
    // built by code have ("1234.5", "10.5"). A text without the regional
    // decimal separator that is a plain number reads in the plain form; every
    // other text reads with the regional settings (a text that is no number
    // raises run-time error 13 there).
    const QString t = vb::Trim(texto);
    if (t.isEmpty())
        return vb::Currency();
    static const QRegularExpression plano(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!t.contains(regional::Current().decimal) && plano.match(t).hasMatch())
        return vb::Currency::FromDouble(vb::Val(t));
    return BriscaNet2::Funciones().TextoAMoneda(t);
}

QString AlineaCodigo(const QString &texto, int ancho)
{
    // FormatoSQL aligns a code of digits the same way; any other text is left
    // as it is here, because the lookup that takes the code doubles its
    // quotes itself (FormatoSQL would double them twice).
    const QString t = vb::Trim(texto);
    if (t.isEmpty())
        return texto;
    for (const QChar c : t) {
        if (!c.isDigit())
            return texto;
    }
    return BriscaNet2::Funciones().FormatoSQL(texto, ancho);
}

} // namespace ModGlobal::detalle
