// Start-up from the parameter line, the log-in rounds of frmAcceso, the
// access row and its exit time at shutdown, and the default lookup
// definitions file.
#include "ado/AdoSqlite.h"
#include "InicioFixture.h"

#include "db/Lib_ClsCons3.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "shell/Dll_Display.h"
#include "shell/Lbf_CtrlDisplay.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Estadistica.h"
#include "shell/ModGlobal_Estacion.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Inicio_Detalle.h"
#include "shell/ModGlobal_Run.h"
#include "shell/frmAcceso.h"
#include "support/EjecutaEnArchivo.h"
#include "support/OtroPuestoEscribe.h"
#include "support/SinDerechoDeEscritura.h"
#include "support/Version178ccfa.h"
#include "db/SoloLectura.h"
#include "ado/AdoEngine.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sqlite3.h>

namespace {

using inicio_test::InicioTest;
using testsupport::Box;
using testsupport::ScriptedOperator;

// Follows the program from its parameter line to an open database, a checked user and one access
// row, and then to shutdown. Each test queues the answers to the message boxes and dialogs in the
// order they will appear, calls IniciaAplicacion, and then compares the boxes seen, the ModGlobal
// variables, the connection objects and the rows written. A start-up that must not go on is seen
// as an app::Ended exception. Later tests cover the lookup definitions file, the ini file and
// databases that can only be opened read-only.
const QString kDemasiados = QStringLiteral("Demasiados intentos para iniciar sesión!\r\n"
                                           "Comuniquese con el administrador de sistemas");
const QString kIncorrecto = QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\n"
                                           "Intentelo nuevamente");

// Fills the log-in dialog and presses "Conectar".
ScriptedOperator::ModalAnswer Conectar(const QString &usuario, const QString &clave,
                                       const QString &base = QStringLiteral("PANOL"),
                                       const QString &servidor = QStringLiteral("EMBEBIDO"))
{
    // The values are captured by copy because the function runs later, when the dialog opens and
    // Conectar has long returned. kKeepResult leaves the dialog with the result that the button's
    // click gave it.
    return [=](QDialog *d) {
        auto *f = qobject_cast<frmAcceso *>(d);
        // Another dialog in this place fails the test and is rejected, so the run does not go on
        // filling fields that do not exist.
        if (!f) {
            ADD_FAILURE() << "the modal window is not frmAcceso";
            return int(QDialog::Rejected);
        }
        f->TxtUserId->setText(usuario);
        f->TxtUserPassword->setText(clave);
        f->TxtDbName->setText(base);
        f->TxtServidor->setText(servidor);
        f->bcAceptar->click();
        return ScriptedOperator::kKeepResult;
    };
}

// ---- The parameter line ------------------------------------------------------

TEST(LeeClave, ReadsEachKeyAsTheLauncherWritesIt)
{
    using ModGlobal::inicio_detalle::LeeClave;
    // An empty optional means that the key is not in the line, which differs from a key that is
    // present with some value.
    struct Caso {
        const char *linea, *clave;
        std::optional<QString> valor;
    };
    // The last case counts from just after the key: "=" and the 18 letters A to R make 19
    // characters, and removing the "=" leaves the 18 letters expected. In the "@Usuario" case the
    // search stops inside the longer key, so the rest of that key's name becomes part of the
    // value.
    const Caso casos[] = {
        {"@Caja=3;", "@Caja", QStringLiteral("3")},
        {" ; @Caja = 3 ; ", "@Caja", QStringLiteral("3")},
        {"@dbname=PANOL;", "@DbName", QStringLiteral("PANOL")},               // any case
        {"@Menu=a=b;", "@Menu", QStringLiteral("ab")},                        // every "=" removed
        {"@UsuarioLogeado = U;", "@Usuario", QStringLiteral("Logeado  U")},   // found inside the longer key
        {"@server=S;", "@Caja", std::nullopt},
        {"@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "@ParametroAdicional",
         QStringLiteral("ABCDEFGHIJKLMNOPQR")},  // no ";": the 19 characters after the key
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(LeeClave(QString::fromUtf8(c.linea), QString::fromUtf8(c.clave)), c.valor);
    }
    // Unlike the long last item in the table, only two characters follow this key, and the missing
    // ";" raises error 5. The start-up has to cope with this for a final "@Caja", which a later
    // test checks.
    try {
        LeeClave(QStringLiteral("@server=S; @Caja=3"), QStringLiteral("@Caja"));
        ADD_FAILURE() << "a last item without its \";\" must fail";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 5);
    }
}

TEST(ServidorDeCadena, TakesTheHostOfPrefixHostAndPort)
{
    EXPECT_EQ(ModGlobal::ServidorDeCadena(QStringLiteral("tcp/SRV1:1433")), QStringLiteral("SRV1"));
    EXPECT_EQ(ModGlobal::ServidorDeCadena(QStringLiteral("SRV1:1500")), QStringLiteral("SRV1"));
    EXPECT_EQ(ModGlobal::ServidorDeCadena(QStringLiteral("SRV1")), QStringLiteral("SRV1"));
    // Only the first "/" ends the prefix; later ones belong to the host, so "a/b/c:1" gives "b/c".
    EXPECT_EQ(ModGlobal::ServidorDeCadena(QStringLiteral("a/b/c:1")), QStringLiteral("b/c"));
}

// ---- Start-up ----------------------------------------------------------------

