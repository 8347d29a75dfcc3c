// Row lookups, code maxima and schema questions: the exact statement texts
// (seen by the statement spy) and their answers from the embedded engine.
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include <gtest/gtest.h>

namespace {

// The rows are chosen for their edge cases: ' A1' has a leading blank, one description holds a
// quote and another is NULL, and the numbers 12, 7 and 20 are not in order. SS_V_TA_CAJAS never
// shows a row, so an empty answer proves that the view was read and not its table.
const QString kTablas = QStringLiteral(
    "CREATE TABLE T_LK (CODIGO varchar(10) COLLATE SUITE, DESCRIPCION varchar(50) COLLATE SUITE, NUM integer);"
    "INSERT INTO T_LK VALUES (' A1', 'PRIMERO', 12);"
    "INSERT INTO T_LK VALUES ('B2', 'O''HIGGINS', 7);"
    "INSERT INTO T_LK VALUES ('C3', NULL, 20);"
    "CREATE VIEW VW_LK AS SELECT CODIGO FROM T_LK;"
    "CREATE TABLE IF NOT EXISTS V_CPTES_MODELO_CAB (IDCPTEMODELO integer, NOMBRE varchar(50) COLLATE SUITE);"
    "INSERT INTO V_CPTES_MODELO_CAB (IDCPTEMODELO, NOMBRE) VALUES (4, 'A'), (11, 'B');"
    "CREATE TABLE IF NOT EXISTS V_MA_ARTICULOS (IDARTICULO varchar(25) COLLATE SUITE, DESCRIPCION varchar(80) "
    "COLLATE SUITE);"
    "DROP VIEW IF EXISTS SS_V_TA_CAJAS;"
    "CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS WHERE 1 = 0;");

// Every test gets its own embedded database, connected as the main one, and a list of the
// statements the lookups build. A test can therefore check the text and the answer of the same
// call.
class Lookups : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        // The database must exist before the main object is connected to it.
        db_ = std::make_unique<testsupport::EmbeddedDb>(kTablas);
        testsupport::ConectaBaseDatos(*db_);
        // The hook holds a pointer to this test, so it must not outlive it.
        dbtext::gTrace = [this](const QString &s) { trazas.append(s); };
    }
    void TearDown() override
    {
        // Unhooked first, so that nothing done during the closing can write into a list that is
        // about to go.
        dbtext::gTrace = nullptr;
        // The objects let go of their connections before the database under them is destroyed.
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    // Runs straight on the main connection and not through EjecutaConsultaSQL, so test data goes
    // in without its rewriting or error treatment.
    void Ejecuta(const QString &sql) { gBaseDatos().gCnn().Execute(sql); }
    // The one statement the last call built.
    QString Ultima()
    {
        // EXPECT does not stop the test, and takeLast needs an element, so the next line tests for
        // the empty list again.
        EXPECT_FALSE(trazas.isEmpty());
        // The statement is taken out of the list, so a later call that builds none cannot be
        // credited with this one.
        return trazas.isEmpty() ? QString() : trazas.takeLast();
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    QStringList trazas;
};

TEST_F(Lookups, ExisteEnTablaTextsAndAnswers)
{
    DB_Dll &db = gBaseDatos();
    // Text key: both sides trimmed, so a stored " A1" is found by "A1 ".
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("A1 "), QStringLiteral("CODIGO")));
    // The key is trimmed before it is written and the column inside the statement, so blanks on
    // either side do not matter.
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1  * FROM T_LK with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='A1'"));
    EXPECT_FALSE(db.ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("Z9"), QStringLiteral("CODIGO")));

    // With no key and no column the condition alone forms the WHERE part.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T_LK"), QString(), QString(), nullptr, 8,
                                 QStringLiteral("CODIGO = 'B2'")));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE CODIGO = 'B2'"));
    // A condition with its own " WHERE " is appended after one blank.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T_LK T"), QString(), QString(), nullptr, 8,
                                 QStringLiteral("INNER JOIN T_LK U ON T.NUM = U.NUM WHERE U.CODIGO = 'C3'")));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1 * FROM T_LK T with(nolock)  INNER JOIN T_LK U ON T.NUM = "
                                       "U.NUM WHERE U.CODIGO = 'C3'"));

    // For a numeric kind the key is cut to its leading number, " 12abc" becoming 12, and is
    // written without quotes.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral(" 12abc"), QStringLiteral("NUM"), nullptr, 3));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE NUM = 12"));
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("20"), QStringLiteral("NUM"), nullptr, 2));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE NUM = 20"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Lookups, ExisteEnTablaLeavesTheCallersRecordsetOnTheRow)
{
    ado::Recordset rs;
    ASSERT_TRUE(gBaseDatos().ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("B2"), QStringLiteral("CODIGO"), &rs));
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    // The recordset is left open on the row found, so the caller can read further columns without
    // a second query.
    EXPECT_EQ(rs.Fields().Item(QStringLiteral("NUM")).Value.toInt(), 7);
    // A second call closes and reopens it.
    EXPECT_FALSE(gBaseDatos().ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("Q"), QStringLiteral("CODIGO"), &rs));
    // The recordset is open even though the answer is False, so the caller has to close it in both
    // cases.
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    rs.Close();
}

