// IIF answered as the CASE it stands for, with a fixed seed (IIF_SEMILLA names
// another): IIF(condition, a, b) with branches of two types (a datetime, int,
// decimal or text column, a number, a fraction, a date or number text, NULL),
// read, compared with a typed text, under arithmetic, in a view, and in the
// WHERE of an UPDATE and a DELETE; each answers, changes and refuses as
// CASE WHEN condition THEN a ELSE b END does on a copy of the same rows.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using testsupport::RespuestaDe;

const char *const kBranches[] = {"D",   "N",      "M",       "V",          "C",           "0",    "7",
                                 "2.5", "'3'",   "'1.25'", "'20260315'", "'15/03/2026'", "'ab'", "NULL"};
const char *const kConditions[] = {"D IS NULL", "N > 0", "M < 5", "V = 'ab'", "C LIKE 'x%'", "Id % 2 = 0"};
// Texts a result is compared with: a date, a number, a fraction, a word.
const char *const kLiterals[] = {"'31/07/2026'", "'5'", "'1.5'", "'ab'", "'01/01/2026'"};

TEST(IifCaseRandom, IifAnswersChangesAndRefusesAsItsCase)
{
    unsigned seed = 9403;
    if (const char *given = std::getenv("IIF_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("IIF_SEMILLA=" + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto any = [&](const auto &list) { return QString::fromLatin1(list[pick(int(std::size(list)))]); };

    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    // Two tables with the same rows: one changed through IIF, one through its CASE.
    QStringList rows;
    const QStringList dates = {QStringLiteral("'20260101'"), QStringLiteral("'20260731'"), QStringLiteral("'20261231 23:59'")};
    const QStringList texts = {QStringLiteral("'ab'"), QStringLiteral("'7'"), QStringLiteral("'1.5'"), QStringLiteral("'x '"),
                               QStringLiteral("''")};
    for (int id = 1; id <= 8; ++id) {
        auto maybe = [&](const QString &v) { return pick(4) == 0 ? QStringLiteral("NULL") : v; };
        rows << QStringLiteral("(%1, %2, %3, %4, %5, %6)")
                    .arg(id)
                    .arg(maybe(dates[pick(3)]), maybe(QString::number(pick(20) - 8)),
                         maybe(QStringLiteral("%1.%2").arg(pick(9)).arg(pick(100))), maybe(texts[pick(int(texts.size()))]),
                         maybe(texts[pick(int(texts.size()))]));
    }
    for (const char *t : {"IiA", "IiB"}) {
        cnn->Execute(QStringLiteral("CREATE TABLE %1 (Id int PRIMARY KEY, D datetime, N int, M decimal(9,2), V varchar(6), C char(5))")
                         .arg(QLatin1String(t)));
        cnn->Execute(QStringLiteral("INSERT INTO %1 VALUES %2").arg(QLatin1String(t), rows.join(QLatin1Char(','))));
    }

    int compared = 0;
    for (int round = 0; round < 30; ++round) {
        const QString cond = any(kConditions), a = any(kBranches), b = any(kBranches), lit = any(kLiterals), lit2 = any(kLiterals);
        const QString iif = QStringLiteral("IIF(%1, %2, %3)").arg(cond, a, b);
        const QString cas = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(cond, a, b);
        const char *const ops[] = {"=", "<", ">="};
        const QString op = QLatin1String(ops[pick(3)]);
        const int use = pick(5);
        auto statements = [&](const QString &e, const QString &table) -> QStringList {
            switch (use) {
            case 0:  // read: a date as its text, anything else as its text
                return {QStringLiteral("SELECT Id, %1 FROM %2 ORDER BY Id").arg(e, table)};
            case 1:  // compared with a typed text
                return {QStringLiteral("SELECT Id FROM %1 WHERE %2 %3 %4 ORDER BY Id").arg(table, e, op, lit)};
            case 2:  // under arithmetic
                return {QStringLiteral("SELECT Id, %1 + 1 FROM %2 ORDER BY Id").arg(e, table)};
            case 3: {  // in a view, read in the connection's later texts
                const QString view = QStringLiteral("V%1%2").arg(table).arg(round);
                return {QStringLiteral("CREATE VIEW %1 AS SELECT Id, %2 AS R FROM %3").arg(view, e, table),
                        QStringLiteral("SELECT Id FROM %1 WHERE R %2 %3 ORDER BY Id").arg(view, op, lit)};
            }
            default:  // a clean-up: an UPDATE and a DELETE by it, then what is left
                return {QStringLiteral("UPDATE %1 SET N = N + 100 WHERE %2 %3 %4").arg(table, e, op, lit),
                        QStringLiteral("DELETE FROM %1 WHERE %2 %3 %4").arg(table, e, op, lit2),
                        QStringLiteral("SELECT Id, N FROM %1 ORDER BY Id").arg(table)};
            }
        };
        const QStringList mine = statements(iif, QStringLiteral("IiA")), theirs = statements(cas, QStringLiteral("IiB"));
        SCOPED_TRACE((mine.join(QLatin1Char(' ')) + QStringLiteral("  vs  ") + theirs.join(QLatin1Char(' '))).toStdString());
        // A batch a statement refuses part-way leaves what ran before it: each
        // text runs on its own, so both tables go through the same steps.
        QStringList got, expected;
        for (qsizetype k = 0; k < mine.size(); ++k) {
            expected << RespuestaDe(*cnn, {theirs.at(k)});
            got << RespuestaDe(*cnn, {mine.at(k)});
        }
        EXPECT_EQ(got.join(QLatin1String(" ; ")).toStdString(), expected.join(QLatin1String(" ; ")).toStdString());
        compared += expected.last().startsWith(QLatin1String("error")) ? 0 : 1;
        // the two tables stay alike, whatever was refused
        ASSERT_EQ(RespuestaDe(*cnn, {QStringLiteral("SELECT Id, CONVERT(varchar(30), D, 121), N, M, V, C FROM IiA ORDER BY Id")}).toStdString(),
                  RespuestaDe(*cnn, {QStringLiteral("SELECT Id, CONVERT(varchar(30), D, 121), N, M, V, C FROM IiB ORDER BY Id")}).toStdString());
    }
    // the run compared answers, not only errors
    EXPECT_GT(compared, 0);
}

} // namespace
