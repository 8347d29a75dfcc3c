// Dates as the program writes them: reading the written forms, the stored form.
#include "ado/AdoSqlite.h"
#include "ado/sqlite/Dates.h"
#include "ado/tsql/Tsql.h"

#include <QRegularExpression>

namespace ado::sqlite {

// An empty text counts as no number, so a date with a part left out, such as "1//2020", is refused
// by ParseDate.
static bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// "hh:mm[:ss[.fff]]" (also with AM/PM) into t.
static bool parseTime(QString text, QTime &t)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        t = QTime(0, 0);
        return true;
    }
    int addHours = 0;
    bool pm = false, am = false;
    if (text.endsWith(QLatin1String("pm"), Qt::CaseInsensitive) || text.endsWith(QLatin1String("p.m."), Qt::CaseInsensitive))
        pm = true;
    else if (text.endsWith(QLatin1String("am"), Qt::CaseInsensitive) || text.endsWith(QLatin1String("a.m."), Qt::CaseInsensitive))
        am = true;
    if (pm || am) {
        // Drops the marker with its points and any space before it: "1:05 p.m." becomes "1:05".
        while (!text.isEmpty() && !text.back().isDigit())
            text.chop(1);
    }
    const QStringList parts = text.split(QLatin1Char(':'));
    // At least one colon is needed, so "3 pm" is refused.
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    bool ok1, ok2, ok3 = true;
    int h = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2), s = 0, ms = 0;
    if (parts.size() == 3) {
        QString sec = parts[2];
        const int dot = int(sec.indexOf(QLatin1Char('.')));
        if (dot >= 0) {
            // The fraction is cut or padded to three digits, never rounded: ".5" gives 500 ms and
            // ".1239" gives 123.
            QString frac = sec.mid(dot + 1).left(3);
            while (frac.size() < 3)
                frac += QLatin1Char('0');
            ms = frac.toInt();
            sec = sec.left(dot);
        }
        s = sec.toInt(&ok3);
    }
    if (!ok1 || !ok2 || !ok3)
        return false;
    // 12 pm stays 12 and 1 pm becomes 13, while 12 am becomes 0.
    if (pm && h < 12)
        addHours = 12;
    if (am && h == 12)
        h = 0;
    t = QTime(h + addHours, m, s, ms);
    return t.isValid();
}

// Sets out only when it returns true; blank input succeeds as midnight of 1900-01-01.
bool ParseDate(const QString &input, QDateTime &out)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        out = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
        return true;
    }
    QString datePart = text, timePart;
    int sp = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('T')) {
            sp = i;
            break;
        }
    if (sp > 0) {
        datePart = text.left(sp);
        timePart = text.mid(sp + 1);
    }
    QDate d;
    if (datePart.size() == 10 && datePart[4] == QLatin1Char('-') && datePart[7] == QLatin1Char('-')) {
        // A part that is no number reads as 0, which QDate takes for no year, month or day, so the
        // isValid check below refuses it.
        d = QDate(datePart.left(4).toInt(), datePart.mid(5, 2).toInt(), datePart.mid(8, 2).toInt());
    } else if (datePart.size() == 8 && allDigits(datePart)) {
        d = QDate(datePart.left(4).toInt(), datePart.mid(4, 2).toInt(), datePart.mid(6, 2).toInt());
    } else {
        QChar sep;
        // The first separator found splits the whole date, so a mixed "1/2-2020" gives two parts
        // and is refused.
        for (QChar c : datePart)
            if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
                sep = c;
                break;
            }
        if (sep.isNull())
            return false;
        const QStringList p = datePart.split(sep);
        if (p.size() != 3 || !allDigits(p[0]) || !allDigits(p[1]) || !allDigits(p[2]))
            return false;
        if (p[0].size() == 4) {  // yyyy/mm/dd
            d = QDate(p[0].toInt(), p[1].toInt(), p[2].toInt());
        } else {
            // Without a four-digit year in front the day comes first: 5/3/24 is 5 March 2024.
            int y = p[2].toInt();
            // Two-digit years run from 1950 to 2049: 49 gives 2049 and 50 gives 1950.
            if (p[2].size() <= 2)
                y += y < 50 ? 2000 : 1900;
            d = QDate(y, p[1].toInt(), p[0].toInt());
        }
    }
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    if (!timePart.isEmpty() && !parseTime(timePart, t))
        return false;
    out = QDateTime(d, t);
    return true;
}

QString CanonicalDate(const QDateTime &value)
{
    const QDateTime dt = tsql::DateTimeTicks(value);
    // Tested on the converted value, so a fraction is written only if one is left after
    // DateTimeTicks.
    if (dt.time().msec() != 0)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool IsStoredDateTime(const unsigned char *s, int n)
{
    // The shape comes first: the arithmetic below relies on digits at 20 to 22.
    if (!IsCanonicalDate(s, n))
        return false;
    if (n == 19)
        return true;
    const int ms = (s[20] - '0') * 100 + (s[21] - '0') * 10 + (s[22] - '0');
    // Rounds to the nearest three-hundredth and back to milliseconds, in whole numbers; a stored
    // value comes back unchanged. 7 gives 2 ticks, then 21 / 3 = 7, and passes; 5 also gives 2
    // ticks, comes back as 7 and fails.
    return ((ms * 300 + 500) / 1000 * 10 + 1) / 3 == ms;
}

// Looks at length and shape alone: a month of 13 passes.
bool IsCanonicalDate(const unsigned char *s, int n)
{
    // yyyy-mm-dd hh:mm:ss[.fff]
    if (n != 19 && n != 23)
        return false;
    // One pattern serves both lengths, as the loop stops at n, before the point when there is no
    // fraction.
    static const char *shape = "dddd-dd-dd dd:dd:dd.ddd";
    for (int i = 0; i < n; ++i) {
        if (shape[i] == 'd') {
            if (s[i] < '0' || s[i] > '9')
                return false;
        } else if (s[i] != (unsigned char)shape[i]) {
            return false;
        }
    }
    return true;
}

} // namespace ado::sqlite
