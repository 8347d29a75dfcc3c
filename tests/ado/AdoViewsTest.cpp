// Writing through views on the embedded engine: a view that only projects one
// table is updatable, as on the server (the restricted SS_ views of users who
// are not administrators); any other view still refuses changes.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

namespace {

// Checks which views accept changes, made through a recordset or through Execute, and that a
// refused change leaves T_ITEM as it was. Each test gets a new embedded database with these tables
// and views and one open connection. SS_T_ITEM, V_NESTED and V_RENAMED project a single table,
// while the four views after them add a second table, a WHERE or a DISTINCT. Changes go in through
// the view and are read back from the base table with value(), count() and items(), so the view
// under test cannot hide a wrong write.
const char *kTables = R"(
CREATE TABLE T_ITEM (ID integer PRIMARY KEY AUTOINCREMENT, CODIGO varchar(10) COLLATE SUITE NOT NULL UNIQUE,
    NOMBRE varchar(30) COLLATE SUITE, ESTADO varchar(1) COLLATE SUITE DEFAULT 'A', IDGRUPO int);
CREATE TABLE T_GRUPO (IDGRUPO int PRIMARY KEY, GRUPO varchar(20) COLLATE SUITE);
INSERT INTO T_GRUPO VALUES (1, 'Uno');
INSERT INTO T_GRUPO VALUES (2, 'Dos');
INSERT INTO T_ITEM (CODIGO, NOMBRE, IDGRUPO) VALUES ('C1', 'Primero', 1);
INSERT INTO T_ITEM (CODIGO, NOMBRE, IDGRUPO) VALUES ('C2', 'Segundo', 2);
INSERT INTO T_ITEM (CODIGO, NOMBRE, IDGRUPO) VALUES ('C3', 'Tercero', 1);
CREATE VIEW SS_T_ITEM AS SELECT * FROM T_ITEM;
CREATE VIEW V_NESTED AS SELECT * FROM "SS_T_ITEM" s;
CREATE VIEW V_RENAMED AS SELECT ID, CODIGO AS COD, NOMBRE AS DESCRIPCION FROM T_ITEM;
CREATE VIEW V_JOIN AS SELECT i.*, g.GRUPO FROM T_ITEM i JOIN T_GRUPO g ON g.IDGRUPO = i.IDGRUPO;
CREATE VIEW V_ONESIDE AS SELECT i.* FROM T_ITEM i, T_GRUPO g WHERE g.IDGRUPO = i.IDGRUPO;
CREATE VIEW V_FILTER AS SELECT * FROM T_ITEM WHERE IDGRUPO = 1;
CREATE VIEW V_DISTINCT AS SELECT DISTINCT IDGRUPO FROM T_ITEM;
)";

class AdoViews : public ::testing::Test {
protected:
    // The declaration order matters: cnn is opened from db, and as members are destroyed in
    // reverse, the connection goes before the database.
    testsupport::EmbeddedDb db{QString::fromUtf8(kTables)};
    std::unique_ptr<ado::Connection> cnn = db.Open();

    QVariant value(const QString &sql) { return cnn->Execute(sql)->Fields()[0].Value; }
    // The default condition is true for every row, so the WHERE can be appended in any case and
    // count() gives the whole table.
    int count(const QString &where = QStringLiteral("1 = 1"))
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM T_ITEM WHERE ") + where).toInt();
    }
    // Puts the table into one string of code:name pairs in the order of ID, so a single comparison
    // shows changed, missing and extra rows. A null name appears as '-'.
    QString items()
    {
        QStringList out;
        for (auto rs = cnn->Execute(QStringLiteral("SELECT CODIGO, ISNULL(NOMBRE, '-') FROM T_ITEM ORDER BY ID")); !rs->isEOF(); rs->MoveNext())
            out << rs->Value(0).toString() + QLatin1Char(':') + rs->Value(1).toString();
        return out.join(QLatin1Char(','));
    }
};

