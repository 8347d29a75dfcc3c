// A connection's session on the embedded engine: its SET options hold for
// that connection only and start over with it; money and datetime values are
// stored as the server stores them, through a statement and through the
// record set, checked against sums done here in integers.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const char *kTables = R"(
CREATE TABLE T_PLATA (ID integer PRIMARY KEY, M money, S smallmoney);
CREATE TABLE T_STOCK (ID int NOT NULL PRIMARY KEY, Q int);
CREATE TABLE T_FECHA (ID integer PRIMARY KEY, F datetime);
)";

QVariant One(ado::Connection &cnn, const QString &sql)
{
    auto rs = cnn.Execute(sql);
    return rs->Fields().Item(0).Value;
}

// n / 10^scale rounded half away from zero to four places, in ten-thousandths.
qint64 Round4(qint64 n, int scale)
{
    if (scale <= 4) {
        for (int i = scale; i < 4; ++i)
            n *= 10;
        return n;
    }
    qint64 div = 1;
    for (int i = 4; i < scale; ++i)
        div *= 10;
    const qint64 q = std::llabs(n) / div, r = std::llabs(n) % div;
    const qint64 whole = q + (2 * r >= div ? 1 : 0);
    return n < 0 ? -whole : whole;
}

QString Decimal(qint64 n, int scale)
{
    QString digits = QString::number(std::llabs(n)).rightJustified(scale + 1, QLatin1Char('0'));
    if (scale)
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    return (n < 0 ? QStringLiteral("-") : QString()) + digits;
}

} // namespace

TEST(AdoSession, SettingsHoldForTheirConnectionAndStartOverWithIt)
{
    testsupport::EmbeddedDb db(kTables);
    auto a = db.Open();
    auto b = db.Open();
    const QString month = QStringLiteral("SELECT MONTH(CAST('2026-06-11' AS datetime))");
    EXPECT_EQ(One(*a, month).toInt(), 11);  // the connection's day-first order
    a->Execute(QStringLiteral("SET DATEFORMAT ymd"));
    EXPECT_EQ(One(*a, month).toInt(), 6);   // the same text, translated again under the setting
    EXPECT_EQ(One(*b, month).toInt(), 11);  // another connection keeps its own
    a->Execute(QStringLiteral("SET DATEFIRST 1"));
    EXPECT_EQ(One(*a, QStringLiteral("SELECT DATEPART(weekday, '20261212')")).toInt(), 6);
    EXPECT_EQ(One(*b, QStringLiteral("SELECT DATEPART(weekday, '20261212')")).toInt(), 7);
    a->Close();
    a->Open(db.ConnectionString());
    EXPECT_EQ(One(*a, month).toInt(), 11);  // a new session starts from the defaults
    EXPECT_EQ(One(*a, QStringLiteral("SELECT DATEPART(weekday, '20261212')")).toInt(), 7);

    // refused: nothing of the batch runs
    EXPECT_THROW(a->Execute(QStringLiteral("INSERT INTO T_STOCK VALUES (9, 1) SET ANSI_NULLS OFF")), vb::Error);
    EXPECT_EQ(One(*a, QStringLiteral("SELECT COUNT(*) FROM T_STOCK")).toInt(), 0);
}

TEST(AdoSession, XactAbortUndoesATransactionBegunInAnEarlierCall)
{
    testsupport::EmbeddedDb db(kTables);
    auto cnn = db.Open();
    cnn->Execute(QStringLiteral("INSERT INTO T_STOCK VALUES (1, 600)"));
    cnn->Execute(QStringLiteral("SET XACT_ABORT ON"));
    // the program's save: the transaction begins in one call and is ended by another
    cnn->Execute(QStringLiteral("BEGIN TRANSACTION "));
    EXPECT_THROW(cnn->Execute(QStringLiteral("UPDATE T_STOCK SET Q = 599 WHERE ID = 1\r\nINSERT INTO T_STOCK VALUES (1, 0)\r\n"
                                             "UPDATE T_STOCK SET Q = 1")),
                 vb::Error);
    ASSERT_EQ(cnn->Errors().Count(), 1);  // the batch ended: no 3621 after the error
    EXPECT_EQ(cnn->Errors()[0].NativeError, 2627);
    EXPECT_EQ(One(*cnn, QStringLiteral("SELECT @@TRANCOUNT")).toInt(), 0);
    EXPECT_EQ(One(*cnn, QStringLiteral("SELECT Q FROM T_STOCK WHERE ID = 1")).toInt(), 600);
    EXPECT_THROW(cnn->Execute(QStringLiteral("COMMIT TRANSACTION")), vb::Error);  // 3902, as on the server

    cnn->Execute(QStringLiteral("SET XACT_ABORT OFF"));
    cnn->Execute(QStringLiteral("BEGIN TRANSACTION "));
    EXPECT_THROW(cnn->Execute(QStringLiteral("UPDATE T_STOCK SET Q = 599 WHERE ID = 1\r\nINSERT INTO T_STOCK VALUES (1, 0)")),
                 vb::Error);
    cnn->Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(One(*cnn, QStringLiteral("SELECT Q FROM T_STOCK WHERE ID = 1")).toInt(), 599);
}

