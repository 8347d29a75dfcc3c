// Views of drawn shapes, with a seed (VISTA_SEMILLA repeats a run): a
// column computed as ISNULL, COALESCE, CASE, a UNION with a text first,
// date arithmetic, DATEADD, an aggregate, number or float arithmetic, or a
// day's text compared with a datetime, under zero
// to two views that read it again, compared with a date or a number typed
// as text in a later session under a drawn DATEFORMAT. The server types the
// view's column by its expression, so the text is converted to a date or a
// number: which rows answer is worked out here from the values as drawn. The
// text of every value read through the view is the text of the same value
// read through the view's body as a derived table (the same type, the same
// scale), and a clean-up through the view deletes exactly the rows drawn.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>

namespace {

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A day written as a session under `order` reads it ("dmy", "ymd" ...), or
// unseparated, which every order reads alike.
QString Written(const QDate &d, const QString &order, bool unseparated)
{
    if (unseparated)
        return QStringLiteral("%1%2%3").arg(d.year()).arg(Two(d.month()), Two(d.day()));
    QStringList parts;
    for (const QChar c : order)
        parts << (c == QLatin1Char('d') ? Two(d.day()) : c == QLatin1Char('m') ? Two(d.month()) : QString::number(d.year()));
    return parts.join(QLatin1Char('/'));
}

// Cents as the literal the program would write.
QString Figure(long long cents)
{
    const long long a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(Two(int(a % 100)));
}

struct Row {
    int id;
    QString group;
    QDate alta;
    std::optional<QDate> baja;
    long long cant;               // decimal(12,2), in cents
    std::optional<long long> extra;  // decimal(12,2) or NULL, in cents
    int n;
};

bool Holds(long long a, const QString &op, long long b)
{
    if (op == QLatin1String("<"))
        return a < b;
    if (op == QLatin1String("<="))
        return a <= b;
    if (op == QLatin1String(">"))
        return a > b;
    if (op == QLatin1String(">="))
        return a >= b;
    return a == b;
}

TEST(ViewTypesRandom, AViewsColumnComparedWithATypedTextAnswersAsItsExpressionsType)
{
    unsigned seed = 20261217;
    if (const char *given = std::getenv("VISTA_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("VISTA_SEMILLA=" + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto between = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const auto day = [&] { return QDate(2025, 6, 1).addDays(between(0, 540)); };
    static const char *const kOrders[] = {"dmy", "mdy", "ymd", "ydm", "myd", "dym"};
    static const char *const kOps[] = {"<", "<=", ">", ">=", "="};

    const testsupport::EmbeddedDb db;
    auto maker = db.Open();
    maker->Execute(QStringLiteral("CREATE TABLE Base (Id int PRIMARY KEY, G varchar(2), Alta datetime, Baja datetime,"
                                  " Cant decimal(12,2), Extra decimal(12,2), N int)\r\n"
                                  "CREATE TABLE Copia (K varchar(4))"));
    // the rows' first values, or the error that ended the statement
    const auto rows = [](ado::Connection &cnn, const QString &sql) {
        QStringList got;
        try {
            for (auto rs = cnn.Execute(sql); !rs->EOF_(); rs->MoveNext())
                got << rs->Fields().Item(0).Value.toString();
        } catch (const vb::Error &e) {
            return QStringLiteral("error: ") + e.Description;
        }
        return got.join(QLatin1Char(','));
    };
    // a batch that returns no rows: nothing, or the error that ended it
    const auto run = [](ado::Connection &cnn, const QString &sql) {
        try {
            cnn.Execute(sql);
        } catch (const vb::Error &e) {
            return QStringLiteral("error: ") + e.Description;
        }
        return QString();
    };
    int dates = 0, numbers = 0, grouped = 0, nested = 0;
    for (int round = 1; round <= 60; ++round) {
        // the rows
        std::vector<Row> data;
        QStringList fill{QStringLiteral("DELETE Base")};
        for (int id = 1, n = between(3, 7); id <= n; ++id) {
            Row r{id, QString(QLatin1Char(char('A' + between(0, 2)))), day(), {}, between(-5000, 15000), {}, between(0, 20)};
            if (between(0, 2))
                r.baja = day();
            if (between(0, 2))
                r.extra = between(-3000, 3000);
            fill << QStringLiteral("INSERT INTO Base VALUES (%1, '%2', '%3', %4, %5, %6, %7)")
                        .arg(r.id)
                        .arg(r.group, Written(r.alta, QStringLiteral("ymd"), true),
                             r.baja ? QLatin1Char('\'') + Written(*r.baja, QStringLiteral("ymd"), true) + QLatin1Char('\'') : QStringLiteral("NULL"),
                             Figure(r.cant), r.extra ? Figure(*r.extra) : QStringLiteral("NULL"))
                        .arg(r.n);
            data.push_back(r);
        }
        ASSERT_EQ(run(*maker, fill.join(QStringLiteral("\r\n"))).toStdString(), "");

        // the view's column: a date or a number, per row or per group
        const bool isDate = between(0, 1) == 1;
        const int shape = isDate ? between(0, 11) : between(0, 9);
        const QDate lit = day();
        const int k = between(0, 40);
        // the text inside the view, read by the making session (dmy) or unseparated
        const QString inView = QLatin1Char('\'') + Written(lit, QStringLiteral("dmy"), between(0, 1) == 1) + QLatin1Char('\'');
        QString body;
        bool byGroup = false, whole = false;
        std::map<QString, long long> value;  // the key's value: a date's Julian day, or cents
        const auto put = [&](const QString &key, long long v, bool least) {
            auto it = value.find(key);
            if (it == value.end())
                value[key] = v;
            else
                it->second = least ? std::min(it->second, v) : std::max(it->second, v);
        };
        if (isDate) {
            ++dates;
            static const char *const kShapes[] = {
                "SELECT Id AS K, ISNULL(Baja, %1) AS X FROM Base",
                "SELECT Id AS K, COALESCE(Baja, %1) AS X FROM Base",
                "SELECT Id AS K, CASE WHEN Baja IS NULL THEN %1 ELSE Baja END AS X FROM Base",
                "SELECT Id AS K, ISNULL(Baja, Alta) AS X FROM Base",
                "SELECT Id AS K, Alta + %2 AS X FROM Base",
                "SELECT Id AS K, DATEADD(day, %2, Alta) AS X FROM Base",
                "SELECT Id AS K, DATEADD(month, %2, Alta) AS X FROM Base",
                "SELECT Id AS K, %1 AS X FROM Base WHERE Baja IS NULL UNION ALL SELECT Id, Baja FROM Base WHERE Baja IS NOT NULL",
                "SELECT G AS K, MAX(Alta) AS X FROM Base GROUP BY G",
                "SELECT G AS K, DATEADD(day, %2, MAX(Alta)) AS X FROM Base GROUP BY G",
                "SELECT G AS K, MIN(ISNULL(Baja, %1)) AS X FROM Base GROUP BY G",
                // a text of the day (dd/mm/yyyy), compared with a datetime
                "SELECT Id AS K, CONVERT(varchar(10), Alta + %2, 103) AS X FROM Base",
            };
            body = QString::fromLatin1(kShapes[shape]).replace(QLatin1String("%1"), inView).replace(QLatin1String("%2"), QString::number(k));
            byGroup = shape >= 8 && shape <= 10;
            for (const Row &r : data) {
                const QDate b = r.baja.value_or(lit);
                QDate v;
                switch (shape) {
                case 3: v = r.baja.value_or(r.alta); break;
                case 4: case 5: case 11: v = r.alta.addDays(k); break;
                case 6: v = r.alta.addMonths(k); break;
                case 8: v = r.alta; break;
                case 9: v = r.alta; break;
                default: v = b; break;
                }
                put(byGroup ? r.group : QString::number(r.id), v.toJulianDay(), shape == 10);
            }
            if (shape == 9)
                for (auto &[key, v] : value)
                    v += k;
        } else {
            ++numbers;
            static const char *const kShapes[] = {
                "SELECT Id AS K, ISNULL(Extra, N) AS X FROM Base",
                "SELECT Id AS K, COALESCE(Extra, N, 0) AS X FROM Base",
                "SELECT Id AS K, N * Cant AS X FROM Base",
                "SELECT Id AS K, Cant + N AS X FROM Base",
                "SELECT Id AS K, CASE WHEN N > 10 THEN N ELSE Cant END AS X FROM Base",
                "SELECT Id AS K, 0 AS X FROM Base WHERE Extra IS NULL UNION ALL SELECT Id, Extra FROM Base WHERE Extra IS NOT NULL",
                "SELECT G AS K, SUM(Cant) AS X FROM Base GROUP BY G",
                "SELECT G AS K, SUM(N) AS X FROM Base GROUP BY G",
                "SELECT G AS K, MAX(Cant) AS X FROM Base GROUP BY G",
                "SELECT Id AS K, N * 1.5e0 AS X FROM Base",
            };
            body = QString::fromLatin1(kShapes[shape]);
            byGroup = shape >= 6 && shape <= 8;
            whole = shape == 7;
            for (const Row &r : data) {
                long long v = 0;
                switch (shape) {
                case 0: case 1: v = r.extra.value_or(100LL * r.n); break;
                case 2: v = r.cant * r.n; break;
                case 3: v = r.cant + 100LL * r.n; break;
                case 4: v = r.n > 10 ? 100LL * r.n : r.cant; break;
                case 5: v = r.extra.value_or(0); break;
                case 6: case 8: v = r.cant; break;
                case 7: v = 100LL * r.n; break;
                case 9: v = 150LL * r.n; break;
                }
                const QString key = byGroup ? r.group : QString::number(r.id);
                if (shape == 6 || shape == 7)
                    value[key] += v;
                else
                    put(key, v, false);
            }
        }
        grouped += byGroup ? 1 : 0;

        // zero to two views over it, each reading the column again
        const int depth = between(0, 2);
        nested += depth > 0 ? 1 : 0;
        QStringList made{QStringLiteral("CREATE VIEW V%1_0 AS %2").arg(round).arg(body)};
        QString derived = QStringLiteral("(%1)").arg(body);
        for (int j = 1; j <= depth; ++j) {
            const QString over = between(0, 1) ? QStringLiteral("X") : isDate ? QStringLiteral("DATEADD(day, 0, X)") : QStringLiteral("X * 1");
            made << QStringLiteral("CREATE VIEW V%1_%2 AS SELECT K, %3 AS X FROM V%1_%4").arg(round).arg(j).arg(over).arg(j - 1);
            derived = QStringLiteral("(SELECT K, %1 AS X FROM %2 d%3)").arg(over, derived).arg(j);
        }
        const QString view = QStringLiteral("V%1_%2").arg(round).arg(depth);
        // one text, a GO line between views: the server makes each alone in its batch
        ASSERT_EQ(run(*maker, made.join(QStringLiteral("\r\nGO\r\n"))).toStdString(), "") << made.join(QStringLiteral(" ; ")).toStdString();

        // compared in a later session
        auto later = db.Open();
        // a text of the day in dd/mm/yyyy is a date under dmy alone
        const bool dayText = isDate && shape == 11;
        const QString order = dayText ? QStringLiteral("dmy") : QString::fromLatin1(kOrders[between(0, 5)]);
        const QString op = QString::fromLatin1(kOps[between(0, 4)]);
        QString cut;
        long long cutValue = 0;
        if (isDate) {
            // a day near the values, so that some rows answer and some do not
            QDate c = lit;
            if (!value.empty() && between(0, 2)) {
                auto it = value.begin();
                std::advance(it, between(0, int(value.size()) - 1));
                c = QDate::fromJulianDay(it->second + between(-1, 1));
            }
            cut = Written(c, order, between(0, 3) == 0);
            cutValue = c.toJulianDay();
        } else {
            cutValue = whole ? 100LL * between(-10, 60) : between(-6000, 16000);
            if (!value.empty() && between(0, 2)) {
                auto it = value.begin();
                std::advance(it, between(0, int(value.size()) - 1));
                cutValue = whole ? it->second : it->second + between(-1, 1);
            }
            cut = whole ? QString::number(cutValue / 100) : Figure(cutValue);
        }
        QStringList want, kept;
        for (const auto &[key, v] : value)
            (Holds(v, op, cutValue) ? want : kept) << key;
        const QString where = dayText ? QStringLiteral("X %1 CAST('%2' AS datetime)").arg(op, cut) : QStringLiteral("X %1 '%2'").arg(op, cut);
        SCOPED_TRACE(QStringLiteral("round %1: %2 ; under %3 WHERE %4").arg(round).arg(made.join(QStringLiteral(" ; ")), order, where).toStdString());
        // the values read through the view and through its body, in the
        // session the view's texts were read in
        const QString shown = isDate && !dayText ? QStringLiteral("CONVERT(varchar(23), X, 121)") : QStringLiteral("CAST(X AS varchar(40))");
        EXPECT_EQ(rows(*later, QStringLiteral("SELECT CAST(K AS varchar(4)) + ' ' + %1 FROM %2 ORDER BY K").arg(shown, view)).toStdString(),
                  rows(*later, QStringLiteral("SELECT CAST(K AS varchar(4)) + ' ' + %1 FROM %2 t ORDER BY K").arg(shown, derived)).toStdString());
        later->Execute(QStringLiteral("SET DATEFORMAT ") + order);
        EXPECT_EQ(rows(*later, QStringLiteral("SELECT K FROM %1 WHERE %2 ORDER BY K").arg(view, where)).toStdString(),
                  want.join(QLatin1Char(',')).toStdString());
        if (round % 3 == 0) {
            QStringList copy{QStringLiteral("DELETE Copia")};
            for (const auto &[key, v] : value)
                copy << QStringLiteral("INSERT INTO Copia VALUES ('%1')").arg(key);
            copy << QStringLiteral("DELETE FROM Copia WHERE K IN (SELECT K FROM %1 WHERE %2)").arg(view, where);
            EXPECT_EQ(run(*later, copy.join(QStringLiteral("\r\n"))).toStdString(), "");
            EXPECT_EQ(rows(*later, QStringLiteral("SELECT K FROM Copia ORDER BY K")).toStdString(), kept.join(QLatin1Char(',')).toStdString());
        }
    }
    // the draw reaches dates and numbers, groups and views over views
    EXPECT_GT(dates, 0);
    EXPECT_GT(numbers, 0);
    EXPECT_GT(grouped, 0);
    EXPECT_GT(nested, 0);
}

} // namespace
