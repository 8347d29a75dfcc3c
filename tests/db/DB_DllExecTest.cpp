// Running texts and opening recordsets on the embedded database: rewriting,
// the lost-link repair, the "TRANS" rule, truncation and closing.
#include "DbTestFixture.h"
#include "db/ArchivoCambiado.h"
#include "db/DB_Dll_Fallos.h"
#include "shell/ModGlobal_Run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using dbtest::DbTest;

// The whole question shown once the silent reconnects have failed, with the database and the
// server named in it. It is compared complete, so its line breaks count too.
const QString kPregunta = QStringLiteral(
    "\r\n\r\n\r\nSe perdio la conexion con la base de datos PANOL\r\n Servidor EMBEBIDO\r\n\r\n"
    "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n");

class ExecTest : public DbTest {};

TEST_F(ExecTest, RunRewritesOnlyCreateAndDropScripts)
{
    // The object is passed each text by reference and rewrites it in place, so comparing the
    // variable after the run shows which statement was really sent.
    DB_Dll &db = OpenMain();
    // The redirection to the SS_ views applies to users who are not administrators. With the flag
    // left on, the redirected case below would keep its base table.
    db.gEsAdmin = false;
    // D1 to D3 exist just to be dropped: each script below needs a DROP as well as a CREATE to be
    // a candidate for redirection.
    db.EjecutaConsultaSQL(QStringLiteral("CREATE TABLE D1 (X int) CREATE TABLE D2 (X int) CREATE TABLE D3 (X int)"));
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        // Plain statements keep the base table and lose the marker.
        {"INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('3', 'X')",
         "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('3', 'X')"},
        {"UPDATE @ADMIN_MA_CUENTAS SET Descripcion = 'Y' WHERE Codigo = '3'",
         "UPDATE MA_CUENTAS SET Descripcion = 'Y' WHERE Codigo = '3'"},
        // create and drop (any case), no delete: redirected.
        {"create table W1 (C varchar(15)) insert into W1 select Codigo from MA_CUENTAS drop table D1",
         "create table W1 (C varchar(15)) insert into W1 select Codigo from SS_MA_CUENTAS drop table D1"},
        // ... with a delete: untouched; with a marker: only the marker goes.
        {"CREATE TABLE W2 (C varchar(15)) DELETE FROM W2 INSERT INTO W2 SELECT Codigo FROM MA_CUENTAS DROP TABLE D2",
         "CREATE TABLE W2 (C varchar(15)) DELETE FROM W2 INSERT INTO W2 SELECT Codigo FROM MA_CUENTAS DROP TABLE D2"},
        {"CREATE TABLE W3 (C varchar(15)) INSERT INTO W3 SELECT Codigo FROM @Admin_MA_CUENTAS DROP TABLE D3",
         "CREATE TABLE W3 (C varchar(15)) INSERT INTO W3 SELECT Codigo FROM MA_CUENTAS DROP TABLE D3"},
    };
    // The cases run in order on one database. The first inserts account '3', the second changes
    // it, and the later scripts copy the accounts, so moving a case changes the counts checked at
    // the end.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        QString sql = QString::fromUtf8(c.in);
        db.EjecutaConsultaSQL(sql);
        EXPECT_EQ(sql, QString::fromUtf8(c.out));
        // An empty error list matters here, since a failing text shows no box and would otherwise
        // go unnoticed.
        EXPECT_EQ(db.gCnn().Errors().Count(), 0);
    }
    // The restricted view shows the one public account, the table all three.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM W1")), 1);
    // Three are the two accounts of the fixture plus the one inserted by the first case.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM W2")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM W3")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE Codigo = '3' AND Descripcion = 'Y'")), 1);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ExecTest, ResultsAndAffectedRows)
{
    DB_Dll &db = OpenMain();
    // -1 cannot be a count of rows, so a call that never sets the variable is noticed.
    long n = -1;
    QString sql = QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'Z'");
    db.EjecutaConsultaSQL(sql, &n);
    EXPECT_EQ(n, 2);

    auto rs = std::make_shared<ado::Recordset>();
    sql = QStringLiteral("SELECT Codigo FROM MA_CUENTAS ORDER BY Codigo");
    // The recordset goes in as a pointer to a shared pointer, so the call is able to put another
    // object there. That is why the pointer itself is checked before it is used.
    db.EjecutaConsultaSQL(sql, &n, &rs);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("1"));

    // A failing text shows nothing and leaves its error in the list.
    sql = QStringLiteral("SELECT * FROM NO_EXISTE");
    db.EjecutaConsultaSQL(sql);
    // The list on the connection is the sole sign of failure for this caller: no box, no exception
    // and no return value tell it.
    EXPECT_GT(db.gCnn().Errors().Count(), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ExecTest, LostLinkOnceRerunsSilently)
{
    DB_Dll &db = OpenMain();
    // One statement loses the link and no open fails, so the first reconnect works and the text is
    // run again.
    ado::SimulateLostLink(1);
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)");
    db.EjecutaConsultaSQL(sql);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn().Errors().Count(), 0);
    // Exactly one row shows that the text ran again after the repair and that the lost run had
    // stored nothing.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 1);
}