TEST(AdoSession, RandomMoneyIsStoredToFourPlacesByEveryPath)
{
    testsupport::EmbeddedDb db(kTables);
    auto cnn = db.Open();
    QRandomGenerator rnd(7801);
    for (int i = 1; i <= 150; ++i) {
        SCOPED_TRACE(i);
        const int scale = int(rnd.bounded(8));
        const qint64 n = qint64(rnd.bounded(2000000000)) - 1000000000;
        const QString v = Decimal(n, scale);
        const qint64 stored = Round4(n, scale);
        if (i % 3 == 0) {
            // through the record set, as a window saves it
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT TOP 0 * FROM T_PLATA"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
            rs.AddNew();
            rs.Fields()["ID"].Value = i;
            rs.Fields()["M"].Value = v.toDouble();
            rs.Update();
            rs.Close();
        } else {
            const QString literal = i % 3 == 1 ? v : QLatin1Char('\'') + v + QLatin1Char('\'');
            cnn->Execute(QStringLiteral("INSERT INTO T_PLATA (ID, M) VALUES (%1, %2)").arg(i).arg(literal));
        }
        const qint64 back = std::llround(One(*cnn, QStringLiteral("SELECT M * 10000 FROM T_PLATA WHERE ID = %1").arg(i)).toDouble());
        EXPECT_EQ(back, stored) << v.toStdString();
        // an update by a factor stores the product rounded again
        const int fs = int(rnd.bounded(3));
        const qint64 fn = qint64(rnd.bounded(2000)) - 1000;
        cnn->Execute(QStringLiteral("UPDATE T_PLATA SET M = M * %1 WHERE ID = %2").arg(Decimal(fn, fs)).arg(i));
        const qint64 product = Round4(stored * fn, fs + 4) ;
        const qint64 after = std::llround(One(*cnn, QStringLiteral("SELECT M * 10000 FROM T_PLATA WHERE ID = %1").arg(i)).toDouble());
        EXPECT_EQ(after, product) << v.toStdString() << " * " << Decimal(fn, fs).toStdString();
    }
}

TEST(AdoSession, RandomDatetimeFractionsRoundToThreeHundredths)
{
    testsupport::EmbeddedDb db(kTables);
    auto cnn = db.Open();
    QRandomGenerator rnd(7802);
    for (int i = 1; i <= 120; ++i) {
        const int ms = int(rnd.bounded(1000));
        const int digits = 1 + int(rnd.bounded(3));
        // the fraction as written with 1 to 3 digits
        const int written = digits == 3 ? ms : digits == 2 ? ms / 10 * 10 : ms / 100 * 100;
        QString frac = QString::number(written).rightJustified(3, QLatin1Char('0')).left(digits);
        const QString text = QStringLiteral("20261231 23:59:59.%1").arg(frac);
        const int ticks = (written * 300 + 500) / 1000;  // three-hundredths, half up
        const int expectMs = ticks == 300 ? 0 : (ticks * 10 + 1) / 3;
        cnn->Execute(QStringLiteral("INSERT INTO T_FECHA (ID, F) VALUES (%1, '%2')").arg(i).arg(text));
        auto rs = cnn->Execute(QStringLiteral("SELECT DATEPART(ms, F), DATEPART(year, F), DATEPART(second, F) FROM T_FECHA WHERE ID = %1").arg(i));
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(rs->Fields().Item(0).Value.toInt(), expectMs);
        EXPECT_EQ(rs->Fields().Item(1).Value.toInt(), ticks == 300 ? 2027 : 2026);
        EXPECT_EQ(rs->Fields().Item(2).Value.toInt(), ticks == 300 ? 0 : 59);
        // the literal compared with the stored value is rounded alike
        EXPECT_EQ(One(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_FECHA WHERE ID = %1 AND F = '%2'").arg(i).arg(text)).toInt(), 1);
    }
}
