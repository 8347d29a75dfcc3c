// Numbers stored into number columns, with a fixed seed: each value, written
// as a literal or read from a decimal(18,6) column, is stored as the server
// stores it (cut into an int, rounded half away from zero into a decimal)
// or refused with the server's overflow (8115, 220 for a whole number
// beyond a smallint or tinyint). The expected figure is worked out here in
// whole-number arithmetic, apart from the engine.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

struct Column {
    QString decl;
    int precision = 0, scale = 0;  // a decimal's
    long long lo = 0, hi = 0;      // an int's range
};

long long Pow10(int n)
{
    long long p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// m / 10^d as the literal the program would write.
QString Literal(long long m, int d)
{
    const long long a = m < 0 ? -m : m;
    QString s = QString::number(a / Pow10(d));
    if (d > 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(a % Pow10(d), d, 10, QLatin1Char('0'));
    return (m < 0 ? QStringLiteral("-") : QString()) + s;
}

// What the server stores for m / 10^d: the text CAST(v AS varchar) gives, or
// "error N".
QString Stored(const Column &c, long long m, int d)
{
    const bool negative = m < 0;
    const long long a = negative ? -m : m;
    if (c.precision == 0) {
        const long long cut = (negative ? -1 : 1) * (a / Pow10(d));
        // a whole literal beyond an int is a numeric one: 8115 as a fraction's
        if (cut < c.lo || cut > c.hi)
            return d == 0 && cut >= -2147483648LL && cut <= 2147483647LL ? QStringLiteral("error 220") : QStringLiteral("error 8115");
        return QString::number(cut);
    }
    long long q = a;
    if (d > c.scale) {
        const long long unit = Pow10(d - c.scale);
        q = a / unit + ((a % unit) * 2 >= unit ? 1 : 0);
    } else {
        q = a * Pow10(c.scale - d);
    }
    if (q >= Pow10(c.precision))
        return QStringLiteral("error 8115");
    return Literal(negative && q != 0 ? -q : q, c.scale);
}

// A database of no table but the test's own.
std::unique_ptr<testsupport::EmbeddedDb> EmptyDb()
{
    QTemporaryDir emptySchema;
    const QByteArray previous = qgetenv("PANOL_SCHEMA");
    qputenv("PANOL_SCHEMA", emptySchema.path().toUtf8());
    auto db = std::make_unique<testsupport::EmbeddedDb>(QString());
    qputenv("PANOL_SCHEMA", previous);
    return db;
}

TEST(StoredNumbers, TakeTheColumnsTypeAsTheServerStoresThem)
{
    const auto db = EmptyDb();
    auto cnn = db->Open();

    std::mt19937 random(98);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<Column> columns = {{QStringLiteral("int"), 0, 0, -2147483648LL, 2147483647LL},
                                   {QStringLiteral("smallint"), 0, 0, -32768, 32767},
                                   {QStringLiteral("tinyint"), 0, 0, 0, 255}};
    for (int i = 0; i < 6; ++i) {
        const int p = pick(1, 12);
        const int s = pick(0, std::min(p, 6));
        columns.push_back({QStringLiteral("decimal(%1,%2)").arg(p).arg(s), p, s, 0, 0});
    }
    QStringList decls;
    for (size_t i = 0; i < columns.size(); ++i)
        decls << QStringLiteral("C%1 %2").arg(i).arg(columns[i].decl);
    cnn->Execute(QStringLiteral("CREATE TABLE Cifras (Id int PRIMARY KEY, W decimal(18,6), %1)").arg(decls.join(QStringLiteral(", "))));

    for (int n = 1; n <= 400; ++n) {
        const size_t k = size_t(pick(0, int(columns.size()) - 1));
        const Column &c = columns[k];
        const bool fromColumn = pick(0, 2) == 0;  // a computed value, not a literal
        const int d = fromColumn ? 6 : pick(0, 6);
        const int digits = pick(1, c.precision == 0 && c.lo < -100000 ? 9 : 11);
        long long m = std::uniform_int_distribution<long long>(0, Pow10(digits) - 1)(random);
        if (pick(0, 1))
            m = -m;
        const QString value = Literal(m, d);
        const QString column = QStringLiteral("C%1").arg(k);
        SCOPED_TRACE(QStringLiteral("%1 into %2 (%3)").arg(value, c.decl, fromColumn ? QStringLiteral("from a column") : QStringLiteral("a literal")).toStdString());
        QString got;
        try {
            if (fromColumn) {
                cnn->Execute(QStringLiteral("INSERT INTO Cifras (Id, W) VALUES (%1, %2)").arg(n).arg(value));
                cnn->Execute(QStringLiteral("UPDATE Cifras SET %1 = W WHERE Id = %2").arg(column).arg(n));
            } else {
                cnn->Execute(QStringLiteral("INSERT INTO Cifras (Id, %1) VALUES (%2, %3)").arg(column).arg(n).arg(value));
            }
            auto rs = cnn->Execute(QStringLiteral("SELECT CAST(%1 AS varchar(40)) AS R FROM Cifras WHERE Id = %2").arg(column).arg(n));
            got = rs->EOF_() ? QStringLiteral("no row") : rs->Fields().Item(0).Value.toString();
        } catch (const vb::Error &e) {
            got = QStringLiteral("error %1").arg(e.NativeError);
        }
        EXPECT_EQ(got.toStdString(), Stored(c, m, d).toStdString());
    }
}

} // namespace

namespace {

// A whole type's range, with the error its overflow gives for a value of
// each kind (a text's is a conversion of its own).
struct Whole {
    const char *type;
    __int128 lo, hi;
    const char *fromText;  // beyond the range, from a text
};

QString Text128(__int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    unsigned __int128 a = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    QString s;
    while (a) {
        s.prepend(QLatin1Char(char('0' + int(a % 10))));
        a /= 10;
    }
    return (negative ? QStringLiteral("-") : QString()) + s;
}

// How a value reaches the whole column.
enum class From { IntLiteral, DecimalLiteral, Text, DecimalColumn, TextColumn, FloatColumn, Cast, Convert };

// What the server answers for whole part w (fraction f, "" for none) of a
// value of that kind stored into or converted to the type: the figure it
// keeps (cut toward zero), or its error. The int, bigint, decimal and float
// and CAST and CONVERT pages of its reference, and its messages 220, 232,
// 244, 245, 248, 8114 and 8115.
QString Server(const Whole &t, From from, __int128 w, const QString &f, bool textual)
{
    const bool bigint = QLatin1String(t.type) == QLatin1String("bigint");
    if (textual) {
        if (!f.isEmpty())
            return bigint ? QStringLiteral("error 8114") : QStringLiteral("error 245");
        if (w < t.lo || w > t.hi)
            return QString::fromLatin1(t.fromText);
        return Text128(w);
    }
    if (w >= t.lo && w <= t.hi)
        return Text128(w);
    if (from == From::FloatColumn)
        return QStringLiteral("error 232");
    // an int constant beyond a smallint or tinyint is 220; a numeric one
    // (a fraction, or a whole beyond an int) and every other value 8115
    const bool intConstant = (from == From::IntLiteral || from == From::DecimalLiteral || from == From::Cast) && f.isEmpty()
        && w >= -2147483647 && w <= 2147483647;
    return intConstant && !bigint && QLatin1String(t.type) != QLatin1String("int") ? QStringLiteral("error 220") : QStringLiteral("error 8115");
}

TEST(StoredNumbers, WholeNumbersNearTheirBoundsTakeTheServersAnswer)
{
    const auto db = EmptyDb();
    auto cnn = db->Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Bordes (Id int PRIMARY KEY, I int, S smallint, T tinyint, B bigint, D decimal(25,2), X varchar(40), F float)"));

    const __int128 big = static_cast<__int128>(1) << 63;
    const Whole types[] = {
        {"int", -2147483648LL, 2147483647LL, "error 248"},
        {"smallint", -32768, 32767, "error 244"},
        {"tinyint", 0, 255, "error 244"},
        {"bigint", -big, big - 1, "error 8114"},
    };
    const char *columns[] = {"I", "S", "T", "B"};
    const __int128 bounds[] = {0, 255, 32767, 32768, 2147483647LL, 2147483648LL, big - 1, big, static_cast<__int128>(10000000000000000000.0L)};
    std::mt19937 random(103);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int n = 1; n <= 600; ++n) {
        const size_t k = size_t(pick(0, 3));
        const Whole &t = types[k];
        const From from = From(pick(0, 7));
        __int128 w = bounds[pick(0, int(std::size(bounds)) - 1)] + pick(-2, 2);
        if (pick(0, 2) == 0)
            w = -w;
        // fractions go where the value is written with a point: a float keeps
        // whole values here (its 15 digits are exact up to 2^53 only)
        QString f;
        if (from != From::IntLiteral && from != From::FloatColumn && pick(0, 2) == 0)
            f = pick(0, 1) ? QStringLiteral("5") : QStringLiteral("99");
        if (from == From::FloatColumn && (w > 9007199254740992LL || w < -9007199254740992LL))
            w = w > 0 ? 4294967296LL + pick(-2, 2) : -4294967296LL + pick(-2, 2);
        // a whole constant beyond 64 bits reaches SQLite as a double, and
        // those just below -2^63 round to -2^63 itself: the engine cannot
        // tell them from it
        if (w < -big && w > -big - 2048)
            w = -big;
        // the engine keeps a decimal beyond 2^53 as a double: such values
        // are whole numbers or texts here
        const __int128 mag = w < 0 ? -w : w;
        if ((from == From::DecimalColumn || !f.isEmpty()) && mag > 9007199254740992LL)
            w = w > 0 ? 4294967296LL + pick(-2, 2) : -4294967296LL + pick(-2, 2);
        const QString digits = Text128(w == 0 && !f.isEmpty() && pick(0, 1) ? 0 : w) + (f.isEmpty() ? QString() : QLatin1Char('.') + f);
        const QString column = QLatin1String(columns[k]);
        const bool textual = from == From::Text || from == From::TextColumn || from == From::Convert;
        // a text may carry blanks around it, as a typed or read one does
        const QString text = pick(0, 3) == 0 ? QLatin1Char(' ') + digits + QStringLiteral("  ") : digits;
        QString statement, read = QStringLiteral("SELECT CAST(%1 AS varchar(40)) AS R FROM Bordes WHERE Id = %2").arg(column).arg(n);
        cnn->Execute(QStringLiteral("INSERT INTO Bordes (Id) VALUES (%1)").arg(n));
        switch (from) {
        case From::IntLiteral:
        case From::DecimalLiteral:
            statement = QStringLiteral("UPDATE Bordes SET %1 = %2 WHERE Id = %3").arg(column, digits).arg(n);
            break;
        case From::Text:
            statement = QStringLiteral("INSERT INTO Bordes (Id, %1) VALUES (%2, '%3')").arg(column).arg(n + 1000).arg(text);
            read = QStringLiteral("SELECT CAST(%1 AS varchar(40)) AS R FROM Bordes WHERE Id = %2").arg(column).arg(n + 1000);
            break;
        case From::DecimalColumn:
            cnn->Execute(QStringLiteral("UPDATE Bordes SET D = %1 WHERE Id = %2").arg(digits).arg(n));
            statement = QStringLiteral("UPDATE Bordes SET %1 = D WHERE Id = %2").arg(column).arg(n);
            break;
        case From::TextColumn:
            cnn->Execute(QStringLiteral("UPDATE Bordes SET X = '%1' WHERE Id = %2").arg(text).arg(n));
            statement = QStringLiteral("INSERT INTO Bordes (Id, %1) SELECT %2, X FROM Bordes WHERE Id = %3").arg(column).arg(n + 1000).arg(n);
            read = QStringLiteral("SELECT CAST(%1 AS varchar(40)) AS R FROM Bordes WHERE Id = %2").arg(column).arg(n + 1000);
            break;
        case From::FloatColumn:
            cnn->Execute(QStringLiteral("UPDATE Bordes SET F = %1 WHERE Id = %2").arg(digits).arg(n));
            statement = QStringLiteral("UPDATE Bordes SET %1 = F WHERE Id = %2").arg(column).arg(n);
            break;
        case From::Cast:
            statement.clear();
            read = QStringLiteral("SELECT CAST(CAST(%1 AS %2) AS varchar(40)) AS R").arg(digits, QLatin1String(t.type));
            break;
        case From::Convert:
            read = QStringLiteral("SELECT CAST(CONVERT(%1, '%2') AS varchar(40)) AS R").arg(QLatin1String(t.type), text);
            break;
        }
        SCOPED_TRACE(QStringLiteral("%1 %2 (way %3)").arg(statement, read).arg(int(from)).toStdString());
        QString got;
        try {
            if (!statement.isEmpty())
                cnn->Execute(statement);
            auto rs = cnn->Execute(read);
            got = rs->EOF_() ? QStringLiteral("no row") : rs->Fields().Item(0).Value.toString();
        } catch (const vb::Error &e) {
            got = QStringLiteral("error %1").arg(e.NativeError);
        }
        EXPECT_EQ(got.toStdString(), Server(t, from, w, f, textual).toStdString());
    }
}

} // namespace

