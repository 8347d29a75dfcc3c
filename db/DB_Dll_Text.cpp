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
