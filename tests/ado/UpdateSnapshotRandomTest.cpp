// UPDATEs whose SET and WHERE read their own table, with a fixed seed: each
// statement is answered as the server answers it, every SET expression and
// the WHERE taken from the rows as they stood before the statement. The
// expected rows are worked out here from that snapshot, apart from the
// engine (NULLs as the server's: a comparison with one is not true, an
// aggregate of no value is NULL, COUNT(*) counts rows).
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>

namespace {

using Value = std::optional<long long>;

struct Row {
    int id = 0, g = 0;
    Value s, v;
};

enum Col { S, V };
const char *ColName(Col c) { return c == S ? "S" : "V"; }
Value Get(const Row &r, Col c) { return c == S ? r.s : r.v; }

enum Cmp { Lt, Le, Gt, Ge, Ne, Eq };
const char *CmpText(Cmp c)
{
    static const char *const t[] = {"<", "<=", ">", ">=", "<>", "="};
    return t[c];
}
bool Compare(const Value &a, Cmp c, const Value &b)
{
    if (!a || !b)
        return false;
    switch (c) {
    case Lt: return *a < *b;
    case Le: return *a <= *b;
    case Gt: return *a > *b;
    case Ge: return *a >= *b;
    case Ne: return *a != *b;
    case Eq: return *a == *b;
    }
    return false;
}

enum Agg { CountStar, CountV, SumV, SumS, MaxS, MinV };

// (SELECT agg FROM T x WHERE x.G = a.G [AND x.col cmp a.col])
struct Sub {
    Agg agg = CountStar;
    bool narrowed = false;
    Col col = S;
    Cmp cmp = Lt;

    QString sql(const QString &a) const
    {
        static const char *const aggs[] = {"COUNT(*)", "COUNT(x.V)", "SUM(x.V)", "SUM(x.S)", "MAX(x.S)", "MIN(x.V)"};
        QString t = QStringLiteral("(SELECT %1 FROM T x WHERE x.G = %2.G").arg(QLatin1String(aggs[agg]), a);
        if (narrowed)
            t += QStringLiteral(" AND x.%1 %2 %3.%1").arg(QLatin1String(ColName(col)), QLatin1String(CmpText(cmp)), a);
        return t + QLatin1Char(')');
    }

    Value eval(const Row &row, const std::vector<Row> &before) const
    {
        long long count = 0, values = 0, acc = 0;
        bool any = false;
        for (const Row &r : before) {
            if (r.g != row.g || (narrowed && !Compare(Get(r, col), cmp, Get(row, col))))
                continue;
            ++count;
            const Value x = agg == SumS || agg == MaxS ? r.s : r.v;
            if (!x)
                continue;
            ++values;
            if (!any)
                acc = *x;
            else if (agg == SumV || agg == SumS)
                acc += *x;
            else if (agg == MaxS)
                acc = std::max(acc, *x);
            else if (agg == MinV)
                acc = std::min(acc, *x);
            any = true;
        }
        if (agg == CountStar)
            return count;
        if (agg == CountV)
            return values;
        return any ? Value(acc) : std::nullopt;
    }
};

// What a SET takes: a subquery, a column plus one, a CASE on one, another
// column, or a column's own arithmetic.
struct Expr {
    enum K { Plain, Plus, Case, Other, Twice } k = Plain;
    Sub sub;
    Col col = S;
    Cmp cmp = Eq;

    QString sql(const QString &a) const
    {
        switch (k) {
        case Plain: return sub.sql(a);
        case Plus: return QStringLiteral("%1.%2 + %3").arg(a, QLatin1String(ColName(col)), sub.sql(a));
        case Case:
            return QStringLiteral("CASE WHEN %1.%2 %3 %4 THEN 1 ELSE 0 END").arg(a, QLatin1String(ColName(col)), QLatin1String(CmpText(cmp)), sub.sql(a));
        case Other: return QStringLiteral("%1.%2").arg(a, QLatin1String(ColName(col)));
        case Twice: return QStringLiteral("%1.%2 * 2 - 1").arg(a, QLatin1String(ColName(col)));
        }
        return QString();
    }

    Value eval(const Row &row, const std::vector<Row> &before) const
    {
        switch (k) {
        case Plain: return sub.eval(row, before);
        case Plus: {
            const Value a = Get(row, col), b = sub.eval(row, before);
            return a && b ? Value(*a + *b) : std::nullopt;
        }
        case Case: return Compare(Get(row, col), cmp, sub.eval(row, before)) ? 1 : 0;
        case Other: return Get(row, col);
        case Twice: {
            const Value a = Get(row, col);
            return a ? Value(*a * 2 - 1) : std::nullopt;
        }
        }
        return std::nullopt;
    }
};

QString Text(const Value &v) { return v ? QString::number(*v) : QStringLiteral("NULL"); }

QString Render(const std::vector<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << QStringLiteral("%1:%2:%3").arg(r.id).arg(Text(r.s), Text(r.v));
    return out.join(QLatin1Char(' '));
}

TEST(UpdateSnapshot, EverySetAndWhereReadTheRowsAsTheyStoodBeforeTheStatement)
{
    QTemporaryDir emptySchema;
    const QByteArray previous = qgetenv("PANOL_SCHEMA");
    qputenv("PANOL_SCHEMA", emptySchema.path().toUtf8());
    testsupport::EmbeddedDb db{QString()};
    qputenv("PANOL_SCHEMA", previous);
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("CREATE TABLE T (Id int PRIMARY KEY, G int, S int, V int)"));