TEST_F(InicioTest, LauncherLineStartsWithoutDialogAndShutdownClosesTheAccessRow)
{
    // The menu entry that starts this program, granted to the user.
    db->Open()->Execute(QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('T1', 'MENU DE PRUEBA', "
                                       "'C:\\SUITE\\") + QCoreApplication::applicationName() +
                        QStringLiteral(".EXE'); INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('PANOL', 'T1')"));
    // The launcher line carries everything the start needs, so no answer is queued: any box or
    // dialog would be a failure.
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen"),
                                                     QStringLiteral("SOLO_AJUSTES"), QStringLiteral("3")),
                                QString(), 3);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
    DB_Dll &b = gBaseDatos();
    ASSERT_TRUE(b.gOpenFlag);
    EXPECT_EQ(b.gServidor, QStringLiteral("EMBEBIDO"));
    EXPECT_EQ(b.gDBName, QStringLiteral("PANOL"));
    EXPECT_EQ(b.gUsuario, QStringLiteral("PANOL"));  // the database name is the database login
    EXPECT_EQ(b.gUserPassWord, QStringLiteral("PANOL"));
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("PANOL"));
    EXPECT_EQ(ModGlobal::gClaveUsuario, QStringLiteral("almacen"));
    EXPECT_EQ(ModGlobal::gParametroAdicional, QStringLiteral("SOLO_AJUSTES"));
    EXPECT_EQ(ModGlobal::gCaja, QStringLiteral("3"));
    EXPECT_EQ(b.gCnn().IsolationLevel, 256);
    EXPECT_EQ(b.gCnn().CommandTimeout, ModGlobal::gTimeOut);
    EXPECT_EQ(ModGlobal::gCadenaDSN, QStringLiteral("DSN=PANOL; UID=PANOL; PWD=PANOL"));
    EXPECT_EQ(gConsultas().gConnString, b.gConnString);
    EXPECT_TRUE(gConsultas().gUsarMascarasConsultas);
    // Both sides are turned into absolute paths, so a different spelling of the same path does not
    // fail the comparison.
    EXPECT_EQ(QFileInfo(gConsultas().gRutaMascaraConsultas).absoluteFilePath(),
              QFileInfo(home() + QStringLiteral("/consultas.vdr")).absoluteFilePath());
    // The file did not exist, so the start-up wrote the default definitions: 11 records of 1202
    // bytes, 13222 in total.
    EXPECT_EQ(QFileInfo(gConsultas().gRutaMascaraConsultas).size(), 13222);
    EXPECT_FALSE(gCartel().Ventana() && gCartel().Ventana()->isVisible());  // the notice is closed

    // One access row for this run, with the menu entry granted to the user.
    ASSERT_GT(ModGlobal::gIdAcceso, 0);
    const QString id = QString::number(ModGlobal::gIdAcceso);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Usuario FROM Control_Acceso WHERE id = ") + id).toString(),
              QStringLiteral("PANOL"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT Tarea FROM Control_Acceso WHERE id = ") + id).toString(),
              QStringLiteral("MENU DE PRUEBA"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT Formulario FROM Control_Acceso WHERE id = ") + id).toString(),
              QCoreApplication::applicationName().toUpper());
    const QDateTime ingreso = Valor(QStringLiteral("SELECT Ingreso FROM Control_Acceso WHERE id = ") + id).toDateTime();
    // The entry time is compared with the clock within two minutes, in either direction, to leave
    // room for a slow run.
    EXPECT_LE(qAbs(ingreso.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_TRUE(Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE id = ") + id).isNull());

    // Shutdown fills in the exit time of the same row. The id was copied to a string earlier, so
    // this query does not depend on what shutdown does to gIdAcceso.
    ModGlobal::FinalizaAplicacion();
    EXPECT_FALSE(Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE id = ") + id).isNull());
    // The main object is released: the next use makes a new, closed one.
    EXPECT_FALSE(gBaseDatos().gOpenFlag);
    EXPECT_TRUE(gBaseDatos().gDBName.isEmpty());
}

// ---- The statistics database, opened by its first user -----------------------

TEST_F(InicioTest, StartUpLeavesTheStatisticsDatabaseToItsFirstReader)
{
    // The stored time-out of 45 differs from the 90 in force after start-up, so the change in
    // gTimeOut shows the moment at which this database is really opened.
    db->CreateDatabase(db->Server(), ModGlobal::BaseEstadistica(),
                       QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                                      "('BaseDeDatos', 'TIMEOUT', '45'), ('DATOS', 'GRSERVER', 'central');"));
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")), QString(), 3);
    ASSERT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_FALSE(gBaseEstadistica().gOpenFlag);
    EXPECT_EQ(ModGlobal::gTimeOut, 90);
    EXPECT_EQ(gBaseDatos().gCnn().CommandTimeout, 90);

    // The first reader opens it and gets its rows; the main connection takes its time-out.
    EXPECT_EQ(ModGlobal::CfgVD(QStringLiteral("grServer")), QStringLiteral("central"));
    EXPECT_TRUE(gBaseEstadistica().gOpenFlag);
    EXPECT_EQ(gBaseEstadistica().gDBName, ModGlobal::BaseEstadistica());
    EXPECT_EQ(gBaseEstadistica().gServidor, QStringLiteral("EMBEBIDO"));
    EXPECT_EQ(ModGlobal::gTimeOut, 45);
    EXPECT_EQ(gBaseDatos().gCnn().CommandTimeout, 45);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(InicioTest, AFirstWriterOpensTheStatisticsDatabaseAndItsRowIsReadBack)
{
    db->CreateDatabase(db->Server(), ModGlobal::BaseEstadistica());
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")), QString(), 3);
    EXPECT_FALSE(gBaseEstadistica().gOpenFlag);
    // Writing needs the connection just as reading does, so this call must open the database by
    // itself; the read that follows uses another letter case to show that keys match without
    // regard to it.
    ModGlobal::GrabaCfgVD(QStringLiteral("grServer"), QStringLiteral("otro"), QString(), false, QStringLiteral("DATOS"),
                          true);
    EXPECT_TRUE(gBaseEstadistica().gOpenFlag);
    EXPECT_EQ(ModGlobal::CfgVD(QStringLiteral("GRSERVER")), QStringLiteral("otro"));
    // Its open wrote the missing time-out as 0, as an open at start did.
    EXPECT_EQ(ModGlobal::CfgVD(QStringLiteral("TimeOut")), QStringLiteral("0"));
    // The 0 written by the open is not taken as a time-out, so the 90 seconds stay in force.
    EXPECT_EQ(ModGlobal::gTimeOut, 90);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(InicioTest, WithoutAStatisticsDatabaseItsFirstReaderReportsTheClosedConnection)
{
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")), QString(), 3);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
    // Without a database to open, the read runs on a closed connection, which ADO reports as error
    // 3704. Abort then makes CfgVD return an empty text, and the time-out keeps its value.
    ops->answerMsg(ui::vbAbort);
    EXPECT_EQ(ModGlobal::CfgVD(QStringLiteral("grServer")), QString());
    EXPECT_FALSE(gBaseEstadistica().gOpenFlag);
    EXPECT_EQ(ModGlobal::gTimeOut, 90);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (3704)")))
        << ops->boxes[0].prompt.toStdString();
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral(" - CfgVD "))) << ops->boxes[0].title.toStdString();
}

TEST_F(InicioTest, EmptyLineAsksTheConnectionInTheLogInDialog)
{
    ModGlobal::setLineaComando(QString::fromLatin1(""));
    // The demo database is there: the dialog proposes its server and database.
    QString servidor, base;
    // The proposed server and database are copied before Conectar runs, because filling in the
    // dialog overwrites both fields.
    ops->answerModal([&](QDialog *d) {
        auto *f = qobject_cast<frmAcceso *>(d);
        if (f) {
            servidor = f->TxtServidor->text();
            base = f->TxtDbName->text();
        }
        return Conectar(QStringLiteral("OPERADOR"), QStringLiteral("operador"))(d);
    });
    ModGlobal::IniciaAplicacion(false, QString(), QString(), 3);
    EXPECT_EQ(servidor, QStringLiteral("EMBEBIDO"));
    EXPECT_EQ(base, QStringLiteral("PANOL"));

    // The dialog itself is recorded in boxes as a Modal entry, so a count of 1 means that no
    // message box came with it.
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].kind, Box::Modal);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("frmAcceso"));
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(gBaseDatos().gDBName, QStringLiteral("PANOL"));
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));
    EXPECT_EQ(ModGlobal::gCaja, QStringLiteral("1"));
    EXPECT_TRUE(ModGlobal::gParametroAdicional.isEmpty());
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso"), QStringLiteral("Usuario = 'OPERADOR'")), 1);
    // The first connection used became the first registered one.
    QString texto;
    // With no connection registered before, the successful log-in writes BASES.TXT, and its first
    // entry must be the connection just used.
    ASSERT_TRUE(win1252::ReadFile(win1252::FindFile(home(), QStringLiteral("BASES.TXT")), &texto));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("PANOL / EMBEBIDO,PANOL,PANOL,"))) << texto.toStdString();
}

