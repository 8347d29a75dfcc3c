// Statement scripts in one transaction, the rows written for the record and
// the closing of transactions left open, on the embedded engine.
#include "shell/ModGlobal_Records.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_Script.h"
#include "shell/ModGlobal_SqlBuilders.h"

#include "db/DB_Dll.h"
#include "vb/Vb.h"
#include "support/EmbeddedDb.h"
#include "support/TestGlobals.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using namespace ModGlobal;

// Runs the module's database functions against an embedded server and checks what they leave in
// the tables, in their output arguments and in the message boxes. Each fixture test starts with a
// new database whose T_SCR holds one row, ID '1', which the duplicate key tests collide with and
// the row counts start from. The functions reach the database through the global gBaseDatos(), so
// the fixture connects that object before the test body and resets it afterwards. Box answers are
// queued in ops before the call that will ask for them.
const QString kTablas = QStringLiteral(
    "CREATE TABLE T_SCR (ID varchar(10) COLLATE SUITE PRIMARY KEY, NOMBRE varchar(80) COLLATE SUITE, "
    "CANT integer, FECHA datetime, ACTIVO bit);"
    "INSERT INTO T_SCR (ID, NOMBRE) VALUES ('1', 'EXISTENTE');");

class Script : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(kTablas);
        DB_Dll &o = gBaseDatos();
        o.gServidor = db_->Server();
        o.gDBName = db_->Database();
        o.gConnString = db_->ConnectionString();
        db_->Open(o.gCnn());
        o.gOpenFlag = true;
        o.gEsAdmin = true;
        // This name is expected back in the Usuario column of the error and action rows.
        gUsuarioSistema = QStringLiteral("JUAN");
        gParametroAdicional = QStringLiteral("0");
    }
    void TearDown() override
    {
        // The global objects go first, while the embedded server they are connected to still
        // exists.
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    // Reads the first column of the current row without testing for an empty result, so the query
    // must be one that is sure to return a row.
    QVariant Valor(const QString &sql)
    {
        auto rs = gBaseDatos().gCnn().Execute(sql);
        return rs->Fields().Item(0).Value;
    }
    // The condition is pasted into the statement as raw SQL; the default 1=1 counts the whole
    // table.
    long Cuenta(const QString &tabla, const QString &donde = QStringLiteral("1=1"))
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") + donde).toLongLong();
    }
    // @@TRANCOUNT belongs to the connection that asks, so it has to be read through the same gCnn
    // the tested functions use; another connection would not see their transaction.
    long Pendientes() { return Valor(QStringLiteral("SELECT @@TRANCOUNT")).toLongLong(); }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
};

TEST_F(Script, AScriptThatRunsIsCommitted)
{
    // Both start with values a good run must not leave, so the checks below prove that the call
    // wrote them.
    bool error = true;
    long nativo = 99;
    QString script, descripcion;
    GActualizarDatoScript({QString(), QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE) VALUES ('2','NUEVO')"),
                           QStringLiteral("  "), QStringLiteral("UPDATE T_SCR SET CANT = 5 WHERE ID = '1'")},
                          error, nativo, false, false, script, descripcion, true);
    EXPECT_FALSE(error);
    EXPECT_EQ(nativo, 0);
    // The two blank entries leave no line of their own between the INSERT and the UPDATE. The
    // returned text holds no commit, so it is the transaction count of 0 together with the stored
    // rows that shows the batch was committed.
    EXPECT_EQ(script, QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO T_SCR (ID,NOMBRE) VALUES ('2','NUEVO')"
                                     "\rUPDATE T_SCR SET CANT = 5 WHERE ID = '1'\r"));
    EXPECT_EQ(Pendientes(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("T_SCR"), QStringLiteral("ID = '2'")), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT CANT FROM T_SCR WHERE ID = '1'")).toInt(), 5);
    EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Script, AListOfBlanksSendsNothing)
{
    bool error = true;
    long nativo = 99;
    QString script = QStringLiteral("antes"), descripcion;
    GActualizarDatoScript({QString(), QStringLiteral("   ")}, error, nativo, false, false, script, descripcion, true);
    EXPECT_FALSE(error);
    // With nothing to send, only the error flag is written; the native number and the script keep
    // what the caller had in them.
    EXPECT_EQ(nativo, 99);
    EXPECT_EQ(script, QStringLiteral("antes"));
    EXPECT_EQ(Pendientes(), 0);
}

