#include "stock/Stock_Texto.h"

#include "briscanet2/BriscaNet2.h"
#include "vb/VbError.h"

#include <QRegularExpression>

namespace stocktexto {

vb::Currency MonedaOCero(const QString &texto)
{
    try {
        return BriscaNet2::Funciones().TextoAMoneda(texto);
    } catch (const vb::Error &) {
        return vb::Currency();
    }
}

namespace {

bool Lee(const QString &texto, double &valor)
{
    QString t = vb::Trim(texto);
    valor = 0;
    if (t.isEmpty())
        return true;
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Digits with one decimal separator and a sign: no exponent, no words.
    static const QRegularExpression numero(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!numero.match(t).hasMatch())
        return false;
    bool ok = false;
    valor = t.toDouble(&ok);
    if (!ok)
        valor = 0;
    return ok;
}

} // namespace

double LeeCantidad(const QString &texto)
{
    double valor = 0;
    if (!Lee(texto, valor))
        throw vb::Error(vb::ErrTypeMismatch, QStringLiteral("Type mismatch"));
    return valor;
}

double CantidadOCero(const QString &texto)
{
    double valor = 0;
    Lee(texto, valor);
    return valor;
}

bool EsCantidad(const QString &texto)
{
    double valor = 0;
    return Lee(texto, valor);
}

} // namespace stocktexto
