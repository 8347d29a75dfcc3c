// Skins chosen by the INI file, the common window look and the status bar.
#include "ConfigDb.h"
#include "support/Screenshot.h"

#include "briscanet2/BriscaNet2_ArchivoIni.h"
#include "briscanet2/BriscaNet2_Sistema.h"
#include "vb/App.h"
#include "vb/VbControls.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QToolBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class SkinTest : public testshell::ConfigDb {
protected:
    // Worked out again on each call, because a test may change gDBName and the section follows it.
    // User and database are in capitals, the word Styles is not.
    QString Seccion()
    {
        return BriscaNet2::ClsSistema().UsuarioSistema().toUpper() + "_" + gBaseDatos().gDBName.toUpper() + "Styles";
    }
    // Takes the value as text, not as a number, so that tests can also store entries that are no
    // clean number.
    void Ini(const QString &seccion, const QString &valor)
    {
        ASSERT_TRUE(BriscaNet2::ClsArchivoIni().GrabaValor("teluvar.ini", seccion, "Styles", valor));
    }
};

class BarraTest : public testshell::ConfigDb {};

} // namespace

TEST_F(SkinTest, TheSkinNumberChoosesTheSheetPerUserAndDatabase)
{
    EXPECT_EQ(ModGlobal::NumeroSkin(), 4);  // no INI file
    ModGlobal::Skin s = ModGlobal::SkinDeNumero(4);
    EXPECT_EQ(s.archivo, "Styles\\iTunes");
    EXPECT_EQ(s.ini, "Normalitunes.ini");

    // Shows how the stored text becomes a number: "2.6" is rounded to 3, "4 (normal)" counts by
    // its leading digit and "Azul" gives 0. A number with no sheet of its own, such as 0, falls to
    // the Office 2007 one.
    const struct {
        const char *valor;
        int numero;
        const char *archivo;
    } casos[] = {{"1", 1, "Styles\\Vista.cjstyles"},     {"2", 2, "Styles\\WinXP.Luna.cjstyles"},
                 {"2.6", 3, "Styles\\WinXP.Royale.cjstyles"}, {"7", 7, "Styles\\Office2007.cjstyles"},
                 {"Azul", 0, "Styles\\Office2007.cjstyles"},  {"4 (normal)", 4, "Styles\\iTunes"}};
    for (const auto &c : casos) {
        Ini(Seccion(), c.valor);
        EXPECT_EQ(ModGlobal::NumeroSkin(), c.numero) << c.valor;
        EXPECT_EQ(ModGlobal::SkinDeNumero(ModGlobal::NumeroSkin()).archivo, c.archivo) << c.valor;
    }

    // Another database of the same user has its own choice.
    gBaseDatos().gDBName = "OTRA";
    EXPECT_EQ(ModGlobal::NumeroSkin(), 4);
}

TEST_F(SkinTest, AplicaSkinLoadsTheSheetAndAMissingSheetLeavesTheWindowAlone)
{
    QMainWindow w;
    ModGlobal::AplicaSkin(&w);  // no Styles folder yet
    EXPECT_TRUE(w.styleSheet().isEmpty());
    // The property is set along with the sheet, so its absence shows that the call stopped before
    // changing the window.
    EXPECT_FALSE(w.property("ApplyOptions").isValid());

    testsupport::InstalaEstilos(home());
    ModGlobal::AplicaSkin(&w);
    EXPECT_TRUE(w.styleSheet().contains("QStatusBar"));
    EXPECT_EQ(w.property("Skin").toString(), "Styles\\iTunes");
    EXPECT_EQ(w.property("ApplyOptions").toInt(), 1);

    // 9 is not a number with its own skin, so it ends at the Office 2007 sheet just as 0 does.
    Ini(Seccion(), "9");
    ModGlobal::AplicaSkin(&w);
    EXPECT_TRUE(w.styleSheet().startsWith("/* Office 2007"));

    // Vista has no sheet here: the window keeps what it had.
    Ini(Seccion(), "1");
    ModGlobal::AplicaSkin(&w);
    EXPECT_TRUE(w.styleSheet().startsWith("/* Office 2007"));
}

