// The log-in dialog: registered connections, placeholders, Esc, the
// registration on a connection of its own and the desktop shortcut.
#include "InicioFixture.h"

#include "db/LBM_Common.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Win1252.h"
#include "shell/ModGlobal_Run.h"
#include "shell/frmAcceso.h"
#include "support/SinDerechoDeEscritura.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class FrmAccesoTest : public inicio_test::InicioTest {
protected:
    QString Bases() const { return home() + QStringLiteral("/BASES.TXT"); }
    QString Cifra(const QString &t) const { return BriscaNet2::Funciones().Cifra(t); }
    QString LeeBases() const
    {
        QString texto;
        win1252::ReadFile(win1252::FindFile(home(), QStringLiteral("BASES.TXT")), &texto);
        return texto;
    }
};

TEST_F(FrmAccesoTest, ListsTheRegisteredConnectionsAndFillsTheBoxesFromTheFirst)
{
    ASSERT_TRUE(win1252::WriteFile(Bases(), QStringLiteral("VENTAS / SRV1,VENTAS,VENTAS,") + Cifra("VENTAS") +
                                                QStringLiteral(",srv1:1500\r\nCOMPRAS / SRV2,COMPRAS,COMPRAS,") +
                                                Cifra("COMPRAS") + QStringLiteral(",SRV2\r\n")));
    frmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.lstBases->item(0)->text(), QStringLiteral("VENTAS / SRV1"));
    EXPECT_EQ(f.lstBases->item(1)->text(), QStringLiteral("COMPRAS / SRV2"));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SRV1"));  // cut before the port, upper-cased
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1500"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("VENTAS"));
    EXPECT_TRUE(f.TxtUserPassword->text().isEmpty());
    EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));  // emptied, then its placeholder

    // An entry without a port keeps the port held.
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SRV2"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("COMPRAS"));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1500"));

    // A double click takes the entry and connects.
    f.lstBases_DblClick();
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(FrmAccesoTest, AnEmptiedBoxShowsItsPlaceholderSelectedAndTypingReplacesIt)
{
    frmAcceso f;
    EXPECT_EQ(f.lstBases->count(), 0);
    EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));  // the blank of the form
    f.TxtDbName->setText(QStringLiteral("PANOL"));
    f.TxtDbName->setText(QString());
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("ingrese el nombre de la base de datos"));
    EXPECT_EQ(f.TxtDbName->selectedText(), f.TxtDbName->text());
    QKeyEvent v(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, QStringLiteral("v"));
    QCoreApplication::sendEvent(f.TxtDbName, &v);
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("v"));

    f.TxtServidor->setText(QStringLiteral("   "));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    f.TxtUserPassword->setText(QStringLiteral("  "));
    EXPECT_TRUE(f.TxtUserPassword->text().isEmpty());
    f.TxtUserId->setText(QString());
    f.TxtUserId_GotFocus();
    EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));
}

TEST_F(FrmAccesoTest, EscIsCancel)
{
    frmAcceso f;
    f.Aceptar = true;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &esc);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
}

// A key as the operator presses it: to the control that has the focus.
void Tecla(int tecla)
{
    QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &k);
}