TEST_F(Lookups, ExisteEnTablaSTComparesTheKeyUnchangedOnTheMainDatabase)
{
    DB_Dll otro;  // closed: the variant reads the main database whatever object runs it
    // The stored code is ' A1'. This variant trims neither side, so the key "A1" misses the row
    // that ExisteEnTabla finds.
    EXPECT_FALSE(otro.ExisteEnTablaST(QStringLiteral("T_LK"), QStringLiteral("A1"), QStringLiteral("CODIGO")));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT * FROM T_LK with(nolock)   WHERE CODIGO ='A1'"));
    EXPECT_TRUE(otro.ExisteEnTablaST(QStringLiteral("T_LK"), QStringLiteral(" A1"), QStringLiteral("CODIGO")));
    // A condition that brings its own " where ", in any case, is added as it stands. The next one,
    // without it, gets the word put in front.
    EXPECT_TRUE(otro.ExisteEnTablaST(QStringLiteral("T_LK"), QString(), QString(), nullptr, 8,
                                     QStringLiteral(" where NUM > 15")));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT * FROM T_LK with(nolock)    where NUM > 15"));
    EXPECT_TRUE(otro.ExisteEnTablaST(QStringLiteral("T_LK"), QString(), QString(), nullptr, 8,
                                     QStringLiteral("NUM = 7")));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT * FROM T_LK with(nolock)   WHERE NUM = 7"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Lookups, AQuoteInAKeyIsPartOfTheKeyAndCannotChangeTheStatement)
{
    DB_Dll &db = gBaseDatos();
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("O'HIGGINS"), QStringLiteral("DESCRIPCION")));
    EXPECT_EQ(Ultima(),
              QStringLiteral("SELECT TOP 1  * FROM T_LK with(nolock)  WHERE LTRIM(RTRIM(DESCRIPCION)) ='O''HIGGINS'"));
    // Were the quote to end the literal, the OR part would be true for each row and the answer
    // True. False shows that the whole text was compared as one key.
    EXPECT_FALSE(db.ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("x' OR '1'='1"), QStringLiteral("CODIGO")));
    EXPECT_FALSE(db.ExisteEnTablaST(QStringLiteral("T_LK"), QStringLiteral("x' OR '1'='1"), QStringLiteral("CODIGO")));
    // Here the table is searched by description and the code is returned: the column wanted comes
    // before the one compared.
    EXPECT_EQ(db.DatosTabla(QStringLiteral("T_LK"), QStringLiteral("O'HIGGINS"), QStringLiteral("CODIGO"),
                            QStringLiteral("DESCRIPCION"))
                  .toString(),
              QStringLiteral("B2"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Lookups, DatosTablaTextsAndValues)
{
    DB_Dll &db = gBaseDatos();
    const QString t = QStringLiteral("T_LK"), d = QStringLiteral("DESCRIPCION"), c = QStringLiteral("CODIGO");
    EXPECT_EQ(db.DatosTabla(t, QStringLiteral(" A1 "), d, c).toString(), QStringLiteral("PRIMERO"));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='A1' "));

    // An extra condition narrows the search by key with AND, where ExisteEnTabla above used its
    // condition in place of a key.
    EXPECT_EQ(db.DatosTabla(t, QStringLiteral("A1"), QStringLiteral("NUM"), c, 8, QStringLiteral("NUM = 12")).toString(),
              QStringLiteral("12"));
    EXPECT_EQ(Ultima(),
              QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='A1'  AND NUM = 12"));

    // Without trimming the stored leading blank counts.
    EXPECT_EQ(db.DatosTabla(t, QStringLiteral("A1"), d, c, 8, QString(), false).toString(), QString());
    // The stored ' A1' differs from 'A1' once the column is no longer trimmed, so no row is found
    // and the text is empty.
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE CODIGO ='A1' "));

    // The kind "'" is the text kind; blanks as a condition add no AND.
    EXPECT_EQ(db.DatosTabla(t, QStringLiteral("B2"), d, c, QStringLiteral("'"), QStringLiteral("   ")).toString(),
              QStringLiteral("O'HIGGINS"));
    // The blank condition is not trimmed away: its three blanks follow the one written after the
    // key, so the text ends in four.
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='B2'    "));

    // 5 is a numeric kind, so the key is written without quotes and the column is not trimmed.
    EXPECT_EQ(db.DatosTabla(t, QStringLiteral("7"), c, QStringLiteral("NUM"), 5).toString(), QStringLiteral("B2"));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE NUM = 7"));

    // Null reads as an empty text; no row gives an empty text.
    const QVariant nulo = db.DatosTabla(t, QStringLiteral("C3"), d, c);
    // A Null column comes back as a real text value, not as an invalid QVariant, so callers can
    // join it to other texts without a test. They cannot tell it from a missing row.
    EXPECT_EQ(nulo.typeId(), QMetaType::QString);
    EXPECT_TRUE(nulo.toString().isEmpty());
    EXPECT_TRUE(db.DatosTabla(t, QStringLiteral("NADA"), d, c).toString().isEmpty());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Lookups, DatosTablaWithAMisspeltColumn)
{
    // The statement selects all columns, so it runs well and the failure comes later, when the
    // misspelt field is read. That is why AbrirRecordset shows no box of its own here.
    DB_Dll &db = gBaseDatos();
    // IgnoraError: an empty text and no box.
    EXPECT_TRUE(db.DatosTabla(QStringLiteral("T_LK"), QStringLiteral("B2"), QStringLiteral("DESCRIPCON"),
                              QStringLiteral("CODIGO"), 8, QString(), true, true)
                    .toString()
                    .isEmpty());
    EXPECT_TRUE(ops->boxes.empty());

    // Otherwise its own box; Retry reads again, Abort returns an empty text.
    ops->answerMsg(ui::vbRetry).answerMsg(ui::vbAbort);
    EXPECT_TRUE(db.DatosTabla(QStringLiteral("T_LK"), QStringLiteral("B2"), QStringLiteral("DESCRIPCON"),
                              QStringLiteral("CODIGO"))
                    .toString()
                    .isEmpty());
    // The first box was answered with Retry, which repeats the read and fails again; the second
    // was answered with Abort.
    ASSERT_EQ(ops->boxes.size(), 2u);
    for (const auto &b : ops->boxes) {
        EXPECT_EQ(b.title, QStringLiteral("Aviso al Operador"));
        EXPECT_EQ(b.style, ui::vbAbortRetryIgnore | ui::vbCritical);
        EXPECT_FALSE(b.prompt.isEmpty());
    }
}

TEST_F(Lookups, DatosTablaOnAMissingTableShowsTheReadBoxThenItsOwn)
{
    DB_Dll &db = gBaseDatos();
    // Two answers are needed: AbrirRecordset reports the failed statement, and DatosTabla then
    // fails on the recordset that was never opened and reports that too.
    ops->answerMsg(ui::vbAbort).answerMsg(ui::vbAbort);
    EXPECT_TRUE(db.DatosTabla(QStringLiteral("NO_EXISTE"), QStringLiteral("X"), QStringLiteral("A"),
                              QStringLiteral("B"))
                    .toString()
                    .isEmpty());
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("AbrirRecordset"))) << ops->boxes[0].title.toStdString();
    EXPECT_EQ(ops->boxes[1].title, QStringLiteral("Aviso al Operador"));

    ops->clear();
    ops->answerMsg(ui::vbAbort);
    EXPECT_TRUE(db.DatosTabla(QStringLiteral("NO_EXISTE"), QStringLiteral("X"), QStringLiteral("A"),
                              QStringLiteral("B"), 8, QString(), true, true)
                    .toString()
                    .isEmpty());
    // IgnoraError silences just the box of DatosTabla. The one shown by AbrirRecordset still
    // comes, so a silent lookup needs a table that exists.
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("AbrirRecordset")));
}

