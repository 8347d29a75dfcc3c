// Dates written in every input style the engine reads, by the test's own
// formatting, read back through CONVERT(varchar(23), ..., 121) under every
// session date order: each style's text reads as the date written, from a
// literal and from a stored text alike; a smalldatetime keeps the minute the
// test works out from the milliseconds.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct Layout {
    int style;
    const char *format;  // QDateTime's format of the style's text
    bool twoDigitYear;
    bool time, millis;   // what of the time the text carries
};

// Every numeric input style; yy styles hold years 1950 to 2049.
const Layout kLayouts[] = {
    {1, "MM/dd/yy", true, false, false},           {101, "MM/dd/yyyy", false, false, false},
    {2, "yy.MM.dd", true, false, false},           {102, "yyyy.MM.dd", false, false, false},
    {3, "dd/MM/yy", true, false, false},           {103, "dd/MM/yyyy", false, false, false},
    {4, "dd.MM.yy", true, false, false},           {104, "dd.MM.yyyy", false, false, false},
    {5, "dd-MM-yy", true, false, false},           {105, "dd-MM-yyyy", false, false, false},
    {10, "MM-dd-yy", true, false, false},          {110, "MM-dd-yyyy", false, false, false},
    {11, "yy/MM/dd", true, false, false},          {111, "yyyy/MM/dd", false, false, false},
    {12, "yyMMdd", true, false, false},            {112, "yyyyMMdd", false, false, false},
    {20, "yyyy-MM-dd HH:mm:ss", false, true, false}, {120, "yyyy-MM-dd HH:mm:ss", false, true, false},
    {21, "yyyy-MM-dd HH:mm:ss.zzz", false, true, true}, {121, "yyyy-MM-dd HH:mm:ss.zzz", false, true, true},
    {23, "yyyy-MM-dd", false, false, false},       {25, "yyyy-MM-dd HH:mm:ss.zzz", false, true, true},
    {126, "yyyy-MM-ddTHH:mm:ss.zzz", false, true, true}, {127, "yyyy-MM-ddTHH:mm:ss.zzz", false, true, true},
    {103, "dd/MM/yyyy HH:mm", false, true, false}, {101, "MM/dd/yyyy HH:mm:ss", false, true, false},
    // the month's name (us_english), the milliseconds after a colon
    {0, "MMM d yyyy h:mmAP", false, true, false},  {100, "MMM d yyyy h:mmAP", false, true, false},
    {6, "dd MMM yy", true, false, false},           {106, "dd MMM yyyy", false, false, false},
    {7, "MMM dd, yy", true, false, false},          {107, "MMM dd, yyyy", false, false, false},
    {9, "MMM d yyyy h:mm:ss:zzzAP", false, true, true}, {109, "MMM d yyyy h:mm:ss:zzzAP", false, true, true},
    {13, "dd MMM yyyy HH:mm:ss:zzz", false, true, true}, {113, "dd MMM yyyy HH:mm:ss:zzz", false, true, true},
};

// The datetime the server keeps for ms: three-hundredths of a second.
QDateTime Kept(const QDateTime &t)
{
    const int ms = t.time().msec();
    const int ticks = (ms * 300 + 500) / 1000;
    return t.addMSecs(qint64((ticks * 10 + 1) / 3) - ms);
}

} // namespace