TEST_F(FrmAccesoTest, EnterInThePasswordLogsInOnceTheConnectionIsNamed)
{
    // Registered already, so "Conectar" registers nothing.
    ASSERT_TRUE(win1252::WriteFile(Bases(), QStringLiteral("PANOL / EMBEBIDO,PANOL,PANOL,") + Cifra("PANOL") +
                                                QStringLiteral(",EMBEBIDO\r\n")));
    frmAcceso f;
    EXPECT_TRUE(f.bcAceptar->isDefault());
    f.show();
    QApplication::setActiveWindow(&f);
    f.TxtUserId->setFocus();
    QApplication::processEvents();
    f.TxtUserId->setText(QStringLiteral("OPERADOR"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.TxtUserPassword);
    f.TxtUserPassword->setText(QStringLiteral("operador"));
    Tecla(Qt::Key_Enter);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));
    EXPECT_EQ(ModGlobal::gClaveUsuario, QStringLiteral("operador"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(FrmAccesoTest, EnterInThePasswordMovesOnWhileTheDatabaseIsMissing)
{
    frmAcceso f;
    f.TxtServidor->setText(QStringLiteral("EMBEBIDO"));
    f.show();
    QApplication::setActiveWindow(&f);
    f.TxtUserPassword->setFocus();
    QApplication::processEvents();
    f.TxtUserPassword->setText(QStringLiteral("operador"));
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.TxtDbName);
}

TEST_F(FrmAccesoTest, EnterPressesTheFocusedButtonNotTheDefaultOne)
{
    ASSERT_TRUE(win1252::WriteFile(Bases(), QStringLiteral("PANOL / EMBEBIDO,PANOL,PANOL,") + Cifra("PANOL") +
                                                QStringLiteral(",EMBEBIDO\r\n")));
    frmAcceso f;
    f.Aceptar = true;
    f.show();
    QApplication::setActiveWindow(&f);
    f.bcCancelar->setFocus();
    QApplication::processEvents();
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
}

TEST_F(FrmAccesoTest, ConectarRegistersTheFirstConnectionWithoutTouchingTheMainOne)
{
    AbreBaseDatos();
    const QString cadena = gBaseDatos().gConnString;
    frmAcceso f;
    f.TxtUserId->setText(QStringLiteral("OPERADOR"));
    f.TxtUserPassword->setText(QStringLiteral("operador"));
    f.TxtDbName->setText(QStringLiteral(" panol "));
    f.TxtServidor->setText(QStringLiteral("embebido"));
    f.CboPlataformaDB->setCurrentIndex(1);  // ORACLE chosen: still an SQL Server line, no "#"
    f.bcAceptar->click();

    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));
    EXPECT_EQ(ModGlobal::gClaveUsuario, QStringLiteral("operador"));
    const QStringList campos = LeeBases().split(QLatin1Char(','));
    ASSERT_EQ(campos.size(), 5) << LeeBases().toStdString();
    EXPECT_EQ(campos[0], QStringLiteral("PANOL / EMBEBIDO"));
    EXPECT_EQ(campos[1], QStringLiteral("panol"));
    EXPECT_EQ(campos[2], QStringLiteral("panol"));
    EXPECT_EQ(BriscaNet2::Funciones().Descifra(campos[3]), QStringLiteral("panol"));
    EXPECT_EQ(campos[4], QStringLiteral("embebido\r\n"));
    // The main connection is as it was, and works.
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(gBaseDatos().gCnn().State(), int(ado::adStateOpen));
    EXPECT_EQ(gBaseDatos().gConnString, cadena);
    EXPECT_EQ(gBaseDatos().gDBName, QStringLiteral("PANOL"));
    EXPECT_EQ(gBaseDatos().gCnn().Execute(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS"))->Value(0).toInt(), 7);
    EXPECT_TRUE(ops->boxes.empty());

    // The list shows it, and the same pair is refused a second time.
    f.llenarlist();
    EXPECT_EQ(f.lstBases->count(), 1);
    ops->answerMsg(ui::vbOK);
    f.TxtDbName->setText(QStringLiteral("PANOL"));
    f.TxtServidor->setText(QStringLiteral("EMBEBIDO:1500"));
    f.CmdRegistrar_Click();
    EXPECT_EQ(ops->prompts(), QStringList{QStringLiteral("La conexion que intenta registrar ya existe ")});
    EXPECT_EQ(LeeBases().count(QStringLiteral("\r\n")), 1);
}

// A list of connections in a folder this station may not write: said in
// Spanish, naming the folder, and "Conectar" still logs in.
TEST_F(FrmAccesoTest, AListThatCannotBeWrittenIsSaidNamingItsFolderAndTheLogInGoesOn)
{
    AbreBaseDatos();
    QTemporaryDir otra;
    LBM_Common::gArchivoBases = otra.filePath(QStringLiteral("BASES.TXT"));
    const QByteArray carpeta = QFile::encodeName(otra.path());
    ASSERT_EQ(::chmod(carpeta.constData(), 0555), 0);
    const auto devuelve = qScopeGuard([&] { ::chmod(carpeta.constData(), 0700); });
    SinDerechoDeEscritura sinDerecho;
    frmAcceso f;
    f.TxtUserId->setText(QStringLiteral("OPERADOR"));
    f.TxtUserPassword->setText(QStringLiteral("operador"));
    f.TxtDbName->setText(QStringLiteral("PANOL"));
    f.TxtServidor->setText(QStringLiteral("EMBEBIDO"));
    ops->answerMsg(ui::vbOK);
    f.bcAceptar->click();
    EXPECT_EQ(ops->prompts(), QStringList{QStringLiteral("No se puede escribir en la carpeta ") + otra.path() +
                                          QStringLiteral(": la conexión no quedó registrada en BASES.TXT.")});
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));
    EXPECT_FALSE(QFileInfo::exists(LBM_Common::gArchivoBases));
}

