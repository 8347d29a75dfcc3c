// What the engine's catalog reads of a view's column types from a file: the
// note the translator writes by name, the positional note of a UNION's
// numbers a view made by the build before carries, and the schema's own
// views as an earlier build made them, without any note.
#include "ado/AdoEngine.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

namespace {

// Views as the build before wrote them (plain SQLite, past the translator).
const char *kEarlier = R"(
CREATE TABLE T_CANT (Id int PRIMARY KEY, Q decimal(12,4), Alta datetime);
INSERT INTO T_CANT VALUES (1, 2.625, '2026-01-10 00:00:00');
INSERT INTO T_CANT VALUES (2, 1.5, '2026-03-20 00:00:00');
CREATE VIEW V_UNION_VIEJA AS /* column types: decimal(14,4) */ SELECT 0 AS v UNION ALL SELECT Q FROM T_CANT;
DROP VIEW STK_MA_ARTICULOS;
CREATE VIEW STK_MA_ARTICULOS AS
SELECT a.*, s.IdDeposito AS Deposito, COALESCE(s.Stock, 0) AS Stock
FROM V_MA_ARTICULOS a
LEFT JOIN (SELECT IdArticulo, IdDeposito, SUM(Cantidad) AS Stock
           FROM V_MV_STOCK WHERE COALESCE(Anulado, 0) = 0
           GROUP BY IdArticulo, IdDeposito) s ON s.IdArticulo = a.IdArticulo;
)";

class AdoViewTypes : public ::testing::Test {
protected:
    testsupport::EmbeddedDb db{QString::fromUtf8(kEarlier), true};

    static QString value(ado::Connection &cnn, const QString &sql) { return cnn.Execute(sql)->Fields()[0].Value.toString(); }
};

TEST_F(AdoViewTypes, AUnionsNumbersNotedByTheBuildBeforeKeepTheirScale)
{
    auto cnn = db.Open();
    EXPECT_EQ(value(*cnn, QStringLiteral("SELECT CAST(SUM(v) AS varchar(40)) FROM V_UNION_VIEJA")), QStringLiteral("4.1250"));
    EXPECT_EQ(value(*cnn, QStringLiteral("SELECT COUNT(*) FROM V_UNION_VIEJA WHERE v > '2'")), QStringLiteral("1"));
}

TEST_F(AdoViewTypes, TheSchemasViewAsAnEarlierBuildMadeItIsTypedAsTheSchemaTypesIt)
{
    auto cnn = db.Open();
    const QString asNumber = value(*cnn, QStringLiteral("SELECT COUNT(*) FROM STK_MA_ARTICULOS WHERE Stock > 0"));
    EXPECT_NE(asNumber, QStringLiteral("0"));
    EXPECT_EQ(value(*cnn, QStringLiteral("SELECT COUNT(*) FROM STK_MA_ARTICULOS WHERE Stock > '0'")), asNumber);
    // a declared column of it keeps its own type
    EXPECT_EQ(value(*cnn, QStringLiteral("SELECT COUNT(*) FROM STK_MA_ARTICULOS WHERE IdArticulo = IdArticulo")),
              value(*cnn, QStringLiteral("SELECT COUNT(*) FROM STK_MA_ARTICULOS")));
}

TEST_F(AdoViewTypes, AViewsNamedColumnsAndAViewOverItAreTypedInTheBatchAndInALaterSession)
{
    {
        auto cnn = db.Open();
        // a GO line between: the server makes a view alone in its batch
        cnn->Execute(QStringLiteral("CREATE VIEW V_ALTAS (Num, Vence, Doble) AS SELECT Id, DATEADD(day, 30, Alta), Q * 2 FROM T_CANT\r\nGO\r\n"
                                    "CREATE VIEW V_ALTAS2 AS SELECT Num, Vence, Doble + 1 AS Mas FROM V_ALTAS"));
        EXPECT_EQ(value(*cnn, QStringLiteral("SELECT COUNT(*) FROM V_ALTAS2 WHERE Vence < '01/03/2026'")), QStringLiteral("1"));
    }
    auto later = db.Open();
    const struct {
        const char *sql, *answer;
    } cases[] = {
        {"SELECT Num FROM V_ALTAS WHERE Vence < '01/03/2026'", "1"},
        {"SELECT Num FROM V_ALTAS2 WHERE Vence > '01/03/2026'", "2"},
        {"SELECT CAST(Doble AS varchar(40)) FROM V_ALTAS WHERE Num = 2", "3.0000"},
        {"SELECT CAST(Mas AS varchar(40)) FROM V_ALTAS2 WHERE Num = 1", "6.2500"},
        {"SELECT Num FROM V_ALTAS2 WHERE Mas > '5'", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(value(*later, QString::fromUtf8(c.sql)), QString::fromUtf8(c.answer));
    }
    later->Execute(QStringLiteral("SET DATEFORMAT mdy"));
    EXPECT_EQ(value(*later, QStringLiteral("SELECT Num FROM V_ALTAS2 WHERE Vence BETWEEN '02/01/2026' AND '02/28/2026'")), QStringLiteral("1"));
}

} // namespace
