// Batches, transactions and the error list on the embedded engine: what the
// program's save paths read after a call.
#include "ado/AdoEngine.h"
#include "ado/sqlite/Collation.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Most batches here join their statements with this character alone, with no line feed and no
// semicolon, so the engine has to tell where one statement ends and the next begins without
// either.
const QString CR = QStringLiteral("\r");

// Schema script for the fixture's database. T_CTROL, T_NOTE and T_IDX start empty, and the tests
// count rows from zero. The row in T_CHAR is loaded here on purpose: it is the one char(4) value
// that reaches the table with the schema and not through a connection's Execute. T_NOTE gives
// USUARIO and ACTIVO defaults, so a test can insert only the columns it is about.
const char *kTables = R"(
CREATE TABLE T_CTROL (TC varchar(4) COLLATE SUITE NOT NULL, NUMERO varchar(8) COLLATE SUITE NOT NULL,
                      PRIMARY KEY (TC, NUMERO));
CREATE TABLE T_NOTE (ID integer PRIMARY KEY AUTOINCREMENT, TEXTO varchar(10) COLLATE SUITE, USUARIO varchar(50) COLLATE SUITE NOT NULL DEFAULT 'x',
                     FECHA datetime, ACTIVO bit NOT NULL DEFAULT 0, CANTIDAD float, N int);
CREATE TABLE T_IDX (A varchar(5) COLLATE SUITE, B varchar(5) COLLATE SUITE UNIQUE);
CREATE UNIQUE INDEX IX_T_IDX_A ON T_IDX (A);
CREATE TABLE IF NOT EXISTS TA_CONFIG_FORM (id integer PRIMARY KEY AUTOINCREMENT, FORMULARIO varchar(100) COLLATE SUITE,
                                           USUARIO varchar(50) COLLATE SUITE);
CREATE TABLE T_CHAR (K char(4) COLLATE SUITE NOT NULL PRIMARY KEY, V varchar(4) COLLATE SUITE);
INSERT INTO T_CHAR VALUES ('a', 'a');
)";

// Copies the native numbers in list order, so one comparison checks which errors came, how many
// and in what order. A failed INSERT, for example, gives 2627 first and then 3621, the notice that
// the statement was terminated.
std::vector<long> Natives(const ado::Connection &cnn)
{
    std::vector<long> out;
    for (const auto &e : cnn.Errors())
        out.push_back(e.NativeError);
    return out;
}

// Runs a text as the program's statement runner does: errors are read from
// the connection afterwards, whatever the call raised.
long Exec(ado::Connection &cnn, const QString &sql, std::shared_ptr<ado::Recordset> *rs = nullptr)
{
    // Starts at 0 for a call that raises before it has a count. A failing call can still return
    // one: the long batch test expects 700 from a call whose last INSERT is refused.
    long affected = 0;
    // Only vb::Error is swallowed; another kind of exception still fails the test. The error list
    // is not cleared here, and a successful call leaves it as it was, so a test that has already
    // caused an error must call Errors().Clear() before it can expect a count of 0.
    try {
        auto r = cnn.Execute(sql, &affected);
        // Reached only when Execute returned, so after a raised error the caller's pointer keeps
        // what it held. Callers start it as null and test it before reading.
        if (rs)
            *rs = r;
    } catch (const vb::Error &) {
    }
    return affected;
}

// Reads the first column of the first row as an int. Errors are not caught, so a statement that
// fails also fails the test. QVariant::toInt gives 0 for Null and for text that is no number, so
// an expected 0 proves less than other values do.
int Scalar(ado::Connection &cnn, const QString &sql)
{
    return cnn.Execute(sql)->Fields().Item(0).Value.toInt();
}

// Googletest builds a new fixture object for each test, so the database object and its connection
// are constructed again every time, and no test may count on rows left by another.
class AdoBatch : public ::testing::Test {
protected:
    testsupport::EmbeddedDb db{QString::fromUtf8(kTables)};
    // Declared after db because members are built in order and destroyed in reverse: the database
    // exists before the connection opens, and the connection goes away before the database does.
    std::unique_ptr<ado::Connection> cnn = db.Open();

    // Opens a transaction, inserts the key ('SI','00000001') and then runs the statement given.
    // There is no COMMIT in the text, so the transaction is left open after the call and the test
    // must end it with a COMMIT or a ROLLBACK, as the program does once it has read the errors.
    QString saveBatch(const QString &second)
    {
        return QStringLiteral("BEGIN TRANSACTION ") + CR + CR + QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('SI','00000001')")
               + CR + second + CR;
    }
};