TEST_F(SkinTest, SheetsInstalledBesideTheProgramAndAnInstallationsOwnFirst)
{
    QTemporaryDir programa;
    testsupport::InstalaEstilos(programa.path());
    // Puts the program folder back on any way out, including a failed ASSERT. It is declared after
    // the temporary folder and so destroyed before it: the global never points at a folder already
    // removed. The old value is read when the object is made, before the change below.
    struct Carpeta {
        QString anterior = app::ProgramFolder();
        ~Carpeta() { app::setProgramFolder(anterior); }
    } restaura;
    app::setProgramFolder(programa.path());

    QMainWindow w;
    ModGlobal::AplicaSkin(&w);
    EXPECT_TRUE(w.styleSheet().contains("QStatusBar"));
    // Qt resolves a relative url in a style sheet against the current directory, so the image
    // paths must be made absolute with the folder the sheet was found in.
    EXPECT_TRUE(w.styleSheet().contains("url(" + programa.path() + "/Styles/images/down.png)"));

    ASSERT_TRUE(QDir(home()).mkpath("Styles/iTunes"));
    // The sheet's path comes from the skin's two names: Styles\iTunes is the folder, and
    // Normalitunes.ini gives the file name with .qss in place of .ini.
    QFile propia(home() + "/Styles/iTunes/Normalitunes.qss");
    ASSERT_TRUE(propia.open(QIODevice::WriteOnly));
    propia.write("/* la hoja de esta instalacion */ QStatusBar { color: #102030; }");
    propia.close();
    // Both folders now hold a sheet for this skin, and the one in the home folder wins over the
    // one beside the program.
    ModGlobal::AplicaSkin(&w);
    EXPECT_TRUE(w.styleSheet().startsWith("/* la hoja de esta instalacion */"));
}

TEST_F(SkinTest, ConfiguraFormularioSetsTheToolbarStyleExceptOnTheMainWindow)
{
    ModGlobal::gFlatToolbars = 1;
    QMainWindow w;
    w.setObjectName("FrmMvStock");
    auto *bar = new QToolBar(&w);
    bar->setObjectName("Toolvex1");
    w.addToolBar(bar);
    // Gives the bar a button of its own for the loops below to look at.
    bar->addAction("Grabar");
    EXPECT_TRUE(w.windowIcon().availableSizes().isEmpty());
    ModGlobal::ConfiguraFormulario(&w);
    EXPECT_FALSE(w.windowIcon().availableSizes().isEmpty());  // the program's icon
    EXPECT_EQ(bar->property("StyleBar").toDouble(), 1.0);
    for (QToolButton *b : bar->findChildren<QToolButton *>())
        EXPECT_TRUE(b->autoRaise());

    QMainWindow mdi;
    // The object name is what sets the main window apart; the toolbar has the same name as in the
    // other window.
    mdi.setObjectName("frmMDI");
    auto *bar2 = new QToolBar(&mdi);
    bar2->setObjectName("Toolvex1");
    ModGlobal::ConfiguraFormulario(&mdi);
    EXPECT_FALSE(bar2->property("StyleBar").isValid());
    EXPECT_FALSE(mdi.windowIcon().availableSizes().isEmpty());  // the icon still applies

    // Raised toolbars: the buttons keep their frame.
    ModGlobal::gFlatToolbars = 0;
    // Called again on the same window: the new setting replaces the earlier one, on the property
    // and on the buttons alike.
    ModGlobal::ConfiguraFormulario(&w);
    EXPECT_EQ(bar->property("StyleBar").toDouble(), 0.0);
    for (QToolButton *b : bar->findChildren<QToolButton *>())
        EXPECT_FALSE(b->autoRaise());
}

