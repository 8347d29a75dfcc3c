#include "db/DB_Dll_Text.h"

#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace dbtext {

double Val(const QString &text)
{
    return vb::Val(text);
}

// Not vb::Str: Str puts a blank before positive numbers and drops the zero
// before the point, neither of which an SQL literal may carry.
QString NumeroLiteral(double value)
{
    QString s = QString::number(value, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

double TextoAMoneda(const QVariant &value)
{
    return BriscaNet2::Funciones().TextoAMoneda(value).toDouble();
}

QString VbText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    return vb::CStr(value);
}

bool Contiene(const QString &text, QStringView what)
{
    const qsizetype n = what.size();
    if (n == 0)
        return true;
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (QChar c : what)
        if (c.unicode() >= 0x80)
            return text.contains(what, Qt::CaseInsensitive);
    const char16_t *h = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *w = reinterpret_cast<const char16_t *>(what.constData());
    const char16_t first = fold(w[0]);
    for (qsizetype i = 0, last = text.size() - n; i <= last; ++i) {
        const char16_t c = h[i];
        // A letter beyond ASCII can fold onto an ASCII one (the Kelvin sign
        // onto k): such a text takes Qt's full fold.
        if (c >= 0x80)
            return text.contains(what, Qt::CaseInsensitive);
        if (fold(c) != first)
            continue;
        qsizetype k = 1;
        while (k < n && h[i + k] < 0x80 && fold(h[i + k]) == fold(w[k]))
            ++k;
        if (k == n)
            return true;
        if (h[i + k] >= 0x80)
            return text.contains(what, Qt::CaseInsensitive);
    }
    return false;
}

QString DoblaComillas(const QString &texto)
{
    QString t = texto;
    return t.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString ValorCampo(const QVariant &value)
{
    return BriscaNet2::Funciones().ValorCampo(value);
}

} // namespace dbtext
