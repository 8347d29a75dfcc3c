#include "db/DB_Dll_Text.h"

#include "platform/Vb.h"
#include "platform/VbError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace dbtext {

double Val(const QString &text)
{
    return vb::Val(text);
}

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
    double v = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        v = value.toDouble();
        break;
    default: {
        QString t = value.toString().trimmed();
        if (t.isEmpty())
            throw vb::Error(13, QStringLiteral("Type mismatch"));
        t.remove(QLatin1Char(' '));
        if (t.contains(QLatin1Char(','))) {
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else if (t.count(QLatin1Char('.')) > 1) {
            t.remove(QLatin1Char('.'));
        }
        bool ok = false;
        v = t.toDouble(&ok);
        if (!ok)
            throw vb::Error(13, QStringLiteral("Type mismatch"));
    }
    }
    return std::round(v * 10000.0) / 10000.0;
}

QString VbText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    return vb::CStr(value);
}

QString ValorCampo(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    return VbText(value);
}

} // namespace dbtext