// However the name is typed, the run goes under the user row's own name
// and its business unit.
TEST_F(InicioTest, ANameTypedWithBlanksOrInLowerCaseRunsUnderTheStoredUserAndItsUnit)
{
    db->Open()->Execute(QStringLiteral("UPDATE TA_USUARIOS SET UNegocio = '   2' WHERE NOMBRE = 'OPERADOR'"));
    for (const char *tecleado : {" OPERADOR", "OPERADOR  ", "operador"}) {
        SCOPED_TRACE(tecleado);
        // The parameter line and the log-in are only handled on a run's first IniciaAplicacion, so
        // the globals are reset for every spelling; without that, the second round would open no
        // dialog.
        testsupport::ResetGlobals();
        ops->clear();
        ModGlobal::setLineaComando(QString());
        ops->answerModal(Conectar(QString::fromLatin1(tecleado), QStringLiteral("operador")));
        ModGlobal::IniciaAplicacion(false, QString(), QString(), 3);

        EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));
        // The unit keeps its leading blanks, as the stored value has them, so a trimmed copy would
        // not be equal.
        EXPECT_EQ(ModGlobal::gUnidadNegocio, QStringLiteral("   2"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT NombreUsuario FROM Control_Acceso WHERE id = ") +
                        QString::number(ModGlobal::gIdAcceso))
                      .toString(),
                  QStringLiteral("OPERADOR"));
    }
}

TEST_F(InicioTest, ThreeRejectedLogInsRecordEachAndEndTheProgram)
{
    // The answers follow the order of the boxes: one for the password in the line, then a dialog
    // and a message for each of the three attempts, and at the end the message that closes the
    // program.
    ops->answerMsg(ui::vbOK);  // the first check failed
    for (int i = 0; i < 3; ++i) {
        ops->answerModal(Conectar(QStringLiteral("PANOL"), QStringLiteral("otra")));
        ops->answerMsg(ui::vbOK);  // "Usuario o Clave incorrecta"
    }
    ops->answerMsg(ui::vbOK);
    // The end of the program arrives as an exception that carries the exit code, which lets the
    // test go on and look at what was recorded.
    try {
        ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("mala")), QString(), 3);
        ADD_FAILURE() << "the program was not ended";
    } catch (const app::Ended &e) {
        EXPECT_EQ(e.code, app::kExitFailure);  // a launcher can tell the refused log-in from "Salir"
    }

    const QStringList esperados{kIncorrecto, QStringLiteral("Usuario o Clave incorrecta"),
                                QStringLiteral("Usuario o Clave incorrecta"),
                                QStringLiteral("Usuario o Clave incorrecta"), kDemasiados};
    // prompts() lists the message boxes only; the three dialogs are counted separately through
    // boxesOf.
    EXPECT_EQ(ops->prompts(), esperados);
    EXPECT_EQ(ops->boxesOf(Box::Modal).size(), 3u);
    const auto msgs = ops->boxesOf(Box::Msg);
    EXPECT_EQ(msgs.front().title, QStringLiteral("Atencion!"));
    EXPECT_EQ(msgs.front().style, int(ui::vbCritical));
    EXPECT_EQ(msgs[1].title, QStringLiteral("Atencion"));
    EXPECT_EQ(msgs[1].style, int(ui::vbInformation));
    EXPECT_EQ(msgs.back().title, QStringLiteral("Atencion!"));
    EXPECT_EQ(msgs.back().style, int(ui::vbCritical));

    // Three records and not four: the failed check of the parameter line leaves none, only the
    // attempts made in the dialog do. No access row may exist, since nobody logged in.
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CPTEACCIONES"),
                     QStringLiteral("SYSTEMUSER = 'Intento de inicio de sesion fallido' AND Tipo_accion = 'A' "
                                    "AND TC = '' AND IdComplemento = 0")),
              3);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 0);
}