TEST_F(AdoBatch, TransactionBatchCommitsBothRows)
{
    Exec(*cnn, saveBatch(QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('SI','00000002')")));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    // The count stays at 1 after the call returns: a transaction belongs to the connection and not
    // to the batch that began it.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1);
    Exec(*cnn, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 0);
    // another connection sees the committed rows
    auto other = db.Open();
    EXPECT_EQ(Scalar(*other, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 2);
}

TEST_F(AdoBatch, DuplicateKeyReports2627AndTheRestOfTheBatchRuns)
{
    // Inserted before the batch and outside any transaction, so this row is permanent and the
    // later ROLLBACK can't remove it.
    Exec(*cnn, QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('si','00000002 ')"));  // same key, other case and padding
    ASSERT_EQ(cnn->Errors().Count(), 0);
    // A try block and not EXPECT_THROW, because the fields of the exception are checked too. The
    // exception carries the number of the first error, 2627, while the connection's list also
    // holds the 3621 that follows it.
    try {
        cnn->Execute(saveBatch(QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('SI','00000002')")));
        FAIL() << "the batch with a duplicate key did not raise";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, vb::ErrProvider);
        EXPECT_EQ(e.NativeError, 2627);
    }
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{2627, 3621}));
    EXPECT_TRUE(cnn->Errors()[0].Description.startsWith(QStringLiteral("Violation of PRIMARY KEY constraint")));
    EXPECT_EQ(cnn->Errors()[1].Description, QStringLiteral("The statement has been terminated."));
    // the transaction is still open and holds the first INSERT
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1);
    // Two rows: the one inserted before the batch and '00000001' from inside it. The refused
    // duplicate added nothing, and its failure did not undo the INSERT before it.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 2);
    Exec(*cnn, QStringLiteral("ROLLBACK TRANSACTION"));
    // Only '00000001' goes with the transaction, so 2 rows become 1. If the duplicate key had
    // ended the transaction by itself, the ROLLBACK would have had nothing to undo.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 1);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 0);
}

// A voucher's save batch as the program joins it (CR, CR LF, bracketed names,
// day-first dates), on the program's own tables.
QString VoucherSaveBatch()
{
    const QString LF = QStringLiteral("\n");
    // Four INSERTs and an UPDATE behind one BEGIN TRANSACTION, with no COMMIT. The UPDATE has to
    // stand after the INSERT into V_MV_STOCK because it looks for that row. IDCOMPROBANTE is the
    // voucher's parts joined: '0001' + '00000123' + 'X' gives '000100000123X'. The uneven runs of
    // CR and LF between statements are part of what is tested.
    return QStringLiteral("BEGIN TRANSACTION ") + CR + CR + CR + LF + CR + CR + LF
           + QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('SI','0001','00000123','X')") + CR + LF + CR + CR
           + QStringLiteral("INSERT INTO V_MV_STOCK(TC,IDCOMPROBANTE,IDCOMPLEMENTO,SECUENCIA,IDARTICULO,CANTIDAD,FECHA) VALUES ('SI','000100000123X',0,1,'A100',-5,'31/03/2023')")
           + CR + CR + LF
           + QStringLiteral("INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,[NUMERO ASIENTO],[DEBE-HABER],IMPORTE,FECHA) VALUES ('SI','0001','00000123','X',15,'D',100.5,'31/03/2023')")
           + CR + QStringLiteral("UPDATE V_MV_STOCK SET CONTROLADOPOR = 'JUAN' WHERE TC = 'SI' AND IDCOMPROBANTE = '000100000123X'")
           + CR + QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,Proceso,ProcesoLote,Cuenta) VALUES ('SI','000100000123X',0,'A','31/03/23 14:05','JUAN','PC01','Panol','Panol 0','','')")
           + CR;
}

TEST_F(AdoBatch, VoucherSaveBatchRunsInOneOpenTransaction)
{
    Exec(*cnn, VoucherSaveBatch());
    EXPECT_EQ(cnn->Errors().Count(), 0);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1);
    Exec(*cnn, QStringLiteral("COMMIT TRANSACTION"));
    // A second connection sees only committed data, so the checks that follow prove the COMMIT as
    // well as the values.
    auto other = db.Open();
    auto rs = other->Execute(QStringLiteral("SELECT FECHA, CONTROLADOPOR FROM V_MV_STOCK WHERE IDCOMPROBANTE = '000100000123X'"));
    ASSERT_FALSE(rs->EOF_());
    // '31/03/2023' has no time part, so it reads back as midnight of 31 March.
    EXPECT_EQ(rs->Fields()[0].Value.toDateTime(), QDateTime(QDate(2023, 3, 31), QTime(0, 0)));
    EXPECT_EQ(rs->Fields()[1].Value.toString(), QStringLiteral("JUAN"));
    // The column name holds a space, so the brackets must work in the INSERT's column list as well
    // as in this SELECT.
    EXPECT_EQ(Scalar(*other, QStringLiteral("SELECT [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'SI'")), 15);
    rs = other->Execute(QStringLiteral("SELECT FECHAHORA FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000123X'"));
    // '31/03/23 14:05' has a two-digit year and no seconds; it is read as 2023 with the seconds at
    // zero.
    EXPECT_EQ(rs->Fields()[0].Value.toDateTime(), QDateTime(QDate(2023, 3, 31), QTime(14, 5)));
}

TEST_F(AdoBatch, VoucherSaveBatchWithATakenNumberReportsItAndRollsBack)
{
    // Takes the voucher's number first, outside a transaction, so the batch's first INSERT meets a
    // duplicate key while the statements after it have nothing wrong with them.
    Exec(*cnn, QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('SI','0001','00000123','X')"));
    Exec(*cnn, VoucherSaveBatch());
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{2627, 3621}));
    // every other statement ran inside the transaction still open
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1);
    // This one count covers two statements: the row must have been inserted, and the UPDATE after
    // it must have set CONTROLADOPOR. Both stand after the INSERT that failed.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE CONTROLADOPOR = 'JUAN'")), 1);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000123X'")), 1);
    Exec(*cnn, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), 0);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), 0);
    // The row left is the one inserted before the batch. Everything the batch wrote is gone, so a
    // taken number leaves no half-saved voucher once the caller rolls back.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), 1);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 0);
}

// Both columns of T_IDX refuse duplicates but report different numbers: A has a separate unique
// index and gives 2601, B has a UNIQUE constraint in the table and gives 2627. Code that looks for
// a duplicate has to know both.
TEST_F(AdoBatch, UniqueIndexAndUniqueConstraintAreTheServersNumbers)
{
    Exec(*cnn, QStringLiteral("INSERT INTO T_IDX (A, B) VALUES ('a', 'b')"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    // 'A ' equals the stored 'a' under the column's collation, which ignores case and trailing
    // blanks. B is new here, so the clash can come only from the index on A.
    Exec(*cnn, QStringLiteral("INSERT INTO T_IDX (A, B) VALUES ('A ', 'c')"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{2601, 3621}));
    EXPECT_TRUE(cnn->Errors()[0].Description.contains(QStringLiteral("IX_T_IDX_A")));
    // A is new here and 'B' equals the stored 'b', so only the constraint on B can refuse the row.
    Exec(*cnn, QStringLiteral("INSERT INTO T_IDX (A, B) VALUES ('z', 'B')"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{2627, 3621}));
}

TEST_F(AdoBatch, ErrorListIsKeptByCallsWithoutErrors)
{
    // No transaction is open, so the COMMIT itself is the error, 3902; a ROLLBACK in the same
    // state gives 3903.
    Exec(*cnn, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{3902}));
    // T_NOTE is empty, so this UPDATE changes no row. That is still a success, and a success does
    // not empty the list: an old error stays readable until a failing call replaces it or the
    // caller clears it.
    Exec(*cnn, QStringLiteral("UPDATE T_NOTE SET TEXTO = 'a' WHERE ID = 1"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{3902}));  // ADO leaves the list alone
    Exec(*cnn, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{3903}));  // a failing call replaces it
}

TEST_F(AdoBatch, NestedTransactionsCountLikeTheServer)
{
    Exec(*cnn, QStringLiteral("BEGIN TRANSACTION "));
    Exec(*cnn, QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('A','1')"));
    Exec(*cnn, QStringLiteral("BEGIN TRANSACTION "));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 2);
    // An inner COMMIT only lowers the count from 2 to 1. Nothing is permanent until the outermost
    // one, which is why the later ROLLBACK can still remove the INSERT made before the inner
    // BEGIN.
    Exec(*cnn, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1);
    // A ROLLBACK goes to 0 from any depth and does not step down one level, so a single one is
    // enough to leave nested transactions.
    Exec(*cnn, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 0);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 0);
    // the connection's own methods share the count
    EXPECT_EQ(cnn->BeginTrans(), 1);
    Exec(*cnn, QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('A','2')"));
    cnn->CommitTrans();
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 1);
    // CommitTrans has already closed the only transaction, so there is none to roll back. The
    // method raises and leaves the same 3903 in the list as the ROLLBACK statement would.
    EXPECT_THROW(cnn->RollbackTrans(), vb::Error);
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{3903}));
}

