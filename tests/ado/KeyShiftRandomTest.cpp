// UPDATEs that move a primary key and a unique column over a table's rows,
// with a fixed seed: the server checks both keys once the statement is done,
// so a statement whose rows end with distinct keys is written whatever order
// the engine meets them in, and one whose rows would end with a key twice is
// refused with 2627, nothing changed. Rows that trade their keys (a cycle:
// no order writes them one at a time) are refused by the engine. The
// expected rows are worked out here from the rows as they stood.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace {

struct Row {
    int g = 0, s = 0, u = 0;
};

QString Render(const std::vector<Row> &rows)
{
    std::vector<Row> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), [](const Row &a, const Row &b) { return std::pair(a.g, a.s) < std::pair(b.g, b.s); });
    QStringList out;
    for (const Row &r : sorted)
        out << QStringLiteral("%1:%2:%3").arg(r.g).arg(r.s).arg(r.u);
    return out.join(QLatin1Char(' '));
}

// Each moving row waits for the rows that hold its new keys now (a NULL
// the same as a NULL); rows waiting on each other in a ring cannot be
// written one at a time.
bool Ring(const std::vector<Row> &rows, const std::vector<Row> &after, const std::vector<bool> &moving)
{
    std::vector<std::vector<size_t>> waits(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows.size() && moving[i]; ++j)
            if (j != i && ((rows[j].g == after[i].g && rows[j].s == after[i].s) || rows[j].u == after[i].u))
                waits[i].push_back(j);
    std::vector<int> state(rows.size(), 0);
    std::function<bool(size_t)> cyclic = [&](size_t i) {
        if (state[i] == 1)
            return true;
        if (state[i] == 2)
            return false;
        state[i] = 1;
        for (size_t j : waits[i])
            if (cyclic(j))
                return true;
        state[i] = 2;
        return false;
    };
    for (size_t i = 0; i < rows.size(); ++i)
        if (cyclic(i))
            return true;
    return false;
}

// What a SET takes: the column moved by a number, mirrored, doubled, moved
// either way by a CASE, or the other column.
struct Move {
    enum K { Plus, Mirror, Twice, Case, Other } k = Plus;
    int n = 1;
    QString sql(const QString &col, const QString &other) const
    {
        switch (k) {
        case Plus: return QStringLiteral("%1 + %2").arg(col).arg(n);
        case Mirror: return QStringLiteral("%1 - %2").arg(n).arg(col);
        case Twice: return QStringLiteral("%1 * 2").arg(col);
        case Case: return QStringLiteral("CASE WHEN %1 > %2 THEN %1 - 1 ELSE %1 + 1 END").arg(col).arg(n);
        case Other: return other;
        }
        return col;
    }
    int eval(int col, int other) const
    {
        switch (k) {
        case Plus: return col + n;
        case Mirror: return n - col;
        case Twice: return col * 2;
        case Case: return col > n ? col - 1 : col + 1;
        case Other: return other;
        }
        return col;
    }
};