TEST_F(InicioTest, AnUnreadableUsersTableEndsTheStartUpWithoutLogInRounds)
{
    // The users table cannot be read: the check fails with an error, which
    // is the start-up's end of the program, not a wrong password.
    db->Open()->Execute(QStringLiteral("ALTER TABLE TA_USUARIOS RENAME TO TA_USUARIOS_VIEJA"));
    // One read failure is reported twice, first by the configuration load and then by the database
    // object, so each needs its own Abort. No dialog answer is queued, because log-in rounds must
    // not begin.
    ops->answerMsg(ui::vbAbort);  // the configuration load's own read of the user
    ops->answerMsg(ui::vbAbort);  // the database object's report of the failed read
    EXPECT_THROW(ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")),
                                             QString(), 3),
                 app::Ended);
    const QStringList vistos = ops->prompts();
    ASSERT_EQ(vistos.size(), 2) << vistos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("Invalid object name 'TA_USUARIOS'")));
    EXPECT_TRUE(ops->boxesOf(Box::Modal).empty());
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CPTEACCIONES")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 0);
    // Ended at once: the notice closed, the shutdown (which releases the
    // main database object) not run.
    EXPECT_FALSE(gCartel().Ventana() && gCartel().Ventana()->isVisible());
    // The open flag still set is the proof that shutdown did not run: after FinalizaAplicacion it
    // reads as false.
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
}

TEST_F(InicioTest, ARejectedNameLongerThanTheRecordsColumnIsRecordedCut)
{
    const QString largo = QStringLiteral("USUARIO_DE_NOMBRE_MUY_LARGO_").repeated(3);  // 87 characters
    ops->answerMsg(ui::vbOK);
    ops->answerModal(Conectar(largo, QStringLiteral("otra")));
    ops->answerMsg(ui::vbOK);
    ops->answerModal(Conectar(QStringLiteral("PANOL"), QStringLiteral("almacen")));
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("mala")), QString(), 3);

    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CPTEACCIONES")), 1);
    // The name is cut to its first 50 characters. If it were rejected for its length instead, the
    // attempt would leave no trace and the count above would be 0.
    EXPECT_EQ(Valor(QStringLiteral("SELECT Usuario FROM V_MV_CPTEACCIONES")).toString(), largo.left(50));
}

TEST_F(InicioTest, ADamagedDatabaseShowsOneErrorEndsAndIsLeftAsItWas)
{
    const QString archivo = db->DataFolder() + QStringLiteral("/ROTA.sqlite");
    // Plain text repeated a hundred times has no SQLite header, so the engine cannot take the file
    // for a database. The bytes are kept to compare with the file after the failed start.
    const QByteArray basura = QByteArray("no es una base de datos\r\n").repeated(100);
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(basura);
    }
    ops->answerMsg(ui::vbNo);  // do not try again
    EXPECT_THROW(ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen"),
                                                                  QStringLiteral("0"), QStringLiteral("1"),
                                                                  QStringLiteral("ROTA")),
                                             QString(), 3),
                 app::Ended);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("Codigo Nativo: 926"))) << ops->boxes[0].prompt.toStdString();
    EXPECT_TRUE(ops->boxes[0].prompt.contains(archivo)) << ops->boxes[0].prompt.toStdString();
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A failed opening must neither create a new database over the file nor change a byte of it,
    // since the file may be all there is to recover data from.
    EXPECT_EQ(f.readAll(), basura);
}

// The database the command line names is checked in a worker thread from
// the program's first steps: a page damaged in it ends the start-up with the
// same one box, and the file is left as it was.
TEST_F(InicioTest, ADamagedDatabaseCheckedAheadShowsTheSameOneErrorAndEnds)
{
    const QString archivo = db->DataFolder() + QStringLiteral("/ROTA.sqlite");
    ASSERT_TRUE(QFile::copy(db->FilePath(), archivo));
    // The damage has to hit one table's page and leave the file's header and schema readable, so
    // the root page of TA_USUARIOS is looked up in a copy of the demo database.
    int raiz = 0;
    {
        sqlite3 *h = nullptr;
        ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_master WHERE name = 'TA_USUARIOS'", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            raiz = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close_v2(h);
    }
    // 0 would mean that the lookup found nothing, and page 1 holds the file header and the schema;
    // damage there would test another failure.
    ASSERT_GT(raiz, 1);
    QByteArray rota;
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1, so with pages of 4096 bytes page 5, for example, starts
        // at byte 16384. The whole page is then overwritten.
        ASSERT_TRUE(f.seek(qint64(raiz - 1) * 4096));
        f.write(QByteArray(4096, char(0xA5)));
        // Closing the file sends the written page to disk before it is opened again to take the
        // damaged bytes as the reference.
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        rota = f.readAll();
    }
    ModGlobal::setLineaComando(LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen"), QStringLiteral("0"),
                                             QStringLiteral("1"), QStringLiteral("ROTA")));
    // It reads the line set just before, so the order of the two calls matters. IniciaAplicacion
    // then gets an empty line and works from the same stored one.
    ModGlobal::AdelantaVerificacionBase();
    ops->answerMsg(ui::vbNo);  // do not try again
    EXPECT_THROW(ModGlobal::IniciaAplicacion(false, QString(), QString(), 3), app::Ended);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("Codigo Nativo: 926"))) << ops->boxes[0].prompt.toStdString();
    EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("Database 'ROTA' cannot be opened. The file \"") + archivo +
                                              QStringLiteral("\" is damaged")))
        << ops->boxes[0].prompt.toStdString();
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), rota);
}

