// UNIONs and CASEs that mix a smalldatetime column with a datetime column,
// a text column and text literals, drawn with a seed (MINUTO_SEMILLA repeats
// a run), under DATEFORMAT dmy and mdy. The server types the UNION's column
// and the CASE's result by precedence over all members: datetime when one is
// among them, else smalldatetime, each text converted to it (to the minute for
// smalldatetime, 29.998 seconds down and 29.999 up). What each answer holds is
// worked out here from the moments as drawn: the values listed, UNION's
// duplicates removed by value, and a count against a text compared outside.
#include "ado/AdoEngine.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The moment written as the session's order reads it, to the millisecond.
QString Written(const QDateTime &v, bool monthFirst)
{
    const QDate d = v.date();
    const QTime t = v.time();
    const QString day = monthFirst ? Two(d.month()) + QLatin1Char('/') + Two(d.day()) : Two(d.day()) + QLatin1Char('/') + Two(d.month());
    return QStringLiteral("%1/%2 %3:%4:%5.%6")
        .arg(day)
        .arg(d.year())
        .arg(Two(t.hour()), Two(t.minute()), Two(t.second()))
        .arg(t.msec(), 3, 10, QLatin1Char('0'));
}

// datetime keeps three hundredths of a second
QDateTime AsDatetime(const QDateTime &v)
{
    const int ms = v.time().msec();
    return v.addMSecs(((ms * 300 + 500) / 1000 * 10 + 1) / 3 - ms);
}

// smalldatetime keeps the minute: 29.998 seconds round down, 29.999 up
QDateTime AsSmall(const QDateTime &v)
{
    const QTime t = v.time();
    const QDateTime m(v.date(), QTime(t.hour(), t.minute()), Qt::UTC);
    return t.second() * 1000 + t.msec() >= 29999 ? m.addSecs(60) : m;
}

enum Member { Small, Full, TextColumn, Literal };

struct Drawn {
    Member kind;
    int row;         // the row a column member reads
    QDateTime at;    // a literal's moment
};

