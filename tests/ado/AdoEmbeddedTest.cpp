// The embedded engine through the ADO-shaped objects, on a real database
// built from schema/ plus each test's own tables.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

namespace {

const char *kTables = R"(
CREATE TABLE T_KEY (ID varchar(10) COLLATE SUITE NOT NULL PRIMARY KEY, NOMBRE varchar(10) COLLATE SUITE, FECHA datetime, ACTIVO bit NOT NULL DEFAULT 0, IMPORTE money);
CREATE TABLE TA_CONFIG_FORM_T (ID integer primary key autoincrement, FORMULARIO varchar(100) COLLATE SUITE, USUARIO varchar(50) COLLATE SUITE, VALOR varchar(255) COLLATE SUITE);
)";

long Count(ado::Connection &cnn, const QString &sql)
{
    auto rs = cnn.Execute(sql);
    return rs->Fields().Item(0).Value.toInt();
}

TEST(AdoEmbedded, OpensOnlyAnExistingDatabase)
{
    testsupport::EmbeddedDb db(kTables);
    ado::Connection cnn;
    db.Open(cnn);
    EXPECT_EQ(cnn.State(), ado::adStateOpen);
    EXPECT_THROW(cnn.Open(db.ConnectionString()), vb::Error);  // 3705

    ado::Connection other;
    try {
        other.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("embebido"), QStringLiteral("NOPE")));
        FAIL() << "opened a missing database";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 4060);
        EXPECT_EQ(e.Number, vb::ErrProvider);
    }
    ASSERT_EQ(other.Errors().Count(), 1);
    EXPECT_EQ(other.Errors()[0].NativeError, 4060);
    EXPECT_EQ(other.State(), ado::adStateClosed);

    // a database name never reaches outside the server's folder
    db.CreateDatabase(QStringLiteral("EMBEBIDO.SUB"), QStringLiteral("OTRA"));
    const std::pair<const char *, const char *> outside[] = {
        {"EMBEBIDO.SUB", "../PANOL"}, {"EMBEBIDO", "SUB/OTRA"}, {"EMBEBIDO", "./PANOL"}};
    for (const auto &[server, name] : outside) {
        ado::Connection c;
        EXPECT_THROW(c.Open(testsupport::EmbeddedDb::ConnectionStringFor(QString::fromUtf8(server), QString::fromUtf8(name))), vb::Error) << name;
        EXPECT_EQ(c.State(), ado::adStateClosed);
    }
    ado::Connection inside;
    inside.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("EMBEBIDO.SUB"), QStringLiteral("OTRA")));
    EXPECT_EQ(inside.State(), ado::adStateOpen);
}

TEST(AdoEmbedded, ReadsTypedFields)
{
    testsupport::EmbeddedDb db(QString::fromUtf8(kTables) + QStringLiteral(
        "INSERT INTO T_KEY VALUES ('a1', 'uno', '2023-03-31 18:05:00', 1, 100.5);"));
    auto cnn = db.Open();
    auto rs = cnn->Execute(QStringLiteral("SELECT * FROM T_KEY"));
    ASSERT_EQ(rs->RecordCount(), 1);
    auto &f = rs->Fields();
    EXPECT_EQ(f["nombre"].Type, ado::adVarChar);
    EXPECT_EQ(f["NOMBRE"].DefinedSize, 10);
    EXPECT_EQ(f["fecha"].Type, ado::adDBTimeStamp);
    EXPECT_EQ(f["fecha"].Value.toDateTime(), QDateTime(QDate(2023, 3, 31), QTime(18, 5)));
    EXPECT_EQ(f["activo"].Type, ado::adBoolean);
    EXPECT_EQ(f["activo"].Value.toBool(), true);
    EXPECT_EQ(f["importe"].Type, ado::adCurrency);
    EXPECT_DOUBLE_EQ(f["importe"].Value.toDouble(), 100.5);
    EXPECT_THROW(f["missing"], vb::Error);
    try {
        f["missing"];
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 3265);
    }
}

} // namespace
