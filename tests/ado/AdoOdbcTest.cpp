// The ODBC engine against a real driver: Debian's SQLite ODBC driver, reached
// through a DSN-less string that names the driver library, with plain SQL.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Absolute path on which the driver-backed tests depend: where no file exists there, they skip
// instead of failing.
const char *kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Each test gets its own directory and connection, so T starts empty and no test sees another's
// rows.
class AdoOdbc : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so the bodies can count on
        // an open connection.
        if (!QFileInfo::exists(QString::fromLatin1(kDriver)))
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        cnn.Open(QStringLiteral("Driver=%1;Database=%2;").arg(QString::fromLatin1(kDriver), dir.filePath(QStringLiteral("odbc.db"))));
        // The declared types matter: later checks expect varchar(10) back as adVarChar of size 10
        // and money as adCurrency, and the primary key is what makes a repeated A fail.
        cnn.Execute(QStringLiteral("CREATE TABLE T (A varchar(10) PRIMARY KEY, N integer, F float, D timestamp, M money)"));
    }

    // Runs on the fixture's own connection, so inside a transaction it sees the changes not yet
    // committed.
    int count()
    {
        return cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T"))->Fields()[0].Value.toInt();
    }

    // Declared before cnn because members are destroyed in reverse order: the connection goes
    // first, then the directory holding its database file.
    QTemporaryDir dir;
    ado::Connection cnn;
};

TEST_F(AdoOdbc, RunsPlainSqlAndTypesTheFields)
{
    long affected = 0;
    cnn.Execute(QStringLiteral("INSERT INTO T VALUES ('ñandú', 7, 1.5, '2023-03-31 18:05:00', 100.25)"), &affected);
    EXPECT_EQ(affected, 1);
    auto rs = cnn.Execute(QStringLiteral("SELECT * FROM T"));
    ASSERT_EQ(rs->RecordCount(), 1);
    // Looked up as "a" although the column is A: names match without regard to case.
    EXPECT_EQ(rs->Fields()["a"].Value.toString(), QStringLiteral("ñandú"));
    EXPECT_EQ(rs->Fields()["A"].Type, ado::adVarChar);
    EXPECT_EQ(rs->Fields()["A"].DefinedSize, 10);
    EXPECT_EQ(rs->Fields()["N"].Value.toInt(), 7);
    EXPECT_EQ(rs->Fields()["N"].Type, ado::adInteger);
    EXPECT_DOUBLE_EQ(rs->Fields()["F"].Value.toDouble(), 1.5);
    EXPECT_EQ(rs->Fields()["D"].Value.toDateTime(), QDateTime(QDate(2023, 3, 31), QTime(18, 5)));
    EXPECT_TRUE(ado::IsDateType(rs->Fields()["D"].Type));
    EXPECT_EQ(rs->Fields()["M"].Type, ado::adCurrency);
    EXPECT_THROW(rs->Fields()["nope"], vb::Error);
}

TEST_F(AdoOdbc, DriverErrorsRaiseAndLandInErrors)
{
    cnn.Execute(QStringLiteral("INSERT INTO T (A) VALUES ('x')"));
    try {
        // Repeats the key just inserted, so the primary key must refuse it.
        cnn.Execute(QStringLiteral("INSERT INTO T (A) VALUES ('x')"));
        FAIL() << "duplicate accepted";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, vb::ErrProvider);
        EXPECT_NE(e.NativeError, 11);
    }
    ASSERT_GE(cnn.Errors().Count(), 1);
    EXPECT_FALSE(cnn.Errors()[0].Description.isEmpty());
    EXPECT_FALSE(cnn.Errors()[0].Description.startsWith(QLatin1Char('[')));  // driver prefixes removed

    // Emptied so that the count below can come only from the misspelt statement.
    cnn.Errors().Clear();
    EXPECT_THROW(cnn.Execute(QStringLiteral("SELEC 1")), vb::Error);
    EXPECT_GE(cnn.Errors().Count(), 1);
    // a call without errors leaves the list as it was
    cnn.Execute(QStringLiteral("SELECT 1"));
    EXPECT_GE(cnn.Errors().Count(), 1);
}

TEST_F(AdoOdbc, RecordsetEditingAndTransactions)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T"), cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.AddNew();
    // The apostrophe makes Update carry a quote inside a value; the query below finds the row by
    // writing it doubled.
    rs.Fields()["A"].Value = QStringLiteral("it's");
    rs.Fields()["N"].Value = 3;
    rs.Fields()["D"].Value = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    rs.Update();
    // With no new AddNew, this edits the row just added: N goes from 3 to 4 and a single row is
    // read back.
    rs.Fields()["N"].Value = 4;
    rs.Update();
    auto back = cnn.Execute(QStringLiteral("SELECT N, D FROM T WHERE A = 'it''s'"));
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_EQ(back->Fields()["N"].Value.toInt(), 4);
    EXPECT_EQ(back->Fields()["D"].Value.toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));

    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("DELETE FROM T"));
    EXPECT_EQ(count(), 0);
    cnn.RollbackTrans();
    // The row saved through the recordset is back, and since the rollback ended the transaction,
    // the commit below has nothing to commit and must throw.
    EXPECT_EQ(count(), 1);
    EXPECT_THROW(cnn.CommitTrans(), vb::Error);
}