TEST_F(Script, ADuplicateKeyRollsTheWholeBatchBackAndIsRecorded)
{
    bool error = false;
    long nativo = 0;
    QString script, descripcion;
    // The failing statement sits in the middle, so the rollback has to remove '2', inserted before
    // it, and '3' must not survive either.
    const QStringList sentencias{QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE) VALUES ('2','ANTES')"),
                                 QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE) VALUES ('1','DUPLICADO')"),
                                 QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE) VALUES ('3','DESPUES')")};
    ops->answerMsg(ui::vbOK);
    GActualizarDatoScript(sentencias, error, nativo, false, false, script, descripcion, true);
    EXPECT_TRUE(error);
    // 2627 is SQL Server's native number for a duplicate primary or unique key.
    EXPECT_EQ(nativo, 2627);
    EXPECT_EQ(Pendientes(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("T_SCR")), 1);  // only the row that was there before
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOMBRE FROM T_SCR WHERE ID = '1'")).toString(), QStringLiteral("EXISTENTE"));

    // The message lists the duplicate key, not the closing "statement terminated".
    EXPECT_TRUE(descripcion.startsWith(QStringLiteral("2627 : "))) << descripcion.toStdString();
    // One line break means one error listed, although the server reports more than one message for
    // this failure.
    EXPECT_EQ(descripcion.count(QStringLiteral("\r\n")), 1);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador!"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical | ui::vbOKOnly);
    EXPECT_EQ(ops->boxes[0].prompt, descripcion);

    // The error row is there although the batch was undone, so it can't be part of the transaction
    // that is rolled back.
    ASSERT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 1);
    auto rs = gBaseDatos().gCnn().Execute(QStringLiteral("SELECT * FROM AUX_ERR"));
    EXPECT_EQ(rs->Value(QStringLiteral("Sql")).toString(), script);
    EXPECT_EQ(rs->Value(QStringLiteral("Error")).toInt(), 2627);
    // Descripcion comes back at a fixed 250 characters, so it can't be compared directly with
    // descripcion.
    EXPECT_EQ(rs->Value(QStringLiteral("Descripcion")).toString().size(), 250);
    EXPECT_TRUE(rs->Value(QStringLiteral("Descripcion")).toString().startsWith(QStringLiteral("2627 : ")));
    EXPECT_EQ(rs->Value(QStringLiteral("Usuario")).toString(), QStringLiteral("JUAN"));
    EXPECT_EQ(rs->Value(QStringLiteral("Proceso")).toString(), QCoreApplication::applicationName());
    EXPECT_FALSE(rs->Value(QStringLiteral("fecha")).isNull());
    // The connection's error list must end empty, or a later call could take these errors for its
    // own.
    EXPECT_EQ(gBaseDatos().gCnn().Errors().Count(), 0);
}

TEST_F(Script, AnIgnoredDuplicateKeyShowsNoBoxButIsStillRolledBackAndRecorded)
{
    bool error = false;
    long nativo = 0;
    QString script, descripcion;
    // The first flag after nativo is true here and false in the test above. It silences the box
    // only: the error flag, the rollback and the error row stay the same.
    GActualizarDatoScript({QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE) VALUES ('2','X')"),
                           QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE) VALUES ('1','Y')")},
                          error, nativo, true, false, script, descripcion, true);
    EXPECT_TRUE(error);
    EXPECT_EQ(nativo, 2627);
    EXPECT_FALSE(descripcion.isEmpty());
    EXPECT_FALSE(descripcion.startsWith(QStringLiteral("2627 : ")));  // the provider's own description
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(Cuenta(QStringLiteral("T_SCR")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 1);
}

TEST_F(Script, AnErrorLeftFromAnEarlierCallDoesNotRollAGoodBatchBack)
{
    // The Errors collection belongs to the connection and outlives a call. A function that judged
    // its batch by this leftover 208 would roll back a good insert.
    gBaseDatos().gCnn().Errors().Add(ado::Error{-2147467259, 208, QString(), QStringLiteral("viejo"), QString()});
    bool error = true;
    long nativo = 99;
    QString script, descripcion;
    GActualizarDatoScript({QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE) VALUES ('2','B')")}, error, nativo, false,
                          false, script, descripcion, true);
    EXPECT_FALSE(error);
    EXPECT_EQ(Cuenta(QStringLiteral("T_SCR")), 2);
}

