#include "stock/Stock_Texto.h"

#include "briscanet2/BriscaNet2.h"
#include "vb/VbError.h"

#include <QRegularExpression>

namespace stocktexto {

double Cuatro(double v)
{
    return vb::Currency::FromDouble(v).toDouble();
}

QString NumeroCuatro(double v)
{
    return vb::CStr(Cuatro(v));
}

vb::Currency MonedaOCero(const QString &texto)
{
    try {
        return BriscaNet2::Funciones().TextoAMoneda(texto);
    } catch (const vb::Error &) {
        return vb::Currency();
    }
}

namespace {

// Digits with one decimal separator and a sign: no exponent, no words
// ([-+]?(digits[.digits]|.digits), a line end after it as a pattern's "$"
// allows). Scanned, not matched: every quantity of a save is read this way.
bool NumeroPlano(QStringView t)
{
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    bool punto = false;
    qsizetype digitos = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digitos;
        else if (c == QLatin1Char('.') && !punto)
            punto = true;
        else
            return false;
    }
    return digitos > 0;
}

// A plain number of at most 15 digits, read without the general
// conversion: its digits and its power of ten are both exact doubles, so
// their quotient is the correctly rounded value the conversion gives. Every
// cell of every line is read this way; longer or unusual texts go to the
// conversion.
bool EnteroEscalado(QStringView t, double &valor)
{
    static constexpr double potencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (t.endsWith(QLatin1Char('\n')))
        return false;
    qsizetype i = 0;
    bool negativo = false;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        negativo = t[0] == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    int digitos = 0, decimales = 0;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            punto = true;
            continue;
        }
        if (++digitos > 15)
            return false;
        n = n * 10 + (c.unicode() - u'0');
        if (punto)
            ++decimales;
    }
    const double v = double(n) / potencias[decimales];
    valor = negativo ? -v : v;
    return true;
}

bool Lee(const QString &texto, double &valor)
{
    QString t = vb::Trim(texto);
    valor = 0;
    if (t.isEmpty())
        return true;
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.'))) {
        // With both, the points group thousands before the decimal comma:
        // each follows one to three digits and is followed by exactly three.
        // "1.5,25" or "1,234.5" is no number, not 15,25 or 1,2345.
        static const QRegularExpression miles(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+,\\d*$"));
        if (!miles.match(t).hasMatch())
            return false;
        t.remove(QLatin1Char('.'));
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!NumeroPlano(t))
        return false;
    if (EnteroEscalado(t, valor))
        return true;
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
