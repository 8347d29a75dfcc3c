// Keys as the server's scripting tools write them, drawn at random (seed
// from CLAVES_SEMILLA, else a fixed one): a table made with [dbo].[name]
// and [type] names, its key written in CREATE TABLE, added by ALTER TABLE
// ... ADD CONSTRAINT over rows already there, or made by CREATE INDEX, with
// CLUSTERED or NONCLUSTERED, ASC or DESC, a WITH list of options in any
// order (or the older WITH IGNORE_DUP_KEY), ON [PRIMARY], an index
// filtered to the rows that hold a B. The key then
// holds as the server holds it: a duplicate (NULLs equal, case ignored) is
// 2627 a constraint's, 2601 an index's, or left out under IGNORE_DUP_KEY;
// rows already holding a key twice refuse it (1505), a nullable column a
// primary key (8111). The expected rows and errors are worked out here,
// and hold again in a later session.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <set>

namespace {

struct Row {
    int a = 0;
    std::optional<QString> b;
    std::optional<int> c;
};

QString Text(const Row &r)
{
    return QStringLiteral("%1,%2,%3").arg(r.a).arg(r.b ? *r.b : QStringLiteral("-"), r.c ? QString::number(*r.c) : QStringLiteral("-"));
}

QString Render(std::vector<Row> rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << Text(r);
    out.sort();
    return out.join(QLatin1Char(' '));
}

QString Values(const Row &r)
{
    return QStringLiteral("%1, %2, %3").arg(r.a).arg(r.b ? QStringLiteral("'%1'").arg(*r.b) : QStringLiteral("NULL"),
                                                     r.c ? QString::number(*r.c) : QStringLiteral("NULL"));
}

enum class Shape { InTable, Altered, Indexed };
enum class Kind { Primary, Unique, UniqueIndex, PlainIndex };

struct Key {
    Shape shape = Shape::InTable;
    Kind kind = Kind::Primary;
    QStringList cols;  // of A, B, C
    bool ignoreDup = false;
    bool filtered = false;  // WHERE ([B] IS NOT NULL): rows without a B are not in the index
    bool held(const Row &r) const { return !filtered || r.b.has_value(); }
    bool unique() const { return kind != Kind::PlainIndex; }
    bool constraint() const { return kind == Kind::Primary || kind == Kind::Unique; }
    // the key's value of a row, as the server compares it: NULLs equal, case ignored
    QString of(const Row &r) const
    {
        QStringList v;
        for (const QString &c : cols)
            v << (c == QLatin1String("A")   ? QString::number(r.a)
                  : c == QLatin1String("B") ? (r.b ? r.b->toLower() : QStringLiteral("<null>"))
                                            : (r.c ? QString::number(*r.c) : QStringLiteral("<null>")));
        return v.join(QLatin1Char('|'));
    }
};

class Draw {
public:
    explicit Draw(unsigned seed) : random_(seed) {}
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool coin() { return pick(0, 1) == 1; }
    template <class T> const T &one(const std::vector<T> &from) { return from[size_t(pick(0, int(from.size()) - 1))]; }

private:
    std::mt19937 random_;
};

// The errors of a call, by number, joined.
QString Natives(const ado::Connection &cnn)
{
    QStringList out;
    for (const auto &e : cnn.Errors())
        out << QString::number(e.NativeError);
    return out.join(QLatin1Char(' '));
}

QString Answer(ado::Connection &cnn, const QString &sql)
{
    cnn.Errors().Clear();
    try {
        cnn.Execute(sql);
    } catch (const vb::Error &) {
    }
    return Natives(cnn);
}

std::vector<Row> Stored(ado::Connection &cnn, const QString &table)
{
    std::vector<Row> stored;
    for (auto rs = cnn.Execute(QStringLiteral("SELECT A, B, C FROM %1").arg(table)); !rs->EOF_(); rs->MoveNext()) {
        Row r;
        r.a = rs->Fields().Item(0).Value.toInt();
        if (!rs->Fields().Item(1).Value.isNull())
            r.b = rs->Fields().Item(1).Value.toString();
        if (!rs->Fields().Item(2).Value.isNull())
            r.c = rs->Fields().Item(2).Value.toInt();
        stored.push_back(r);
    }
    return stored;
}

TEST(KeyScripts, KeysWrittenAsTheServersToolsWriteThemHoldAsTheServerHoldsThem)
{
    unsigned seed = 4132;
    if (const char *given = std::getenv("CLAVES_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("CLAVES_SEMILLA=" + std::to_string(seed));
    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    Draw d(seed);
    std::map<QString, int> seen;  // what the draw reached
    for (int round = 1; round <= 120; ++round) {
        const QString table = QStringLiteral("Clave%1").arg(round);
        Key key;
        key.shape = Shape(d.pick(0, 2));
        key.kind = key.shape == Shape::InTable ? Kind(d.pick(0, 1)) : key.shape == Shape::Altered ? Kind(d.pick(0, 1)) : Kind(d.pick(2, 3));
        const bool cNullable = d.coin();
        QStringList pool{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        const int n = d.pick(1, 2);
        while (key.cols.size() < n) {
            const QString c = d.one(std::vector<QString>(pool.begin(), pool.end()));
            pool.removeAll(c);
            key.cols << c;
        }
        key.ignoreDup = key.unique() && d.pick(0, 2) == 0;
        key.filtered = key.shape == Shape::Indexed && key.cols.contains(QStringLiteral("B")) && !key.ignoreDup && d.coin();
        const bool inlinePrimary = key.shape == Shape::InTable && key.kind == Kind::Primary;
        // a column that may hold NULL (a primary key in the table makes its columns NOT NULL)
        auto nullable = [&](const QString &c) {
            if (inlinePrimary && key.cols.contains(c))
                return false;
            return c == QLatin1String("B") || (c == QLatin1String("C") && cNullable);
        };

        // WITH: options in any order, the key's IGNORE_DUP_KEY among them
        QStringList options{QStringLiteral("PAD_INDEX = OFF"), QStringLiteral("STATISTICS_NORECOMPUTE = OFF"),
                            QStringLiteral("ALLOW_ROW_LOCKS = ON"), QStringLiteral("ALLOW_PAGE_LOCKS = ON"),
                            QStringLiteral("FILLFACTOR = %1").arg(d.pick(1, 100))};
        if (key.shape != Shape::InTable)
            options << QStringLiteral("SORT_IN_TEMPDB = OFF") << QStringLiteral("ONLINE = OFF");
        if (key.shape == Shape::Indexed)
            options << QStringLiteral("DROP_EXISTING = OFF");
        QStringList with;
        for (const QString &o : options)
            if (d.coin())
                with.insert(d.pick(0, int(with.size())), o);
        if (key.unique() && (key.ignoreDup || d.coin()))
            with.insert(d.pick(0, int(with.size())), QStringLiteral("IGNORE_DUP_KEY = %1").arg(key.ignoreDup ? "ON" : "OFF"));
        QString withText = with.isEmpty() ? QString() : QStringLiteral(" WITH (%1)").arg(with.join(QLatin1String(", ")));
        if (key.shape == Shape::Indexed && key.ignoreDup && d.coin())
            withText = QStringLiteral(" WITH IGNORE_DUP_KEY");  // the older form
        else if (!key.ignoreDup && d.pick(0, 3) == 0)
            withText = QStringLiteral(" WITH FILLFACTOR = %1").arg(d.pick(10, 100));
        QStringList cols;
        for (const QString &c : key.cols)
            cols << QStringLiteral("[%1]%2").arg(c, d.coin() ? QStringLiteral(" ASC") : d.coin() ? QStringLiteral(" DESC") : QString());
        // a filtered index only nonclustered: the server makes no other
        const QString clustered = key.filtered ? d.one(std::vector<QString>{QString(), QStringLiteral(" NONCLUSTERED")})
                                               : d.one(std::vector<QString>{QString(), QStringLiteral(" CLUSTERED"), QStringLiteral(" NONCLUSTERED")});
        const QString onPrimary = d.coin() ? QStringLiteral(" ON [PRIMARY]") : QString();
        const QString keyName = QStringLiteral("%1_%2").arg(key.kind == Kind::Primary ? "PK" : key.constraint() ? "UQ" : "IX", table);
        const QString constraintText = QStringLiteral("CONSTRAINT [%1] %2%3 (%4)%5%6")
                                           .arg(keyName, key.kind == Kind::Primary ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE"),
                                                clustered, cols.join(QLatin1String(", ")), withText, onPrimary);

        QString create = QStringLiteral("CREATE TABLE [dbo].[%1](\r\n\t[A] [int] NOT NULL,\r\n\t[B] [varchar](5) NULL,\r\n\t[C] [int] %2")
                             .arg(table, cNullable ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
        if (key.shape == Shape::InTable)
            create += QStringLiteral(",\r\n ") + constraintText;
        create += QStringLiteral("\r\n)%1").arg(d.coin() ? QStringLiteral(" ON [PRIMARY]") : QString());
        SCOPED_TRACE(QStringLiteral("round %1: %2").arg(round).arg(create).toStdString());
        ASSERT_EQ(Answer(*cnn, create).toStdString(), "");

        auto draw = [&](bool keyNulls) {
            Row r;
            r.a = d.pick(1, 4);
            const int b = d.pick(0, 4);
            if (b > 0 || !(keyNulls || !key.cols.contains(QStringLiteral("B"))) || !nullable(QStringLiteral("B")))
                r.b = d.one(std::vector<QString>{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")});
            if (d.pick(0, 3) > 0 || !nullable(QStringLiteral("C")) || (!keyNulls && key.cols.contains(QStringLiteral("C"))))
                r.c = d.pick(1, 3);
            return r;
        };
        std::vector<Row> rows;
        bool made = key.shape == Shape::InTable;
        if (!made) {
            // rows before the key: the key is refused when they hold one twice
            const int before = d.pick(0, 4);
            QString fill;
            for (int i = 0; i < before; ++i) {
                rows.push_back(draw(true));
                fill += QStringLiteral("INSERT INTO %1 VALUES (%2)\r\n").arg(table, Values(rows.back()));
            }
            if (!fill.isEmpty()) {
                ASSERT_EQ(Answer(*cnn, fill).toStdString(), "");
            }
            std::set<QString> keys;
            bool twice = false;
            for (const Row &r : rows)
                twice = (key.held(r) && !keys.insert(key.of(r)).second) || twice;
            const bool nullableKey = key.kind == Kind::Primary
                && std::any_of(key.cols.begin(), key.cols.end(), [&](const QString &c) { return nullable(c); });
            QString expected;
            if (nullableKey)
                expected = QStringLiteral("8111 1750");
            else if (twice && key.unique())
                expected = key.constraint() ? QStringLiteral("1505 1750 3621") : QStringLiteral("1505 3621");
            const QString make = key.shape == Shape::Altered
                ? QStringLiteral("ALTER TABLE [dbo].[%1]%2 ADD %3").arg(table, d.coin() ? QStringLiteral(" WITH NOCHECK") : QString(), constraintText)
                : QStringLiteral("CREATE %1%2 INDEX [%3] ON [dbo].[%4] (%5)%6%7%8")
                      .arg(key.unique() ? QStringLiteral("UNIQUE ") : QString(), clustered.trimmed(), keyName, table, cols.join(QLatin1String(", ")),
                           key.filtered ? QStringLiteral(" WHERE ([B] IS NOT NULL)") : QString(), withText, onPrimary);
            SCOPED_TRACE(make.toStdString());
            // a statement after it runs either way
            EXPECT_EQ(Answer(*cnn, make + QStringLiteral("\r\nUPDATE %1 SET A = A").arg(table)).toStdString(), expected.toStdString());
            made = expected.isEmpty();
            ++seen[made ? QStringLiteral("made") : expected];
            seen[QStringLiteral("filtered")] += made && key.filtered;
        }
        const bool holds = made && key.unique();
        const long duplicate = key.constraint() ? 2627 : 2601;
        EXPECT_EQ(cnn->engine()->keyColumns(table).join(QLatin1Char(',')).toStdString(),
                  made && key.kind == Kind::Primary ? key.cols.join(QLatin1Char(',')).toStdString() : std::string());

        // rows one at a time, then several in one INSERT ... SELECT
        std::set<QString> keys;
        for (const Row &r : rows)
            if (key.held(r))
                keys.insert(key.of(r));
        for (int i = 0; i < 6; ++i) {
            const Row r = draw(!inlinePrimary);
            const bool twice = holds && key.held(r) && keys.count(key.of(r));
            const QString expected = twice && !key.ignoreDup ? QStringLiteral("%1 3621").arg(duplicate) : QString();
            SCOPED_TRACE(Values(r).toStdString());
            EXPECT_EQ(Answer(*cnn, QStringLiteral("INSERT INTO [dbo].[%1] ([A], [B], [C]) VALUES (%2)").arg(table, Values(r))).toStdString(),
                      expected.toStdString());
            ++seen[twice ? (key.ignoreDup ? QStringLiteral("ignored") : QStringLiteral("refused")) : QStringLiteral("stored")];
            if (!twice) {
                rows.push_back(r);
                if (key.held(r))
                    keys.insert(key.of(r));
            }
        }
        {
            std::vector<Row> many;
            QStringList selects;
            for (int i = d.pick(2, 4); i > 0; --i) {
                many.push_back(draw(!inlinePrimary));
                selects << QStringLiteral("SELECT ") + Values(many.back());
            }
            std::vector<Row> kept;
            std::set<QString> after = keys;
            bool refused = false;
            for (const Row &r : many) {
                if (holds && key.held(r) && !after.insert(key.of(r)).second) {
                    refused = refused || !key.ignoreDup;
                    continue;
                }
                kept.push_back(r);
            }
            const QString sql = QStringLiteral("INSERT INTO %1 %2").arg(table, selects.join(QLatin1String(" UNION ALL ")));
            SCOPED_TRACE(sql.toStdString());
            EXPECT_EQ(Answer(*cnn, sql).toStdString(), refused ? QStringLiteral("%1 3621").arg(duplicate).toStdString() : std::string());
            if (!refused) {
                rows.insert(rows.end(), kept.begin(), kept.end());
                keys = after;
            }
        }
        // an UPDATE onto another row's key is refused, IGNORE_DUP_KEY or not
        if (rows.size() >= 2) {
            const size_t from = size_t(d.pick(0, int(rows.size()) - 1)), to = (from + 1) % rows.size();
            Row moved = rows[from];
            QStringList assign;
            for (const QString &c : key.cols) {
                if (c == QLatin1String("A")) {
                    moved.a = rows[to].a;
                    assign << QStringLiteral("A = %1").arg(moved.a);
                } else if (c == QLatin1String("B")) {
                    moved.b = rows[to].b;
                    assign << QStringLiteral("B = %1").arg(moved.b ? QStringLiteral("'%1'").arg(*moved.b) : QStringLiteral("NULL"));
                } else {
                    moved.c = rows[to].c;
                    assign << QStringLiteral("C = %1").arg(moved.c ? QString::number(*moved.c) : QStringLiteral("NULL"));
                }
            }
            // the row by its values (case ignored, as the column compares):
            // rows alike without a key move together
            const QString where = QStringLiteral("A = %1 AND ISNULL(B, '-') = '%2' AND ISNULL(C, -1) = %3")
                                      .arg(rows[from].a)
                                      .arg(rows[from].b.value_or(QStringLiteral("-")))
                                      .arg(rows[from].c.value_or(-1));
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assign.join(QLatin1String(", ")), where);
            SCOPED_TRACE(sql.toStdString());
            const bool refused = holds && key.held(moved) && key.held(rows[to]) && key.of(moved) != key.of(rows[from]);
            EXPECT_EQ(Answer(*cnn, sql).toStdString(), refused ? QStringLiteral("%1 3621").arg(duplicate).toStdString() : std::string());
            if (!refused) {
                const QString alike = Text(rows[from]).toLower();
                for (Row &r : rows)
                    if (Text(r).toLower() == alike) {
                        r.a = moved.a;
                        r.c = moved.c;
                        if (key.cols.contains(QStringLiteral("B")))
                            r.b = moved.b;
                    }
            }
        }
        EXPECT_EQ(Render(Stored(*cnn, table)).toStdString(), Render(rows).toStdString());

        // a later session reads the key back from the file
        if (round % 10 == 0 || (holds && !rows.empty() && d.coin())) {
            cnn = db.Open();
            if (holds && !rows.empty()) {
                const Row again = rows[size_t(d.pick(0, int(rows.size()) - 1))];
                const bool twice = key.held(again);
                EXPECT_EQ(Answer(*cnn, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, Values(again))).toStdString(),
                          key.ignoreDup || !twice ? std::string() : QStringLiteral("%1 3621").arg(duplicate).toStdString());
                if (!twice)
                    rows.push_back(again);
                EXPECT_EQ(cnn->engine()->keyColumns(table).join(QLatin1Char(',')).toStdString(),
                          key.kind == Kind::Primary ? key.cols.join(QLatin1Char(',')).toStdString() : std::string());
            }
        }
        // a key ALTER TABLE added goes with DROP CONSTRAINT (its index is not DROP INDEX's)
        if (key.shape == Shape::Altered && made && !rows.empty() && d.coin()) {
            EXPECT_EQ(Answer(*cnn, QStringLiteral("DROP INDEX %1.%2").arg(table, keyName)).toStdString(), "3723");
            EXPECT_EQ(Answer(*cnn, QStringLiteral("ALTER TABLE [dbo].[%1] DROP CONSTRAINT [%2]").arg(table, keyName)).toStdString(), "");
            EXPECT_EQ(cnn->engine()->keyColumns(table).join(QLatin1Char(',')).toStdString(), "");
            const Row again = rows.front();
            EXPECT_EQ(Answer(*cnn, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, Values(again))).toStdString(), "");
            rows.push_back(again);
            ++seen[QStringLiteral("dropped")];
        }
        EXPECT_EQ(Render(Stored(*cnn, table)).toStdString(), Render(rows).toStdString());
    }
    // the fixed seed reaches every answer; one given from outside may draw fewer
    if (std::getenv("CLAVES_SEMILLA"))
        return;
    for (const char *answer : {"made", "stored", "refused", "ignored", "dropped", "filtered", "8111 1750", "1505 1750 3621", "1505 3621"})
        EXPECT_GT(seen[QString::fromLatin1(answer)], 0) << answer;
}

} // namespace
