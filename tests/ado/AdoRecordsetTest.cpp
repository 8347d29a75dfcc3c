// Recordsets with a client-side cursor on the embedded engine: moving,
// fields, editing a single-table SELECT, stored procedures and schema lists.
#include "ado/AdoEngine.h"
#include "ado/ReadScope.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

namespace {

const char *kTables = R"(
CREATE TABLE IF NOT EXISTS AUX_ERR (ID integer PRIMARY KEY AUTOINCREMENT, Proceso varchar(255) COLLATE SUITE NOT NULL,
    fecha datetime NOT NULL, Error integer NOT NULL, Descripcion varchar(250) COLLATE SUITE, Sql text COLLATE SUITE,
    PC varchar(50) COLLATE SUITE, Usuario varchar(50) COLLATE SUITE);
CREATE TABLE T_ART (IDARTICULO varchar(25) COLLATE SUITE PRIMARY KEY, IDUNIDAD varchar(4) COLLATE SUITE,
    UD_TTE varchar(4) COLLATE SUITE, PRECIO money, CODIGO char(4) COLLATE SUITE);
INSERT INTO T_ART VALUES ('A1', 'UN', 'CJ', 1.5, 'x');
INSERT INTO T_ART VALUES ('A2', 'KG', NULL, 2, NULL);
INSERT INTO T_ART VALUES ('A3', 'UN', NULL, 3.25, NULL);
CREATE TABLE T_NOKEY (A varchar(5) COLLATE SUITE, B int);
INSERT INTO T_NOKEY VALUES ('x', 1);
INSERT INTO T_NOKEY VALUES ('x', 2);
CREATE VIEW V_MIXTO AS SELECT CASE WHEN B = 1 THEN 5 ELSE 'texto' END AS X, A, B FROM T_NOKEY;
)";

class AdoRecordset : public ::testing::Test {
protected:
    testsupport::EmbeddedDb db{QString::fromUtf8(kTables)};
    std::unique_ptr<ado::Connection> cnn = db.Open();

    int count(const QString &table)
    {
        return cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM ") + table)->Fields()[0].Value.toInt();
    }
};

TEST_F(AdoRecordset, AddNewOnTopOneInsertsExactlyOneRow)
{
    // two rows already there: the recordset shows one of them
    cnn->Execute(QStringLiteral("INSERT INTO AUX_ERR (Proceso, fecha, Error) VALUES ('p', '01/01/2023', 1)"));
    cnn->Execute(QStringLiteral("INSERT INTO AUX_ERR (Proceso, fecha, Error) VALUES ('q', '02/01/2023', 2)"));
    ado::Recordset rs;
    rs.Open(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    ASSERT_EQ(rs.RecordCount(), 1);
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), 2);
    rs.Fields()["PROCESO"].Value = QStringLiteral("FrmMvStock.ActualizarDatos");
    rs.Fields()["fecha"].Value = QStringLiteral("31/03/23 18:05");  // the program writes the clock as text
    rs.Fields()["error"].Value = 2627;
    rs.Fields()["descripcion"].Value = QStringLiteral("Clave Duplicada");
    rs.Update();
    EXPECT_EQ(rs.EditMode(), 0);
    EXPECT_GT(rs.Fields()["ID"].Value.toInt(), 2);  // the identity the database gave it
    EXPECT_EQ(rs.Fields()["fecha"].Value.toDateTime(), QDateTime(QDate(2023, 3, 31), QTime(18, 5)));
    rs.Close();
    EXPECT_EQ(count(QStringLiteral("AUX_ERR")), 3);
    auto back = cnn->Execute(QStringLiteral("SELECT * FROM AUX_ERR WHERE Error = 2627"));
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_EQ(back->Fields()["Descripcion"].Value.toString(), QStringLiteral("Clave Duplicada"));
    EXPECT_EQ(back->Fields()["fecha"].Value.toDateTime(), QDateTime(QDate(2023, 3, 31), QTime(18, 5)));
}

