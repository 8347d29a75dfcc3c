// Date literals of the dialect in the stored form.
#include "ado/tsql/Tsql.h"

#include <QDateTime>
#include <QList>
#include <algorithm>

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

// A date with the month's name (us_english, whole or its first three
// letters), as styles 0, 100, 106, 107, 109 and 113 write it: 'Dec  5 2026',
// 'Dec 05, 2026', '05 Dec 2026', '2026 Dec 05', or without the day ('Dec
// 2026', its first); the words after the date are its time. False when the
// text has no month's name.
bool AlphaDate(const QString &t, int &y, int &m, int &d, QString &time)
{
    static const char *const months[] = {"january", "february", "march",     "april",   "may",      "june",
                                         "july",    "august",   "september", "october", "november", "december"};
    QStringList date;
    QStringList words = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (!words.isEmpty() && !words.front().contains(QLatin1Char(':')) && date.size() < 3) {
        QString w = words.takeFirst();
        w.remove(QLatin1Char(','));
        if (!w.isEmpty())
            date << w;
    }
    time = words.join(QLatin1Char(' '));
    int month = -1, at = -1;
    for (int i = 0; i < date.size(); ++i) {
        const QString w = date[i].toLower();
        for (int k = 0; k < 12 && month < 0; ++k)
            if (w.size() >= 3 && QLatin1String(months[k]).startsWith(w) && (w.size() == 3 || w == QLatin1String(months[k])))
                month = k + 1, at = i;
    }
    if (month < 0 || date.size() < 2)
        return false;
    QStringList numbers = date;
    numbers.removeAt(at);
    if (numbers.size() == 1) {
        // a month and its year without the day ('April 2026', '2026 Apr'): its first
        if (numbers[0].size() != 4 || !allDigits(numbers[0]))
            return false;
        y = numbers[0].toInt();
        m = month;
        d = 1;
        return true;
    }
    if (!allDigits(numbers[0]) || !allDigits(numbers[1]))
        return false;
    // the year is the part of four digits, else the last
    const bool yearFirst = numbers[0].size() == 4;
    const QString year = yearFirst ? numbers[0] : numbers[1], day = yearFirst ? numbers[1] : numbers[0];
    if (day.size() > 2 || (year.size() != 2 && year.size() != 4))
        return false;
    y = year.toInt();
    if (year.size() == 2)
        y += y < 50 ? 2000 : 1900;
    m = month;
    d = day.toInt();
    return true;
}

} // namespace