TEST_F(Script, AQuotedValueReachesTheTableIntactThroughSQLValue)
{
    // Left unescaped, the apostrophe after the D would close the literal early. A count of 2 and
    // the same text read back show that the whole value was stored as data.
    const QString valor = QStringLiteral("D'Angelo'); DELETE FROM T_SCR; --");
    bool error = true;
    long nativo = 0;
    QString script, descripcion;
    // SQLValue supplies the enclosing quotes as well, so none are written around it here.
    GActualizarDatoScript({QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE) VALUES ('9',") +
                           gBaseDatos().SQLValue(valor, QStringLiteral("'")).toString() + QStringLiteral(")")},
                          error, nativo, false, false, script, descripcion, true);
    EXPECT_FALSE(error) << descripcion.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("T_SCR")), 2);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOMBRE FROM T_SCR WHERE ID = '9'")).toString(), valor);
}

TEST_F(Script, FormFieldsAreWrittenByTheirFieldType)
{
    ado::Recordset rs;
    // The open recordset supplies the type and width of each column, which decide how a value is
    // written.
    rs.Open(QStringLiteral("SELECT * FROM T_SCR"), gBaseDatos().gCnn());
    struct Caso {
        QString campo, valor, esperado;
    };
    // The same text is treated by column type: '7' is right-aligned with nine blanks in the
    // varchar(10) key, while the name in varchar(80) is just trimmed. Blank text and an unreadable
    // date become Null, but an empty bit becomes '0'.
    const std::vector<Caso> casos = {
        {QStringLiteral("[ID]"), QStringLiteral("7"), QStringLiteral("'         7'")},  // width 10: fitted
        {QStringLiteral("ID"), QStringLiteral("   "), QStringLiteral("Null")},
        {QStringLiteral("NOMBRE"), QStringLiteral("  Juan Perez  "), QStringLiteral("'Juan Perez'")},
        {QStringLiteral("CANT"), QStringLiteral("12"), QStringLiteral("12")},
        {QStringLiteral("ACTIVO"), QString(), QStringLiteral("'0'")},
        {QStringLiteral("ACTIVO"), QStringLiteral("N"), QStringLiteral("'0'")},
        {QStringLiteral("ACTIVO"), QStringLiteral("S"), QStringLiteral("'1'")},
        {QStringLiteral("FECHA"), QStringLiteral("31/03/2023"), QStringLiteral("'31/03/2023'")},
        {QStringLiteral("FECHA"), QStringLiteral("no es fecha"), QStringLiteral("Null")},
    };
    for (const auto &c : casos) {
        // The function changes its field argument, taking the brackets off [ID], so each case is
        // passed as a copy and the table stays as written.
        QString campo = c.campo, valor = c.valor;
        ActualizaCamposRegistro(rs, campo, valor, true);
        EXPECT_FALSE(campo.contains(QLatin1Char('[')));
        // The size stays at 1 through all the cases, so a call with true as last argument starts
        // the global list again instead of adding to it.
        ASSERT_EQ(gCamposSQL.size(), 1u);
        EXPECT_EQ(gCamposSQL[0].Valor, c.esperado) << c.campo.toStdString() << " " << c.valor.toStdString();
    }
    QString falta = QStringLiteral("NO_HAY"), v = QStringLiteral("1");
    // A column the recordset doesn't have must raise an error rather than be skipped, which would
    // lose the value silently.
    EXPECT_THROW(ActualizaCamposRegistro(rs, falta, v, true), vb::Error);
    rs.Close();
}