// A line that names no database file of the embedded engine starts no check
// and stops nothing: the start-up itself deals with it.
TEST_F(InicioTest, ALineNamingNoDatabaseFileStartsNoCheckAhead)
{
    // The lines have, in turn, no keys at all, no database name, a name that leads out of the data
    // folder, an Oracle server marked by "#", and a well-formed name without a file.
    for (const char *linea : {"", "@Server=EMBEBIDO", "@Server=EMBEBIDO;@DbName=../PANOL;", "@Server=#ORACLE;@DbName=PANOL;",
                              "@Server=EMBEBIDO;@DbName=NOESTA;"}) {
        SCOPED_TRACE(linea);
        ModGlobal::setLineaComando(QString::fromLatin1(linea));
        EXPECT_NO_THROW(ModGlobal::AdelantaVerificacionBase());
        // Looking for a missing database must not create it, because an empty file left behind
        // would later pass for an existing one.
        EXPECT_FALSE(QFileInfo::exists(db->DataFolder() + QStringLiteral("/NOESTA.sqlite")));
    }
    // The demo database named by the line then starts as always.
    ModGlobal::setLineaComando(LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")));
    ModGlobal::AdelantaVerificacionBase();
    ModGlobal::IniciaAplicacion(false, QString(), QString(), 3);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
}

TEST_F(InicioTest, AGoodSecondAttemptWritesOneAccessRow)
{
    // The line's password fails, the first dialog fails with its message, and the second dialog is
    // accepted. One failed attempt and one access row must remain.
    ops->answerMsg(ui::vbOK);
    ops->answerModal(Conectar(QStringLiteral("PANOL"), QStringLiteral("otra")));
    ops->answerMsg(ui::vbOK);
    ops->answerModal(Conectar(QStringLiteral("PANOL"), QStringLiteral("ALMACEN")));  // any case
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("mala")), QString(), 3);

    EXPECT_EQ(ModGlobal::gClaveUsuario, QStringLiteral("ALMACEN"));
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CPTEACCIONES")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 1);
    // gIdAcceso must hold the id of the row just written, because shutdown uses that row to store
    // the exit time.
    EXPECT_EQ(Valor(QStringLiteral("SELECT MAX(id) FROM Control_Acceso")).toLongLong(), ModGlobal::gIdAcceso);
}

// A shared installation whose program folder this station may only read:
// the log-in through the dialog works, the connection it registers and the
// lookup definitions the start-up writes go to the user's folder, where the
// next dialog lists it, and the program folder is left as it was.
TEST_F(InicioTest, AProgramFolderThisStationMayOnlyReadLogsInThroughTheDialog)
{
    // XDG_DATA_HOME points to a temporary folder, so what the program writes for the user stays
    // out of the real account. Whether the variable existed is kept apart from its value, since an
    // unset variable and an empty one read the same.
    QTemporaryDir usuario;
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    const bool habia = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(usuario.path()));
    const QByteArray carpeta = QFile::encodeName(home());
    // The names of the files are listed before the start; the same list afterwards shows that
    // nothing was added to the program folder or removed from it.
    const QStringList contenido = QDir(home()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(::chmod(carpeta.constData(), 0555), 0);
    // Write permission and the environment come back even when an ASSERT leaves the test early.
    // Without it the temporary folder could not be emptied, and later tests would use this user
    // folder.
    const auto devuelve = qScopeGuard([&] {
        ::chmod(carpeta.constData(), 0700);
        habia ? qputenv("XDG_DATA_HOME", antes) : qunsetenv("XDG_DATA_HOME");
    });
    // Declared after the scope guard, so it is destroyed first, and the folder's permissions are
    // restored last.
    SinDerechoDeEscritura sinDerecho;

    ModGlobal::setLineaComando(QString());
    ops->answerModal(Conectar(QStringLiteral("OPERADOR"), QStringLiteral("operador")));
    ModGlobal::IniciaAplicacion(false, QString(), QString(), 3);
    // The dialog alone: no box.
    ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("frmAcceso"));
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso"), QStringLiteral("Usuario = 'OPERADOR'")), 1);

    const QString propia = usuario.filePath(QStringLiteral("panol"));
    QString texto;
    ASSERT_TRUE(win1252::ReadFile(win1252::FindFile(propia, QStringLiteral("BASES.TXT")), &texto));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("PANOL / EMBEBIDO,PANOL,PANOL,"))) << texto.toStdString();
    EXPECT_TRUE(QFileInfo::exists(win1252::FindFile(propia, QStringLiteral("consultas.vdr"))));
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name), contenido);
    // A new dialog must find the connection in the user's folder, where the log-in registered it,
    // and show it once.
    frmAcceso f;
    f.llenarlist();
    ASSERT_EQ(f.lstBases->count(), 1);
    EXPECT_EQ(f.lstBases->item(0)->text(), QStringLiteral("PANOL / EMBEBIDO"));
}

TEST_F(InicioTest, CancellingTheLogInDialogEndsWithoutAMessage)
{
    ops->answerMsg(ui::vbOK);
    // Pressing the cancel button leaves its own result in the dialog. The program then ends with
    // no further message and no record of a failed attempt.
    ops->answerModal([](QDialog *d) {
        static_cast<frmAcceso *>(d)->bcCancelar->click();
        return ScriptedOperator::kKeepResult;
    });
    EXPECT_THROW(ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("mala")),
                                             QString(), 3),
                 app::Ended);
    EXPECT_EQ(ops->prompts(), QStringList{kIncorrecto});
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_CPTEACCIONES")), 0);
}

