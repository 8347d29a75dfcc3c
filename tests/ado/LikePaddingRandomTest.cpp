// LIKE over texts with trailing blanks, with a fixed seed (LIKE_SEMILLA
// names another): char(6) and varchar(6) values drawn from a few letters and blanks
// (a char's padding stored with it, a varchar's own trailing blanks kept),
// matched by drawn patterns of letters, blanks, "_", "%", classes and an
// escaped "_", as a WHERE's LIKE or NOT LIKE, inside IIF, or through a view.
// Which rows answer is worked out here by the server's non-Unicode rule:
// every character of the pattern counts, and the value matches when the
// pattern matches it whole or without some of its trailing blanks.
#include "ado/AdoEngine.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

namespace {

// A pattern's element: one character of the value it matches.
struct Part {
    enum K { Char, One, Many, Class } k = Char;
    QChar c;
    QString set;
    bool negate = false;
};

std::vector<Part> Parse(const QString &p)
{
    std::vector<Part> out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        Part x;
        if (p[i] == QLatin1Char('!') && i + 1 < p.size()) {  // the ESCAPE character the test names
            x.c = p[++i];
        } else if (p[i] == QLatin1Char('_')) {
            x.k = Part::One;
        } else if (p[i] == QLatin1Char('%')) {
            x.k = Part::Many;
        } else if (p[i] == QLatin1Char('[')) {
            const qsizetype end = p.indexOf(QLatin1Char(']'), i);
            x.k = Part::Class;
            x.set = p.mid(i + 1, end - i - 1);
            if (x.set.startsWith(QLatin1Char('^'))) {
                x.negate = true;
                x.set = x.set.mid(1);
            }
            i = end;
        } else {
            x.c = p[i];
        }
        out.push_back(x);
    }
    return out;
}

bool Whole(const std::vector<Part> &p, size_t pi, const QString &v, qsizetype vi)
{
    if (pi == p.size())
        return vi == v.size();
    const Part &x = p[pi];
    if (x.k == Part::Many) {
        for (qsizetype k = vi; k <= v.size(); ++k)
            if (Whole(p, pi + 1, v, k))
                return true;
        return false;
    }
    if (vi == v.size())
        return false;
    const QChar c = v[vi].toUpper();
    bool ok = true;
    if (x.k == Part::Char)
        ok = x.c.toUpper() == c;
    else if (x.k == Part::Class)
        ok = x.set.toUpper().contains(c) != x.negate;
    return ok && Whole(p, pi + 1, v, vi + 1);
}

// The server's non-Unicode LIKE: the value whole, or without some of its trailing blanks.
bool Matches(const QString &pattern, const QString &value)
{
    const std::vector<Part> p = Parse(pattern);
    QString v = value;
    for (;;) {
        if (Whole(p, 0, v, 0))
            return true;
        if (!v.endsWith(QLatin1Char(' ')))
            return false;
        v.chop(1);
    }
}

TEST(LikePaddingRandom, TrailingBlanksMeetThePatternAsTheServersLikeMeetsThem)
{
    unsigned seed = 9401;
    if (const char *given = std::getenv("LIKE_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("LIKE_SEMILLA=" + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };

    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Relleno (Id int PRIMARY KEY, C char(6), V varchar(6))"));
    cnn->Execute(QStringLiteral("CREATE VIEW VRelleno AS SELECT Id, C AS Cv, V AS Vv FROM Relleno"));
    const QString letters = QStringLiteral("OTx ");
    std::vector<QString> chars, varchars;
    for (int id = 1; id <= 24; ++id) {
        auto draw = [&](int max) {
            QString s;
            const int n = pick(max + 1);
            for (int k = 0; k < n; ++k)
                s += letters[pick(int(letters.size()))];
            return s;
        };
        QString c = draw(6), v = draw(6);
        cnn->Execute(QStringLiteral("INSERT INTO Relleno VALUES (%1, '%2', '%3')").arg(id).arg(c, v));
        chars.push_back(c.leftJustified(6, QLatin1Char(' ')));  // a char holds its padding
        varchars.push_back(v);
    }
    const QStringList pieces = {QStringLiteral("O"), QStringLiteral("t"), QStringLiteral("X"), QStringLiteral(" "),
                                QStringLiteral("_"), QStringLiteral("%"), QStringLiteral("[OX]"), QStringLiteral("[^ ]"),
                                QStringLiteral("[ T]"), QStringLiteral("!_")};
    for (int round = 0; round < 60; ++round) {
        QString pattern;
        const int n = pick(8);
        for (int k = 0; k < n; ++k)
            pattern += pieces[pick(int(pieces.size()))];
        const bool onChar = pick(2) == 0;
        const bool negated = pick(3) == 0;
        const int form = pick(3);  // 0 WHERE, 1 IIF, 2 through the view
        const QString column = form == 2 ? (onChar ? QStringLiteral("Cv") : QStringLiteral("Vv"))
                                         : (onChar ? QStringLiteral("C") : QStringLiteral("V"));
        const QString like = QStringLiteral("%1 %2LIKE '%3' ESCAPE '!'").arg(column, negated ? QStringLiteral("NOT ") : QString(), pattern);
        const QString where = form == 1 ? QStringLiteral("IIF(%1, 1, 0) = 1").arg(like) : like;
        const QString sql = QStringLiteral("SELECT Id FROM %1 WHERE %2 ORDER BY Id")
                                .arg(form == 2 ? QStringLiteral("VRelleno") : QStringLiteral("Relleno"), where);
        SCOPED_TRACE(sql.toStdString());
        std::set<int> expected, got;
        for (int id = 1; id <= 24; ++id)
            if (Matches(pattern, onChar ? chars[size_t(id - 1)] : varchars[size_t(id - 1)]) != negated)
                expected.insert(id);
        for (auto rs = cnn->Execute(sql); !rs->EOF_(); rs->MoveNext())
            got.insert(rs->Fields().Item(0).Value.toInt());
        EXPECT_EQ(got, expected);
    }
}

} // namespace