TEST_F(BarraTest, StatusBarShowsTheRunAndCreatesAMissingCashBox)
{
    ModGlobal::gUsuarioSistema = "OPER1";
    ModGlobal::gCaja = "7";
    ModGlobal::gVersionMayor = 2;
    ModGlobal::gVersionMenor = 5;
    ModGlobal::gVersionRevision = 31;
    QMainWindow w;
    vb::StatusBar *bar = ModGlobal::CreaBarraEstado(&w);
    // The bar is already installed in the window when it is returned, so the caller has nothing to
    // add.
    EXPECT_EQ(w.statusBar(), bar);
    EXPECT_EQ(bar->objectName(), "sbStatusBar");
    QStringList claves;
    for (int i = 0; i < bar->PanelCount(); ++i)
        claves << bar->PanelKey(i);
    EXPECT_EQ(claves, (QStringList{"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"}));

    ModGlobal::ConfiguraBarraEstado(bar, "");
    EXPECT_EQ(bar->Panel("SERVER")->text(), "Srv: EMBEBIDO");
    EXPECT_EQ(bar->Panel("SERVER")->toolTip(), "Srv: EMBEBIDO");
    EXPECT_EQ(bar->Panel("USUARIO")->text(), "Uid: OPER1");
    EXPECT_EQ(bar->Panel("BASEDEDATOS")->text(), "Db: PANOL");
    // The panel joins the code without its padding and the description. Box 7 was not in the
    // table, so it was created with the description "CAJA 7".
    EXPECT_EQ(bar->Panel("CAJA")->text(), "7 CAJA 7");
    EXPECT_EQ(bar->Panel("CAJA")->toolTip(), "7 CAJA 7");
    EXPECT_EQ(bar->Panel("VERSION")->text(), "V.2.5.31");
    // Stored right-aligned in four characters, like the other codes, although gCaja holds just
    // "7".
    EXPECT_EQ(Consulta("SELECT IdCajas, Descripcion FROM V_TA_CAJAS"), QStringList{"   7|CAJA 7"});

    // Filled once: a later call changes only the message.
    ModGlobal::gUsuarioSistema = "OTRO";
    ModGlobal::ConfiguraBarraEstado(bar, "Grabando...");
    EXPECT_EQ(bar->Panel("MENSAJE")->text(), "Grabando...");
    EXPECT_EQ(bar->Panel("USUARIO")->text(), "Uid: OPER1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_TA_CAJAS"), QStringList{"1"});
}

TEST_F(BarraTest, EmptyCashBoxIsOneAndEmptyUserShowsTheLogin)
{
    Ejecuta("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   3', 'CAJA CENTRAL')");
    ModGlobal::gUsuarioSistema = "";
    ModGlobal::gCaja = "";
    QMainWindow w;
    vb::StatusBar *bar = ModGlobal::CreaBarraEstado(&w);
    ModGlobal::ConfiguraBarraEstado(bar, "");
    // The default is written back to the global, so code that reads gCaja later sees box 1 and not
    // an empty text.
    EXPECT_EQ(ModGlobal::gCaja, "1");
    EXPECT_EQ(bar->Panel("USUARIO")->text(), "Uid: PANOL");
    EXPECT_EQ(bar->Panel("CAJA")->text(), "1 CAJA 1");
    EXPECT_EQ(Consulta("SELECT IdCajas, Descripcion FROM V_TA_CAJAS ORDER BY IdCajas"),
              (QStringList{"   1|CAJA 1", "   3|CAJA CENTRAL"}));

    // An existing cash box is shown with its description and not written.
    ModGlobal::gCaja = "3";
    // A bar is filled once, so a new one is needed to show the new box; the first would go on
    // showing box 1.
    vb::StatusBar *otra = ModGlobal::CreaBarraEstado(&w);
    ModGlobal::ConfiguraBarraEstado(otra, "");
    EXPECT_EQ(otra->Panel("CAJA")->text(), "3 CAJA CENTRAL");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_TA_CAJAS"), QStringList{"2"});
}

TEST_F(BarraTest, ACashBoxWithAQuoteCannotBreakTheInsert)
{
    ModGlobal::gCaja = "9'";
    QMainWindow w;
    vb::StatusBar *bar = ModGlobal::CreaBarraEstado(&w);
    ModGlobal::ConfiguraBarraEstado(bar, "");
    // The quote arrives in the description as plain text, which shows that it did not end the SQL
    // literal early.
    EXPECT_EQ(Consulta("SELECT Descripcion FROM V_TA_CAJAS"), QStringList{"CAJA 9'"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM sqlite_master WHERE name = 'V_TA_CAJAS'"), QStringList{"1"});
}

TEST_F(BarraTest, AUserWhoIsNotAdministratorReadsTheCashBoxThroughItsView)
{
    // Set before the bar is filled, since the rights decide how the table is reached. The outcome
    // must be the same as for an administrator: the missing box is created and shown.
    gBaseDatos().gEsAdmin = false;
    ModGlobal::gCaja = "5";
    QMainWindow w;
    vb::StatusBar *bar = ModGlobal::CreaBarraEstado(&w);
    ModGlobal::ConfiguraBarraEstado(bar, "");
    EXPECT_EQ(Consulta("SELECT IdCajas, Descripcion FROM V_TA_CAJAS"), QStringList{"   5|CAJA 5"});
    EXPECT_EQ(bar->Panel("CAJA")->text(), "5 CAJA 5");
}
