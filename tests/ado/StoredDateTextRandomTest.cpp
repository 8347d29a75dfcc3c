// Texts stored into datetime and smalldatetime columns, drawn with a seed
// (FECHASGUARDADAS_SEMILLA repeats a run): each written in a form the
// session's DATEFORMAT reads (its own order, a year first, 'yyyymmdd', the
// ISO form with its T, a month's name, a year alone), reached from a staging
// table by INSERT ... SELECT, UPDATE ... FROM, a correlated subquery or a
// derived table's computed text. The server reads a stored text as it reads
// the same literal; the values each column keeps (datetime's three hundredths
// of a second, smalldatetime's minute) are worked out here from the moments
// as drawn. A text that is no date is 241, one out of the calendar 242, and
// nothing of the statement is kept.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdlib>
#include <random>

namespace {

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

struct Drawn {
    QString text;
    QDateTime value;  // the moment the text holds (to the millisecond written)
    long error = 0;
};

// A day, a month and a year in the setting's order ("dmy", "mdy", "ymd", "ydm").
QString InOrder(const QString &order, int day, int month, const QString &year, const QString &sep)
{
    QStringList parts;
    for (const QChar c : order)
        parts << (c == QLatin1Char('d') ? Two(day) : c == QLatin1Char('m') ? Two(month) : year);
    return parts.join(sep);
}

Drawn Written(const QDateTime &at, const QString &order, std::mt19937 &rng)
{
    const QDate d = at.date();
    const QTime t = at.time();
    const QString yyyy = QString::number(d.year()), mm = Two(d.month()), dd = Two(d.day());
    const QString hm = Two(t.hour()) + QLatin1Char(':') + Two(t.minute());
    const QString hms = hm + QLatin1Char(':') + Two(t.second());
    const QString ms = QStringLiteral(".%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
    const QDateTime midnight(d, QTime(0, 0), Qt::UTC), minute(d, QTime(t.hour(), t.minute()), Qt::UTC),
        second(d, QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
    const bool monthFirst = order.indexOf(QLatin1Char('m')) < order.indexOf(QLatin1Char('d'));
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const bool dayMonthYear = order.endsWith(QLatin1Char('y'));
    switch (std::uniform_int_distribution<int>(0, 10)(rng)) {
    case 0: return {InOrder(order, d.day(), d.month(), yyyy, QStringLiteral("/")), midnight};
    case 1: return {InOrder(order, d.day(), d.month(), yyyy, QStringLiteral("-")) + QLatin1Char(' ') + hms + ms, at};
    case 2: return {yyyy + mm + dd + QLatin1Char(' ') + hms + ms, at};
    case 3: return {yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char('T') + hms, second};
    // a year first with separators: in the setting's order of day and month
    case 4: return {yyyy + QLatin1Char('-') + (monthFirst ? mm + QLatin1Char('-') + dd : dd + QLatin1Char('-') + mm) + QLatin1Char(' ') + hm, minute};
    case 5: return {QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(months[d.month() - 1])).arg(d.day()).arg(yyyy, hms), second};
    case 6:
        // two digits of the year (up to 49 this century), where the setting puts the year last
        if (dayMonthYear && d.year() < 2050)
            return {QStringLiteral(" ") + InOrder(order, d.day(), d.month(), Two(d.year() % 100), QStringLiteral(".")) + QStringLiteral(" ") + hm, minute};
        return {yyyy + mm + dd, midnight};
    case 7: return {yyyy, QDateTime(QDate(d.year(), 1, 1), QTime(0, 0), Qt::UTC)};
    case 8: return {QStringLiteral("fin de mes"), QDateTime(), 241};
    case 9: return {InOrder(order, 30, 2, yyyy, QStringLiteral("/")), QDateTime(), 242};
    default: return {yyyy + mm + dd + QLatin1Char(' ') + hm, minute};
    }
}

// datetime keeps three hundredths of a second: .999 is the next second
QString AsDatetime(const QDateTime &v)
{
    const int ms = v.time().msec();
    const int kept = ((ms * 300 + 500) / 1000 * 10 + 1) / 3;
    return v.addMSecs(kept - ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// smalldatetime keeps the minute: 29.998 seconds round down, 29.999 up
QString AsSmall(const QDateTime &v)
{
    const QTime t = v.time();
    const QDateTime m(v.date(), QTime(t.hour(), t.minute()), Qt::UTC);
    return (t.second() * 1000 + t.msec() >= 29999 ? m.addSecs(60) : m).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

TEST(StoredDateTextRandom, ATextStoredIntoADateColumnKeepsTheMomentTheSessionReadsInIt)
{
    unsigned seed = 20261217;
    if (const char *given = std::getenv("FECHASGUARDADAS_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("FECHASGUARDADAS_SEMILLA=" + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto between = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };

    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Carga2 (Id int PRIMARY KEY, T varchar(40))\r\n"
                                "CREATE TABLE Guarda2 (Id int PRIMARY KEY, F datetime, S smalldatetime)"));
    const QString orders[] = {QStringLiteral("dmy"), QStringLiteral("mdy"), QStringLiteral("ymd"), QStringLiteral("ydm")};
    const int kMs[] = {0, 3, 7, 500, 997, 999};
    const QString roads[] = {
        QStringLiteral("INSERT INTO Guarda2 (Id, F, S) SELECT Id, T, T FROM Carga2"),
        QStringLiteral("UPDATE g SET F = c.T, S = c.T FROM Guarda2 g JOIN Carga2 c ON c.Id = g.Id"),
        QStringLiteral("UPDATE Guarda2 SET F = (SELECT T FROM Carga2 c WHERE c.Id = Guarda2.Id), S = (SELECT T FROM Carga2 c WHERE c.Id = Guarda2.Id)"),
        QStringLiteral("INSERT INTO Guarda2 (Id, F, S) SELECT d.Id, d.X, d.X FROM (SELECT Id, RTRIM(T) + '' AS X FROM Carga2) d"),
    };
    int refused = 0, stored = 0;
    for (int round = 1; round <= 60; ++round) {
        const QString order = orders[between(0, 3)];
        const int road = between(0, 3);
        const int n = between(1, 6);
        QStringList fill{QStringLiteral("DELETE Carga2"), QStringLiteral("DELETE Guarda2")};
        std::vector<Drawn> texts;
        long error = 0;
        for (int id = 1; id <= n; ++id) {
            const QDateTime at = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)
                                     .addSecs(qint64(between(0, 60 * 365)) * 86400 + between(0, 86399))
                                     .addMSecs(kMs[between(0, 5)]);
            Drawn w = Written(at, order, rng);
            // one text at most that is no date, so that the error is known
            while (w.error && (error || between(0, 3) != 0))
                w = Written(at, order, rng);
            error = error ? error : w.error;
            fill << QStringLiteral("INSERT INTO Carga2 VALUES (%1, '%2')").arg(id).arg(w.text);
            if (road == 1 || road == 2)
                fill << QStringLiteral("INSERT INTO Guarda2 (Id) VALUES (%1)").arg(id);
            texts.push_back(w);
        }
        cnn->Execute(fill.join(QStringLiteral("\r\n")));
        cnn->Execute(QStringLiteral("SET DATEFORMAT ") + order);
        QStringList drawn;
        for (const Drawn &w : texts)
            drawn << w.text;
        SCOPED_TRACE(QStringLiteral("round %1, %2, %3: %4").arg(round).arg(order, roads[road], drawn.join(QStringLiteral(" | "))).toStdString());
        QString got = QStringLiteral("stored");
        try {
            cnn->Execute(roads[road]);
        } catch (const vb::Error &e) {
            got = QStringLiteral("error %1").arg(e.NativeError);
        }
        EXPECT_EQ(got.toStdString(), error ? QStringLiteral("error %1").arg(error).toStdString() : std::string("stored"));
        (error ? refused : stored) += 1;
        QStringList want, kept;
        for (size_t i = 0; i < texts.size(); ++i)
            if (road == 1 || road == 2)
                want << QStringLiteral("%1 %2 %3")
                            .arg(i + 1)
                            .arg(error ? QStringLiteral("-") : AsDatetime(texts[i].value), error ? QStringLiteral("-") : AsSmall(texts[i].value));
            else if (!error)
                want << QStringLiteral("%1 %2 %3").arg(i + 1).arg(AsDatetime(texts[i].value), AsSmall(texts[i].value));
        for (auto rs = cnn->Execute(QStringLiteral("SELECT CAST(Id AS varchar) + ' ' + ISNULL(CONVERT(varchar(23), F, 121), '-') + ' '"
                                                   " + ISNULL(CONVERT(varchar(16), S, 120), '-') FROM Guarda2 ORDER BY Id"));
             !rs->EOF_(); rs->MoveNext())
            kept << rs->Fields().Item(0).Value.toString();
        EXPECT_EQ(kept.join(QLatin1Char(',')).toStdString(), want.join(QLatin1Char(',')).toStdString());
        // the same session reads each text as it stored it
        if (!error) {
            const auto same = cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM Guarda2 g JOIN Carga2 c ON c.Id = g.Id"
                                                          " WHERE g.F = CAST(c.T AS datetime) AND g.F = c.T AND g.S = c.T"));
            EXPECT_EQ(same->Fields().Item(0).Value.toInt(), n);
        }
        cnn->Execute(QStringLiteral("SET DATEFORMAT dmy"));
    }
    // the draw reaches both answers
    EXPECT_GT(refused, 0);
    EXPECT_GT(stored, 0);
}

} // namespace