TEST(KeyShift, AKeyMovedOverRowsEndsAsTheServerChecksItOnceTheStatementIsDone)
{
    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Claves1 (G int, S int, U int UNIQUE, PRIMARY KEY (G, S))"));

    std::mt19937 random(116);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int written = 0, duplicates = 0, cycles = 0;
    for (int round = 1; round <= 250; ++round) {
        std::vector<Row> rows;
        std::set<std::pair<int, int>> keys;
        std::set<int> us;
        const int n = pick(2, 8);
        QString fill = QStringLiteral("DELETE Claves1\r\n");
        while (int(rows.size()) < n) {
            Row r{pick(1, 2), pick(1, 8), pick(1, 20)};
            if (!keys.insert({r.g, r.s}).second || !us.insert(r.u).second)
                continue;
            rows.push_back(r);
            fill += QStringLiteral("INSERT INTO Claves1 VALUES (%1, %2, %3)\r\n").arg(r.g).arg(r.s).arg(r.u);
        }
        cnn->Execute(fill);

        const bool moveS = pick(0, 3) > 0, moveU = !moveS || pick(0, 1) == 1;
        Move ms{Move::K(pick(0, 4)), pick(-2, 9)}, mu{Move::K(pick(0, 4)), pick(-2, 21)};
        QStringList sets;
        if (moveS)
            sets << QStringLiteral("S = ") + ms.sql(QStringLiteral("S"), QStringLiteral("U"));
        if (moveU)
            sets << QStringLiteral("U = ") + mu.sql(QStringLiteral("U"), QStringLiteral("S"));
        const int where = pick(0, 3), group = pick(1, 2), from = pick(1, 8);
        QString sql = QStringLiteral("UPDATE Claves1 SET ") + sets.join(QStringLiteral(", "));
        if (where == 1)
            sql += QStringLiteral(" WHERE G = %1").arg(group);
        else if (where == 2)
            sql += QStringLiteral(" WHERE S >= %1").arg(from);
        else if (where == 3)
            sql += QStringLiteral(" WHERE G = %1 AND S <> %2").arg(group).arg(from);

        std::vector<Row> after = rows;
        std::vector<bool> moving(rows.size(), false);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            const bool chosen = where == 0 || (where == 1 && r.g == group) || (where == 2 && r.s >= from)
                || (where == 3 && r.g == group && r.s != from);
            if (!chosen)
                continue;
            moving[i] = true;
            if (moveS)
                after[i].s = ms.eval(r.s, r.u);
            if (moveU)
                after[i].u = mu.eval(r.u, r.s);
        }
        // a key twice at the end: the server's 2627, nothing changed
        std::set<std::pair<int, int>> endKeys;
        std::set<int> endUs;
        bool twice = false;
        for (const Row &r : after)
            twice = !endKeys.insert({r.g, r.s}).second || !endUs.insert(r.u).second || twice;
        const bool ring = !twice && Ring(rows, after, moving);
        const QString expected = twice ? QStringLiteral("error 2627 ") + Render(rows)
                                 : ring ? QStringLiteral("refused 2627 ") + Render(rows)
                                        : Render(after);
        (twice ? duplicates : ring ? cycles : written)++;

        SCOPED_TRACE(QStringLiteral("round %1: %2 on %3").arg(round).arg(sql, Render(rows)).toStdString());
        QString got;
        try {
            cnn->Execute(sql);
        } catch (const vb::Error &e) {
            got = QStringLiteral("%1 %2 ").arg(e.Description.contains(QLatin1String("trade")) ? "refused" : "error").arg(e.NativeError);
        }
        std::vector<Row> stored;
        for (auto rs = cnn->Execute(QStringLiteral("SELECT G, S, U FROM Claves1")); !rs->EOF_(); rs->MoveNext())
            stored.push_back(Row{rs->Fields().Item(0).Value.toInt(), rs->Fields().Item(1).Value.toInt(), rs->Fields().Item(2).Value.toInt()});
        EXPECT_EQ((got + Render(stored)).toStdString(), expected.toStdString());
    }
    // the seed reaches every answer
    EXPECT_GT(written, 0);
    EXPECT_GT(duplicates, 0);
    EXPECT_GT(cycles, 0);
}