TEST_F(InicioTest, AnAttemptOnAnotherDatabaseReconnectsThere)
{
    // The second database has its own users table, so the log-in there is checked against OTRA and
    // not against the connection already open on PANOL.
    db->CreateDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("OTRA"), QString(), true);
    ops->answerMsg(ui::vbOK);
    ops->answerModal(Conectar(QStringLiteral("OPERADOR"), QStringLiteral("operador"), QStringLiteral("OTRA")));
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("OPERADOR"), QStringLiteral("mala")), QString(),
                                3);

    EXPECT_EQ(gBaseDatos().gDBName, QStringLiteral("OTRA"));
    // With no login configured in the ini file, the database login follows the database name, so
    // it changes along with the reconnection.
    EXPECT_EQ(gBaseDatos().gUsuario, QStringLiteral("OTRA"));
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    // The access row is written in the database finally connected.
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 0);
    // Cuenta looks at the original database, where no row may exist, so a separate connection is
    // opened to count the row in OTRA.
    ado::Connection cnn;
    cnn.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("EMBEBIDO"), QStringLiteral("OTRA")));
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso"))->Value(0).toInt(), 1);
}

TEST_F(InicioTest, MainConnectionThatDoesNotOpenEndsTheProgram)
{
    // Answering No to the retry question ends the start. The flag and the empty access table show
    // that nothing was left half open.
    ops->answerMsg(ui::vbNo);  // the connection error: do not try again
    EXPECT_THROW(ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen"),
                                                                  QStringLiteral("0"), QStringLiteral("1"),
                                                                  QStringLiteral("NOEXISTE")),
                                             QString(), 3),
                 app::Ended);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_FALSE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 0);
}

TEST_F(InicioTest, ALastCajaWithoutSemicolonKeepsTheCashBoxAndStartsOn)
{
    // 7 is neither the line's 3 nor the default 1, so finding it afterwards shows that the
    // unreadable item was skipped and the earlier value kept. The rest of the line is still used,
    // and no box appears.
    ModGlobal::gCaja = QStringLiteral("7");
    ModGlobal::IniciaAplicacion(
        false, QStringLiteral("@Server=EMBEBIDO;@DbName=PANOL;@Usuario=PANOL;@Password=almacen;@Caja=3"), QString(), 3);
    EXPECT_EQ(ModGlobal::gCaja, QStringLiteral("7"));
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_GT(ModGlobal::gIdAcceso, 0);
}

// ---- The log-in bypasses are settings -------------------------------------

TEST_F(InicioTest, PasswordEqualToTheDatabaseIsAPasswordUnlessTheHandOffIsOn)
{
    // Off: "@Password=PANOL" is checked as a password, and fails.
    ops->answerMsg(ui::vbOK);
    ops->answerModal([](QDialog *d) {
        static_cast<frmAcceso *>(d)->bcCancelar->click();
        return ScriptedOperator::kKeepResult;
    });
    EXPECT_THROW(ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("OPERADOR"), QStringLiteral("panol")),
                                             QString(), 3),
                 app::Ended);
    // The password stays as it came in the line; it is not replaced by the stored one, as it would
    // be with the hand-off on.
    EXPECT_EQ(ModGlobal::gClaveUsuario, QStringLiteral("panol"));
}

TEST_F(InicioTest, TheDatabaseLoginIsTheIniFilesWhenItNamesOne)
{
    auto &ini = BriscaNet2::ArchivoIni();
    // The user name is stored as plain text and its password through Cifra, so the start-up must
    // decode the second before connecting. Without these two entries the database name serves as
    // both.
    ASSERT_TRUE(ini.GrabaValor(ModGlobal::ArchivoIni(), ModGlobal::SeccionAcceso(), QStringLiteral("UsuarioBase"),
                               QStringLiteral("panol_app")));
    ASSERT_TRUE(ini.GrabaValor(ModGlobal::ArchivoIni(), ModGlobal::SeccionAcceso(), QStringLiteral("ClaveBase"),
                               BriscaNet2::Funciones().Cifra(QStringLiteral("s3creta"))));
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")), QString(), 3);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(gBaseDatos().gUsuario, QStringLiteral("panol_app"));
    EXPECT_EQ(gBaseDatos().gUserPassWord, QStringLiteral("s3creta"));
    EXPECT_EQ(ModGlobal::gCadenaDSN, QStringLiteral("DSN=PANOL; UID=panol_app; PWD=s3creta"));
}

TEST_F(InicioTest, LauncherHandOffTakesTheStoredPasswordWhenAllowed)
{
    // With this setting on, a password equal to the database name, in any letter case, is taken as
    // a hand-off from the launcher and not checked. gClaveUsuario then receives the user's stored
    // password.
    ASSERT_TRUE(BriscaNet2::ArchivoIni().GrabaValor(ModGlobal::ArchivoIni(), ModGlobal::SeccionAcceso(),
                                                    QStringLiteral("TraspasoLanzador"), QStringLiteral("SI")));
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("OPERADOR"), QStringLiteral("panol")), QString(),
                                3);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(ModGlobal::gClaveUsuario, QStringLiteral("operador"));
    EXPECT_GT(ModGlobal::gIdAcceso, 0);
}

TEST_F(InicioTest, ALaterCallReadsNoLineAndWritesAnotherAccessRow)
{
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")), QString(), 3);
    const long primero = ModGlobal::gIdAcceso;
    // User, cash box and additional parameter in this line are all different, so any of them
    // reaching the globals would show. Only a new access row results from the second call.
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("OTRO"), QStringLiteral("x"), QStringLiteral("Z"),
                                                     QStringLiteral("9")),
                                QString(), 3);
    EXPECT_EQ(ModGlobal::gCaja, QStringLiteral("1"));
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("PANOL"));
    EXPECT_GT(ModGlobal::gIdAcceso, primero);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 2);
}

// ---- Default lookup definitions --------------------------------------------------