TEST_F(FrmAccesoTest, AConnectionThatCannotBeOpenedIsNotRegisteredAndTheDialogStillCloses)
{
    AbreBaseDatos();
    frmAcceso f;
    f.TxtUserId->setText(QStringLiteral("OPERADOR"));
    f.TxtUserPassword->setText(QStringLiteral("operador"));
    f.TxtDbName->setText(QStringLiteral("NOEXISTE"));
    f.TxtServidor->setText(QStringLiteral("EMBEBIDO"));
    ops->answerMsg(ui::vbNo);  // the connection error of the second try
    ops->answerMsg(ui::vbOK);
    f.bcAceptar->click();

    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_EQ(ops->boxes[1].prompt, QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR EMBEBIDO VERIFIQUE EL NOMBRE "
                                                   "DE USUARIO Y PASSWORD INGRESADO"));
    EXPECT_EQ(ops->boxes[1].title, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_EQ(ops->boxes[1].style, int(ui::vbInformation));
    EXPECT_TRUE(f.Aceptar);
    EXPECT_FALSE(QFile::exists(Bases()));
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(gBaseDatos().gCnn().State(), int(ado::adStateOpen));
    EXPECT_EQ(gBaseDatos().gDBName, QStringLiteral("PANOL"));
}

TEST_F(FrmAccesoTest, TheConnectionTestOpensExactlyTheServerAndDatabaseTyped)
{
    frmAcceso f;
    // A typed ";" or "=" adds no key: "NOEXISTE;Database=PANOL" is no way into PANOL.
    const std::pair<const char *, const char *> ajenos[] = {
        {"EMBEBIDO", "NOEXISTE;Database=PANOL"}, {"EMBEBIDO;Database=PANOL", "NOEXISTE"},
        {"EMBEBIDO", "{NOEXISTE};Database=PANOL"}, {"EMBEBIDO", "NOEXISTE\";Database=PANOL"}};
    for (const auto &[servidor, base] : ajenos)
        EXPECT_FALSE(f.ExisteBaseDeDatos(QString::fromUtf8(servidor), QString::fromUtf8(base), QStringLiteral("PANOL"),
                                         QStringLiteral("x;Database=PANOL"), QStringLiteral("SQLOLEDB")))
            << servidor << " " << base;
    // ... and a database really named with those marks is the one opened.
    const QString rara = QStringLiteral("RARA;Pwd={x}}'=\"");
    db->CreateDatabase(QStringLiteral("EMBEBIDO"), rara);
    EXPECT_TRUE(f.ExisteBaseDeDatos(QStringLiteral("EMBEBIDO"), rara, QStringLiteral("u;v"), QStringLiteral("p}=;"),
                                    QStringLiteral("SQLOLEDB")));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(FrmAccesoTest, ShortcutIsADesktopEntryOnTheDesktop)
{
    const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
    const bool habia = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QString config = home() + QStringLiteral("/config");
    const QString escritorio = home() + QStringLiteral("/Escritorio");
    QDir().mkpath(config);
    {
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(escritorio) + "\"\n");
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    frmAcceso f;
    f.CmdLineaComando->click();
    const QString ruta = escritorio + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".desktop");

    habia ? void(qputenv("XDG_CONFIG_HOME", antes)) : void(qunsetenv("XDG_CONFIG_HOME"));
    QFile d(ruta);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly)) << ruta.toStdString();
    const QString texto = QString::fromUtf8(d.readAll());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\nExec=\"") + QCoreApplication::applicationFilePath() +
                               QStringLiteral("\"\n")));
    EXPECT_TRUE(d.permissions() & QFileDevice::ExeOwner);
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