TEST_F(Lookups, ExisteEnTablaFailureBoxFollowsTheAnswer)
{
    DB_Dll &db = gBaseDatos();
    // A condition that begins with WHERE gets a second one: the statement fails.
    ops->answerMsg(ui::vbRetry).answerMsg(ui::vbIgnore);
    EXPECT_FALSE(db.ExisteEnTabla(QStringLiteral("T_LK"), QString(), QString(), nullptr, 8,
                                  QStringLiteral("WHERE NUM = 7")));
    // The word is recognised with a blank on both sides. Here it stands first with none before it,
    // so the condition counts as having no WHERE.
    EXPECT_EQ(trazas.last(), QStringLiteral("SELECT TOP 1 * FROM T_LK with(nolock)  WHERE WHERE NUM = 7"));
    ASSERT_EQ(ops->boxes.size(), 2u);  // Retry ran the read again
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbAbortRetryIgnore | ui::vbCritical);
}

TEST_F(Lookups, MaximaTextsAndAnswers)
{
    DB_Dll &db = gBaseDatos();
    // The kind "@" asks for a number: of the stored 4 and 11 the answer is 11 as a Double.
    const QVariant max = db.BuscaMaximo(QStringLiteral("V_CPTES_MODELO_CAB"), QStringLiteral("IDCPTEMODELO"),
                                        QStringLiteral("@"));
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT MAX(IDCPTEMODELO) AS MAYOR FROM V_CPTES_MODELO_CAB"));
    EXPECT_EQ(max.typeId(), QMetaType::Double);
    EXPECT_EQ(max.toDouble(), 11.0);

    // The condition is trimmed before it is added. Below 15 there are 12 and 7, so the maximum is
    // 12 and not 20.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("T_LK"), QStringLiteral("NUM"), QVariant(), QStringLiteral(" NUM < 15 "))
                  .toDouble(),
              12.0);
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT MAX(NUM) AS MAYOR FROM T_LK WHERE NUM < 15"));
    // With kind 7 the answer is returned as a text, so codes with letters can be searched too.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("T_LK"), QStringLiteral("CODIGO"), 7).toString(), QStringLiteral("C3"));

    EXPECT_EQ(db.BuscaMinimo(QStringLiteral("T_LK"), QStringLiteral("NUM")).toDouble(), 7.0);
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT MIN(NUM) AS MENOR FROM T_LK  with(nolock) "));
    // The row equal to 7 is left out, which makes 12 the smallest of the rest.
    EXPECT_EQ(db.BuscaMinimo(QStringLiteral("T_LK"), QStringLiteral("NUM"), QVariant(), QStringLiteral(" NUM > 7 "))
                  .toDouble(),
              12.0);
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT MIN(NUM) AS MENOR FROM T_LK  with(nolock)  WHERE NUM > 7"));

    // This one does not trim its condition, which leaves two blanks after WHERE, but its answers
    // match those of BuscaMaximo.
    EXPECT_EQ(db.BuscaUltimoCodigo(QStringLiteral("T_LK"), QStringLiteral("NUM"), QVariant(), QStringLiteral(" NUM < 15"))
                  .toDouble(),
              12.0);
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT MAX(NUM) AS MAYOR FROM T_LK WHERE  NUM < 15"));
    EXPECT_EQ(db.BuscaUltimoCodigo(QStringLiteral("T_LK"), QStringLiteral("NUM")).toDouble(), 20.0);
    EXPECT_EQ(Ultima(), QStringLiteral("SELECT MAX(NUM) AS MAYOR FROM T_LK"));

    // No qualifying row: MAX is Null, read as 0.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("T_LK"), QStringLiteral("NUM"), QVariant(), QStringLiteral("NUM > 100"))
                  .toDouble(),
              0.0);
    // The maxima trap nothing: a misspelt column reaches the caller.
    EXPECT_THROW(db.BuscaMinimo(QStringLiteral("T_LK"), QStringLiteral("NUMX")), vb::Error);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Lookups, BuscaMaximoOfArticlesSkipsCodesThatBeginWithZero)
{
    DB_Dll &db = gBaseDatos();
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('0999', 'A')"));
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('0100', 'B')"));
    // The list is emptied after the inserts, so that it holds just what the next call builds.
    trazas.clear();
    // The first statement finds '0999', which begins with a zero, so the maximum is asked again
    // without such codes. Nothing is left then, and the Null reads as 0. The names are given in
    // lower case to show that the article table is recognised in any case.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("v_ma_articulos"), QStringLiteral("idarticulo")).toDouble(), 0.0);
    ASSERT_EQ(trazas.size(), 2);
    EXPECT_EQ(trazas[1], QStringLiteral("SELECT MAX(idarticulo) AS MAYOR FROM v_ma_articulos WHERE "
                                        "substring(ltrim(idarticulo),1,1)<>'0'"));

    // A code that does not begin with zero is now the greatest, so the first answer stands and no
    // second statement is needed.
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('250', 'C')"));
    trazas.clear();
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IDARTICULO")).toDouble(), 250.0);
    EXPECT_EQ(trazas.size(), 1);  // the codes are texts: "250" is greater than "0999"
    // The condition hides '250', so '0999' is the greatest again and the search is repeated. The
    // zero test is joined to the caller's condition with "and".
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IDARTICULO"), QVariant(),
                             QStringLiteral("DESCRIPCION <> 'C'"))
                  .toDouble(),
              0.0);
    EXPECT_EQ(trazas.last(), QStringLiteral("SELECT MAX(IDARTICULO) AS MAYOR FROM V_MA_ARTICULOS WHERE DESCRIPCION "
                                            "<> 'C' and substring(ltrim(idarticulo),1,1)<>'0'"));

    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A10', 'D')"));
    trazas.clear();
    // Letters sort after digits, so 'A10' is greater than '250'. It is returned whole because kind
    // 7 asks for a text.
    EXPECT_EQ(db.BuscaMaximo(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IDARTICULO"), 7).toString(),
              QStringLiteral("A10"));
    EXPECT_EQ(trazas.size(), 1);
}

