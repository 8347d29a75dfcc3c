// Date literals of the dialect in the stored form.
#include "ado/tsql/Tsql.h"

#include <QList>

namespace tsql {

namespace {

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

int daysIn(int y, int m)
{
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return d[m - 1];
}

} // namespace

std::optional<QString> DateLiteral(const QString &text, long *native, bool yearMonthDay)
{
    auto bad = [&](long n) -> std::optional<QString> {
        if (native)
            *native = n;
        return std::nullopt;
    };
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("1900-01-01 00:00:00");
    // date part and time part
    QStringView datePart, timePart;
    const QStringView all(t);
    qsizetype cut = t.indexOf(QLatin1Char(' '));
    bool iso = false;  // 'yyyy-mm-ddThh:mm:ss': year, month, day under any setting
    if (cut < 0) {
        cut = t.indexOf(QLatin1Char('T'));
        if (cut < 0 || cut < 8)
            cut = -1;
        iso = cut >= 0;
    }
    if (cut >= 0) {
        datePart = all.left(cut);
        timePart = all.mid(cut + 1).trimmed();
    } else if (t.contains(QLatin1Char(':'))) {
        timePart = all;
    } else {
        datePart = all;
    }
    int y = 1900, m = 1, d = 1;
    if (!datePart.isEmpty()) {
        if (datePart.size() == 8 && allDigits(datePart)) {
            y = datePart.left(4).toInt();
            m = datePart.mid(4, 2).toInt();
            d = datePart.mid(6, 2).toInt();
        } else {
            QChar sep;
            for (QChar c : datePart) {
                if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
                    sep = c;
                    break;
                }
            }
            if (sep.isNull())
                return bad(241);
            const auto f = datePart.split(sep);
            if (f.size() != 3 || !allDigits(f[0]) || !allDigits(f[1]) || !allDigits(f[2]))
                return bad(241);
            if (f[0].size() == 4) {
                // Year first with separators is no ISO form for datetime: the
                // server's day-first setting reads it year, day, month.
                const bool ymd = iso || yearMonthDay;
                y = f[0].toInt();
                m = (ymd ? f[1] : f[2]).toInt();
                d = (ymd ? f[2] : f[1]).toInt();
            } else {  // day first, as the program writes
                if (f[0].size() > 2 || f[1].size() > 2 || (f[2].size() != 2 && f[2].size() != 4))
                    return bad(241);
                d = f[0].toInt();
                m = f[1].toInt();
                y = f[2].toInt();
                if (f[2].size() == 2)
                    y += y < 50 ? 2000 : 1900;
            }
        }
        if (m < 1 || m > 12 || d < 1 || y < 1753 || y > 9999 || d > daysIn(y, m))
            return bad(242);
    }
    int hh = 0, mi = 0, ss = 0;
    QString frac;
    if (!timePart.isEmpty()) {
        QStringView tp = timePart;
        bool pm = false, am = false;
        if (tp.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) {
            pm = true;
            tp = tp.chopped(2).trimmed();
        } else if (tp.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) {
            am = true;
            tp = tp.chopped(2).trimmed();
        }
        const qsizetype dot = tp.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            const QStringView fr = tp.mid(dot + 1);
            if (!fr.isEmpty() && !allDigits(fr))
                return bad(241);
            frac = fr.toString();
            tp = tp.left(dot);
        }
        const auto f = tp.split(QLatin1Char(':'));
        if (f.size() < 2 || f.size() > 3)
            return bad(241);
        for (const auto &p : f)
            if (!allDigits(p) || p.size() > 2)
                return bad(241);
        hh = f[0].toInt();
        mi = f[1].toInt();
        ss = f.size() == 3 ? f[2].toInt() : 0;
        if (pm && hh < 12)
            hh += 12;
        if (am && hh == 12)
            hh = 0;
        if (hh > 23 || mi > 59 || ss > 59)
            return bad(242);
    }
    QString out = QStringLiteral("%1-%2-%3 %4:%5:%6")
                      .arg(y, 4, 10, QLatin1Char('0'))
                      .arg(m, 2, 10, QLatin1Char('0'))
                      .arg(d, 2, 10, QLatin1Char('0'))
                      .arg(hh, 2, 10, QLatin1Char('0'))
                      .arg(mi, 2, 10, QLatin1Char('0'))
                      .arg(ss, 2, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac.left(3);
    return out;
}

} // namespace tsql