TEST(SmallDateUnionRandom, AUnionOrCaseOfSmalldatetimesDatetimesAndTextsTakesTheHighestTypeOverAllMembers)
{
    unsigned seed = 20261217;
    if (const char *given = std::getenv("MINUTO_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("MINUTO_SEMILLA=" + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto between = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    // moments near a minute's and a day's edge, on a few days, so that values meet
    const auto moment = [&] {
        static const int kHours[] = {0, 23}, kMinutes[] = {0, 58, 59}, kSeconds[] = {0, 29, 30, 59}, kMs[] = {0, 500, 998, 999};
        const QDate day = QDate(2000, 1, 1).addDays(qint64(between(0, 1)) * between(0, 60 * 365) + between(0, 2));
        return QDateTime(day, QTime(kHours[between(0, 1)], kMinutes[between(0, 2)], kSeconds[between(0, 3)], kMs[between(0, 3)]), Qt::UTC);
    };

    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Pila (Id int PRIMARY KEY, S smalldatetime, D datetime, T varchar(30))"));
    const auto rows = [&](const QString &sql) {
        QStringList got;
        for (auto rs = cnn->Execute(sql); !rs->EOF_(); rs->MoveNext())
            got << rs->Fields().Item(0).Value.toString();
        return got.join(QLatin1Char(','));
    };
    const auto shown = [](const QDateTime &v) { return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    int unions = 0, cases = 0, small = 0;
    for (int round = 1; round <= 40; ++round) {
        const bool monthFirst = between(0, 1) == 1;
        const int n = between(2, 5);
        std::vector<QDateTime> at(size_t(n) + 1);
        QStringList fill{QStringLiteral("SET DATEFORMAT ") + (monthFirst ? QStringLiteral("mdy") : QStringLiteral("dmy")),
                         QStringLiteral("DELETE Pila")};
        for (int id = 1; id <= n; ++id) {
            at[size_t(id)] = moment();
            const QString w = Written(at[size_t(id)], monthFirst);
            fill << QStringLiteral("INSERT INTO Pila VALUES (%1, '%2', '%2', '%2')").arg(id).arg(w);
        }
        cnn->Execute(fill.join(QStringLiteral("\r\n")));
        // the members: a smalldatetime always, the others drawn
        std::vector<Drawn> members{{Small, between(1, n), {}}};
        for (int k = between(1, 3); k > 0; --k)
            members.push_back({Member(between(0, 3)), between(1, n), moment()});
        std::shuffle(members.begin(), members.end(), rng);
        const bool full = std::any_of(members.begin(), members.end(), [](const Drawn &m) { return m.kind == Full; });
        small += full ? 0 : 1;
        const auto typed = [&](const QDateTime &v) { return full ? AsDatetime(v) : AsSmall(v); };
        const auto valueOf = [&](const Drawn &m, int row) {
            switch (m.kind) {
            case Small: return AsSmall(at[size_t(row)]);
            case Full: return AsDatetime(at[size_t(row)]);
            case TextColumn: return typed(at[size_t(row)]);
            case Literal: break;
            }
            return typed(m.at);
        };
        const auto expr = [&](const Drawn &m) {
            static const char *const columns[] = {"S", "D", "T"};
            return m.kind == Literal ? QStringLiteral("'%1'").arg(Written(m.at, monthFirst)) : QString::fromLatin1(columns[m.kind]);
        };
        const QDateTime edge = moment();
        const QString edgeText = Written(edge, monthFirst);
        const QDateTime edgeTyped = typed(edge);
        QStringList sql;
        for (const Drawn &m : members)
            sql << (m.kind == Literal ? QStringLiteral("SELECT %1 AS X").arg(expr(m))
                                      : QStringLiteral("SELECT %1 AS X FROM Pila WHERE Id = %2").arg(expr(m)).arg(m.row));
        if (between(0, 1)) {
            ++unions;
            const bool all = between(0, 1) == 1;
            const QString u = sql.join(all ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION "));
            std::vector<QDateTime> want;
            for (const Drawn &m : members)
                want.push_back(valueOf(m, m.row));
            std::sort(want.begin(), want.end());
            if (!all)
                want.erase(std::unique(want.begin(), want.end()), want.end());
            QStringList listed;
            for (const QDateTime &v : want)
                listed << shown(v);
            const auto under = std::count_if(want.begin(), want.end(), [&](const QDateTime &v) { return v <= edgeTyped; });
            SCOPED_TRACE(QStringLiteral("round %1 (%2): %3 ; edge %4").arg(round).arg(monthFirst ? "mdy" : "dmy", u, edgeText).toStdString());
            EXPECT_EQ(rows(QStringLiteral("SELECT CONVERT(varchar(19), X, 120) FROM (%1) u ORDER BY X").arg(u)).toStdString(),
                      listed.join(QLatin1Char(',')).toStdString());
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM (%1) u WHERE u.X <= '%2'").arg(u, edgeText)).toStdString(),
                      std::to_string(under));
        } else {
            ++cases;
            // row k takes the k-th branch; the rows past the WHENs the ELSE
            QString c = QStringLiteral("CASE");
            for (size_t k = 0; k + 1 < members.size(); ++k)
                c += QStringLiteral(" WHEN Id = %1 THEN %2").arg(k + 1).arg(expr(members[k]));
            c += QStringLiteral(" ELSE %1 END").arg(expr(members.back()));
            QStringList listed;
            qsizetype under = 0;
            for (int id = 1; id <= n; ++id) {
                const Drawn &m = members[std::min(size_t(id), members.size()) - 1];
                const QDateTime v = valueOf(m, id);
                listed << shown(v);
                under += v <= edgeTyped ? 1 : 0;
            }
            SCOPED_TRACE(QStringLiteral("round %1 (%2): %3 ; edge %4").arg(round).arg(monthFirst ? "mdy" : "dmy", c, edgeText).toStdString());
            EXPECT_EQ(rows(QStringLiteral("SELECT CONVERT(varchar(19), %1, 120) FROM Pila ORDER BY Id").arg(c)).toStdString(),
                      listed.join(QLatin1Char(',')).toStdString());
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Pila WHERE %1 <= '%2'").arg(c, edgeText)).toStdString(), std::to_string(under));
        }
    }
    // the draw reaches both forms, and both types
    EXPECT_GT(unions, 0);
    EXPECT_GT(cases, 0);
    EXPECT_GT(small, 0);
    EXPECT_LT(small, 40);
}

} // namespace
