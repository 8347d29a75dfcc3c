// ISNULL and IIF typed as the server types them, with a fixed seed
// (ISNULL_SEMILLA names another): ISNULL(x, r) over datetime, int, decimal, varchar and char
// columns, with a replacement of another type (a number, a fraction, an
// empty or number text, a date text, another column), read, compared with a
// typed text, under YEAR, DATEDIFF, arithmetic and LEN, and stored. Each
// answers as the server's rule written out by hand does: CASE WHEN x IS NULL
// THEN CAST(r AS <x's type>) ELSE x END, an error included; the same with
// IIF(x IS NULL, CAST(r AS <x's type>), x).
#include "ado/AdoEngine.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using testsupport::RespuestaDe;

struct Column {
    const char *name, *decl;
    enum { Date, Number, Text } kind;
};

const Column kColumns[] = {
    {"D", "datetime", Column::Date},   {"N", "int", Column::Number},     {"M", "decimal(9,2)", Column::Number},
    {"V", "varchar(6)", Column::Text}, {"C", "char(5)", Column::Text},
};

// Replacements of every type; another column where the server converts it
// implicitly to the checked column's type as CAST does.
const char *const kReplacements[] = {"0", "1", "-2", "1.5", "12.345", "''", "'12'", "'3.5'", "'20260315'", "'ab'", "N", "M", "V"};

TEST(IsNullTypeRandom, TheReplacementTakesTheCheckedColumnsTypeWhereverItIsUsed)
{
    unsigned seed = 9402;
    if (const char *given = std::getenv("ISNULL_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("ISNULL_SEMILLA=" + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };

    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Nulas (Id int PRIMARY KEY, D datetime, N int, M decimal(9,2), V varchar(6), C char(5))"));
    cnn->Execute(QStringLiteral("CREATE TABLE NulasLog (Id int, X varchar(40))"));
    const QStringList dates = {QStringLiteral("'20260101'"), QStringLiteral("'19000105 12:00'"), QStringLiteral("'20261231 23:59'")};
    const QStringList texts = {QStringLiteral("'7'"), QStringLiteral("'ab'"), QStringLiteral("'2.5'"), QStringLiteral("''"),
                               QStringLiteral("'x '")};
    // row 1 holds no value at all, so every replacement is met
    cnn->Execute(QStringLiteral("INSERT INTO Nulas VALUES (1, NULL, NULL, NULL, NULL, NULL)"));
    for (int id = 2; id <= 8; ++id) {
        auto maybe = [&](const QString &v) { return pick(3) == 0 ? QStringLiteral("NULL") : v; };
        cnn->Execute(QStringLiteral("INSERT INTO Nulas VALUES (%1, %2, %3, %4, %5, %6)")
                         .arg(id)
                         .arg(maybe(dates[pick(3)]), maybe(QString::number(pick(40) - 20)),
                              maybe(QStringLiteral("%1.%2").arg(pick(30)).arg(pick(100))), maybe(texts[pick(int(texts.size()))]),
                              maybe(texts[pick(int(texts.size()))])));
    }

    int compared = 0;
    for (int round = 0; round < 40; ++round) {
        const Column &x = kColumns[pick(int(std::size(kColumns)))];
        const QString r = QString::fromLatin1(kReplacements[pick(int(std::size(kReplacements)))]);
        const QString col = QString::fromLatin1(x.name);
        const QString isnull = QStringLiteral("ISNULL(%1, %2)").arg(col, r);
        const QString cast = QStringLiteral("CAST(%1 AS %2)").arg(r, QString::fromLatin1(x.decl));
        const QString byRule = pick(2) ? QStringLiteral("CASE WHEN %1 IS NULL THEN %2 ELSE %1 END").arg(col, cast)
                                       : QStringLiteral("IIF(%1 IS NULL, %2, %1)").arg(col, cast);
        // where the value is used
        auto statement = [&](const QString &e, int use, int op, int lit) {
            const char *const ops[] = {"=", "<", ">=", "<>"};
            switch (use) {
            case 0:  // read
                return x.kind == Column::Date
                    ? QStringLiteral("SELECT Id, CONVERT(varchar(30), %1, 121) FROM Nulas ORDER BY Id").arg(e)
                    : QStringLiteral("SELECT Id, CAST(%1 AS varchar(40)) + '.' FROM Nulas ORDER BY Id").arg(e);
            case 1: {  // compared with a text of the column's own kind
                const QStringList lits = x.kind == Column::Date ? QStringList{QStringLiteral("'01/01/1900'"), QStringLiteral("'15/03/2026'")}
                    : x.kind == Column::Number                  ? QStringList{QStringLiteral("'0'"), QStringLiteral("'1.5'")}
                                                                : QStringList{QStringLiteral("''"), QStringLiteral("'1'")};
                return QStringLiteral("SELECT Id FROM Nulas WHERE %1 %2 %3 ORDER BY Id").arg(e, QLatin1String(ops[op]), lits[lit % 2]);
            }
            case 2:  // under a function or arithmetic
                return x.kind == Column::Date
                    ? (op % 2 ? QStringLiteral("SELECT Id, YEAR(%1), DATEDIFF(day, %1, '19000111') FROM Nulas ORDER BY Id").arg(e)
                              : QStringLiteral("SELECT Id, CONVERT(varchar(30), %1 + 1, 121) FROM Nulas ORDER BY Id").arg(e))
                    : x.kind == Column::Number ? QStringLiteral("SELECT Id, CAST(%1 * 2 + 1 AS varchar(40)) FROM Nulas ORDER BY Id").arg(e)
                                               : QStringLiteral("SELECT Id, LEN(%1), DATALENGTH(%1), %1 + '|' FROM Nulas ORDER BY Id").arg(e);
            default: {  // stored, then read back
                const QString read = x.kind == Column::Date ? QStringLiteral("CONVERT(varchar(30), %1, 121)") : QStringLiteral("CAST(%1 AS varchar(40))");
                return QStringLiteral("DELETE FROM NulasLog\r\nINSERT INTO NulasLog SELECT Id, %1 FROM Nulas").arg(read.arg(e));
            }
            }
        };
        const int use = pick(4), op = pick(4), lit = pick(2);
        QStringList mine{statement(isnull, use, op, lit)}, theirs{statement(byRule, use, op, lit)};
        if (use == 3) {
            const QString back = QStringLiteral("SELECT Id, ISNULL(X, 'nada') FROM NulasLog ORDER BY Id");
            mine << back;
            theirs << back;
        }
        SCOPED_TRACE((mine.join(QLatin1Char(' ')) + QStringLiteral("  vs  ") + theirs.join(QLatin1Char(' '))).toStdString());
        const QString expected = RespuestaDe(*cnn, theirs);
        EXPECT_EQ(RespuestaDe(*cnn, mine), expected);
        compared += expected.startsWith(QLatin1String("error")) ? 0 : 1;
    }
    // the run compared answers, not only errors
    EXPECT_GT(compared, 0);
}

} // namespace