// A time the program writes through a recordset is kept as the server's
// datetime keeps it, in three-hundredths of a second: read back by the
// statements that use it, .999 is already the next day.
TEST_F(AdoRecordset, ADateTimeWrittenThroughTheRecordsetIsKeptAsDatetimeKeepsIt)
{
    const struct {
        QDateTime written;
        const char *kept;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), "2027-01-01 00:00:00.000"},
        {QDateTime(QDate(2028, 2, 28), QTime(23, 59, 59, 998)), "2028-02-28 23:59:59.997"},
        {QDateTime(QDate(2028, 2, 29), QTime(8, 0, 0, 5)), "2028-02-29 08:00:00.007"},
        {QDateTime(QDate(2028, 2, 29), QTime(8, 0, 0, 2)), "2028-02-29 08:00:00.003"},
    };
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM AUX_ERR WHERE 1 = 0"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    int error = 0;
    for (const auto &c : cases) {
        rs.AddNew();
        rs.Fields()["Proceso"].Value = QStringLiteral("cierre");
        rs.Fields()["fecha"].Value = c.written;
        rs.Fields()["Error"].Value = ++error;
        rs.Update();
    }
    rs.Close();
    auto back = cnn->Execute(QStringLiteral("SELECT CONVERT(varchar(23), fecha, 121) AS F FROM AUX_ERR WHERE Proceso = 'cierre' ORDER BY Error"));
    for (const auto &c : cases) {
        ASSERT_FALSE(back->EOF_());
        EXPECT_EQ(back->Fields()["F"].Value.toString().toStdString(), c.kept);
        back->MoveNext();
    }
    EXPECT_TRUE(back->EOF_());
}

TEST_F(AdoRecordset, AddNewOnTopZeroKeepsTheFieldList)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT TOP 0 * FROM T_ART"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    EXPECT_TRUE(rs.EOF_());
    EXPECT_TRUE(rs.BOF());
    ASSERT_EQ(rs.Fields().Count(), 5);
    EXPECT_EQ(rs.Fields()["CODIGO"].Type, ado::adChar);
    EXPECT_EQ(rs.Fields()["PRECIO"].Type, ado::adCurrency);
    rs.AddNew();
    rs.Fields()["IDARTICULO"].Value = QStringLiteral("A9");
    rs.Fields()["PRECIO"].Value = 9.5;
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("T_ART")), 4);
}

