// + over typed texts and LIKE over values of other types, with a seed
// (TEXTOS_SEMILLA repeats a run; 149 when none is given). Rows of a char,
// varchar, nvarchar, int, decimal, money, datetime, smalldatetime and bit
// are drawn here, and what the server answers is worked out here: + between
// texts joins them (a char keeps its padding), whatever function gives the
// text (CHAR, NCHAR, TRIM, LEFT, ...); LIKE matches the server's text of a
// value of another type (a datetime's style 0, a decimal at its scale, money
// at two places), every character of the pattern counting and the value's
// trailing blanks not.
#include "ado/AdoEngine.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>

namespace {

// Amounts are held as whole numbers of their smallest unit, so the expected texts come from
// integer arithmetic and no binary rounding can creep in: d = -1050 stands for -1.050 and m = 1234
// for 12.34.
struct Row {
    int id = 0;
    QString c, v, n;  // c with its padding to 4
    int i = 0;
    qint64 d = 0;     // thousandths
    qint64 m = 0;     // hundredths
    QDateTime t, s;
    int b = 0;
};

// The sign is written apart from the digits because the whole part can be zero: -5 at three places
// splits into 0 and 5 and must give "-0.005", where a signed whole part would lose the minus. Only
// two and three places work, since a value other than 3 takes the scale of 100.
QString Fixed(qint64 units, int places)
{
    const qint64 scale = places == 3 ? 1000 : 100;
    const qint64 whole = std::llabs(units) / scale, part = std::llabs(units) % scale;
    // The fraction is padded with zeros on the left to the number of places, so 1005 thousandths
    // give "1.005" and not "1.5".
    return QStringLiteral("%1%2.%3").arg(units < 0 ? QStringLiteral("-") : QString()).arg(whole).arg(part, places, 10, QLatin1Char('0'));
}

// CONVERT(varchar, datetime) with the default style: "Jan  5 2025  9:05AM"
QString StyleZero(const QDateTime &t)
{
    // The English month names are fixed here so that the expected text doesn't depend on the
    // locale of the machine running the test.
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int h = t.time().hour();
    // Day and hour fill two places with blanks, the minute with zeros. The hour runs on a
    // twelve-hour clock where 0 and 12 both show as 12: 00:07 ends in "12:07AM" and 13:05 in "
    // 1:05PM".
    return QStringLiteral("%1 %2 %3 %4:%5%6")
        .arg(QLatin1String(months[t.date().month() - 1]))
        .arg(t.date().day(), 2)
        .arg(t.date().year())
        .arg(h % 12 == 0 ? 12 : h % 12, 2)
        .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// The server's LIKE over a non-Unicode text: % and _ only here, without
// regard to case, the value's trailing blanks ignored.
bool Whole(const QString &p, qsizetype pi, const QString &v, qsizetype vi)
{
    // A used-up pattern matches only if the value is used up too; otherwise "ab" would match
    // "abc".
    if (pi == p.size())
        return vi == v.size();
    if (p[pi] == QLatin1Char('%')) {
        // The loop includes k == v.size(), so % can stand for nothing or for the whole rest of the
        // value.
        for (qsizetype k = vi; k <= v.size(); ++k)
            if (Whole(p, pi + 1, v, k))
                return true;
        return false;
    }
    // This test has to follow the % branch, since a closing % still matches at the end of the
    // value, and has to precede the next one, which reads v[vi].
    if (vi == v.size())
        return false;
    if (p[pi] != QLatin1Char('_') && p[pi].toUpper() != v[vi].toUpper())
        return false;
    return Whole(p, pi + 1, v, vi + 1);
}

// The value is tried whole first and then with one trailing blank less on each pass. Pattern "1"
// finds "1  " on the third pass, while pattern "1 " doesn't find "1", because blanks are taken
// from the value and not from the pattern.
bool Matches(const QString &pattern, QString value)
{
    for (;;) {
        if (Whole(pattern, 0, value, 0))
            return true;
        if (!value.endsWith(QLatin1Char(' ')))
            return false;
        value.chop(1);
    }
}

// Gives the text whose length LEN reports, as LEN doesn't count trailing blanks.
QString RightTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

TEST(TextJoinLikeRandom, PlusJoinsTypedTextsAndLikeReadsTheServersTextOfOtherTypes)
{
    unsigned seed = 149;
    // A text that isn't a number makes strtoul return 0, so the run then uses seed 0 and not the
    // default.
    if (const char *given = std::getenv("TEXTOS_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("TEXTOS_SEMILLA=" + std::to_string(seed));
    std::mt19937 rng(seed);
    // Returns 0 to n - 1 and needs n of at least 1. Each call takes from the one generator, so
    // adding, removing or moving a pick changes the later cases of a given seed.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // The length is drawn from 0 to max, so empty texts come up as well. None of the alphabets
    // used below holds an apostrophe, which lets the rows go into SQL literals without doubling.
    auto draw = [&](const QString &letters, int max) {
        QString s;
        for (int k = pick(max + 1); k > 0; --k)
            s += letters[pick(int(letters.size()))];
        return s;
    };

    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Tipos (Id int PRIMARY KEY, C char(4), V varchar(10), N nvarchar(10), I int,"
                                " D decimal(12,3), M money, T datetime, S smalldatetime, B bit)"));
    std::vector<Row> rows;
    for (int id = 1; id <= 12; ++id) {
        Row r;
        r.id = id;
        // Padding here keeps r.c equal to what a char(4) column gives back: a drawn "b" becomes
        // "b" and three blanks.
        r.c = draw(QStringLiteral("A0b1 "), 4).leftJustified(4, QLatin1Char(' '));
        r.v = draw(QStringLiteral("x0Y9 -"), 10);
        r.n = draw(QStringLiteral("ñÑa0"), 10);
        r.i = pick(200001) - 1000;
        r.d = qint64(pick(2000001)) - 1000000;
        r.m = qint64(pick(2000001)) - 1000000;
        // Days stop at 28 so that the date is valid in any month, February included.
        const QDate day(1990 + pick(41), 1 + pick(12), 1 + pick(28));
        r.t = QDateTime(day, QTime(pick(24), pick(60), pick(60)));
        // No seconds are drawn, because smalldatetime keeps whole minutes and would round them
        // away from the expected text.
        r.s = QDateTime(day.addDays(pick(60)), QTime(pick(24), pick(60)));
        r.b = pick(2);
        cnn->Execute(QStringLiteral("INSERT INTO Tipos VALUES (%1, '%2', '%3', N'%4', %5, %6, %7, '%8', '%9', %10)")
                         .arg(r.id)
                         .arg(r.c, r.v, r.n)
                         .arg(r.i)
                         .arg(Fixed(r.d, 3), Fixed(r.m, 2), r.t.toString(QStringLiteral("yyyyMMdd HH:mm:ss")),
                              r.s.toString(QStringLiteral("yyyyMMdd HH:mm")))
                         .arg(r.b));
        rows.push_back(r);
    }

    // A text operand: its SQL and, for a row, the server's text of it.
    struct Operand {
        QString sql;
        std::function<QString(const Row &)> text;
    };
    // Draws one operand. The lambdas capture the drawn numbers by value, since they are called
    // after this function has returned.
    auto operand = [&]() -> Operand {
        switch (pick(14)) {
        case 0: return {QStringLiteral("C"), [](const Row &r) { return r.c; }};
        case 1: return {QStringLiteral("V"), [](const Row &r) { return r.v; }};
        case 2: return {QStringLiteral("N"), [](const Row &r) { return r.n; }};
        case 3: {
            // The two arrays run in parallel, one index k picking from both. They differ where the
            // server's code page departs from Unicode: CHAR(128) is U+20AC and CHAR(150) is
            // U+2013.
            static const int codes[] = {32, 48, 57, 65, 97, 122, 128, 150, 209, 241};
            static const char16_t chars[] = {u' ', u'0', u'9', u'A', u'a', u'z', u'\u20AC', u'\u2013', u'\u00D1', u'\u00F1'};
            const int k = pick(10);
            const QString c = QString(QChar(chars[k]));
            return {QStringLiteral("CHAR(%1)").arg(codes[k]), [c](const Row &) { return c; }};
        }
        case 4: {
            // NCHAR takes the Unicode number itself, so no table of characters is needed here.
            static const int codes[] = {48, 65, 209, 8364, 8211};
            const int k = codes[pick(5)];
            return {QStringLiteral("NCHAR(%1)").arg(k), [k](const Row &) { return QString(QChar(k)); }};
        }
        case 5: return {QStringLiteral("TRIM(V)"), [](const Row &r) { return r.v.trimmed(); }};
        case 6: return {QStringLiteral("UPPER(V)"), [](const Row &r) { return r.v.toUpper(); }};
        case 7: {
            const int n = pick(6);
            return {QStringLiteral("LEFT(V, %1)").arg(n), [n](const Row &r) { return r.v.left(n); }};
        }
        case 8: {
            // RIGHT counts the padding of C: for "b1" and two blanks, RIGHT(C, 3) is "1" and two
            // blanks.
            const int n = pick(5);
            return {QStringLiteral("RIGHT(C, %1)").arg(n), [n](const Row &r) { return r.c.right(n); }};
        }
        case 9: {
            // SUBSTRING counts from 1 and mid() from 0, hence a - 1. A start beyond the end gives
            // an empty text on both sides.
            const int a = 1 + pick(4), n = pick(5);
            return {QStringLiteral("SUBSTRING(V, %1, %2)").arg(a).arg(n), [a, n](const Row &r) { return r.v.mid(a - 1, n); }};
        }
        case 10: return {QStringLiteral("REPLACE(V, '0', 'o')"), [](const Row &r) { return QString(r.v).replace(QLatin1Char('0'), QLatin1Char('o')); }};
        // Only the leading blanks go; the padding on the right stays and takes part in the join.
        case 11: return {QStringLiteral("LTRIM(C)"), [](const Row &r) {
                             QString s = r.c;
                             while (s.startsWith(QLatin1Char(' ')))
                                 s.remove(0, 1);
                             return s;
                         }};
        case 12: return {QStringLiteral("CONVERT(varchar(12), I)"), [](const Row &r) { return QString::number(r.i); }};
        default: return {QStringLiteral("CAST(D AS varchar(20))"), [](const Row &r) { return Fixed(r.d, 3); }};
        }
    };

    for (int round = 0; round < 40; ++round) {
        std::vector<Operand> ops;
        for (int k = 2 + pick(3); k > 0; --k)
            ops.push_back(operand());
        QStringList parts;
        for (const Operand &o : ops)
            parts << o.sql;
        const QString joined = parts.join(QLatin1String(" + "));
        const Row &r = rows[size_t(pick(int(rows.size())))];
        QString expected;
        for (const Operand &o : ops)
            expected += o.text(r);
        const int form = pick(3);  // 0 the value, 1 its LEN, 2 through a view
        QString sql;
        if (form == 2) {
            // The view is created anew in each round that draws this form and dropped at its end,
            // so its name is free for the next.
            cnn->Execute(QStringLiteral("CREATE VIEW VJunta AS SELECT Id, %1 AS J FROM Tipos").arg(joined));
            sql = QStringLiteral("SELECT J FROM VJunta WHERE Id = %1").arg(r.id);
        } else {
            sql = QStringLiteral("SELECT %1%2%3 FROM Tipos WHERE Id = %4")
                      .arg(form == 1 ? QStringLiteral("LEN(") : QString(), joined, form == 1 ? QStringLiteral(")") : QString())
                      .arg(r.id);
        }
        SCOPED_TRACE(sql.toStdString());
        auto rs = cnn->Execute(sql);
        // An assertion and not an expectation, because the lines below read a field of the current
        // row.
        ASSERT_FALSE(rs->EOF_());
        if (form == 1)
            EXPECT_EQ(rs->Fields().Item(0).Value.toInt(), RightTrimmed(expected).size());
        else
            EXPECT_EQ(rs->Fields().Item(0).Value.toString(), expected);
        // the same expression written after '' (which always joins) is equal to it
        auto same = cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM Tipos WHERE Id = %1 AND %2 = '' + %2").arg(r.id).arg(joined));
        // Id is the primary key, so the count is 1 when both forms agree and 0 when they differ or
        // one is NULL.
        EXPECT_EQ(same->Fields().Item(0).Value.toInt(), 1);
        if (form == 2)
            cnn->Execute(QStringLiteral("DROP VIEW VJunta"));
    }

    // LIKE over each other type, by a pattern drawn from some row's text
    struct Typed {
        const char *column;
        std::function<QString(const Row &)> text;
    };
    // The last entry is an expression and not a column; doubling the thousandths keeps the scale
    // at three, so 1234 gives "2.468".
    const Typed typed[] = {
        {"T", [](const Row &r) { return StyleZero(r.t); }},
        {"S", [](const Row &r) { return StyleZero(r.s); }},
        {"D", [](const Row &r) { return Fixed(r.d, 3); }},
        {"M", [](const Row &r) { return Fixed(r.m, 2); }},
        {"I", [](const Row &r) { return QString::number(r.i); }},
        {"B", [](const Row &r) { return QString::number(r.b); }},
        {"D * 2", [](const Row &r) { return Fixed(r.d * 2, 3); }},
    };
    for (int round = 0; round < 60; ++round) {
        const Typed &ty = typed[pick(int(std::size(typed)))];
        const QString from = ty.text(rows[size_t(pick(int(rows.size())))]);
        // The piece [a, b) of the text goes into the pattern. It may be empty, or the whole text
        // when a is 0 and b the length.
        const int a = pick(int(from.size()) + 1), b = a + pick(int(from.size()) - a + 1);
        QString pattern;
        // A piece that starts after the first character needs a leading % to match its own row;
        // one that starts at the first gets it in one case of four.
        if (a > 0 || pick(4) == 0)
            pattern += QLatin1Char('%');
        for (qsizetype k = a; k < b; ++k)
            pattern += pick(5) == 0 ? QChar(QLatin1Char('_')) : from[k];
        if (b < from.size() || pick(4) == 0)
            pattern += QLatin1Char('%');
        if (pick(4) == 0 && !pattern.isEmpty()) {  // one character changed: mostly no match
            const qsizetype k = pick(int(pattern.size()));
            // Only a digit is replaced, so a wildcard or letter that is hit stays as it was, and
            // the new digit may equal the old.
            if (pattern[k].isDigit())
                pattern[k] = QChar(QLatin1Char('0' + char(pick(10))));
        }
        const bool negated = pick(4) == 0;
        const QString sql = QStringLiteral("SELECT Id FROM Tipos WHERE %1 %2LIKE '%3' ORDER BY Id")
                                .arg(QLatin1String(ty.column), negated ? QStringLiteral("NOT ") : QString(), pattern);
        SCOPED_TRACE(sql.toStdString());
        std::set<int> expected, got;
        // Comparing with negated turns the result round for NOT LIKE. That is exact because no
        // column was inserted as NULL, so a row satisfies one form or the other.
        for (const Row &r : rows)
            if (Matches(pattern, ty.text(r)) != negated)
                expected.insert(r.id);
        for (auto rs = cnn->Execute(sql); !rs->EOF_(); rs->MoveNext())
            got.insert(rs->Fields().Item(0).Value.toInt());
        EXPECT_EQ(got, expected);
    }
}

} // namespace