// The same under a unique index on (G, S) and a UNIQUE constraint on U
// whose columns take NULLs (drawn with NULLSHIFT_SEMILLA or a fixed seed):
// the server counts NULLs equal in a unique key, so a key is held once,
// NULL or not, and is checked once the statement is done. A NULL moved
// stays NULL.
TEST(KeyShift, AKeyMovedOverRowsWhoseKeysHoldNullsEndsAsTheServerChecksIt)
{
    constexpr int kNull = std::numeric_limits<int>::min();
    unsigned seed = 1217;
    if (const char *given = std::getenv("NULLSHIFT_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("NULLSHIFT_SEMILLA=" + std::to_string(seed));
    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Claves2 (G int NULL, S int NULL, U int NULL, CONSTRAINT UQ_Claves2 UNIQUE (U))\r\n"
                                "CREATE UNIQUE INDEX IX_Claves2 ON Claves2 (G, S)"));
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto text = [&](int v) { return v == kNull ? QStringLiteral("NULL") : QString::number(v); };
    auto render = [&](std::vector<Row> rows) {
        for (Row &r : rows)
            for (int *v : {&r.g, &r.s, &r.u})
                if (*v == kNull)
                    *v = -1000;  // sorts first, as the engine sorts NULL
        QString out = Render(rows);
        return out.replace(QStringLiteral("-1000"), QStringLiteral("-"));
    };
    int written = 0, duplicates = 0, cycles = 0;
    for (int round = 1; round <= 250; ++round) {
        std::vector<Row> rows;
        std::set<std::pair<int, int>> keys;
        std::set<int> us;
        const int n = pick(2, 7);
        QString fill = QStringLiteral("DELETE Claves2\r\n");
        while (int(rows.size()) < n) {
            Row r{pick(0, 2) ? kNull : 1, pick(0, 9) ? pick(1, 6) : kNull, pick(0, 5) ? pick(1, 12) : kNull};
            if (keys.count({r.g, r.s}) || us.count(r.u))
                continue;
            keys.insert({r.g, r.s});
            us.insert(r.u);
            rows.push_back(r);
            fill += QStringLiteral("INSERT INTO Claves2 VALUES (%1, %2, %3)\r\n").arg(text(r.g), text(r.s), text(r.u));
        }
        cnn->Execute(fill);

        const bool moveS = pick(0, 3) > 0, moveU = !moveS || pick(0, 2) == 1;
        Move ms{Move::K(pick(0, 4)), pick(-2, 7)}, mu{Move::K(pick(0, 4)), pick(-2, 13)};
        auto eval = [&](const Move &m, int col, int other) {
            return m.k == Move::Other ? other : col == kNull ? kNull : m.eval(col, other);
        };
        QStringList sets;
        if (moveS)
            sets << QStringLiteral("S = ") + ms.sql(QStringLiteral("S"), QStringLiteral("U"));
        if (moveU)
            sets << QStringLiteral("U = ") + mu.sql(QStringLiteral("U"), QStringLiteral("S"));
        const int where = pick(0, 3), from = pick(1, 6);
        QString sql = QStringLiteral("UPDATE Claves2 SET ") + sets.join(QStringLiteral(", "));
        if (where == 1)
            sql += QStringLiteral(" WHERE G IS NULL");
        else if (where == 2)
            sql += QStringLiteral(" WHERE S >= %1").arg(from);
        else if (where == 3)
            sql += QStringLiteral(" WHERE G IS NULL AND S <> %1").arg(from);

        std::vector<Row> after = rows;
        std::vector<bool> moving(rows.size(), false);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            const bool hasS = r.s != kNull;
            const bool chosen = where == 0 || (where == 1 && r.g == kNull) || (where == 2 && hasS && r.s >= from)
                || (where == 3 && r.g == kNull && hasS && r.s != from);
            if (!chosen)
                continue;
            moving[i] = true;
            if (moveS)
                after[i].s = eval(ms, r.s, r.u);
            if (moveU)
                after[i].u = eval(mu, r.u, r.s);
        }
        // a key twice at the end, NULLs equal: the index's 2601 or the
        // constraint's 2627, nothing changed
        std::set<std::pair<int, int>> endKeys;
        std::set<int> endUs;
        bool twiceKey = false, twiceU = false;
        for (const Row &r : after) {
            twiceKey = !endKeys.insert({r.g, r.s}).second || twiceKey;
            twiceU = !endUs.insert(r.u).second || twiceU;
        }
        const bool ring = !twiceKey && !twiceU && Ring(rows, after, moving);
        (twiceKey || twiceU ? duplicates : ring ? cycles : written)++;

        SCOPED_TRACE(QStringLiteral("round %1: %2 on %3").arg(round).arg(sql, render(rows)).toStdString());
        QString got = QStringLiteral("written");
        try {
            cnn->Execute(sql);
        } catch (const vb::Error &e) {
            got = QStringLiteral("%1 %2").arg(e.Description.contains(QLatin1String("trade")) ? "refused" : "error").arg(e.NativeError);
        }
        if (twiceKey && twiceU)
            EXPECT_TRUE(got == QLatin1String("error 2601") || got == QLatin1String("error 2627")) << got.toStdString();
        else
            EXPECT_EQ(got.toStdString(), std::string(twiceKey ? "error 2601" : twiceU ? "error 2627" : ring ? "refused 2627" : "written"));
        std::vector<Row> stored;
        for (auto rs = cnn->Execute(QStringLiteral("SELECT G, S, U FROM Claves2")); !rs->EOF_(); rs->MoveNext()) {
            Row r;
            int *vs[] = {&r.g, &r.s, &r.u};
            for (int k = 0; k < 3; ++k)
                *vs[k] = rs->Fields().Item(k).Value.isNull() ? kNull : rs->Fields().Item(k).Value.toInt();
            stored.push_back(r);
        }
        EXPECT_EQ(render(stored).toStdString(), render(twiceKey || twiceU || ring ? rows : after).toStdString());
    }
    // the seed reaches every answer
    EXPECT_GT(written, 0);
    EXPECT_GT(duplicates, 0);
    EXPECT_GT(cycles, 0);
}

} // namespace