TEST_F(InicioTest, DefaultLookupDefinitionsAreElevenFixedRecords)
{
    // The path is normally set by the start-up; it is given by hand because CreaConsultasDefault
    // is called on its own here.
    gConsultas().gRutaMascaraConsultas = home() + QStringLiteral("/consultas.vdr");
    ModGlobal::CreaConsultasDefault();
    QFile f(gConsultas().gRutaMascaraConsultas);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 13222);
    // Each record is 100 + 100 + 500 + 500 bytes of text plus CR LF, 1202 in all. Record 1, for
    // example, must have its line end at byte 2402; a field of the wrong width would move all the
    // later ones.
    for (int r = 0; r < 11; ++r)
        EXPECT_EQ(bytes.mid(r * 1202 + 1200, 2), QByteArray("\r\n")) << "record " << r;
    EXPECT_EQ(bytes.left(100), win1252::Field(QStringLiteral("ARTICULOS"), 100));
    EXPECT_EQ(bytes.mid(100, 100), win1252::Field(QStringLiteral("V_MA_ARTICULOS"), 100));
    EXPECT_EQ(bytes.mid(200, 500), win1252::Field(QStringLiteral("|DESCRIPCION|IDARTICULO|"), 500));
    // The last field of the record is filled with blanks, because fixed records keep their full
    // width even when a field has no text.
    EXPECT_EQ(bytes.mid(700, 500), QByteArray(500, ' '));
    const QByteArray ultimo = bytes.mid(10 * 1202, 1202);
    EXPECT_EQ(ultimo.left(100), win1252::Field(QStringLiteral("DEPOSITO"), 100));
    EXPECT_EQ(ultimo.mid(100, 100), win1252::Field(QStringLiteral("V_TA_DEPOSITO"), 100));
    EXPECT_EQ(ultimo.mid(200, 500), win1252::Field(QStringLiteral("|Descripcion|IdDeposito|"), 500));

    // It appends: a second call doubles the file.
    ModGlobal::CreaConsultasDefault();
    EXPECT_EQ(QFileInfo(gConsultas().gRutaMascaraConsultas).size(), 2 * 13222);
}

TEST_F(InicioTest, AnExistingDefinitionsFileIsLeftAsItIs)
{
    // The name is in capitals on purpose: the start-up must find it without regard to case.
    // Otherwise it would write a second file next to it and ignore the user's own definitions.
    ASSERT_TRUE(win1252::WriteFile(home() + QStringLiteral("/CONSULTAS.VDR"), QStringLiteral("propio")));
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")), QString(), 3);
    EXPECT_EQ(QFileInfo(gConsultas().gRutaMascaraConsultas).fileName(), QStringLiteral("CONSULTAS.VDR"));
    // Six bytes are the text "propio" alone. Since CreaConsultasDefault appends, calling it here
    // would have made the file longer.
    EXPECT_EQ(QFileInfo(gConsultas().gRutaMascaraConsultas).size(), 6);
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/consultas.vdr")));
}

TEST_F(InicioTest, DefinitionsThatCannotBeWrittenRaise)
{
    // The folder does not exist and is not created, so the write fails, and the caller must learn
    // of it through an exception.
    gConsultas().gRutaMascaraConsultas = home() + QStringLiteral("/no/existe/consultas.vdr");
    EXPECT_THROW(ModGlobal::CreaConsultasDefault(), vb::Error);
}

} // namespace

namespace {

TEST_F(InicioTest, AnOracleServerBuildsTheOracleConnectionString)
{
    // The connection cannot be made here, so a retry question would get No. The next line allows
    // the answer to remain unused.
    ops->answerMsg(ui::vbNo);
    ops_->allowUnused();
    QString linea = QStringLiteral("@Server=#ORA1; @DbName=XE; @Usuario=U; @Password=P;");
    // The caller's variable receives the connection string before the attempt to connect, so it
    // can be read even though the call ends with an exception.
    QString cadena;
    EXPECT_THROW(ModGlobal::IniciaAplicacion(false, linea, cadena, 3), app::Ended);
    EXPECT_EQ(cadena, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=U;Password=P;"));
    // The "#" selects Oracle and is not part of the server's name.
    EXPECT_EQ(gBaseDatos().gServidor, QStringLiteral("ORA1"));
}

TEST_F(InicioTest, TheIniFileGivesTheLineWhereTheCallerAllowsIt)
{
    const auto &f = BriscaNet2::Funciones();
    // The section name begins with the station's key in capitals, so stations that share one ini
    // file can each have their own connection.
    const QString seccion = ModGlobal::ClaveEstacion().toUpper() + QStringLiteral("BaseDeDatos");
    auto &ini = BriscaNet2::ArchivoIni();
    ASSERT_TRUE(ini.GrabaValor(ModGlobal::ArchivoIni(), seccion, QStringLiteral("Servidor"), QStringLiteral("EMBEBIDO")));
    ASSERT_TRUE(ini.GrabaValor(ModGlobal::ArchivoIni(), seccion, QStringLiteral("DbName"), QStringLiteral("PANOL")));
    // User and password are stored through Cifra, while server and database stay readable. The
    // start-up must decode these two before the log-in check.
    ASSERT_TRUE(ini.GrabaValor(ModGlobal::ArchivoIni(), seccion, QStringLiteral("Usuario"), f.Cifra("OPERADOR")));
    ASSERT_TRUE(ini.GrabaValor(ModGlobal::ArchivoIni(), seccion, QStringLiteral("UserPassWord"), f.Cifra("operador")));
    ModGlobal::setLineaComando(QString::fromLatin1(""));

    // The first argument allows the ini file to replace the empty line. With false, as in the
    // other tests, an empty line leads to the log-in dialog.
    ModGlobal::IniciaAplicacion(true, QString(), QString(), 3);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));
    EXPECT_EQ(ModGlobal::gCaja, QStringLiteral("1"));
    EXPECT_GT(ModGlobal::gIdAcceso, 0);
}

} // namespace

// ---- An earlier build's database while another station writes ---------------