TEST_F(ExecTest, ThirdLostLinkInOneCallReturnsSilently)
{
    DB_Dll &db = OpenMain();
    // Three losses use up the first run and both reruns. The call then gives up although each
    // reconnect had worked, which keeps a link that drops again and again from looping for ever.
    ado::SimulateLostLink(3);
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)");
    db.EjecutaConsultaSQL(sql);
    EXPECT_TRUE(ops->boxes.empty());
    // The list holds the last loss alone, not one entry for each of the three runs. It is what
    // tells the caller that the statement was not made.
    EXPECT_EQ(db.gCnn().Errors().Count(), 1);
    EXPECT_EQ(db.gCnn().Errors().Item(0).NativeError, 11);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 0);
}

TEST_F(ExecTest, LinkThatStaysLostAsksAndNoEndsTheProgram)
{
    DB_Dll &db = OpenMain();
    // One statement loses the link and the next 20 opens fail, more than the call will try. What
    // is left of the 20 afterwards gives the number of attempts.
    ado::SimulateLostLink(1, 20);
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)");
    try {
        db.EjecutaConsultaSQL(sql);
        // Reached just when the call returns normally, which would mean that the No did not end
        // the program.
        ADD_FAILURE() << "the program was not ended";
    } catch (const app::Ended &e) {
        // Ending the program is an exception here, so the test can catch it and look at the exit
        // status.
        EXPECT_EQ(e.code, app::kExitFailure);
    }
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[0].prompt, kPregunta);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbYesNo | ui::vbCritical);
    // Four reconnect attempts before the first question, one more per Yes.
    EXPECT_EQ(RemainingLostOpens(), 20 - 5);
}

TEST_F(ExecTest, LinkBackAfterTheQuestionReruns)
{
    DB_Dll &db = OpenMain();
    // The four silent attempts use up the four failing opens. The operator's Yes then makes a
    // fifth, which succeeds, and the statement runs without a second question.
    ado::SimulateLostLink(1, 4);
    ops->answerMsg(ui::vbYes);
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)");
    db.EjecutaConsultaSQL(sql);
    EXPECT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 1);
}