TEST_F(AdoOdbc, SchemaListsTablesAndColumns)
{
    auto tables = cnn.OpenSchema(ado::adSchemaTables);
    bool found = false;
    for (; !tables->EOF_(); tables->MoveNext())
        found = found || tables->Fields()["TABLE_NAME"].Value.toString() == QStringLiteral("T");
    EXPECT_TRUE(found);
    // Restrictions go by position: catalog, schema, table. The two empty variants leave the first
    // two open, so the five rows are T's columns A, N, F, D and M.
    auto cols = cnn.OpenSchema(ado::adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("T")});
    ASSERT_EQ(cols->RecordCount(), 5);
    EXPECT_EQ(cols->Fields()["COLUMN_NAME"].Value.toString(), QStringLiteral("A"));
    EXPECT_EQ(cols->Fields()["CHARACTER_MAXIMUM_LENGTH"].Value.toInt(), 10);
}

TEST(AdoOdbcOpen, MissingDriverOrOracleSettingIsAnError)
{
    ado::Connection cnn;
    EXPECT_THROW(cnn.Open(QStringLiteral("Driver=/nonexistent/libnothing.so;Database=x;")), vb::Error);
    EXPECT_GE(cnn.Errors().Count(), 1);
    EXPECT_EQ(cnn.State(), ado::adStateClosed);

    // The variable must be unset for the Oracle open to fail for want of a driver, with an error
    // that names the setting.
    qunsetenv("PANOL_ORACLE_DRIVER");
    ado::Connection ora;
    EXPECT_THROW(ora.Open(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;")), vb::Error);
    ASSERT_GE(ora.Errors().Count(), 1);
    EXPECT_TRUE(ora.Errors()[0].Description.contains(QStringLiteral("PANOL_ORACLE_DRIVER")));
}

TEST(AdoOdbcOpen, APasswordNeverAddsKeysOfItsOwn)
{
    if (!QFileInfo::exists(QString::fromLatin1(kDriver)))
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    QTemporaryDir dir;
    const QString planted = dir.filePath(QStringLiteral("planted.db"));
    // Naming the SQLite driver as the Oracle one makes a leak visible: were the password's
    // "Database=" read as a key, the driver would create planted.db.
    qputenv("PANOL_ORACLE_DRIVER", kDriver);
    ado::Connection cnn;
    // Open may succeed or throw; either is accepted, since only the file's absence is checked.
    try {
        cnn.Open(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;"), QString(),
                 QStringLiteral("p;Database=") + planted);
        cnn.Execute(QStringLiteral("CREATE TABLE X (A int)"));
    } catch (const vb::Error &) {
    }
    qunsetenv("PANOL_ORACLE_DRIVER");
    EXPECT_FALSE(QFileInfo::exists(planted));
}

TEST(AdoConnectionString, KeysWithoutRegardToCaseOrBlanks)
{
    // Covers mixed-case keys, a blank before the equals sign and a last piece, "x", with no equals
    // sign, which must not disturb the rest.
    const auto c = ado::ConnectionInfo::Parse(QStringLiteral("PROVIDER=SQLOLEDB;Server=EMBEBIDO.Pdv1;Database =PANOL;UId=u;Pwd=p;x"));
    EXPECT_EQ(c.provider, QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(c.server, QStringLiteral("EMBEBIDO.Pdv1"));
    EXPECT_EQ(c.database, QStringLiteral("PANOL"));
    EXPECT_EQ(c.user, QStringLiteral("u"));
    EXPECT_EQ(c.password, QStringLiteral("p"));
    EXPECT_TRUE(c.isEmbedded());
    EXPECT_EQ(c.embeddedSubfolder(), QStringLiteral("Pdv1"));
    // Other spellings of the same keys; the braces keep the semicolon inside the value, so {p;w}
    // reads as p;w.
    const auto d = ado::ConnectionInfo::Parse(QStringLiteral("Provider=SQLOLEDB;Data Source=srv\\INST;Initial Catalog=DB;User ID=a;Password={p;w}"));
    EXPECT_EQ(d.server, QStringLiteral("srv\\INST"));
    EXPECT_EQ(d.database, QStringLiteral("DB"));
    EXPECT_EQ(d.password, QStringLiteral("p;w"));
    EXPECT_FALSE(d.isEmbedded());
    // Beginning with EMBEBIDO is not enough: in EMBEBIDO.Pdv1 a dot sets off the subfolder, while
    // EMBEBIDOX is another server.
    EXPECT_FALSE(ado::ConnectionInfo::Parse(QStringLiteral("Server=EMBEBIDOX;Database=a")).isEmbedded());
    EXPECT_TRUE(ado::ConnectionInfo::Parse(QStringLiteral("Server=#ORA;Database=a")).isOracle());
}

} // namespace
