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

TEST(StoredNumbers, TakeTheColumnsTypeAsTheServerStoresThem)
{
    QTemporaryDir emptySchema;
    const QByteArray previous = qgetenv("PANOL_SCHEMA");
    qputenv("PANOL_SCHEMA", emptySchema.path().toUtf8());
    testsupport::EmbeddedDb db{QString()};
    qputenv("PANOL_SCHEMA", previous);
    auto cnn = db.Open();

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