TEST_F(ExecTest, LostLinkOfAnotherObjectIsJudgedByTheMainList)
{
    // The main object must be open as well, because its error list decides whether a lost link is
    // repaired, whichever object ran the statement.
    OpenMain();
    DB_Dll &other = gBaseEstadistica();
    SetData(other);
    other.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    // The loss lands in the other object's list; the main list is empty, so
    // nothing is repaired and the statement does not run.
    ado::SimulateLostLink(1, 20);
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)");
    other.EjecutaConsultaSQL(sql);
    // All 20 failing opens are still there, so no reconnect was even tried.
    EXPECT_EQ(RemainingLostOpens(), 20);
    // The error stays in the list of the object that ran the text, where its caller has to look
    // for it.
    EXPECT_EQ(other.gCnn().Errors().Count(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 0);

    // With the main list showing the loss, the other object is the one reconnected.
    gBaseDatos().gCnn().Errors().Add(ado::LostLinkError());
    ado::SimulateLostLink(1, 0);
    // This run fails once, finds the loss placed by hand in the main list, reconnects the object
    // it was called on and repeats the insert.
    other.EjecutaConsultaSQL(sql);
    EXPECT_TRUE(other.gOpenFlag);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 1);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ExecTest, TransactionBatchIsNeverReconnected)
{
    DB_Dll &db = OpenMain();
    ado::SimulateLostLink(1, 20);
    // "TRANS" anywhere, in any case, also inside a name.
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) SELECT 'x', 1 FROM MA_CUENTAS WHERE Descripcion <> 'transito'");
    // The letters stand inside a quoted value here, yet the rule holds. A transaction lives and
    // dies with its connection, so running a batch again on a new one could repeat part of it
    // outside the transaction it belonged to.
    db.EjecutaConsultaSQL(sql);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(RemainingLostOpens(), 20);
    // The loss is left for the caller, who alone knows how to begin the transaction again.
    EXPECT_EQ(db.gCnn().Errors().Count(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 0);
}