TEST_F(AdoRecordset, UpdateAndDeleteByKeyOrByValues)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T_ART ORDER BY IDARTICULO"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.MoveNext();  // A2
    rs.Fields()["PRECIO"].Value = 20;
    EXPECT_EQ(rs.EditMode(), 1);
    rs.MoveNext();  // moving saves the change, as ADO does
    EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT PRECIO FROM T_ART WHERE IDARTICULO = 'A2'"))->Fields()[0].Value.toDouble(), 20.0);
    rs.Delete();  // A3
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(count(QStringLiteral("T_ART")), 2);

    // a table without a key: the row is found by its values, one row only
    ado::Recordset nk;
    nk.Open(QStringLiteral("SELECT * FROM T_NOKEY WHERE B = 2"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    nk.Fields()["A"].Value = QStringLiteral("y");
    nk.Update();
    EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_NOKEY WHERE A = 'x'"))->Fields()[0].Value.toInt(), 1);
}

// Without a key the row is found by its values: after a save, by the values
// saved, not by those first read; a row added, by the values written.
TEST_F(AdoRecordset, EditsAgainTheRowAsLastSaved)
{
    const auto filas = [&](const char *where) {
        return cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_NOKEY WHERE ") + QString::fromLatin1(where))
            ->Fields()[0]
            .Value.toInt();
    };
    ado::Recordset nk;
    nk.Open(QStringLiteral("SELECT * FROM T_NOKEY ORDER BY B"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    nk.MoveLast();  // ('x', 2)
    nk.Fields()["A"].Value = QStringLiteral("y");
    nk.Update();
    EXPECT_EQ(nk.EditMode(), 0);
    nk.Fields()["A"].Value = QStringLiteral("z");
    EXPECT_EQ(nk.EditMode(), 1);
    nk.Update();
    EXPECT_EQ(filas("A = 'z' AND B = 2"), 1);
    EXPECT_EQ(filas("A = 'y'"), 0);
    EXPECT_EQ(filas("A = 'x'"), 1);

    nk.AddNew();
    EXPECT_EQ(nk.EditMode(), 2);
    nk.Fields()["A"].Value = QStringLiteral("w");
    nk.Fields()["B"].Value = 3;
    nk.Update();
    EXPECT_EQ(nk.EditMode(), 0);
    nk.Fields()["B"].Value = 4;
    nk.Update();
    EXPECT_EQ(filas("A = 'w' AND B = 4"), 1);
    EXPECT_EQ(filas("B = 3"), 0);

    // A change given up shows the row as saved again.
    nk.Fields()["A"].Value = QStringLiteral("q");
    EXPECT_EQ(nk.EditMode(), 1);
    nk.CancelUpdate();
    EXPECT_EQ(nk.EditMode(), 0);
    EXPECT_EQ(nk.Fields()["A"].Value.toString(), QStringLiteral("w"));
    nk.MoveFirst();  // nothing pending: nothing written
    EXPECT_EQ(filas("A = 'q'"), 0);
    EXPECT_EQ(filas("1 = 1"), 3);
}

// The row an update writes is found by the key its table has when the update
// runs, also after another connection made the table again with another key.
TEST_F(AdoRecordset, UpdateFindsTheRowByTheKeyTheTableHasNow)
{
    cnn->Execute(QStringLiteral("CREATE TABLE T_K (A int PRIMARY KEY, B int, C varchar(5) COLLATE SUITE)"));
    cnn->Execute(QStringLiteral("INSERT INTO T_K (A, B, C) VALUES (1, 10, 'x')"));
    cnn->Execute(QStringLiteral("INSERT INTO T_K (A, B, C) VALUES (2, 10, 'y')"));
    const auto cambia = [&](const QString &where, const char *valor) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM T_K WHERE ") + where, *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
        ASSERT_EQ(rs.RecordCount(), 1);
        rs.Fields()["C"].Value = QString::fromLatin1(valor);
        rs.Update();
    };
    const auto filas = [&] {
        QStringList out;
        auto rs = cnn->Execute(QStringLiteral("SELECT A, B, C FROM T_K ORDER BY A, B"));
        for (; !rs->EOF_(); rs->MoveNext())
            out << QStringLiteral("%1 %2 %3").arg(rs->Value(0).toInt()).arg(rs->Value(1).toInt()).arg(rs->Value(2).toString());
        return out;
    };
    cambia(QStringLiteral("A = 1"), "z");
    EXPECT_EQ(filas(), QStringList({"1 10 z", "2 10 y"}));

    auto otra = db.Open();
    otra->Execute(QStringLiteral("DROP TABLE T_K"));
    otra->Execute(QStringLiteral("CREATE TABLE T_K (A int, B int PRIMARY KEY, C varchar(5) COLLATE SUITE)"));
    otra->Execute(QStringLiteral("INSERT INTO T_K (A, B, C) VALUES (1, 10, 'x'); INSERT INTO T_K (A, B, C) VALUES (1, 20, 'y')"));
    cambia(QStringLiteral("B = 20"), "w");
    EXPECT_EQ(filas(), QStringList({"1 10 x", "1 20 w"}));
    cambia(QStringLiteral("B = 10"), "v");
    EXPECT_EQ(filas(), QStringList({"1 10 v", "1 20 w"}));
}

TEST_F(AdoRecordset, EditingErrorsRaiseAndLandInErrors)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T_ART"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields()["IDARTICULO"].Value = QStringLiteral("a1 ");  // the same key as 'A1'
    try {
        rs.Update();
        FAIL() << "duplicate accepted";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 2627);
    }
    ASSERT_GE(cnn->Errors().Count(), 1);
    EXPECT_EQ(cnn->Errors()[0].NativeError, 2627);
    rs.CancelUpdate();
    EXPECT_EQ(rs.EditMode(), 0);

    ado::Recordset ro;
    ro.Open(QStringLiteral("SELECT * FROM T_ART"), *cnn);  // read-only
    try {
        ro.AddNew();
        FAIL() << "read-only recordset accepted AddNew";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 3251);
    }
}

// MaxRecords keeps the first rows of what the read gives whole, on its own
// and inside a remembering scope, which never hands a cut read to a whole
// one nor the other way round; 0 reads everything.
TEST_F(AdoRecordset, MaxRecordsKeepsTheFirstRowsOfTheWholeRead)
{
    const QString sql = QStringLiteral("SELECT a.IDARTICULO, b.B FROM T_ART a INNER JOIN T_NOKEY b ON b.A = 'x' "
                                       "ORDER BY a.PRECIO DESC, b.B");
    auto lee = [&](long maximo) {
        ado::Recordset rs;
        rs.MaxRecords = maximo;
        rs.Open(sql, *cnn);
        QStringList filas;
        for (; !rs.EOF_(); rs.MoveNext())
            filas << rs.Fields()[0].Value.toString() + QLatin1Char('/') + rs.Fields()[1].Value.toString();
        rs.Close();
        return filas;
    };
    const QStringList todas = lee(0);
    ASSERT_EQ(todas, (QStringList{"A3/1", "A3/2", "A2/1", "A2/2", "A1/1", "A1/2"}));
    for (const bool recuerda : {false, true}) {
        SCOPED_TRACE(recuerda ? "remembering" : "plain");
        const ado::ReadScope scope(*cnn, recuerda);
        for (const long maximo : {1L, 4L, 0L, 6L, 9L, 2L, 0L}) {
            SCOPED_TRACE(maximo);
            EXPECT_EQ(lee(maximo), maximo > 0 ? todas.mid(0, int(maximo)) : todas);
        }
    }
    // An execute of the connection after a cut read reads whole again.
    EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(") q"))->Fields()[0].Value.toInt(),
              6);
    auto rs = cnn->Execute(sql);
    int n = 0;
    for (; !rs->EOF_(); rs->MoveNext())
        ++n;
    EXPECT_EQ(n, 6);
}