TEST_F(AdoBatch, DeleteMatchesPaddedAndOtherCaseKeys)
{
    // The stored values fill their whole columns: 'f' padded to 100 characters and 'U' to 50. The
    // DELETE below names them as 'F' and 'u', so it finds the row only if neither case nor
    // trailing blanks count.
    Exec(*cnn, QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO) VALUES ('%1', '%2')")
                  .arg(QStringLiteral("f").leftJustified(100), QStringLiteral("U").leftJustified(50)));
    Exec(*cnn, QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO) VALUES ('G', 'u')"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    // DELETE without FROM is accepted by the dialect. The row with 'G' has the same user but
    // another form, so exactly one row goes and one stays.
    const long n = Exec(*cnn, QStringLiteral("DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'F' AND USUARIO= 'u'"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM")), 1);
}

TEST_F(AdoBatch, DeclaredWidthIsReportedAndEnforced)
{
    // TOP 0 returns no rows but still describes its columns, so a caller can learn types and
    // widths without reading data. The fields are looked up as "texto" and "id" though the table
    // declares them in capitals: names are found without regard to case.
    auto rs = cnn->Execute(QStringLiteral("SELECT TOP 0 * FROM T_NOTE"));
    EXPECT_EQ(rs->Fields()["texto"].Type, ado::adVarChar);
    EXPECT_EQ(rs->Fields()["texto"].DefinedSize, 10);
    EXPECT_EQ(rs->Fields()["id"].Type, ado::adInteger);
    EXPECT_EQ(rs->RecordCount(), 0);

    // Ten characters fill varchar(10) exactly and are accepted; the next INSERT has eleven and is
    // refused whole, not cut to fit.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO) VALUES ('0123456789')"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO) VALUES ('01234567890')"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{8152, 3621}));
    EXPECT_EQ(cnn->Errors()[0].Description, QStringLiteral("String or binary data would be truncated."));
    // The check covers computed values too: '0123456789' + 'X' makes eleven characters, so the
    // UPDATE is refused as the INSERT was.
    Exec(*cnn, QStringLiteral("UPDATE T_NOTE SET TEXTO = TEXTO + 'X'"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{8152, 3621}));
    // One row, so the INSERT of eleven characters left nothing behind.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE")), 1);
    // widths count characters, not bytes
    cnn->Errors().Clear();
    // Each of these letters takes two bytes in UTF-8, so a check by bytes would refuse a text that
    // fits. The list was cleared just before because this successful call would have left the old
    // 8152 in it.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO) VALUES ('ñññññññññÑ')"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
}

TEST_F(AdoBatch, TablesCreatedThroughTheLayerGetWidthChecks)
{
    // This table is made by a statement on the open connection and not by the schema script, so
    // the width check must come from the handling of CREATE TABLE itself. 'abcd' has four
    // characters for a width of three.
    Exec(*cnn, QStringLiteral("CREATE TABLE T_LATER (A varchar(3) COLLATE SUITE)"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    Exec(*cnn, QStringLiteral("INSERT INTO T_LATER (A) VALUES ('abcd')"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{8152, 3621}));
}

// A char(n) value holds n characters, blank-padded, whichever way it was
// written: a row loaded with the schema, an INSERT, an UPDATE, an AddNew.
TEST_F(AdoBatch, CharColumnsArePaddedToTheirWidth)
{
    // The last statement rewrites a key: the row stored for 'c' is found without its blanks and
    // gets 'cc', which must be padded again. V is not touched, so that row ends as K 'cc' and V
    // 'c'.
    Exec(*cnn, QStringLiteral("INSERT INTO T_CHAR (K, V) VALUES ('bb', 'bb')") + CR
                   + QStringLiteral("INSERT INTO T_CHAR (K, V) VALUES ('c', 'c')") + CR
                   + QStringLiteral("UPDATE T_CHAR SET K = 'cc' WHERE K = 'c'"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    // Adds a row through a recordset. TOP 0 opens it with the table's columns and no rows; the
    // values set after AddNew wait in a pending row, and Update writes it, so Update has to come
    // before Close.
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT TOP 0 * FROM T_CHAR"), *cnn, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields()["K"].Value = QStringLiteral("d");
    rs.Fields()["V"].Value = QStringLiteral("d");
    rs.Update();
    rs.Close();
    // The joined text makes blanks visible: K is char(4) and V is varchar(4), so 'bb' and 'bb'
    // give "bb  bb|", with two blanks after K and none after V. The bar marks the end, where stray
    // blanks would otherwise go unnoticed.
    auto back = cnn->Execute(QStringLiteral("SELECT K + V + '|' AS J FROM T_CHAR ORDER BY K"));
    QStringList joined;
    for (; !back->EOF_(); back->MoveNext())
        joined << back->Fields()["J"].Value.toString();
    EXPECT_EQ(joined, (QStringList{QStringLiteral("a   a|"), QStringLiteral("bb  bb|"), QStringLiteral("cc  c|"), QStringLiteral("d   d|")}));
    // the key still finds its row without the blanks, and a longer value is refused
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CHAR WHERE K = 'bb'")), 1);
    // Five characters for a char(4): padding only fills a short value, and a longer one is refused
    // as in a varchar.
    Exec(*cnn, QStringLiteral("INSERT INTO T_CHAR (K) VALUES ('eeeee')"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{8152, 3621}));
}

TEST_F(AdoBatch, TablesCreatedThroughTheLayerCompareTextAsTheServer)
{
    // no collation named: the database's own, without regard to case or trailing blanks
    Exec(*cnn, QStringLiteral("CREATE TABLE T_NEW (K varchar(4) NOT NULL PRIMARY KEY, C char(2), T text, N int, B varchar(4) COLLATE BINARY)"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    Exec(*cnn, QStringLiteral("INSERT INTO T_NEW (K, C, T, N, B) VALUES ('ab', 'x', 'Texto', 1, 'ab')"));
    // One count tests three column types at once: K differs in case and by a trailing blank, C is
    // char(2) and so stored as 'x' with a blank, and T is a text column. If one of the three
    // compared by bytes, the count would be 0.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NEW WHERE K = 'AB ' AND C = 'X' AND T = 'TEXTO'")), 1);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NEW WHERE B = 'AB'")), 0);  // its own collation stays
    // The primary key uses the same comparison as WHERE does, so 'AB' is a duplicate of 'ab' and
    // not a second key.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NEW (K) VALUES ('AB')"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{2627, 3621}));
}

// Seeded random texts of letters in both cases, accented and not, blanks and
// digits: a prefix both share never changes how two texts compare, at
// either level, and equal and opposite orders hold.
TEST(SuiteCollation, ASharedPrefixNeverChangesTheOrder)
{
    // The blank is among the pieces because trailing blanks do not count in a comparison while
    // inner ones do. The accented letters are there because they take two bytes, so a shared first
    // byte is common.
    const QStringList piezas = {"a", "A", "b", "z", "Z", "0", "9", " ", "á", "Á", "é", "ñ", "Ñ", "ü", "ç", "-", "_"};
    const auto compara = [](const QByteArray &x, const QByteArray &y, bool ai) {
        // CompareText takes bytes with explicit lengths, so the arrays are passed as they are in
        // UTF-8.
        const int r = ado::sqlite::CompareText(reinterpret_cast<const unsigned char *>(x.constData()), int(x.size()),
                                               reinterpret_cast<const unsigned char *>(y.constData()), int(y.size()), ai);
        // Reduces the result to -1, 0 or 1. Only its sign has a meaning, and the checks below
        // compare two results with each other and with a negated one.
        return (r > 0) - (r < 0);
    };
    // Accented letters share their first byte in UTF-8 and sort by their
    // letter, not by their second byte.
    struct Caso {
        const char *x, *y;
        // The expected sign with accents counted, then with accents ignored.
        int suite, ai;
    };
    // "Ñ" against "á" shows the point: their second UTF-8 bytes are 0x91 and 0xA1, which would put
    // Ñ first, but n comes after a, so the answer is 1. "Pañol" against "PANOL" tells the two
    // levels apart: 1 when accents count, 0 when they do not. The last pair is equal on both,
    // since only case and trailing blanks differ.
    for (const Caso &c : {Caso{"Ñ", "á", 1, 1}, Caso{"ñu", "úa", -1, -1}, Caso{"ábaco", "abeja", -1, -1},
                          Caso{"Pañol", "PANOL", 1, 0}, Caso{"codigoÑ1", "codigoá2", 1, 1}, Caso{"AB  ", "ab", 0, 0}}) {
        EXPECT_EQ(compara(QByteArray(c.x), QByteArray(c.y), false), c.suite) << c.x << " " << c.y;
        EXPECT_EQ(compara(QByteArray(c.x), QByteArray(c.y), true), c.ai) << c.x << " " << c.y;
    }
    // The sequence of std::mt19937 is fixed by the C++ standard, so the seed printed with a
    // failure is enough to build the same three texts again.
    for (unsigned semilla = 1; semilla <= 3000; ++semilla) {
        std::mt19937 azar(semilla);
        const auto texto = [&](int maximo) {
            QString t;
            // Joins from 0 to maximo pieces, so empty texts occur too. The length is counted in
            // pieces, not bytes: six accented letters make twelve bytes.
            for (int n = int(azar() % unsigned(maximo + 1)); n > 0; --n)
                t += piezas[int(azar() % unsigned(piezas.size()))];
            return t.toUtf8();
        };
        // About one time in four y is a copy of x, because two random texts would seldom be equal
        // and the 0 result would hardly be tested. The order of the draws matters: moving one
        // changes the texts every seed stands for.
        const QByteArray prefijo = texto(20), x = texto(6), y = azar() % 4 == 0 ? x : texto(6);
        for (const bool ai : {false, true}) {
            const int sola = compara(x, y, ai);
            // The prefix may end in a letter, a blank or a two-byte character, and the result must
            // still be that of x and y alone. A comparison that skips equal leading bytes depends
            // on this, also when the skip would stop between the two bytes of a letter.
            ASSERT_EQ(compara(prefijo + x, prefijo + y, ai), sola) << "seed " << semilla << " ai " << ai;
            // Swapping the texts must turn the sign around, and equal texts must stay equal.
            // Sorting and index lookups give wrong results when this does not hold.
            ASSERT_EQ(compara(y, x, ai), -sola) << "seed " << semilla;
        }
    }
}

TEST_F(AdoBatch, SchemaChangedByAnotherConnectionIsSeen)
{
    // texts compared or joined by "+" are translated by the columns' types
    EXPECT_THROW(cnn->Execute(QStringLiteral("SELECT A + B AS C FROM T_OTHER")), vb::Error);
    // The table is made by another connection after this one has already failed on the very same
    // SELECT, so the failure must not be remembered: the text has to be translated again with the
    // new columns.
    auto other = db.Open();
    other->Execute(QStringLiteral("CREATE TABLE T_OTHER (A varchar(5) COLLATE SUITE, B varchar(5) COLLATE SUITE)"));
    other->Execute(QStringLiteral("INSERT INTO T_OTHER (A, B) VALUES ('1', '2')"));
    auto rs = cnn->Execute(QStringLiteral("SELECT A + B AS C FROM T_OTHER"));
    EXPECT_EQ(rs->Fields()[0].Value.toString(), QStringLiteral("12"));  // text concatenation, not 3

    // A translation this connection keeps (also one shared by texts that
    // differ in a literal) is dropped when the other connection changes the
    // table between two of its reads, and inside a transaction of this one.
    auto sum = [&](const QString &a) {
        // The calls differ only in the literal, so they can share one kept translation. The result
        // is read as text because that shows what "+" did: "12" for joined texts, "3" for a sum.
        return cnn->Execute(QStringLiteral("SELECT A + B AS C FROM T_OTHER WHERE A = '%1'").arg(a))->Fields()[0].Value.toString();
    };
    EXPECT_EQ(sum(QStringLiteral("1")), QStringLiteral("12"));
    // Same table name and same column names, but now int. Whether "+" joins or adds depends on the
    // column types, so a translation kept from the varchar table would give the wrong answer
    // without any error.
    other->Execute(QStringLiteral("DROP TABLE T_OTHER"));
    other->Execute(QStringLiteral("CREATE TABLE T_OTHER (A int, B int)"));
    other->Execute(QStringLiteral("INSERT INTO T_OTHER (A, B) VALUES (1, 2)"));
    other->Execute(QStringLiteral("INSERT INTO T_OTHER (A, B) VALUES (4, 5)"));
    EXPECT_EQ(sum(QStringLiteral("1")), QStringLiteral("3"));
    // A literal not used before in this test, so a refresh done only for the text with '1' would
    // not be enough.
    EXPECT_EQ(sum(QStringLiteral("4")), QStringLiteral("9"));
    cnn->Execute(QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_EQ(sum(QStringLiteral("4")), QStringLiteral("9"));
    cnn->Execute(QStringLiteral("COMMIT TRANSACTION"));
    other->Execute(QStringLiteral("DROP TABLE T_OTHER"));
    other->Execute(QStringLiteral("CREATE TABLE T_OTHER (A varchar(5) COLLATE SUITE, B varchar(5) COLLATE SUITE)"));
    other->Execute(QStringLiteral("INSERT INTO T_OTHER (A, B) VALUES ('4', '5')"));
    // Begins after the other connection has rebuilt the table, so the first read of the new
    // columns happens inside the open transaction. The answer must be "45", joined, where the int
    // table gave 9.
    cnn->Execute(QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_EQ(sum(QStringLiteral("4")), QStringLiteral("45"));
    cnn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
}

TEST_F(AdoBatch, ResultColumnsFollowAnotherConnectionsSchemaChange)
{
    // The same texts before and after another connection rebuilds the table
    // with as many columns, other names and other types: each run names and
    // types its fields after the table it read.
    auto other = db.Open();
    other->Execute(QStringLiteral("CREATE TABLE T_COLS (K varchar(5) COLLATE SUITE, V varchar(5) COLLATE SUITE)"));
    other->Execute(QStringLiteral("INSERT INTO T_COLS (K, V) VALUES ('a', 'x')"));
    other->Execute(QStringLiteral("INSERT INTO T_COLS (K, V) VALUES ('b', 'y')"));
    // Two texts that differ only in their literal, so both the text itself and the form they share
    // are run before and after the change.
    const QStringList texts{QStringLiteral("SELECT * FROM T_COLS WHERE K = 'a'"), QStringLiteral("SELECT * FROM T_COLS WHERE K = 'b'")};
    for (const QString &sql : texts) {
        auto rs = cnn->Execute(sql);
        ASSERT_EQ(rs->Fields().Count(), 2);
        EXPECT_EQ(rs->Fields()[1].Name, QStringLiteral("V"));
        EXPECT_EQ(rs->Fields()[1].Type, ado::adVarChar);
    }
    // The new table also has two columns, so the column count alone can't reveal the change; the
    // second field has to take its new name, W, and its new type.
    other->Execute(QStringLiteral("DROP TABLE T_COLS"));
    other->Execute(QStringLiteral("CREATE TABLE T_COLS (K varchar(5) COLLATE SUITE, W int)"));
    other->Execute(QStringLiteral("INSERT INTO T_COLS (K, W) VALUES ('a', 7)"));
    other->Execute(QStringLiteral("INSERT INTO T_COLS (K, W) VALUES ('b', 8)"));
    for (int i = 0; i < texts.size(); ++i) {
        auto rs = cnn->Execute(texts[i]);
        ASSERT_EQ(rs->Fields().Count(), 2);
        EXPECT_EQ(rs->Fields()[1].Name, QStringLiteral("W"));
        EXPECT_EQ(rs->Fields()[1].Type, ado::adInteger);
        // Checks the type held by the value itself. toInt alone would also accept a text "7", and
        // then a value still typed after the old varchar column would pass.
        EXPECT_EQ(rs->Fields()[1].Value.metaType().id(), QMetaType::Int);
        // The texts ask for 'a' and 'b' in this order, and those rows hold 7 and 8, which is 7 +
        // i.
        EXPECT_EQ(rs->Fields()[1].Value.toInt(), 7 + i);
    }
}

TEST_F(AdoBatch, ReadsAndWritesMixInOneBatch)
{
    // The reading statements of a call share one read of the file; a write,
    // a transaction's start or end and a table made in the same text still
    // work between them and are seen by the reads after them.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, N) VALUES ('a', 1)"));
    auto other = db.Open();
    auto rs = cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_NOTE\r\nBEGIN TRANSACTION\r\nINSERT INTO T_NOTE (TEXTO, N) VALUES ('b', 2)\r\n"
                                          "CREATE TABLE T_MIX (K int)\r\nINSERT INTO T_MIX (K) VALUES (7)\r\nCOMMIT TRANSACTION\r\n"
                                          "SELECT SUM(N) + MAX(K) FROM T_NOTE, T_MIX"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    // The recordset is that of the last SELECT: SUM(N) is 1 + 2, and MAX(K) is 7, together 10. The
    // first SELECT would have given 1. T_MIX holds a single row at this point, so joining the
    // tables without a condition does not repeat the rows of T_NOTE in the sum.
    EXPECT_EQ(rs->Fields()[0].Value.toInt(), 10);
    EXPECT_EQ(Scalar(*other, QStringLiteral("SELECT COUNT(*) FROM T_NOTE")), 2);  // committed for everyone
    // a read between two writes of another connection sees each of them
    other->Execute(QStringLiteral("INSERT INTO T_MIX (K) VALUES (8)"));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT MAX(K) FROM T_MIX")), 8);
    other->Execute(QStringLiteral("DROP TABLE T_MIX"));
    // The same text answered 8 a moment ago. With the table dropped by the other connection it
    // must report 208, invalid object, and not answer from what this connection still holds.
    Exec(*cnn, QStringLiteral("SELECT MAX(K) FROM T_MIX"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{208}));
}

TEST_F(AdoBatch, ViewsAreDroppedAndCreatedThroughExecute)
{
    // N is stored as Null so that the two versions of the view can be told apart: the first turns
    // it into 7 through ISNULL, the second shows it as Null.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, N) VALUES ('a', NULL)"));
    // the body is the dialect: hint, ISNULL, TOP, owner
    Exec(*cnn, QStringLiteral("CREATE VIEW V_NOTE AS SELECT TOP 5 ISNULL(N,7) AS N, TEXTO FROM dbo.T_NOTE with(nolock)"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT N FROM V_NOTE WHERE TEXTO = 'A '")), 7);
    // dropped and made again in one batch: the server wants a CREATE VIEW
    // alone in its batch, so nothing of it runs and the view stays as it was
    Exec(*cnn, QStringLiteral("DROP VIEW V_NOTE\r\nCREATE VIEW V_NOTE AS SELECT N, TEXTO FROM T_NOTE WHERE TEXTO IN (SELECT TEXTO FROM T_NOTE)"));
    // Error 111 refuses the whole text before it starts, so the DROP VIEW in front does not run
    // either.
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{111}));
    cnn->Errors().Clear();
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT N FROM V_NOTE WHERE TEXTO = 'A '")), 7);
    // the same in one text with a GO line between, as a script sends it
    Exec(*cnn, QStringLiteral("DROP VIEW V_NOTE\r\nGO\r\nCREATE VIEW V_NOTE AS SELECT N, TEXTO FROM T_NOTE WHERE TEXTO IN (SELECT TEXTO FROM T_NOTE)"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    // N shows as Null, so this is the new view: the old one would have answered 7.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM V_NOTE WHERE N IS NULL")), 1);
    Exec(*cnn, QStringLiteral("DROP VIEW V_NOTE"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    Exec(*cnn, QStringLiteral("DROP VIEW V_NOTE"));
    // Dropping a view that is already gone is an error of its own, 3701.
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{3701}));
    // a body the dialect's parser does not cover still runs as written
    cnn->Errors().Clear();
    Exec(*cnn, QStringLiteral("CREATE VIEW V_NOTE AS SELECT TEXTO FROM T_NOTE UNION ALL SELECT TEXTO FROM T_NOTE"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    // T_NOTE has one row and UNION ALL keeps duplicates, so the view gives it twice.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM V_NOTE")), 2);
}

TEST_F(AdoBatch, QuotesNeverBreakOutOfALiteral)
{
    // a doubled quote, a line break and statement words stay inside the value
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, USUARIO) VALUES ('a''b', 'CAJA") + CR
                  + QStringLiteral(" UPDATE 3/8; DELETE T_CTROL')"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    // Exactly one row with both values whole: the "DELETE T_CTROL" in the text was stored and not
    // run as a statement.
    auto rs = cnn->Execute(QStringLiteral("SELECT TEXTO, USUARIO FROM T_NOTE"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields()["TEXTO"].Value.toString(), QStringLiteral("a'b"));
    EXPECT_EQ(rs->Fields()["USUARIO"].Value.toString(), QStringLiteral("CAJA\r UPDATE 3/8; DELETE T_CTROL"));

    // a NUL (a stray byte of a scanned code) stays inside its literal, which
    // is stored and compared whole
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, USUARIO) VALUES ('x''") + QChar(0) + QStringLiteral("y', 'n')"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE TEXTO = 'x''") + QChar(0) + QStringLiteral("y'")), 1);
    // This literal is x and an apostrophe, the part in front of the NUL. It must find nothing; a
    // value or a comparison cut at the NUL would match here.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE TEXTO = 'x'''")), 0);
    // Four characters: x, the apostrophe, the NUL and y.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT LEN(TEXTO) FROM T_NOTE WHERE USUARIO = 'n'")), 4);

    // quotes and NULs at either end, alone or together, come back as written
    const QString valores[] = {QString(), QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("'a"),
                               QStringLiteral("a'"), QStringLiteral("a''b'c"), QString(QChar(0)),
                               QChar(0) + QStringLiteral("'"), QStringLiteral("'") + QChar(0) + QStringLiteral("a'")};
    int n = 0;
    for (const QString &v : valores) {
        // Gives every value a user name of its own, from q1 on, so each row is read back by that
        // name and not by the text under test.
        const QString usuario = QStringLiteral("q%1").arg(++n);
        // The quoting rule: double each apostrophe, then put one at either end. For example a''b'c
        // becomes 'a''''b''c'. QString(v) makes a copy because replace changes the string it is
        // called on.
        const QString literal = QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, USUARIO) VALUES (%1, '%2')").arg(literal, usuario));
        ASSERT_EQ(cnn->Errors().Count(), 0) << n;
        auto leido = cnn->Execute(QStringLiteral("SELECT TEXTO FROM T_NOTE WHERE USUARIO = '%1'").arg(usuario));
        ASSERT_EQ(leido->RecordCount(), 1) << n;
        EXPECT_EQ(leido->Fields()["TEXTO"].Value.toString(), v) << n;
        // Reading the value back is not enough: the same literal must also match the stored text
        // in a WHERE, where the quotes and NULs pass through the comparison.
        EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE TEXTO = %1 AND USUARIO = '%2'").arg(literal, usuario)), 1)
            << n;
    }
}

TEST_F(AdoBatch, UnbalancedQuoteRunsNothingOfTheBatch)
{
    // The apostrophe in D'ANGELO closes the literal after the D. ANGELO is then loose text, and
    // the last quote opens a literal that nothing closes.
    const QString batch = saveBatch(QStringLiteral("INSERT INTO T_NOTE (USUARIO) VALUES ('D'ANGELO')"));
    EXPECT_THROW(cnn->Execute(batch), vb::Error);
    ASSERT_GE(cnn->Errors().Count(), 1);
    const long native = cnn->Errors()[0].NativeError;
    // Two numbers are accepted: 102 is a syntax error and 105 an unclosed quotation mark, and this
    // text is both.
    EXPECT_TRUE(native == 102 || native == 105) << native;
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 0);  // not even BEGIN ran
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 0);
    // As BEGIN never ran, there is no transaction to end, and the ROLLBACK reports 3903. A caller
    // that rolls back after every failure must expect this second error, which replaces the first
    // in the list.
    Exec(*cnn, QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{3903}));
}

TEST_F(AdoBatch, BadInputIsAClearErrorNeverACrash)
{
    struct Case {
        const char *sql;
        // The native number the first error must have; 0 marks a text that must give no error at
        // all.
        long native;
        const char *mentions;  // text the description must show
    };
    const Case cases[] = {
        {"SELEC * FROM T_NOTE", 102, "SELEC"},
        {"SELECT * FROM NO_SUCH_TABLE", 208, "NO_SUCH_TABLE"},
        {"SELECT NO_SUCH_COLUMN FROM T_NOTE", 207, "NO_SUCH_COLUMN"},
        {"SELECT * FROM T_NOTE WHERE", 102, ""},
        {"", 0, ""},
    };
    for (const Case &c : cases) {
        // Needed in each round: a call without errors leaves the list alone, so the case that
        // expects none would otherwise find the error of the case before it.
        cnn->Errors().Clear();
        Exec(*cnn, QString::fromUtf8(c.sql));
        if (c.native == 0) {
            EXPECT_EQ(cnn->Errors().Count(), 0) << c.sql;
            continue;
        }
        ASSERT_GE(cnn->Errors().Count(), 1) << c.sql;
        EXPECT_EQ(cnn->Errors()[0].NativeError, c.native) << c.sql << " -> " << cnn->Errors()[0].Description.toStdString();
        // The description has to name the word or object at fault, because that is what lets a
        // user or a log tell which part of a statement was wrong.
        EXPECT_TRUE(cnn->Errors()[0].Description.contains(QString::fromUtf8(c.mentions), Qt::CaseInsensitive))
            << cnn->Errors()[0].Description.toStdString();
    }
}

TEST_F(AdoBatch, CompileErrorLaterInTheBatchRunsNothing)
{
    // The INSERT is valid and comes first, yet it must not run: the missing column NOPE is found
    // while the whole batch is checked, before anything is executed. Duplicate keys differ from
    // this, as they appear only while running and leave the earlier statements done.
    Exec(*cnn, QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('A','1') UPDATE T_CTROL SET NOPE = 1"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{207}));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 0);
}

TEST_F(AdoBatch, ALongBatchRunsEveryStatementAndACompileErrorAtItsEndRunsNothing)
{
    // More distinct statements than the engine keeps compiled at once: each is
    // compiled again when its turn comes.
    QString batch;
    // The numbers 1 to 700 make 700 different keys and 700 different texts, so no statement can
    // reuse the compiled form of another.
    for (int i = 1; i <= 700; ++i)
        batch += QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('L','%1')").arg(i) + CR;
    // The faulty statement stands last, behind 700 good ones, so all of them must be checked
    // before the first one runs.
    Exec(*cnn, batch + QStringLiteral("UPDATE T_CTROL SET NOPE = 1"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{207}));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 0);

    cnn->Errors().Clear();
    // The count adds up the rows of every statement in the batch: 700 INSERTs with one row each.
    // The last INSERT repeats the key '5' and adds none.
    EXPECT_EQ(Exec(*cnn, batch + QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('L','5')")), 700);
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL WHERE TC = 'L'")), 700);
    // NUMERO is text, so without the CAST the maximum would be '99', which sorts after '700'.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT MAX(CAST(NUMERO AS int)) FROM T_CTROL")), 700);
}

TEST_F(AdoBatch, NotNullViolationReports515AndGoesOn)
{
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, USUARIO) VALUES ('a', NULL)") + CR
                  + QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('A','1')"));
    // A Null in a NOT NULL column stops only its own statement: 3621 follows the error and the
    // next INSERT runs. The default of USUARIO does not help here, since a default applies only
    // when the column is left out.
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{515, 3621}));
    EXPECT_TRUE(cnn->Errors()[0].Description.contains(QStringLiteral("USUARIO"))) << cnn->Errors()[0].Description.toStdString();
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 1);
}

TEST_F(AdoBatch, LostLinkInjectionFailsTheNextCalls)
{
    // Makes the next two calls fail as if the link to the server had dropped; the loop uses up
    // exactly those two.
    ado::SimulateLostLink(2);
    for (int i = 0; i < 2; ++i) {
        try {
            cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_NOTE"));
            FAIL() << "call " << i << " did not fail";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, vb::ErrProvider);
            EXPECT_EQ(e.NativeError, 11);
            EXPECT_EQ(e.SQLState, QStringLiteral("08S01"));
        }
        // Error 11 stands alone. No 3621 follows it, because the call failed as a whole and not
        // through one of its statements.
        EXPECT_EQ(Natives(*cnn), (std::vector<long>{11}));
    }
    // The third call works on the same connection without opening it again, since the injected
    // failures are used up.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE")), 0);

    // a reconnect that fails too
    ado::SimulateLostLink(0, 1);
    // Closed first, so that the Open below is a real reconnect and meets the injected failure.
    cnn->Close();
    try {
        cnn->Open(db.ConnectionString());
        FAIL() << "the injected open failure did not happen";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, vb::ErrProvider);
    }
    // A failed Open must leave the connection closed and not half open; the next Open can then
    // simply be tried again, without a Close in between.
    EXPECT_EQ(cnn->State(), ado::adStateClosed);
    cnn->Open(db.ConnectionString());
    EXPECT_EQ(cnn->State(), ado::adStateOpen);
}

TEST_F(AdoBatch, DatesInTheProgramsFormsAreStoredAndReadAsDates)
{
    // Three forms of date: day-first with a two-digit year, day-first with seconds, and yyyymmdd.
    // '05/04/2023' is the telling one, as it could also be read month-first as 4 May; the check
    // further down wants 5 April.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, FECHA) VALUES ('a', '31/03/23 18:05')") + CR
                  + QStringLiteral("INSERT INTO T_NOTE (TEXTO, FECHA) VALUES ('b', '05/04/2023 09:15:00')") + CR
                  + QStringLiteral("INSERT INTO T_NOTE (TEXTO, FECHA) VALUES ('c', '20230401')"));
    ASSERT_EQ(cnn->Errors().Count(), 0) << cnn->Errors()[0].Description.toStdString();
    auto rs = cnn->Execute(QStringLiteral("SELECT TEXTO, FECHA FROM T_NOTE ORDER BY FECHA"));
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields()["FECHA"].Type, ado::adDBTimeStamp);
    EXPECT_EQ(rs->Fields()["FECHA"].Value.toDateTime(), QDateTime(QDate(2023, 3, 31), QTime(18, 5)));
    rs->MoveNext();
    // The row with '20230401' comes second, between 31 March and 5 April, so ORDER BY works on the
    // dates. Sorted as written, '05/04/2023' would come first and '31/03/23' last.
    EXPECT_EQ(rs->Fields()["TEXTO"].Value.toString(), QStringLiteral("c"));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields()["FECHA"].Value.toDateTime(), QDateTime(QDate(2023, 4, 5), QTime(9, 15)));

    auto now = cnn->Execute(QStringLiteral("select  getDate() as fecha"));
    EXPECT_EQ(now->Fields()["FECHA"].Type, ado::adDBTimeStamp);
    // Compared with the local clock within five seconds in either direction, since some time
    // passes between the two readings.
    EXPECT_LT(std::llabs(now->Fields()["fecha"].Value.toDateTime().secsTo(QDateTime::currentDateTime())), 5);

    // A text that is no date is refused with 241 and is not stored as it stands.
    Exec(*cnn, QStringLiteral("UPDATE T_NOTE SET FECHA = 'mañana' WHERE TEXTO = 'a'"));
    ASSERT_GE(cnn->Errors().Count(), 1);
    EXPECT_EQ(cnn->Errors()[0].NativeError, 241);
}