TEST_F(Script, SaveErrorMessages)
{
    ops->answerMsg(ui::vbOK);
    EXPECT_EQ(MensajeErrorActualizacion(vb::Error(3421, QStringLiteral("x")), QStringLiteral("Cantidad")), 0);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Error en conversion de datos"));
    EXPECT_TRUE(ops->boxes[0].prompt.endsWith(QStringLiteral("En el campo: Cantidad")));

    auto &errores = gBaseDatos().gCnn().Errors();
    // This case and the duplicate key below carry the same error number, -2147217873. Only the
    // native number in the connection's list, 515 for a null or 2627 for a duplicate, tells them
    // apart, so it has to be added before the call.
    errores.Add(ado::Error{-2147217873, 515, QString(), QStringLiteral("NULL no admitido"), QString()});
    ops->answerMsg(ui::vbOK);
    EXPECT_EQ(MensajeErrorActualizacion(vb::Error(-2147217873, QStringLiteral("x")), QStringLiteral("C")), 0);
    EXPECT_EQ(ops->boxes[1].title, QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO"));
    EXPECT_EQ(ops->boxes[1].prompt, QStringLiteral("Descripcion del Error: -2147217873 - NULL no admitido"));
    // The list is emptied by the call, so the 2627 added next stands alone and isn't mistaken for
    // the earlier 515.
    EXPECT_EQ(errores.Count(), 0);

    errores.Add(ado::Error{-2147217873, 2627, QString(), QStringLiteral("clave"), QString()});
    ops->answerMsg(ui::vbOK);
    EXPECT_EQ(MensajeErrorActualizacion(vb::Error(-2147217873, QStringLiteral("x")), QStringLiteral("C")), 0);
    EXPECT_EQ(ops->boxes[2].title, QStringLiteral("Clave Duplicada"));
    EXPECT_TRUE(ops->boxes[2].prompt.endsWith(
        QStringLiteral("\r\n\r\nLa grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente")));

    // Anything else goes to the common error reporter; its answer comes back.
    ops->answerMsg(ui::vbRetry);
    // 4 is the value of vbRetry. The cases above return 0 whatever was pressed, so a nonzero
    // result comes from the reporter.
    EXPECT_EQ(MensajeErrorActualizacion(vb::Error(5, QStringLiteral("otro")), QStringLiteral("C")), 4);
    EXPECT_TRUE(ops->boxes[3].title.contains(QStringLiteral("Actualizar Datos")));
}

TEST_F(Script, AbreTablaPorCampo)
{
    // The name is stored with two leading blanks and is still found below as 'ANA', so the text
    // search must ignore them.
    gBaseDatos().gCnn().Execute(QStringLiteral("INSERT INTO T_SCR (ID,NOMBRE,CANT) VALUES ('5','  ANA',3)"));
    // With a null recordset the call only answers whether a matching row exists.
    EXPECT_TRUE(AbreTablaPorCampo(QStringLiteral("T_SCR"), QStringLiteral("ANA"), QStringLiteral("NOMBRE"), nullptr, 8,
                                  QString(), true));
    ado::Recordset rs;
    EXPECT_TRUE(AbreTablaPorCampo(QStringLiteral("T_SCR"), QStringLiteral("3"), QStringLiteral("CANT"), &rs, 3,
                                  QString(), true));
    EXPECT_EQ(rs.Value(QStringLiteral("ID")).toString(), QStringLiteral("5"));
    // False here means that no row matched, not that the query failed: the single box counted at
    // the end belongs to the next call.
    EXPECT_FALSE(AbreTablaPorCampo(QStringLiteral("T_SCR"), QString(), QString(), &rs, 8,
                                   QStringLiteral(" where CANT > 100"), true));
    rs.Close();
    // A condition that begins with WHERE gets another: the box, Abort gives False.
    ops->answerMsg(ui::vbAbort);
    EXPECT_FALSE(AbreTablaPorCampo(QStringLiteral("T_SCR"), QString(), QString(), nullptr, 8,
                                   QStringLiteral("WHERE CANT = 3"), true));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador"));
}

TEST_F(Script, ActionRowOfAFailedLogIn)
{
    // With the flags true and false the action is recorded as 'A'; the second call below swaps
    // them and gets 'M'. The text of the failed attempt ends up in SYSTEMUSER, not in Usuario.
    GrabaAccionCpte(QString(), QString(), QStringLiteral("0"), true, false,
                    QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    ASSERT_EQ(Cuenta(QStringLiteral("V_MV_CPTEACCIONES")), 1);
    auto rs = gBaseDatos().gCnn().Execute(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES"));
    EXPECT_EQ(rs->Value(QStringLiteral("TC")).toString(), QString());
    EXPECT_EQ(rs->Value(QStringLiteral("IdComprobante")).toString(), QString());
    EXPECT_EQ(rs->Value(QStringLiteral("IdComplemento")).toInt(), 0);
    EXPECT_EQ(rs->Value(QStringLiteral("Tipo_accion")).toString(), QStringLiteral("A"));
    EXPECT_EQ(rs->Value(QStringLiteral("SYSTEMUSER")).toString(), QStringLiteral("Intento de inicio de sesion fallido"));
    EXPECT_EQ(rs->Value(QStringLiteral("Usuario")).toString(), QStringLiteral("JUAN"));
    const QString proceso = rs->Value(QStringLiteral("Proceso")).toString();
    // Proceso is padded to 255 characters, so only its beginning is compared.
    EXPECT_EQ(proceso.size(), 255);
    EXPECT_TRUE(proceso.startsWith(QCoreApplication::applicationName() + QStringLiteral(" 0 ")));
    // The server's clock (here the embedded server's, the same as this
    // machine's), written as regional text and read back as the same moment.
    const QDateTime fecha = vb::CDate(rs->Value(QStringLiteral("FECHAHORA")));
    ASSERT_TRUE(fecha.isValid());
    // The two clocks are read at different moments, so up to two minutes' difference is accepted
    // in either direction.
    EXPECT_LE(qAbs(fecha.secsTo(QDateTime::currentDateTime())), 120);

    GrabaAccionCpte(QStringLiteral("1"), QStringLiteral("000100000045A"), QString(), false, true, QString(),
                    QStringLiteral("  CUENTA-QUE-ES-MUY-LARGA  "), false);
    // The newest row comes first, so the fields below belong to the second call.
    auto rs2 = gBaseDatos().gCnn().Execute(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES ORDER BY ID DESC"));
    // The code is right-aligned to four characters: '1' gets three blanks in front.
    EXPECT_EQ(rs2->Value(QStringLiteral("TC")).toString(), QStringLiteral("   1"));
    EXPECT_EQ(rs2->Value(QStringLiteral("Tipo_accion")).toString(), QStringLiteral("M"));
    // The account is trimmed first and then cut to 15 characters; cutting first would spend two of
    // them on the leading blanks.
    EXPECT_EQ(rs2->Value(QStringLiteral("Cuenta")).toString(), QStringLiteral("CUENTA-QUE-ES-M"));
}

TEST_F(Script, ErrorRows)
{
    const QString larga(300, QLatin1Char('x'));
    // 5007 characters in all. The statement must be stored whole, while the 300 character
    // description is cut to 250.
    const QString sql = QStringLiteral("INSERT ") + QString(5000, QLatin1Char('y'));
    // An empty process name is replaced by the application's name; the next call gives one and it
    // is stored as it is.
    GrabaErrorAux(sql, QString(), 547, larga);
    GrabaErrorAux(QString(), QStringLiteral("panol/SRV2"), 1, QStringLiteral("corta"));
    auto rs = gBaseDatos().gCnn().Execute(QStringLiteral("SELECT * FROM AUX_ERR ORDER BY ID"));
    EXPECT_EQ(rs->Value(QStringLiteral("Descripcion")).toString(), larga.left(250));
    EXPECT_EQ(rs->Value(QStringLiteral("Sql")).toString(), sql);
    EXPECT_EQ(rs->Value(QStringLiteral("Proceso")).toString(), QCoreApplication::applicationName());
    rs->MoveNext();
    // A short description is filled up instead: 5 letters and 245 blanks.
    EXPECT_EQ(rs->Value(QStringLiteral("Descripcion")).toString(),
              QStringLiteral("corta").leftJustified(250, QLatin1Char(' ')));
    EXPECT_EQ(rs->Value(QStringLiteral("Proceso")).toString(), QStringLiteral("panol/SRV2"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Script, TransactionsLeftOpenAreRolledBackNeverCommitted)
{
    CierraTransaccionesPendientes();
    EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 0);  // nothing open: nothing sent, nothing written

    // The script opens a transaction and never closes it, which leaves the count at 1 for the call
    // to find.
    QString s = QStringLiteral("BEGIN TRANSACTION \r\rINSERT INTO T_SCR (ID,NOMBRE) VALUES ('2','MEDIO')\r");
    gBaseDatos().EjecutaConsultaSQL(s);
    ASSERT_EQ(Pendientes(), 1);
    CierraTransaccionesPendientes();
    EXPECT_EQ(Pendientes(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("T_SCR")), 1);
    // The record of the event outlives the rollback, so it has to be written outside the
    // transaction being undone. Written inside it before the rollback, it would vanish with the
    // row 'MEDIO'.
    EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 1);
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