TEST_F(AdoViews, RecordsetEditsThroughAPassThroughView)
{
    // V_NESTED reaches T_ITEM through SS_T_ITEM, with a quoted name and an alias, so the table has
    // to be found through two definitions.
    for (const QString view : {QStringLiteral("SS_T_ITEM"), QStringLiteral("V_NESTED")}) {
        SCOPED_TRACE(view.toStdString());
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM %1 WHERE CODIGO = 'C2'").arg(view), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
        ASSERT_EQ(rs.RecordCount(), 1);
        rs.Fields()["NOMBRE"].Value = QStringLiteral("Cambiado ") + view;
        rs.Update();
        EXPECT_EQ(value(QStringLiteral("SELECT NOMBRE FROM T_ITEM WHERE CODIGO = 'C2'")).toString(), QStringLiteral("Cambiado ") + view);

        rs.AddNew();
        // CODIGO is unique and the new row stays for the next round, so the code takes two letters
        // of the view: N_SS, then N_V_.
        rs.Fields()["CODIGO"].Value = QStringLiteral("N_") + view.left(2);
        rs.Fields()["NOMBRE"].Value = QStringLiteral("Nuevo");
        rs.Update();
        // identity and default read back from the table
        EXPECT_GT(rs.Fields()["ID"].Value.toInt(), 3);
        // ESTADO was never set on the recordset, so the value can only come from the column's
        // default.
        EXPECT_EQ(rs.Fields()["ESTADO"].Value.toString(), QStringLiteral("A"));
        EXPECT_EQ(count(QStringLiteral("CODIGO = 'N_%1' AND NOMBRE = 'Nuevo'").arg(view.left(2))), 1);

        // After AddNew and Update the new row is the current one; without moving back, Delete
        // would take it instead of C2.
        rs.MoveFirst();
        ASSERT_EQ(rs.Fields()["CODIGO"].Value.toString(), QStringLiteral("C2"));
        rs.Delete();
        EXPECT_EQ(count(QStringLiteral("CODIGO = 'C2'")), 0);
        rs.Close();
        // put C2 back for the next view
        cnn->Execute(QStringLiteral("INSERT INTO T_ITEM (CODIGO, NOMBRE, IDGRUPO) VALUES ('C2', 'Segundo', 2)"));
    }
    // Three original rows plus N_SS and N_V_; C2 was deleted and inserted again in each round.
    EXPECT_EQ(count(), 5);
}

TEST_F(AdoViews, RecordsetMapsRenamedColumnsOfAProjection)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM V_RENAMED WHERE COD = 'C3'"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    ASSERT_EQ(rs.RecordCount(), 1);
    // The recordset knows only the view's names, so the write has to turn DESCRIPCION into NOMBRE
    // and COD into CODIGO.
    rs.Fields()["DESCRIPCION"].Value = QStringLiteral("Otro nombre");
    rs.Update();
    rs.AddNew();
    rs.Fields()["COD"].Value = QStringLiteral("C9");
    rs.Fields()["DESCRIPCION"].Value = QStringLiteral("Noveno");
    rs.Update();
    EXPECT_EQ(items(), QStringLiteral("C1:Primero,C2:Segundo,C3:Otro nombre,C9:Noveno"));
    rs.MoveFirst();
    rs.Delete();
    EXPECT_EQ(count(QStringLiteral("CODIGO = 'C3'")), 0);
}