TEST_F(AdoBatch, FlagsAreStoredAsZeroOrOne)
{
    // -1 is the number Visual Basic uses for True. A bit column takes any number other than 0 as
    // 1, so a later search for ACTIVO = 1 finds the row.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, ACTIVO) VALUES ('a', -1)"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE ACTIVO = 1")), 1);
    auto rs = cnn->Execute(QStringLiteral("SELECT ACTIVO FROM T_NOTE"));
    EXPECT_EQ(rs->Fields()[0].Type, ado::adBoolean);
    EXPECT_EQ(rs->Fields()[0].Value, QVariant(true));
}

TEST_F(AdoBatch, TextThatIsNoNumberEndsTheBatch)
{
    // '1,5' has a decimal comma, which is no number for the server. A failed conversion is harsher
    // than a duplicate key or a Null: it ends the batch, so the INSERT into T_CTROL after it never
    // runs, and no 3621 is added.
    Exec(*cnn, QStringLiteral("BEGIN TRANSACTION ") + CR + CR + QStringLiteral("INSERT INTO T_NOTE (TEXTO, CANTIDAD) VALUES ('a', '1,5')") + CR
                   + QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('A','1')") + CR);
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{8114}));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 0);  // the rest of the batch did not run
    // The batch has ended but its transaction has not, so the caller still has to roll back;
    // without that, the connection would go on working inside it.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1);
    Exec(*cnn, QStringLiteral("ROLLBACK TRANSACTION"));
    // The same fault on an int column gives 245, where the float column gave 8114.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, N) VALUES ('b', 'x')"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{245}));
    // numbers written as text, and the empty text, are what the server makes of them
    cnn->Errors().Clear();
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, CANTIDAD, N) VALUES ('c', '2.5', '')"));
    EXPECT_EQ(cnn->Errors().Count(), 0);
    auto rs = cnn->Execute(QStringLiteral("SELECT CANTIDAD, N FROM T_NOTE WHERE TEXTO = 'c'"));
    EXPECT_DOUBLE_EQ(rs->Fields()[0].Value.toDouble(), 2.5);
    EXPECT_EQ(rs->Fields()[1].Value, QVariant(0));
}