std::optional<QString> DateLiteral(const QString &text, long *native, bool yearMonthDay, QStringView order)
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
    QString alphaTime;
    // every month's name has a letter that no numeric form holds (T, AM, PM)
    const bool named = std::any_of(t.begin(), t.end(), [](QChar c) {
        return c.isLetter() && !QStringView(u"TtAaPpMm").contains(c);
    });
    const bool alpha = !iso && named && AlphaDate(t, y, m, d, alphaTime);
    if (alpha) {
        if (m < 1 || d < 1 || y < 1753 || y > 9999 || d > daysIn(y, m))
            return bad(242);
        timePart = QStringView(alphaTime);
    } else if (!datePart.isEmpty()) {
        if (datePart.size() == 4 && allDigits(datePart)) {
            // a year alone is its first day, whatever the setting
            y = datePart.toInt();
        } else if (datePart.size() == 8 && allDigits(datePart)) {
            y = datePart.left(4).toInt();
            m = datePart.mid(4, 2).toInt();
            d = datePart.mid(6, 2).toInt();
        } else if (datePart.size() == 6 && allDigits(datePart)) {
            // 'yymmdd', as 'yyyymmdd', whatever the setting
            y = datePart.left(2).toInt();
            y += y < 50 ? 2000 : 1900;
            m = datePart.mid(2, 2).toInt();
            d = datePart.mid(4, 2).toInt();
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
            const qsizetype yPos = order.indexOf(QLatin1Char('y')), mPos = order.indexOf(QLatin1Char('m')),
                            dPos = order.indexOf(QLatin1Char('d'));
            if (f[0].size() == 4) {
                // Year first with separators is no ISO form for datetime: a
                // setting that puts the day before the month (dmy, the
                // suite's) reads it year, day, month.
                const bool ymd = iso || yearMonthDay || mPos < dPos;
                y = f[0].toInt();
                m = (ymd ? f[1] : f[2]).toInt();
                d = (ymd ? f[2] : f[1]).toInt();
            } else {  // in the setting's order (day first, as the program writes)
                if (f[dPos].size() > 2 || f[mPos].size() > 2 || (f[yPos].size() != 2 && f[yPos].size() != 4))
                    return bad(241);
                d = f[dPos].toInt();
                m = f[mPos].toInt();
                y = f[yPos].toInt();
                if (f[yPos].size() == 2)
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
        auto f = tp.split(QLatin1Char(':'));
        // 'hh:mi:ss:mmm' (styles 9, 13, 14): after a colon, thousandths
        if (f.size() == 4 && frac.isEmpty() && allDigits(f[3]) && f[3].size() <= 3) {
            frac = QString::number(f[3].toInt()).rightJustified(3, QLatin1Char('0'));
            f.removeLast();
        }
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
    // datetime keeps three-hundredths of a second: a fraction rounds to
    // .000, .003 or .007, and .999 is the next second (the next day at
    // 23:59:59.999); date and datetime2 keep the milliseconds written.
    int ms = frac.isEmpty() ? 0 : frac.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    if (!yearMonthDay && ms) {
        const QDateTime kept = DateTimeTicks(QDateTime(QDate(y, m, d), QTime(hh, mi, ss, ms), Qt::UTC));
        if (kept.date().year() > 9999)
            return bad(242);
        y = kept.date().year();
        m = kept.date().month();
        d = kept.date().day();
        hh = kept.time().hour();
        mi = kept.time().minute();
        ss = kept.time().second();
        ms = kept.time().msec();
    }
    QString out = QStringLiteral("%1-%2-%3 %4:%5:%6")
                      .arg(y, 4, 10, QLatin1Char('0'))
                      .arg(m, 2, 10, QLatin1Char('0'))
                      .arg(d, 2, 10, QLatin1Char('0'))
                      .arg(hh, 2, 10, QLatin1Char('0'))
                      .arg(mi, 2, 10, QLatin1Char('0'))
                      .arg(ss, 2, 10, QLatin1Char('0'));
    // three digits, as the engine keeps a stored date ('.5' is '.500'), so
    // that a literal and a stored value compare equal as texts
    if (ms)
        out += QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
    return out;
}

QDateTime DateTimeTicks(const QDateTime &dt)
{
    const int ms = dt.time().msec();
    if (!dt.isValid() || ms == 0)
        return dt;
    const int ticks = (ms * 300 + 500) / 1000;
    const int kept = (ticks * 10 + 1) / 3;
    return dt.addMSecs(kept - ms);
}

bool StyleDateOrder(int style, QStringView &order)
{
    switch (style) {
    case 2: case 102: case 11: case 111: case 12: case 112: case 20: case 120: case 21: case 121: case 23: case 25:
    case 126: case 127:
        order = u"ymd";
        return true;
    case 1: case 101: case 10: case 110: case 22:
        order = u"mdy";
        return true;
    case 3: case 103: case 4: case 104: case 5: case 105:
        order = u"dmy";
        return true;
    case 0: case 100: case 6: case 106: case 7: case 107: case 8: case 108: case 9: case 109: case 13: case 113:
    case 14: case 114: case 24:
        order = {};
        return true;
    default:
        return false;
    }
}

std::optional<QString> SmallDateTime(const QString &stored)
{
    if (stored.size() < 19)
        return std::nullopt;
    const QDate day(stored.left(4).toInt(), stored.mid(5, 2).toInt(), stored.mid(8, 2).toInt());
    const int hh = stored.mid(11, 2).toInt(), mi = stored.mid(14, 2).toInt();
    const int ms = stored.mid(17, 2).toInt() * 1000 + (stored.size() > 20 ? stored.mid(20, 3).leftJustified(3, QLatin1Char('0')).toInt() : 0);
    QDateTime t(day, QTime(hh, mi), Qt::UTC);
    if (!t.isValid())
        return std::nullopt;
    if (ms >= 29999)
        t = t.addSecs(60);
    if (t < QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC) || t > QDateTime(QDate(2079, 6, 6), QTime(23, 59), Qt::UTC))
        return std::nullopt;
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:00"));
}

} // namespace tsql