TEST_F(AdoViews, RecordsetOnOtherViewsStillRefusesChanges)
{
    const QString before = items();
    for (const QString view : {QStringLiteral("V_JOIN"), QStringLiteral("V_ONESIDE"), QStringLiteral("V_FILTER")}) {
        SCOPED_TRACE(view.toStdString());
        ado::Recordset rs;
        // C1 belongs to group 1, which exists in T_GRUPO, so all three views show it. Opening and
        // reading work; only the changes are refused.
        rs.Open(QStringLiteral("SELECT * FROM %1 WHERE CODIGO = 'C1'").arg(view), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
        ASSERT_EQ(rs.RecordCount(), 1);
        rs.Fields()["NOMBRE"].Value = QStringLiteral("x");
        EXPECT_THROW(rs.Update(), vb::Error);
        ASSERT_GE(cnn->Errors().Count(), 1);
        EXPECT_TRUE(cnn->Errors()[0].Description.contains(QStringLiteral("because it is a view"))) << cnn->Errors()[0].Description.toStdString();
        // Drops the refused edit. Left pending, it would be sent again by AddNew, which in ADO
        // first saves an edit in progress.
        rs.CancelUpdate();
        rs.AddNew();
        rs.Fields()["CODIGO"].Value = QStringLiteral("C7");
        EXPECT_THROW(rs.Update(), vb::Error);
        rs.CancelUpdate();
        // Delete acts at once, with no Update after it, so the refusal comes from this call.
        EXPECT_THROW(rs.Delete(), vb::Error);
    }
    EXPECT_EQ(items(), before);
}

TEST_F(AdoViews, ExecuteWritesThroughAPassThroughView)
{
    long n = -1;
    // The view's name stands here as the target, as a column qualifier and inside a string. The
    // string must reach the table unchanged, as the final items() shows. C1 and C3 are in group 1,
    // hence 2 rows.
    cnn->Execute(QStringLiteral("UPDATE SS_T_ITEM SET NOMBRE = 'INTO SS_T_ITEM x' WHERE SS_T_ITEM.IDGRUPO = 1"), &n);
    EXPECT_EQ(n, 2);
    cnn->Execute(QStringLiteral("INSERT INTO dbo.SS_T_ITEM (CODIGO, NOMBRE) VALUES ('C4', 'Cuarto')"), &n);
    EXPECT_EQ(n, 1);
    // Lower case, brackets, no INTO and a SELECT instead of VALUES: the target has to be
    // recognized in this form too.
    cnn->Execute(QStringLiteral("insert [SS_T_ITEM] (CODIGO) select 'C5'"), &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(value(QStringLiteral("SELECT ESTADO FROM T_ITEM WHERE CODIGO = 'C5'")).toString(), QStringLiteral("A"));
    cnn->Execute(QStringLiteral("DELETE SS_T_ITEM WHERE CODIGO = 'C2'"), &n);
    EXPECT_EQ(n, 1);
    // The target is the alias s, which only the FROM clause ties to the view.
    cnn->Execute(QStringLiteral("UPDATE s SET NOMBRE = 'Via alias' FROM SS_T_ITEM s WHERE s.CODIGO = 'C4'"), &n);
    EXPECT_EQ(n, 1);
    // C2 is gone, the quoted text is intact in C1 and C3, and C5 shows '-' because it was inserted
    // without a name.
    EXPECT_EQ(items(), QStringLiteral("C1:INTO SS_T_ITEM x,C3:INTO SS_T_ITEM x,C4:Via alias,C5:-"));
    // the same text again (compiled once, kept)
    cnn->Execute(QStringLiteral("DELETE SS_T_ITEM WHERE CODIGO = 'C5'"), &n);
    EXPECT_EQ(n, 1);
    // a constraint error keeps its own number through the view
    try {
        cnn->Execute(QStringLiteral("INSERT INTO SS_T_ITEM (CODIGO) VALUES ('C1')"));
        FAIL() << "duplicate accepted";
    } catch (const vb::Error &e) {
        // The key of T_ITEM is ID, so this 2627 comes from the UNIQUE on CODIGO.
        EXPECT_EQ(e.NativeError, 2627);
    }
}

TEST_F(AdoViews, ExecuteOnOtherViewsStillRefusesChanges)
{
    const QString before = items();
    // V_ONESIDE selects columns of T_ITEM alone, but its second table is enough for a refusal.
    // V_RENAMED is refused here although a recordset can write through it: Execute accepts only
    // views that keep the column names.
    for (const QString sql : {QStringLiteral("UPDATE V_JOIN SET NOMBRE = 'x' WHERE CODIGO = 'C1'"),
                              QStringLiteral("UPDATE V_ONESIDE SET NOMBRE = 'x'"),
                              QStringLiteral("DELETE V_FILTER"),  // would reach rows the view hides
                              QStringLiteral("INSERT INTO V_DISTINCT (IDGRUPO) VALUES (3)"),
                              QStringLiteral("UPDATE V_RENAMED SET DESCRIPCION = 'x'")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(cnn->Execute(sql), vb::Error);
    }
    EXPECT_EQ(items(), before);
}

TEST_F(AdoViews, AViewRedefinedOverAJoinStopsWritingThrough)
{
    // This write and the recordset opened next use the view while it is still a plain projection,
    // so anything remembered about it is out of date after the redefinition.
    cnn->Execute(QStringLiteral("UPDATE SS_T_ITEM SET NOMBRE = 'a' WHERE CODIGO = 'C1'"));
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM SS_T_ITEM"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    // V_NESTED selects from SS_T_ITEM, so it is dropped first.
    cnn->Execute(QStringLiteral("DROP VIEW V_NESTED"));
    cnn->Execute(QStringLiteral("DROP VIEW SS_T_ITEM"));
    cnn->Execute(QStringLiteral("CREATE VIEW SS_T_ITEM AS SELECT i.* FROM T_ITEM i JOIN T_GRUPO g ON g.IDGRUPO = i.IDGRUPO"));
    EXPECT_THROW(cnn->Execute(QStringLiteral("UPDATE SS_T_ITEM SET NOMBRE = 'b' WHERE CODIGO = 'C1'")), vb::Error);
    ado::Recordset again;
    // A new recordset is opened after the change, so it has to judge the view by its new
    // definition and not by what rs found.
    again.Open(QStringLiteral("SELECT * FROM SS_T_ITEM"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    again.Fields()["NOMBRE"].Value = QStringLiteral("c");
    EXPECT_THROW(again.Update(), vb::Error);
    EXPECT_EQ(value(QStringLiteral("SELECT NOMBRE FROM T_ITEM WHERE CODIGO = 'C1'")).toString(), QStringLiteral("a"));
}

TEST_F(AdoViews, RestrictedAccountsViewOfTheSchemaIsWritable)
{
    ado::Recordset rs;
    // This view and its table come with the embedded database, not with the script above. No row
    // matches yet, so the recordset opens empty and AddNew gives it its first row.
    rs.Open(QStringLiteral("SELECT * FROM SS_MA_CUENTAS WHERE Codigo = 'X1'"), *cnn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields()["Codigo"].Value = QStringLiteral("X1");
    rs.Fields()["Descripcion"].Value = QStringLiteral("Caja");
    rs.Update();
    // The added row stays current, so this second Update must find it in the table and change it,
    // not insert it again.
    rs.Fields()["Descripcion"].Value = QStringLiteral("Caja chica");
    rs.Update();
    EXPECT_EQ(value(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = 'X1'")).toString(), QStringLiteral("Caja chica"));
    cnn->Execute(QStringLiteral("DELETE FROM SS_MA_CUENTAS WHERE Codigo = 'X1'"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE Codigo = 'X1'")).toInt(), 0);
}

} // namespace