TEST_F(ExecTest, TruncationOfAPlainStatementIsClearedButLogged)
{
    DB_Dll &db = OpenMain();
    DB_Dll::setClock([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)); });
    // Six characters are too many for column A, while the two of 'ab' fit.
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('abcdef', 1)");
    // The count is taken before the run and compared by difference, so failures registered earlier
    // do not matter.
    const long registrados = dbfallos::Registrados();
    db.EjecutaConsultaSQL(sql);
    EXPECT_EQ(db.gCnn().Errors().Count(), 0);
    EXPECT_TRUE(ops->boxes.empty());
    // A caller that checks still learns that the statement failed.
    EXPECT_EQ(dbfallos::Registrados(), registrados + 1);
    EXPECT_EQ(dbfallos::Ultimo().NativeError, 8152);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 0);
    // A statement that runs adds nothing.
    sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('ab', 1)");
    db.EjecutaConsultaSQL(sql);
    EXPECT_EQ(dbfallos::Registrados(), registrados + 1);
    QFile log(home() + QStringLiteral("/VDERR.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray line = log.readAll();
    EXPECT_TRUE(line.startsWith("03-07-2025 14:05:09 Rutina: - EjecutaConsultaSQL Mensaje Ha ocurrido el Siguiente Error ("));
    EXPECT_TRUE(line.contains("truncated"));
    // No box was shown, so no answer word follows the colon. That is how a silent line differs
    // from one written after a box, which ends in a word such as "Abortar".
    EXPECT_TRUE(line.endsWith(" : \r\n"));
    // One line in all: neither the second, successful insert nor a repeated report has added
    // another.
    EXPECT_EQ(line.count('\n'), 1);

    // A transaction batch keeps it for its caller.
    sql = QStringLiteral("BEGIN TRANSACTION INSERT INTO T_PRUEBA (A, N) VALUES ('abcdef', 1)");
    db.EjecutaConsultaSQL(sql);
    ASSERT_GT(db.gCnn().Errors().Count(), 0);
    EXPECT_EQ(db.gCnn().Errors().Item(0).NativeError, 8152);
    QString rollback = QStringLiteral("ROLLBACK TRANSACTION");
    // Ends the transaction begun by the batch above, so that the test does not leave it open on
    // the connection.
    db.EjecutaConsultaSQL(rollback);
}

// Run through the checking form, a statement the runner logged and cleared
// is back in the list its caller reads; one that runs, or one whose error
// the runner keeps, is reported as before.
TEST_F(ExecTest, TheCheckingRunPutsALoggedTruncationBackForItsCaller)
{
    DB_Dll &db = OpenMain();
    // The row counts are running totals over the cases, not rows added by each one: 0, 1, 1, 2,
    // where the two failing inserts add nothing.
    struct Caso {
        const char *sql;
        int errores;     // in the list after the run
        long nativo;     // of the first
        int filas;       // in the table after the run
    };
    const Caso casos[] = {
        {"INSERT INTO T_PRUEBA (A, N) VALUES ('abcdef', 1)", 1, 8152, 0},
        {"INSERT INTO T_PRUEBA (A, N) VALUES ('ab', 1)", 0, 0, 1},
        {"INSERT INTO NO_EXISTE (A) VALUES (1)", 1, 208, 1},
        {"INSERT INTO T_PRUEBA (A, N) VALUES ('xyz', 2)", 0, 0, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        // Emptied before each case, so that the count below speaks of this run alone and not of
        // the error left by the case before.
        db.gCnn().Errors().Clear();
        QString sql = QString::fromLatin1(c.sql);
        long afectados = -1;
        // Unlike EjecutaConsultaSQL called directly, this form leaves the truncation in the list.
        // A caller that tests the list must come through here, or it takes a refused insert for a
        // stored one.
        dbfallos::Ejecuta(db, sql, &afectados);
        // This stops the test on a wrong count, because Item(0) below needs an entry to read.
        ASSERT_EQ(db.gCnn().Errors().Count(), c.errores);
        if (c.errores)
            EXPECT_EQ(db.gCnn().Errors().Item(0).NativeError, c.nativo);
        else
            EXPECT_EQ(afectados, 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), c.filas);
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ExecTest, TruncationOnAnotherObjectStaysInItsList)
{
    OpenMain();
    // An object other than the main one: the clearing of truncations seen in the tests above does
    // not extend to it, and its list keeps the error for the caller.
    DB_Dll &other = gBaseRegistrada();
    SetData(other);
    other.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('abcdef', 1)");
    other.EjecutaConsultaSQL(sql);
    ASSERT_GT(other.gCnn().Errors().Count(), 0);
    EXPECT_EQ(other.gCnn().Errors().Item(0).NativeError, 8152);
}

TEST_F(ExecTest, RecordsetReadsTheRestrictedViewAndLosesTheMarker)
{
    DB_Dll &db = OpenMain();
    // As an ordinary user the object reads the SS_ view, which shows one account where the table
    // has two. The record counts below tell which of them was read.
    db.gEsAdmin = false;
    ado::Recordset rs;
    QString sql = QStringLiteral("SELECT Codigo FROM MA_CUENTAS ORDER BY Codigo");
    db.AbrirRecordset(sql, rs);
    // The caller's text is rewritten here as well, so a variable used for a second read already
    // holds the changed name.
    EXPECT_EQ(sql, QStringLiteral("SELECT Codigo FROM SS_MA_CUENTAS ORDER BY Codigo"));
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 1);

    sql = QStringLiteral("SELECT Codigo FROM @Admin_MA_CUENTAS ORDER BY Codigo");
    db.AbrirRecordset(sql, rs);  // closes the open one first
    EXPECT_EQ(sql, QStringLiteral("SELECT Codigo FROM MA_CUENTAS ORDER BY Codigo"));
    // The marker forces the base table even for the restricted user, and is taken out before the
    // text is sent.
    EXPECT_EQ(rs.RecordCount(), 2);

    // On another connection.
    auto cnn = edb->Open();
    // A connection passed by the caller is used in place of the object's own.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM T_PRUEBA"), rs, cnn.get());
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    // The recordset keeps a plain pointer to that connection, so the connection must stay alive
    // for as long as the recordset is open.
    EXPECT_EQ(rs.ActiveConnection, cnn.get());
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    db.CierraRecordset(rs);  // a closed one: nothing
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ExecTest, RecordsetFailureGoesToTheErrorBox)
{
    DB_Dll &db = OpenMain();
    ado::Recordset rs;
    ops->answerMsg(ui::vbAbort);
    db.AbrirRecordset(QStringLiteral("SELECT * FROM NO_EXISTE"), rs);
    ASSERT_EQ(ops->boxes.size(), 1u);
    // Just the end of the title is compared, because it begins with the source of the error.
    EXPECT_TRUE(ops->boxes[0].title.endsWith(QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));
    EXPECT_EQ(ops->boxes[0].style, 18);
    // After Abort the recordset stays closed, so a caller has to look at State before reading from
    // it.
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    QFile log(home() + QStringLiteral("/VDERR.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith("Respondi\xF3 : Abortar\r\n"));
}

TEST_F(ExecTest, RecordsetLostLinkShowsTheBoxAndRetryReopens)
{
    DB_Dll &db = OpenMain();
    ado::Recordset rs;
    // One loss and no failing open, as in the silent rerun of a statement. Opening a recordset
    // differs in that it shows the error box first and reads again when the answer is Retry.
    ado::SimulateLostLink(1);
    ops->answerMsg(ui::vbRetry);
    db.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS"), rs);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.endsWith(QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_F(ExecTest, RecordsetLinkStayingLostAsksAfterTwoAttempts)
{
    DB_Dll &db = OpenMain();
    ado::Recordset rs;
    // Opening a recordset tries two reconnects before the question, where running a statement
    // tries four, so 18 of the 20 failing opens are left.
    ado::SimulateLostLink(1, 20);
    ops->answerMsg(ui::vbNo);
    // The No to the question ends the program from inside the call, so nothing after it in the
    // caller is run.
    EXPECT_THROW(db.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS"), rs), app::Ended);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, kPregunta);
    EXPECT_EQ(RemainingLostOpens(), 20 - 2);
}

TEST_F(ExecTest, ClosingARecordsetWithAPendingEdit)
{
    DB_Dll &db = OpenMain();
    ado::Recordset rs;
    // A dynamic cursor with optimistic locking is asked for because a row is to be added.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM T_PRUEBA"), rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    // The new row is begun and never updated. ADO refuses to close a recordset in that state, so
    // the pending row has to be given up before the close.
    rs.AddNew();
    rs.Fields()["A"].Value = QStringLiteral("x");
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_TRUE(ops->boxes.empty());
    // The pending row is dropped, not saved, so a caller who wants to keep it must call Update
    // before closing.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 0);
}

TEST_F(ExecTest, OracleScriptRunsStatementByStatement)
{
    // The script mixes CR, CR LF and a GO line as separators. It has to be cut into statements at
    // each of them, because here they are run one at a time.
    DB_Dll &db = OpenMain();
    // The suite's save batches separate statements with CR alone.
    QString script = QStringLiteral(
        "SET NOCOUNT ON\rBEGIN TRANSACTION\rINSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)\r\nGO\r\n"
        "IF NOT EXISTS (SELECT 1 FROM T_PRUEBA) INSERT INTO T_PRUEBA (A, N) VALUES ('b', 2)\r"
        "UPDATE T_PRUEBA SET N = 5\rCOMMIT TRANSACTION\r");
    // Started at 10 to show that the affected rows are added to what the variable already holds:
    // the caller must set it to 0 for a plain count.
    long n = 10;
    db.EjecutaScriptOracle(script, n);
    // The guard is dropped, the statement after it still runs.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA WHERE N = 5")), 2);
    // The two inserts add 1 each and the update, which finds both rows, adds 2, so the total is
    // 14.
    EXPECT_EQ(n, 10 + 1 + 1 + 2);
    // The text is used up as it runs, so a caller who needs the script afterwards has to keep a
    // copy.
    EXPECT_EQ(script.trimmed(), QStringLiteral(""));
    EXPECT_EQ(db.gCnn().Errors().Count(), 0);

    QString selects = QStringLiteral("SELECT * FROM T_PRUEBA");
    n = 0;
    db.EjecutaScriptOracle(selects, n);
    EXPECT_EQ(n, 0);
    // A text that is just a SELECT is neither used up nor counted.
    EXPECT_EQ(selects, QStringLiteral("SELECT * FROM T_PRUEBA"));
}

TEST_F(ExecTest, OracleConnectionRunsTheScriptAndNeverFillsTheRecordset)
{
    DB_Dll &db = OpenMain();
    // A statement before the change runs on the engine and fills its
    // recordset; the string that names Oracle afterwards is seen at once.
    auto antes = std::make_shared<ado::Recordset>();
    QString consulta = QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA");
    db.EjecutaConsultaSQL(consulta, nullptr, &antes);
    EXPECT_EQ(antes->State(), ado::adStateOpen);
    // The object goes by the connection string on each call, so adding the word is enough to
    // change its way of running while the same connection stays open.
    db.gConnString += QStringLiteral("Oracle;");
    auto rs = std::make_shared<ado::Recordset>();
    // The address is kept to show that the caller's recordset is neither opened nor exchanged for
    // another.
    auto *before = rs.get();
    long n = 0;
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)");
    db.EjecutaConsultaSQL(sql, &n, &rs);
    EXPECT_EQ(rs.get(), before);
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    EXPECT_EQ(n, 1);
    // The emptied text is the mark of the statement-by-statement run, which uses up what it is
    // given.
    EXPECT_TRUE(sql.trimmed().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 1);
}

TEST_F(ExecTest, RemoteRunShowsOnlyErrorsThatAreNotTheProvidersOwn)
{
    OpenMain();
    // This object has not been opened yet, so the first run below meets a closed connection.
    DB_Dll &remota = gBaseRemota();
    // A closed connection (3709) is shown with its description alone.
    ops->answerMsg(ui::vbOK);
    QString sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)");
    remota.EjecutaConsultaRSQL(sql);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al operador!!!"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbOKOnly | ui::vbCritical);
    // The prompt begins with the description itself, without the "Ha ocurrido el Siguiente Error"
    // of the usual error box.
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("No se puede usar la conexión")))
        << ops->boxes[0].prompt.toStdString();

    // Provider errors stay silent; a truncation is cleared from its list.
    SetData(remota);
    remota.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    sql = QStringLiteral("SELECT * FROM NO_EXISTE");
    remota.EjecutaConsultaRSQL(sql);
    // The error of the missing table reaches the list and no box, so the caller has to look there.
    EXPECT_GT(remota.gCnn().Errors().Count(), 0);
    sql = QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('abcdef', 1)");
    remota.EjecutaConsultaRSQL(sql);
    // For a truncation even the list is empty afterwards, so this caller has no sign of it there,
    // unlike with the missing table above.
    EXPECT_EQ(remota.gCnn().Errors().Count(), 0);
    // Still the one box of the closed connection: the two provider errors have added none.
    EXPECT_EQ(ops->boxes.size(), 1u);
}

// The main database's file replaced, emptied, copied over or cut under the
// running program: the next write (a save, the exit time) is not made, one
// box says why, the program ends with the failure status, and the file left
// there gets nothing of the session, not even at the end.
TEST_F(ExecTest, ADatabaseFileReplacedOrEmptiedUnderTheProgramEndsItWithOneBox)
{
    // The first case puts a new file under the old name. The other three keep the file and change
    // its contents, so a check of the file's identity alone would miss them.
    enum class Cambio { Reemplazado, Vaciado, CopiadoEncima, Cortado };
    const struct {
        const char *nombre;
        Cambio cambio;
    } casos[] = {{"replaced", Cambio::Reemplazado},
                 {"emptied", Cambio::Vaciado},
                 {"copied over", Cambio::CopiadoEncima},
                 {"cut partway", Cambio::Cortado}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The boxes are counted anew for each case, so those of the round before must go.
        ops->clear();
        // Each round opens the objects again, since the end of the round before has reset them.
        DB_Dll &db = OpenMain();
        ado::SetFileChangedHandler(dbaviso::AvisaArchivoCambiado);
        const QString archivo = edb->FilePath();
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Taken before the insert below, so these bytes lack its row. They serve as the foreign
        // contents put over the file and as the good state restored at the end of the round.
        const QByteArray copia = f.readAll();
        f.close();
        // Gives the session a change of its own, which must not find its way into the file left by
        // somebody else.
        db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (A, N) VALUES ('a', 1)"));
        ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_PRUEBA")), 1);
        switch (c.cambio) {
        case Cambio::Reemplazado: {
            // The old file is deleted while the engine still has it open, and a second one takes
            // its name.
            QFile::remove(archivo);
            QFile nuevo(archivo);
            ASSERT_TRUE(nuevo.open(QIODevice::WriteOnly));
            nuevo.write(copia);
            break;
        }
        case Cambio::Vaciado:
            QFile::resize(archivo, 0);
            break;
        case Cambio::CopiadoEncima: {
            QFile encima(archivo);  // the same file on the disk, its bytes another's
            ASSERT_TRUE(encima.open(QIODevice::WriteOnly | QIODevice::Truncate));
            encima.write(copia);
            break;
        }
        case Cambio::Cortado:
            // Half the length leaves a start that still looks like a database, a different case
            // from the empty file.
            QFile::resize(archivo, copia.size() / 2);
            break;
        }
        QFile queda(archivo);
        ASSERT_TRUE(queda.open(QIODevice::ReadOnly));
        // What lies on the disk before the refused write. The same bytes must still be there once
        // the connections are closed.
        const QByteArray dejado = queda.readAll();
        queda.close();
        ops->answerMsg(ui::vbOK);
        try {
            // The first write after the change, and the one that must notice it: it has to end the
            // program, not return with an error in the list.
            db.EjecutaConsultaSQL(QStringLiteral("UPDATE CONTROL_ACCESO SET EGRESO = '14/12/26 10:00' WHERE EGRESO IS NULL"));
            ADD_FAILURE() << "the program was not ended";
        } catch (const app::Ended &e) {
            EXPECT_EQ(e.code, app::kExitFailure);
        }
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("El archivo de la base de datos ") + edb->Database() +
                                                     QStringLiteral(" (") + archivo + QStringLiteral(") fue borrado, reemplazado o truncado")))
            << ops->boxes[0].prompt.toStdString();
        EXPECT_EQ(ops->boxes[0].title, QStringLiteral("AVISO AL OPERADOR"));
        EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
        // Taken away before the connections are closed, so that the closing cannot call it and
        // show a second box or end the program.
        ado::SetFileChangedHandler(nullptr);
        ResetDatabaseObjects();
        // The connections closed as the program's end closes them.
        QFile despues(archivo);
        ASSERT_TRUE(despues.open(QIODevice::ReadOnly));
        // Closing a connection may write pending pages to the file, so the comparison has to come
        // after the close and not straight after the refused write.
        EXPECT_EQ(despues.readAll(), dejado);
        despues.close();
        // A write-ahead log left beside the file could be applied to it at the next open and bring
        // the old session's pages into the foreign file.
        EXPECT_FALSE(QFileInfo::exists(archivo + QStringLiteral("-wal")));
        // Logs that were moved aside under this name are test leftovers and are removed before the
        // next round.
        for (const QString &apartado : QDir(edb->DataFolder()).entryList({QFileInfo(archivo).fileName() + QStringLiteral("-wal-apartado-*")}))
            QFile::remove(QDir(edb->DataFolder()).filePath(apartado));
        QFile::remove(archivo + QStringLiteral("-shm"));
        QFile restaurado(archivo);
        ASSERT_TRUE(restaurado.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Puts the good contents back, so the next case starts from a database that opens and
        // holds no row of this round.
        restaurado.write(copia);
    }
}

} // namespace