TEST_F(Lookups, SchemaQuestionsAndAddingAColumn)
{
    DB_Dll &db = gBaseDatos();
    // The name is trimmed and compared without regard to case.
    EXPECT_TRUE(db.ExisteTablaDB(QStringLiteral(" t_lk ")));
    // A view counts as a table here.
    EXPECT_TRUE(db.ExisteTablaDB(QStringLiteral("VW_LK")));
    EXPECT_FALSE(db.ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    EXPECT_TRUE(db.ExisteCampoDB(QStringLiteral("T_LK"), QStringLiteral("num ")));
    EXPECT_FALSE(db.ExisteCampoDB(QStringLiteral("T_LK"), QStringLiteral("EXTRA")));

    // False makes the column Not Null and the last argument gives its default. The table already
    // has rows, and they need that default to satisfy Not Null.
    db.AddField(QStringLiteral("T_LK"), QStringLiteral("EXTRA"), QStringLiteral("int"), false, 0);
    EXPECT_EQ(Ultima(), QStringLiteral("ALTER TABLE dbo.T_LK ADD EXTRA int Not Null  CONSTRAINT DF_T_LK_EXTRA "
                                       "DEFAULT (0)"));
    EXPECT_EQ(db.gCnn().Errors().Count(), 0);
    EXPECT_TRUE(db.ExisteCampoDB(QStringLiteral("T_LK"), QStringLiteral("EXTRA")));
    // A row that was there before the column was added reads the default, 0.
    EXPECT_EQ(db.DatosTabla(QStringLiteral("T_LK"), QStringLiteral("B2"), QStringLiteral("EXTRA"),
                            QStringLiteral("CODIGO"))
                  .toString(),
              QStringLiteral("0"));

    // VerCampoDB adds only a missing column of an existing table, and answers True.
    trazas.clear();
    // True does not mean that the column exists: it is also the answer for a missing table, and
    // for a missing column that the call was not asked to add.
    EXPECT_TRUE(db.VerCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("X"), true, QStringLiteral("int"), true));
    EXPECT_TRUE(db.VerCampoDB(QStringLiteral("T_LK"), QStringLiteral("EXTRA"), true, QStringLiteral("int"), true));
    EXPECT_TRUE(db.VerCampoDB(QStringLiteral("T_LK"), QStringLiteral("OTRA"), false, QStringLiteral("int"), true));
    // No statement was built in any of the three calls above, so nothing was altered.
    EXPECT_TRUE(trazas.isEmpty());
    // The table exists, the column does not and adding is asked for: this is the one combination
    // here that alters the table. The last True makes the column Null, so it needs no default.
    EXPECT_TRUE(db.VerCampoDB(QStringLiteral("T_LK"), QStringLiteral("OTRA"), true, QStringLiteral("varchar(10)"), true));
    EXPECT_EQ(Ultima(), QStringLiteral("ALTER TABLE dbo.T_LK ADD OTRA varchar(10) Null "));
    EXPECT_TRUE(db.ExisteCampoDB(QStringLiteral("T_LK"), QStringLiteral("OTRA")));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Lookups, ALostLinkIsRepairedAndTheReadRunsAgainSilently)
{
    DB_Dll &db = gBaseDatos();
    // Closing the connection and adding the error by hand gives the state that a broken link
    // leaves behind, before the lookup is called.
    db.gCnn().Close();
    db.gCnn().Errors().Add(ado::Error{-2147467259, 11, QStringLiteral("08S01"),
                                      QStringLiteral("General network error"), QString()});
    // The lookup finds the loss in the list, opens the connection again and then reads, so the
    // caller sees an ordinary answer.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("B2"), QStringLiteral("CODIGO")));
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn().State(), ado::adStateOpen);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Lookups, ALinkThatStaysLostAsksTheOperator)
{
    DB_Dll &db = gBaseDatos();
    db.gCnn().Close();
    // Points the object at a server it cannot open, so each attempt to reconnect fails and the
    // question has to come.
    db.gCnn().ConnectionString = QStringLiteral("Provider=SQLOLEDB;Server=SRVX;Database=NADA;UId=NADA;Pwd=NADA;");
    db.gCnn().Errors().Add(ado::Error{-2147467259, 11, QStringLiteral("08S01"),
                                      QStringLiteral("General network error"), QString()});
    ops->answerMsg(ui::vbNo);
    EXPECT_THROW(db.ExisteEnTabla(QStringLiteral("T_LK"), QStringLiteral("B2"), QStringLiteral("CODIGO")), app::Ended);
    ASSERT_EQ(ops->boxes.size(), 1u);
    // The lowest three bits hold the buttons, so the mask leaves the icon out of the comparison: a
    // style of 4 + 16 = 20 gives 4.
    EXPECT_EQ(ops->boxes[0].style & 7, ui::vbYesNo);
}