TEST_F(AdoRecordset, CursorMovesLikeAClientCursor)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT IDARTICULO FROM T_ART ORDER BY IDARTICULO"), *cnn, ado::adOpenStatic, ado::adLockReadOnly);
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.Value(0).toString(), QStringLiteral("A3"));
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(rs.AbsolutePosition(), -1);
    EXPECT_THROW(rs.MoveNext(), vb::Error);  // 3021
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    rs.SetAbsolutePosition(2);
    EXPECT_EQ(rs.Value(QStringLiteral("idarticulo")).toString(), QStringLiteral("A2"));
    rs.Close();
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_THROW(rs.Close(), vb::Error);  // 3704
    EXPECT_THROW(rs.RecordCount(), vb::Error);

    ado::Recordset empty;
    empty.Open(QStringLiteral("SELECT * FROM T_ART WHERE IDARTICULO = 'none'"), *cnn);
    EXPECT_TRUE(empty.BOF());
    EXPECT_TRUE(empty.EOF_());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_THROW(empty.MoveFirst(), vb::Error);

    ado::Recordset twice;
    twice.Open(QStringLiteral("SELECT 1"), *cnn);
    EXPECT_THROW(twice.Open(QStringLiteral("SELECT 1"), *cnn), vb::Error);  // 3705
}

TEST_F(AdoRecordset, FieldsByNameIgnoreCaseAndTheFirstDuplicateWins)
{
    auto rs = cnn->Execute(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM T_ART WHERE IDARTICULO = 'a1'"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields()["idunidad"].Value.toString(), QStringLiteral("UN"));
    EXPECT_EQ(rs->Fields()["UdBase"].Value.toString(), QStringLiteral("UN"));
    EXPECT_EQ(rs->Fields()[rs->Fields().Count() - 1].Value.toString(), QStringLiteral("CJ"));
    // char(n) comes back padded to its width
    EXPECT_EQ(rs->Fields()["CODIGO"].Value.toString(), QStringLiteral("x   "));
    // nulls are null variants
    auto r2 = cnn->Execute(QStringLiteral("SELECT UD_TTE FROM T_ART WHERE IDARTICULO = 'A2'"));
    EXPECT_TRUE(r2->Fields()[0].isNull());
    // names beyond ASCII fold too; a name one letter off, or longer, is not found
    auto r3 = cnn->Execute(QStringLiteral("SELECT IDUNIDAD AS [Descripción], PRECIO AS Precio_1 FROM T_ART WHERE IDARTICULO = 'A2'"));
    EXPECT_EQ(r3->Fields()[QStringLiteral("DESCRIPCIÓN")].Value.toString(), QStringLiteral("KG"));
    EXPECT_EQ(r3->Fields().IndexOf(QStringLiteral("precio_1")), 1);
    EXPECT_EQ(r3->Fields().IndexOf(QStringLiteral("precio_2")), -1);
    EXPECT_EQ(r3->Fields().IndexOf(QStringLiteral("precio_10")), -1);
    EXPECT_EQ(r3->Fields().IndexOf(QStringLiteral("descripcion")), -1);
}

// A column without a declared type (a view's expression) takes its type
// from each result's own values: a statement read again (its compiled form
// and column list shared) gives a number once and a text the next time, each
// typed as it is.
TEST_F(AdoRecordset, ExpressionColumnsAreTypedByEachResult)
{
    const auto lee = [&](int b) {
        return cnn->Execute(QStringLiteral("SELECT X, A FROM V_MIXTO WHERE B = ") + QString::number(b));
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        auto numero = lee(1);
        EXPECT_EQ(numero->Fields()["X"].Type, ado::adInteger);
        EXPECT_EQ(numero->Fields()["X"].Value.toInt(), 5);
        auto texto = lee(2);
        EXPECT_EQ(texto->Fields()["X"].Type, ado::adVarChar);
        EXPECT_EQ(texto->Fields()["X"].Value.toString(), QStringLiteral("texto"));
        // The declared column keeps its own type and name either way.
        EXPECT_EQ(numero->Fields()[1].Name, QStringLiteral("A"));
        EXPECT_EQ(texto->Fields()[1].Type, numero->Fields()[1].Type);
    }
}

TEST_F(AdoRecordset, ExecuteReturnsTheLastResultSetAndRowsAffected)
{
    long affected = -1;
    auto rs = cnn->Execute(QStringLiteral("UPDATE T_ART SET PRECIO = 1 WHERE IDUNIDAD = 'un' SELECT COUNT(*) AS N FROM T_ART WHERE PRECIO = 1"), &affected);
    EXPECT_EQ(affected, 2);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->Fields()["N"].Value.toInt(), 2);
    EXPECT_EQ(rs->Fields()["N"].Type, ado::adInteger);
    auto none = cnn->Execute(QStringLiteral("DELETE T_NOKEY WHERE B = 1"), &affected);
    EXPECT_EQ(none->State(), ado::adStateClosed);
    EXPECT_EQ(affected, 1);
}