TEST(AdoDateStyles, EveryStyleReadsBackAsWrittenUnderEverySessionOrder)
{
    testsupport::EmbeddedDb db(QStringLiteral("CREATE TABLE T_TEXTO (ID integer PRIMARY KEY, T varchar(30), S int);"));
    auto cnn = db.Open();
    QRandomGenerator rng(8701);
    for (const char *session : {"dmy", "mdy", "ymd", "ydm", "myd", "dym", "us_english"}) {
        cnn->Execute(QString::fromLatin1(session) == QLatin1String("us_english") ? QStringLiteral("SET LANGUAGE us_english")
                                                                                  : QStringLiteral("SET DATEFORMAT %1").arg(QLatin1String(session)));
        cnn->Execute(QStringLiteral("DELETE T_TEXTO"));
        QStringList expected, literals, inserts;
        int id = 0;
        for (int round = 0; round < 12; ++round) {
            for (const Layout &l : kLayouts) {
                const int year = l.twoDigitYear ? 1950 + int(rng.bounded(100)) : 1753 + int(rng.bounded(9999 - 1753));
                const QDate day = QDate(year, 1, 1).addDays(rng.bounded(QDate(year, 1, 1).daysInYear()));
                const QString format = QString::fromLatin1(l.format);
                const QTime drawn = QTime(0, 0).addMSecs(l.time ? int(rng.bounded(86400000)) : 0);
                // what of the time the style's text carries
                const QTime time = l.millis ? drawn : QTime(drawn.hour(), drawn.minute(), format.count(u':') == 2 ? drawn.second() : 0);
                const QDateTime written(day, time, Qt::UTC);
                if (Kept(written).date().year() > 9999)
                    continue;  // .999 at the last second would round past the range
                const QString text = QLocale::c().toString(written, QString::fromLatin1(l.format));
                const QDateTime kept = Kept(written);
                const QString want = kept.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(' ') + kept.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
                literals << QStringLiteral("SELECT CONVERT(varchar(8), CONVERT(datetime, '%1', %2), 112) + ' ' + CONVERT(varchar(23), CONVERT(datetime, '%1', %2), 121)")
                                .arg(text)
                                .arg(l.style);
                inserts << QStringLiteral("INSERT INTO T_TEXTO (ID, T, S) VALUES (%1, '%2', %3)").arg(++id).arg(text).arg(l.style);
                expected << QStringLiteral("%1 %2 -> %3").arg(l.style).arg(text, want);
            }
        }
        SCOPED_TRACE(session);
        ASSERT_FALSE(expected.isEmpty());
        // From literals, one statement each.
        for (qsizetype i = 0; i < literals.size(); ++i) {
            const QString got = cnn->Execute(literals[i])->Fields().Item(0).Value.toString();
            EXPECT_EQ(expected[i].section(QStringLiteral(" -> "), 0, 0) + QStringLiteral(" -> ") + got, expected[i]);
        }
        // From stored texts, each read in its row's style.
        cnn->Execute(inserts.join(QStringLiteral("\r\n")));
        auto rs = cnn->Execute(QStringLiteral("SELECT S, T FROM T_TEXTO ORDER BY ID"));
        QList<std::pair<int, QString>> rows;
        for (; !rs->EOF_(); rs->MoveNext())
            rows.push_back({rs->Fields().Item(0).Value.toInt(), rs->Fields().Item(1).Value.toString()});
        ASSERT_EQ(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString got = cnn->Execute(QStringLiteral("SELECT CONVERT(varchar(8), CONVERT(datetime, T, %1), 112) + ' ' + "
                                                            "CONVERT(varchar(23), CONVERT(datetime, T, %1), 121) FROM T_TEXTO WHERE ID = %2")
                                                 .arg(rows[i].first)
                                                 .arg(i + 1))
                                    ->Fields()
                                    .Item(0)
                                    .Value.toString();
            EXPECT_EQ(expected[i].section(QStringLiteral(" -> "), 0, 0) + QStringLiteral(" -> ") + got, expected[i]) << "stored";
        }
    }
}

// A smalldatetime keeps the minute: seconds and milliseconds below 29.999
// round down, from 29.999 up (to the next day at 23:59:30 and after), from a
// literal, from a stored datetime and from its text read in its own style
// alike (without the style, the connection's dmy would read that text year,
// day, month, as the server reads it).
TEST(AdoDateStyles, SmallDateTimeKeepsTheMinuteTheTestWorksOut)
{
    testsupport::EmbeddedDb db(QStringLiteral("CREATE TABLE T_CHICA (ID integer PRIMARY KEY, F datetime, C smalldatetime);"));
    auto cnn = db.Open();
    QRandomGenerator rng(8702);
    QStringList inserts, expected;
    for (int id = 1; id <= 400; ++id) {
        const QDate day = QDate(1900, 1, 1).addDays(rng.bounded(QDate(1900, 1, 1).daysTo(QDate(2079, 6, 5))));
        // half the draws near the half minute, where the rounding turns
        const int ms = id % 2 ? int(rng.bounded(86400000)) : int(rng.bounded(1440)) * 60000 + 29990 + int(rng.bounded(20));
        const QDateTime t = Kept(QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(ms));
        const int into = t.time().second() * 1000 + t.time().msec();
        const QDateTime minute = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()), Qt::UTC).addSecs(into >= 29999 ? 60 : 0);
        const QString text = QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(ms).toString(QStringLiteral("yyyyMMdd HH:mm:ss.zzz"));
        inserts << QStringLiteral("INSERT INTO T_CHICA (ID, F, C) VALUES (%1, '%2', '%2')").arg(id).arg(text);
        expected << text + QStringLiteral(" -> ") + minute.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    cnn->Execute(inserts.join(QStringLiteral("\r\n")));
    auto rs = cnn->Execute(QStringLiteral("SELECT CONVERT(varchar(19), C, 120), CONVERT(varchar(19), CAST(F AS smalldatetime), 120), "
                                          "CONVERT(varchar(19), CONVERT(smalldatetime, CONVERT(varchar(23), F, 121), 121), 120) FROM T_CHICA ORDER BY ID"));
    for (const QString &want : expected) {
        ASSERT_FALSE(rs->EOF_());
        const QString head = want.section(QStringLiteral(" -> "), 0, 0) + QStringLiteral(" -> ");
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(head + rs->Fields().Item(k).Value.toString(), want) << "column " << k;
        rs->MoveNext();
    }
}