TEST_F(Lookups, ARestrictedUserReadsTheRestrictedViewExceptInTheItemMastersCheck)
{
    // The restricted view shows nothing here (fixture), which tells which object was read.
    Ejecuta(QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', 'CAJA 1')"));
    DB_Dll &db = gBaseDatos();
    // As administrator the object reads the table itself, and the trimming lets "1" find the
    // stored '   1'.
    EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("V_TA_CAJAS"), QStringLiteral("1"), QStringLiteral("IdCajas")));
    db.gEsAdmin = false;
    // The same call now reads the restricted view, which is empty here, and finds nothing.
    EXPECT_FALSE(db.ExisteEnTabla(QStringLiteral("V_TA_CAJAS"), QStringLiteral("1"), QStringLiteral("IdCajas")));
    // This variant reads the base table even for a restricted user. Since it does not trim, the
    // key has to carry its three leading blanks.
    EXPECT_TRUE(db.ExisteEnTablaST(QStringLiteral("V_TA_CAJAS"), QStringLiteral("   1"), QStringLiteral("IdCajas")));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Lookups, ExisteCampoDBAnswersTrueOnOracle)
{
    // Just the provider name is changed, while the connection stays the embedded one.
    gBaseDatos().gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    // The table has no such column. On an Oracle provider True therefore says nothing about the
    // column, and a caller must not rely on it there.
    EXPECT_TRUE(gBaseDatos().ExisteCampoDB(QStringLiteral("T_LK"), QStringLiteral("CUALQUIERA")));
}

} // namespace