    std::mt19937 random(108);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto value = [&](int lo, int hi) { return pick(0, 9) == 0 ? Value() : Value(pick(lo, hi)); };
    auto sub = [&]() {
        Sub s;
        s.agg = Agg(pick(0, 5));
        s.narrowed = pick(0, 2) > 0;
        s.col = Col(pick(0, 1));
        s.cmp = Cmp(pick(0, 5));
        return s;
    };
    auto expr = [&]() {
        Expr e;
        e.k = Expr::K(pick(0, 4));
        e.sub = sub();
        e.col = Col(pick(0, 1));
        e.cmp = Cmp(pick(0, 5));
        return e;
    };

    for (int round = 1; round <= 300; ++round) {
        std::vector<Row> rows;
        const int n = pick(2, 8);
        QString fill = QStringLiteral("DELETE T\r\n");
        for (int i = 1; i <= n; ++i) {
            Row r{i, pick(1, 3), value(-3, 9), value(-20, 20)};
            rows.push_back(r);
            fill += QStringLiteral("INSERT INTO T VALUES (%1, %2, %3, %4)\r\n").arg(r.id).arg(r.g).arg(Text(r.s), Text(r.v));
        }
        cnn->Execute(fill);

        // UPDATE T ... naming T, or UPDATE a ... FROM T a naming its alias
        const bool alias = pick(0, 1) == 1;
        const QString a = alias ? QStringLiteral("a") : QStringLiteral("T");
        const Col first = Col(pick(0, 1));
        const Expr setFirst = expr();
        const bool both = pick(0, 1) == 1;
        const Expr setSecond = expr();
        QString sql = QStringLiteral("UPDATE %1 SET %2 = %3").arg(a, QLatin1String(ColName(first)), setFirst.sql(a));
        if (both)
            sql += QStringLiteral(", %1 = %2").arg(QLatin1String(ColName(first == S ? V : S)), setSecond.sql(a));
        if (alias)
            sql += QStringLiteral(" FROM T a");
        // which rows: all, a group, a comparison with a subquery, or IN a list of the table's own
        const int where = pick(0, 3);
        const int group = pick(1, 3);
        const Col whereCol = Col(pick(0, 1));
        const Cmp whereCmp = Cmp(pick(0, 5));
        const Sub whereSub = sub();
        if (where == 1)
            sql += QStringLiteral(" WHERE %1.G = %2").arg(a).arg(group);
        else if (where == 2)
            sql += QStringLiteral(" WHERE %1.%2 %3 %4").arg(a, QLatin1String(ColName(whereCol)), QLatin1String(CmpText(whereCmp)), whereSub.sql(a));
        else if (where == 3)
            sql += QStringLiteral(" WHERE %1.S IN (SELECT MAX(x.S) FROM T x GROUP BY x.G)").arg(a);

        std::vector<Row> expected = rows;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            bool chosen = true;
            if (where == 1)
                chosen = r.g == group;
            else if (where == 2)
                chosen = Compare(Get(r, whereCol), whereCmp, whereSub.eval(r, rows));
            else if (where == 3) {
                chosen = false;
                for (int g = 1; g <= 3; ++g) {
                    Sub max;
                    max.agg = MaxS;
                    Row probe;
                    probe.g = g;
                    const Value m = max.eval(probe, rows);
                    bool any = false;
                    for (const Row &x : rows)
                        any = any || x.g == g;
                    chosen = chosen || (any && Compare(r.s, Eq, m));
                }
            }
            if (!chosen)
                continue;
            const Value one = setFirst.eval(r, rows);
            const Value two = setSecond.eval(r, rows);
            (first == S ? expected[i].s : expected[i].v) = one;
            if (both)
                (first == S ? expected[i].v : expected[i].s) = two;
        }

        SCOPED_TRACE(QStringLiteral("round %1: %2 on %3").arg(round).arg(sql, Render(rows)).toStdString());
        QString got;
        try {
            cnn->Execute(sql);
            auto rs = cnn->Execute(QStringLiteral("SELECT Id, G, S, V FROM T ORDER BY Id"));
            std::vector<Row> stored;
            for (; !rs->EOF_(); rs->MoveNext()) {
                auto read = [&](int k) {
                    const QVariant v = rs->Fields().Item(k).Value;
                    return v.isNull() ? Value() : Value(v.toLongLong());
                };
                stored.push_back(Row{int(*read(0)), int(*read(1)), read(2), read(3)});
            }
            got = Render(stored);
        } catch (const vb::Error &e) {
            got = QStringLiteral("error %1: %2").arg(e.NativeError).arg(e.Description);
        }
        EXPECT_EQ(got.toStdString(), Render(expected).toStdString());
    }
}

} // namespace