namespace {

// A decimal of 15 to 17 digits, stored from a literal or a text into a
// decimal(18,s) column, read back whole, rounded to fewer places by ROUND,
// and summed with another: each figure is the server's (worked out here in
// whole numbers) wherever the engine's double tells the figure apart from
// its neighbours at the column's scale, which every figure below is.
bool DoubleTellsApart(long long m, int scale)
{
    const double x = std::fabs(double(m) / double(Pow10(scale)));
    return std::nextafter(x, INFINITY) - x < 1.0 / double(Pow10(scale)) / 2;
}

TEST(StoredNumbers, LongDecimalsKeepEveryDigit)
{
    const auto db = EmptyDb();
    auto cnn = db->Open();
    std::mt19937 random(1081);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int checked = 0;
    for (int n = 1; n <= 150; ++n) {
        const int scale = pick(0, 4);
        const int digits = pick(15, 17);
        long long m = std::uniform_int_distribution<long long>(Pow10(digits - 1), Pow10(digits) - 1)(random);
        long long other = std::uniform_int_distribution<long long>(0, Pow10(digits - 1))(random);
        if (pick(0, 1))
            m = -m;
        if (pick(0, 1))
            other = -other;
        if (!DoubleTellsApart(m, scale) || !DoubleTellsApart(m + other, scale) || !DoubleTellsApart(other, scale))
            continue;
        ++checked;
        const int places = pick(0, scale);
        const long long unit = Pow10(scale - places);
        const long long a = m < 0 ? -m : m;
        const long long roundedAbs = (a / unit + ((a % unit) * 2 >= unit ? 1 : 0)) * unit;
        const long long rounded = m < 0 ? -roundedAbs : roundedAbs;
        const bool text = pick(0, 1) == 1;
        const QString literal = Literal(m, scale);
        SCOPED_TRACE(QStringLiteral("%1 into decimal(18,%2)%3, rounded to %4").arg(literal).arg(scale).arg(text ? QStringLiteral(" as a text") : QString()).arg(places).toStdString());
        QString got;
        try {
            cnn->Execute(QStringLiteral("CREATE TABLE Largos (Id int PRIMARY KEY, V decimal(18,%1))").arg(scale));
            cnn->Execute(QStringLiteral("INSERT INTO Largos VALUES (1, %1)\r\nINSERT INTO Largos VALUES (2, %2)")
                             .arg(text ? QLatin1Char('\'') + literal + QLatin1Char('\'') : literal, Literal(other, scale)));
            auto rs = cnn->Execute(QStringLiteral("SELECT CAST(V AS varchar(40)) AS R, CAST(ROUND(V, %1) AS varchar(40)) AS Q FROM Largos WHERE Id = 1").arg(places));
            got = rs->Fields().Item(0).Value.toString() + QLatin1Char(' ') + rs->Fields().Item(1).Value.toString();
            auto sum = cnn->Execute(QStringLiteral("SELECT CAST(SUM(V) AS varchar(40)) AS S FROM Largos"));
            got += QLatin1Char(' ') + sum->Fields().Item(0).Value.toString();
        } catch (const vb::Error &e) {
            got = QStringLiteral("error %1 %2").arg(e.NativeError).arg(e.Description);
        }
        cnn->Execute(QStringLiteral("DROP TABLE Largos"));
        EXPECT_EQ(got.toStdString(), (literal + QLatin1Char(' ') + Literal(rounded, scale) + QLatin1Char(' ') + Literal(m + other, scale)).toStdString());
    }
    EXPECT_GT(checked, 50) << "too few figures the double tells apart: the seed draws others";
}

} // namespace