// Arithmetic on a text converts it as the server does: a numeric text gives
// its number, any other text ends the batch with the conversion error.
TEST_F(AdoBatch, ArithmeticOnATextThatIsNoNumberEndsTheBatch)
{
    // One row with a numeric text and one without, so that the same expression over the column can
    // succeed or fail according to the rows it reads.
    Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO, N) VALUES ('7', 1)") + CR
                   + QStringLiteral("INSERT INTO T_NOTE (TEXTO, N) VALUES ('x', 2)"));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    struct Caso {
        const char *expresion;
        long error;          // 0: no error
        const char *valor;   // the result read back when no error
    } casos[] = {
        {"'A' + 1", 245, ""},
        {"1 + 'A'", 245, ""},
        {"'A' - 1", 245, ""},
        {"'A' * 2", 245, ""},
        {"'A' + 1.5", 8114, ""},
        {"(SELECT TEXTO FROM T_NOTE WHERE N = 2) + 1", 245, ""},
        {"'0012' + 1", 0, "13"},
        {"' 12 ' + 1", 0, "13"},
        {"'' + 1", 0, "1"},
        {"'2.5' * 2", 245, ""},  // the int operand makes the text an int
        {"'2.5' * 2.0", 0, "5"},
        {"'-3' + 1", 0, "-2"},
        {"'A' + 'B'", 0, "AB"},
    };
    // The other operand decides the conversion. Beside an int the text becomes an int, so '2.5' *
    // 2 fails with 245; beside 2.0 it becomes a decimal, and '2.5' * 2.0 gives 5. That is also why
    // 'A' + 1 reports 245 and 'A' + 1.5 reports 8114. With text on both sides, "+" joins.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.expresion);
        cnn->Errors().Clear();
        std::shared_ptr<ado::Recordset> rs;
        Exec(*cnn, QStringLiteral("SELECT %1 AS V").arg(QLatin1String(c.expresion)), &rs);
        if (c.error) {
            EXPECT_EQ(Natives(*cnn), (std::vector<long>{c.error}));
            continue;
        }
        ASSERT_EQ(cnn->Errors().Count(), 0);
        ASSERT_TRUE(rs && !rs->EOF_());
        EXPECT_EQ(rs->Fields()[0].Value.toString(), QString::fromLatin1(c.valor));
    }
    cnn->Errors().Clear();
    // A column: its numeric rows convert; a row that does not ends the batch,
    // and what followed it never runs.
    auto rs = cnn->Execute(QStringLiteral("SELECT TEXTO + 1 FROM T_NOTE WHERE N = 1"));
    // The WHERE leaves only the row with '7', so the sum is 8; the row with 'x' is not converted
    // and causes no error.
    EXPECT_EQ(rs->Fields()[0].Value.toInt(), 8);
    Exec(*cnn, QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('A','1')") + CR
                   + QStringLiteral("UPDATE T_NOTE SET N = TEXTO + 1") + CR
                   + QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('B','2')"));
    EXPECT_EQ(Natives(*cnn), (std::vector<long>{245}));
    EXPECT_TRUE(cnn->Errors()[0].Description.contains(QLatin1String("'x'"))) << cnn->Errors()[0].Description.toStdString();
    // Only 'A' is there: it was inserted before the failing UPDATE and stays, while the INSERT of
    // 'B' after it did not run.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_CTROL")), 1);
    // Still 1 + 2. Had the change to the row with '7' been kept when 'x' failed, its N would be 8
    // and the sum 10.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT SUM(N) FROM T_NOTE")), 3);  // the failed UPDATE changed no row
}