TEST_F(AdoRecordset, RegisteredProcedureRunsWithOutputParameters)
{
    ado::RegisterProcedure(QStringLiteral("SP_TEST_DATOS"), [](ado::Connection &c, std::vector<ado::Parameter> &params) {
        auto rs = c.Execute(QStringLiteral("SELECT IDUNIDAD FROM T_ART WHERE IDARTICULO = '") + params.at(0).Value.toString() + QStringLiteral("'"));
        params.at(1).Value = rs->EOF_() ? QVariant() : rs->Fields()[0].Value;
        return std::shared_ptr<ado::Recordset>();
    });
    ado::Command cmd;
    cmd.ActiveConnection = cnn.get();
    cmd.CommandType = ado::adCmdStoredProc;
    cmd.CommandText = QStringLiteral("dbo.sp_test_datos");
    cmd.CreateParameter(QStringLiteral("@Id"), ado::adVarChar, ado::adParamInput, 25, QStringLiteral("A2"));
    cmd.CreateParameter(QStringLiteral("@Unidad"), ado::adVarChar, ado::adParamOutput, 4);
    cmd.Execute();
    EXPECT_EQ(cmd.Param(QStringLiteral("@unidad")).Value.toString(), QStringLiteral("KG"));

    ado::Command missing;
    missing.ActiveConnection = cnn.get();
    missing.CommandType = ado::adCmdStoredProc;
    missing.CommandText = QStringLiteral("SP_NOPE");
    try {
        missing.Execute();
        FAIL();
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 2812);
    }

    // text commands take their "?" values as literals with quotes doubled
    ado::Command text;
    text.ActiveConnection = cnn.get();
    text.CommandText = QStringLiteral("SELECT COUNT(*) FROM T_ART WHERE IDARTICULO = ?");
    text.CreateParameter(QStringLiteral("a"), ado::adVarChar, ado::adParamInput, 25, QStringLiteral("A1' OR 'x'='x"));
    EXPECT_EQ(text.Execute()->Fields()[0].Value.toInt(), 0);
}

TEST_F(AdoRecordset, SchemaListsTablesAndColumns)
{
    auto tables = cnn->OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), QStringLiteral("t_art")});
    ASSERT_EQ(tables->RecordCount(), 1);
    EXPECT_EQ(tables->Fields()["TABLE_NAME"].Value.toString(), QStringLiteral("T_ART"));
    EXPECT_EQ(tables->Fields()["TABLE_TYPE"].Value.toString(), QStringLiteral("TABLE"));
    auto cols = cnn->OpenSchema(ado::adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("T_ART")});
    ASSERT_EQ(cols->RecordCount(), 5);
    EXPECT_EQ(cols->Fields()["COLUMN_NAME"].Value.toString(), QStringLiteral("IDARTICULO"));
    EXPECT_EQ(cols->Fields()["CHARACTER_MAXIMUM_LENGTH"].Value.toInt(), 25);
    EXPECT_EQ(cols->Fields()["DATA_TYPE"].Value.toInt(), ado::adChar);  // DBTYPE_STR, as the schema rowset says
    EXPECT_EQ(cols->Fields()["ORDINAL_POSITION"].Value.toInt(), 1);
}

} // namespace