// Seeded UNIONs and CASEs of whole numbers, decimals of several scales and
// money, from literals, money constants and columns: each member's value,
// read as CAST(x AS varchar(40)) through a derived table, a view, an
// INSERT ... SELECT into a text column and a CASE over the same values, is
// the text of the type the server gives the column over all its members
// (a decimal at the largest scale, else money with two decimals, else a
// whole number). The expected text is worked out here in whole-number
// arithmetic. UNION_SEMILLA repeats a run.
namespace {

enum class Kind { Whole, Decimal, Money };

struct Member {
    QString value;     // what the member selects
    QString from;      // its FROM clause, if any
    long long m = 0;   // its value, m / 10^d
    int d = 0;
    Kind kind = Kind::Whole;
    int scale = 0;     // a decimal's declared or written scale
};

// The columns of Fuente's one row, as members.
const Member kColumns[] = {
    {QStringLiteral("I"), QStringLiteral(" FROM Fuente"), 7, 0, Kind::Whole, 0},
    {QStringLiteral("D1"), QStringLiteral(" FROM Fuente"), 1225, 2, Kind::Decimal, 2},
    {QStringLiteral("D2"), QStringLiteral(" FROM Fuente"), 31416, 4, Kind::Decimal, 4},
    {QStringLiteral("D3"), QStringLiteral(" FROM Fuente"), -45, 1, Kind::Decimal, 1},
    {QStringLiteral("M"), QStringLiteral(" FROM Fuente"), 105, 1, Kind::Money, 4},
};

// The text CAST(v AS varchar(40)) gives for a member's value in a column of
// the members' united type.
QString Expected(const Member &v, Kind kind, int scale)
{
    switch (kind) {
    case Kind::Decimal: return Literal(v.m * Pow10(scale - v.d), scale);
    case Kind::Money: return Literal(v.m * Pow10(2 - v.d), 2);  // the values here have two decimals at most
    case Kind::Whole: break;
    }
    return QString::number(v.m);
}

QStringList Texts(ado::Connection &cnn, const QString &sql)
{
    QStringList out;
    auto rs = cnn.Execute(sql);
    for (; rs && !rs->EOF_(); rs->MoveNext())
        out << rs->Fields()[0].Value.toString();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(UnionTypes, AUnionOrCaseOfMixedNumbersGivesEachValueInTheTypeOfAllItsMembers)
{
    unsigned semilla = 4711;
    if (const char *dada = std::getenv("UNION_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("UNION_SEMILLA=" + std::to_string(semilla));
    std::mt19937 azar(semilla);
    const auto entre = [&azar](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };

    const auto db = EmptyDb();
    auto cnn = db->Open();
    cnn->Execute(QStringLiteral("CREATE TABLE Fuente (Id int PRIMARY KEY, I int, D1 decimal(9,2), D2 decimal(12,4),"
                                " D3 decimal(6,1), M money)\r\n"
                                "INSERT INTO Fuente VALUES (1, 7, 12.25, 3.1416, -4.5, 10.5)\r\n"
                                "CREATE TABLE Textos (Ronda int, T varchar(40))\r\n"
                                "CREATE TABLE Pasos (K int PRIMARY KEY)"));
    for (int k = 1; k <= 4; ++k)
        cnn->Execute(QStringLiteral("INSERT INTO Pasos VALUES (%1)").arg(k));

    for (int ronda = 0; ronda < 120 && !::testing::Test::HasFailure(); ++ronda) {
        std::vector<Member> members;
        const int n = entre(2, 4);
        for (int i = 0; i < n; ++i) {
            Member v;
            switch (entre(0, 3)) {
            case 0:  // a whole literal
                v.m = entre(-999, 999);
                v.value = QString::number(v.m);
                break;
            case 1: {  // a decimal literal of its written scale
                v.d = v.scale = entre(1, 6);
                v.m = std::uniform_int_distribution<long long>(-Pow10(v.d + 3) + 1, Pow10(v.d + 3) - 1)(azar);
                v.kind = Kind::Decimal;
                v.value = Literal(v.m, v.d);
                break;
            }
            case 2:  // a money constant
                v.d = entre(0, 2);
                v.m = entre(-99999, 99999);
                v.kind = Kind::Money;
                v.scale = 4;
                v.value = QStringLiteral("$%1").arg(Literal(v.m, v.d));
                break;
            default:
                v = kColumns[entre(0, int(std::size(kColumns)) - 1)];
            }
            members.push_back(v);
        }
        // The server's type of the column: decimal over money over int.
        Kind kind = Kind::Whole;
        int scale = 0;
        for (const Member &v : members) {
            if (v.kind == Kind::Decimal || (v.kind == Kind::Money && kind == Kind::Whole))
                kind = v.kind == Kind::Decimal ? Kind::Decimal : Kind::Money;
            scale = std::max(scale, v.kind == Kind::Whole ? 0 : v.scale);
        }
        if (kind == Kind::Decimal)
            for (const Member &v : members)
                if (v.kind == Kind::Money)
                    scale = std::max(scale, 4);
        QStringList expected, selects, whens;
        for (size_t i = 0; i < members.size(); ++i) {
            expected << Expected(members[i], kind, scale);
            // the first member names the column
            const QString select = QStringLiteral("SELECT %1%2%3").arg(members[i].value, i ? QString() : QStringLiteral(" AS x"), members[i].from);
            selects << select;
            // a CASE's branch: the member's value as a scalar subquery
            whens << QStringLiteral("WHEN %1 THEN (%2)").arg(i + 1).arg(select);
        }
        std::sort(expected.begin(), expected.end());
        const QString united = selects.join(QStringLiteral(" UNION ALL "));
        SCOPED_TRACE(united.toStdString());

        EXPECT_EQ(Texts(*cnn, QStringLiteral("SELECT CAST(x AS varchar(40)) FROM (%1) d").arg(united)), expected)
            << "derived table";
        cnn->Execute(QStringLiteral("CREATE VIEW Unidos AS %1").arg(united));
        EXPECT_EQ(Texts(*cnn, QStringLiteral("SELECT CAST(v.x AS varchar(40)) FROM Unidos v")), expected)
            << "view";
        cnn->Execute(QStringLiteral("DROP VIEW Unidos"));
        cnn->Execute(QStringLiteral("INSERT INTO Textos (Ronda, T) SELECT %1, CAST(x AS varchar(40)) FROM (%2) d").arg(ronda).arg(united));
        EXPECT_EQ(Texts(*cnn, QStringLiteral("SELECT T FROM Textos WHERE Ronda = %1").arg(ronda)), expected) << "stored";
        EXPECT_EQ(Texts(*cnn, QStringLiteral("SELECT CAST(CASE K %1 END AS varchar(40)) FROM Pasos WHERE K <= %2")
                                  .arg(whens.join(QLatin1Char(' ')))
                                  .arg(members.size())),
                  expected)
            << "CASE";
    }
}