TEST_F(AdoBatch, TextsCompareAndSortAsOnTheServer)
{
    // Chosen as near pairs: Panol and Pañol differ only in the tilde, Ábaco and abeja start with
    // the same letter with and without an accent, and Ñandú has to find its place among Nada, nube
    // and oso.
    const char *words[] = {"oso", "Pañol", "abeja", "Ñandú", "Panol", "Ábaco", "nube", "Nada"};
    for (const char *w : words)
        Exec(*cnn, QStringLiteral("INSERT INTO T_NOTE (TEXTO) VALUES ('%1')").arg(QString::fromUtf8(w)));
    ASSERT_EQ(cnn->Errors().Count(), 0);
    auto rs = cnn->Execute(QStringLiteral("SELECT TEXTO FROM T_NOTE ORDER BY TEXTO"));
    QStringList order;
    for (; !rs->EOF_(); rs->MoveNext())
        order << rs->Fields()[0].Value.toString();
    // An accent on a vowel does not move the word: Ábaco goes before abeja because "aba" is less
    // than "abe". Ñ is a letter after n, so Ñandú follows nube, although Nada and nube would
    // surround it if ñ were sorted as n.
    EXPECT_EQ(order.join(QLatin1Char(',')), QString::fromUtf8("Ábaco,abeja,Nada,nube,Ñandú,oso,Panol,Pañol"));
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE TEXTO = 'ábaco  '")), 1);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE TEXTO = 'PANOL'")), 1);
    // With the accent-insensitive collation named in the query, 'PANOL' finds both Panol and
    // Pañol; the column's own collation, one check earlier, finds only the first.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE TEXTO COLLATE Latin1_General_CI_AI = 'PANOL'")), 2);
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE TEXTO LIKE 'ñ%'")), 1);
    // Four words: Nada, nube, Ñandú and oso. The range follows the collation's order, in which ñ
    // lies between n and o; a range by character codes would leave Ñandú out.
    EXPECT_EQ(Scalar(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_NOTE WHERE TEXTO LIKE '[m-o]%'")), 4);
}

TEST_F(AdoBatch, OtherDatabasesOfTheServerByThreePartNames)
{
    // Created after the fixture's connection was opened, so a connection already in use must be
    // able to reach a database added later to its server.
    db.CreateDatabase(db.Server(), QStringLiteral("OTRA"), QStringLiteral("CREATE TABLE T_FAR (A varchar(5) COLLATE SUITE); INSERT INTO T_FAR VALUES ('far');"));
    Exec(*cnn, QStringLiteral("INSERT INTO T_CTROL (TC,NUMERO) VALUES ('A','1')"));
    // The fixture's own database may also be named in full, so a statement written with three-part
    // names works whether it points to this database or to another one.
    auto here = cnn->Execute(QStringLiteral("SELECT TC FROM [PANOL].DBO.T_CTROL WHERE NUMERO = '1'"));
    ASSERT_EQ(here->RecordCount(), 1);
    EXPECT_EQ(here->Fields()[0].Value.toString(), QStringLiteral("A"));
    auto there = cnn->Execute(QStringLiteral("SELECT A FROM [OTRA].DBO.T_FAR"));
    ASSERT_EQ(there->RecordCount(), 1);
    EXPECT_EQ(there->Fields()[0].Value.toString(), QStringLiteral("far"));
}

TEST(AdoEmbeddedServers, NamedServerUsesItsSubfolder)
{
    testsupport::EmbeddedDb::Options o;
    // The part after the dot becomes a folder: server EMBEBIDO.PDV1 with database TIENDA is
    // expected in /PDV1/TIENDA.sqlite.
    o.server = QStringLiteral("EMBEBIDO.PDV1");
    o.database = QStringLiteral("TIENDA");
    o.extraSql = QStringLiteral("CREATE TABLE T (A int); INSERT INTO T VALUES (7);");
    testsupport::EmbeddedDb db(o);
    EXPECT_TRUE(db.FilePath().endsWith(QStringLiteral("/PDV1/TIENDA.sqlite"))) << db.FilePath().toStdString();
    ado::Connection cnn;
    // Server and database are written in lower case here while the folder and the file were made
    // in capitals, so the names must be matched without regard to case.
    cnn.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("embebido.pdv1"), QStringLiteral("tienda")));
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT A FROM T"))->Fields()[0].Value.toInt(), 7);
    // the plain server does not see it
    ado::Connection plain;
    EXPECT_THROW(plain.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("EMBEBIDO"), QStringLiteral("TIENDA"))), vb::Error);
    // and an existing file is never overwritten
    EXPECT_THROW(db.CreateDatabase(o.server, o.database), vb::Error);
}

} // namespace