// The program started on a database the build at 178ccfa left while another
// station holds its writing past the opening's wait: it starts, read-only,
// and the person is told before anyone types why, what waits and what to
// do; the windows' titles say so; no access row is written, and a save is
// refused in the person's words, never under the earlier build's triggers.
TEST_F(InicioTest, AnEarlierBuildsDatabaseBusyPastTheWaitStartsReadOnlyAndTellsThePerson)
{
    testsupport::ComoLoDejo178ccfa(db->FilePath());
    // The wait for the other station is cut to 300 milliseconds, so the start-up reaches the
    // read-only case without holding up the test run.
    qputenv("PANOL_ESPERA_ACTUALIZACION_MS", "300");
    ado::SetReadOnlyHandler(dbaviso::AvisaSoloLectura);
    // The handler and the variable belong to the whole process. They are restored on every way
    // out, or later tests would get read-only notices and the short wait.
    const auto restituye = qScopeGuard([] {
        ado::SetReadOnlyHandler(nullptr);
        qunsetenv("PANOL_ESPERA_ACTUALIZACION_MS");
    });
    // The window exists before the start, because the read-only notice must also change the titles
    // of windows that are already there.
    QWidget ventana;
    const QString titulo = QStringLiteral("Confirmacion de Solicitudes al Pañol");
    ventana.setWindowTitle(titulo);
    // The other station must hold its write before IniciaAplicacion runs; otherwise the opening
    // would upgrade the database and no notice would appear.
    testsupport::OtroPuestoEscribe otro(db->FilePath());
    ASSERT_TRUE(otro.Escribe());
    ops->answerMsg(ui::vbOK);
    ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")), QString(), 3);
    // Releasing the write does not lift the read-only state of the session already open, which the
    // refused INSERT below depends on.
    otro.Termina();
    ASSERT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("PANOL"));
    const QStringList vistos = ops->prompts();
    ASSERT_EQ(vistos.size(), 1) << vistos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(vistos[0], dbaviso::AvisoActualizacionPendiente(QStringLiteral("PANOL"), ado::ReadOnlyCause::WriterBusy));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("otro puesto estuvo grabando"))) << vistos[0].toStdString();
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("vuelva a abrir el programa"))) << vistos[0].toStdString();
    EXPECT_EQ(ventana.windowTitle(),
              titulo + dbaviso::LeyendaSoloLectura(QStringLiteral("PANOL"), ado::ReadOnlyCause::WriterBusy));
    // Read through the program's own session: a connection of the test's
    // own, with nobody else writing, would make the upgrade.
    EXPECT_EQ(gBaseDatos()
                  .gCnn()
                  .Execute(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'STK_MV_STOCK_LUGAR_CEDE'"))
                  ->Value(0)
                  .toInt(),
              1);
    // The insert must fail with native error 3906, which SQL Server gives for a read-only
    // database. MotivoSinGrabar turns that number into the reason shown to the person, so the
    // number has to survive in the error.
    try {
        gBaseDatos().gCnn().Execute(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, "
                                                   "IdUnidad, Cantidad, CantidadUD, IdUnidadBase) VALUES ('IR', "
                                                   "'000100000077X', '   1', 'A', 'UN', 3, 3, 'UN')"));
        ADD_FAILURE() << "a row was written under the earlier build's triggers";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 3906);
        EXPECT_TRUE(dbaviso::MotivoSinGrabar(e.NativeError).contains(QStringLiteral("otro puesto estuvo grabando")));
    }
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 0);
    // Besides the error, the voucher number is looked up in the table, to prove that the refused
    // insert left no row behind.
    EXPECT_EQ(Cuenta(QStringLiteral("V_MV_STOCK"), QStringLiteral("IdComprobante = '000100000077X'")), 0);
}

// The program started on a file an earlier build wrote without the table of
// the lines request vouchers took, while another station holds its writing
// past the opening's wait: it starts read-only and the person is told before
// anyone types that the file waits for its upgrade and what to do, instead
// of starting without the table (every request confirmation refused then).
// Nothing of the table is made.
TEST_F(InicioTest, AFileWithoutTheTakenLinesBusyPastTheWaitStartsReadOnlyAndTellsThePerson)
{
    // Dropping the table makes the demo file look like one written before the table existed. It is
    // done before the other station begins to write, as its hold would block this change too.
    testsupport::EjecutaEnArchivo(db->FilePath(), "DROP TABLE SPNL_LINEASTOMADAS;");
    qputenv("PANOL_ESPERA_ACTUALIZACION_MS", "300");
    ado::SetReadOnlyHandler(dbaviso::AvisaSoloLectura);
    const auto restituye = qScopeGuard([] {
        ado::SetReadOnlyHandler(nullptr);
        qunsetenv("PANOL_ESPERA_ACTUALIZACION_MS");
    });
    const QString tabla = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'SPNL_LINEASTOMADAS'");
    {
        // The block limits the other station's life to the start-up: leaving it destroys the
        // object and its hold before the checks.
        testsupport::OtroPuestoEscribe otro(db->FilePath());
        ASSERT_TRUE(otro.Escribe());
        ops->answerMsg(ui::vbOK);
        ModGlobal::IniciaAplicacion(false, LineaLanzador(QStringLiteral("PANOL"), QStringLiteral("almacen")), QString(), 3);
    }
    ASSERT_TRUE(gBaseDatos().gOpenFlag);
    const QStringList vistos = ops->prompts();
    ASSERT_EQ(vistos.size(), 1) << vistos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(vistos[0], dbaviso::AvisoActualizacionPendiente(QStringLiteral("PANOL"), ado::ReadOnlyCause::WriterBusy));
    // The state is recorded by database name, so it can be asked for here without going through
    // the connection.
    EXPECT_TRUE(ado::IsReadOnlyDatabase(QStringLiteral("PANOL")));
    // Counted through the program's own session. A new connection, with the other station gone,
    // could make the upgrade itself and find the table.
    EXPECT_EQ(gBaseDatos().gCnn().Execute(tabla)->Value(0).toInt(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 0);
}
