// Form parameter files: 281-byte Windows-1252 records in the working folder.
#include "support/SinDerechoDeEscritura.h"
#include "support/TestGlobals.h"

#include "briscanet2/BriscaNet2_Sistema.h"
#include "vb/VbControls.h"
#include "vb/Win1252.h"
#include "shell/ModGlobal_Look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <memory>

#include <sys/stat.h>

namespace {

// Takes a twip figure to whole pixels and back, because a widget keeps its place in pixels.
// Expected values go through it so rounding can't fail a test: at 15 twips per pixel, 1200 is 80
// pixels and returns as 1200, but 1210 can't come back exactly.
int T(int twips) { return vb::PixelsToTwipsX(vb::TwipsToPixelsX(twips)); }

// A small movement window with one control of each kind the tests save. The raw pointers belong to
// the form through Qt's parent tree and die with it, so they must not outlive the Mov.
struct Mov {
    std::unique_ptr<QDialog> form = std::make_unique<QDialog>();
    QLineEdit *nota, *numero;
    QCheckBox *chk;
    QComboBox *cbo;
    Mov()
    {
        form->setObjectName("FrmMvStock");
        nota = vb::Declare(new QLineEdit(form.get()), "TxtNota");
        auto *marco = vb::Declare(new QGroupBox(form.get()), "Frame1");
        // Declared with index 7, so its record is called txtFields7: name and index joined. The
        // field name NUMERO does not appear in the file.
        numero = vb::Declare(new QLineEdit(marco), "txtFields", "", "NUMERO", 7);
        chk = vb::Declare(new QCheckBox(marco), "ChkImprime");
        cbo = vb::Declare(new QComboBox(form.get()), "CboDeposito");
        // Adding to an empty combo selects entry 0, the value the refused-index test later expects
        // to find unchanged. Valid indexes here are 0 to 2.
        cbo->addItems({"Central", "Norte", "Sur"});
        form->move(vb::TwipsToPixelsX(1200), vb::TwipsToPixelsY(600));
        form->resize(vb::TwipsToPixelsX(7500), vb::TwipsToPixelsY(5100));
    }
};

class PrmTest : public testsupport::PanolTest {
protected:
    QString Archivo(const QString &nombre) { return BriscaNet2::ClsSistema().CarpetaTrabajo() + "/" + nombre; }
    // Gives an empty array both for a file that can't be opened and for one of zero bytes, so a
    // test that must tell them apart also asks QFileInfo::exists.
    QByteArray Lee(const QString &nombre)
    {
        QFile f(Archivo(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Builds one expected record: 25 bytes of name, 254 of value and the line end make 281, with
    // the value starting at offset 25.
    static QByteArray Registro(const QString &nombre, const QString &valor)
    {
        return win1252::Field(nombre, 25) + win1252::Field(valor, 254) + "\r\n";
    }
};

} // namespace

TEST_F(PrmTest, TwoTextBoxesACheckAndAComboMakeEightRecords)
{
    Mov m;
    // The blanks at both ends are written as typed but are gone after the restore, so the byte
    // check and the check on the second window expect different texts.
    m.nota->setText("  Envío nº 5  ");
    m.numero->setText("00001234");
    // A third state besides 0 and 1, which would be lost if the value passed through a plain true
    // or false on its way.
    vb::SetCheckValue(m.chk, 2);
    m.cbo->setCurrentIndex(2);
    ModGlobal::GrabaParametrosForm(m.form.get(), "");

    const QByteArray bytes = Lee("FrmMvStock.PRM");
    // 8 records of 281 bytes: four controls and four for the place. The frame holds controls but
    // gets no record itself.
    ASSERT_EQ(bytes.size(), 2248);
    const QByteArray esperado = Registro("TxtNota", "  Envío nº 5  ") + Registro("txtFields7", "00001234")
        + Registro("ChkImprime", "2") + Registro("CboDeposito", "2")
        + Registro("Top", QString::number(vb::PixelsToTwipsY(vb::TwipsToPixelsY(600))))
        + Registro("Left", QString::number(T(1200))) + Registro("Width", QString::number(T(7500)))
        + Registro("Height", QString::number(vb::PixelsToTwipsY(vb::TwipsToPixelsY(5100))));
    EXPECT_EQ(bytes, esperado);
    EXPECT_EQ(bytes.mid(25, 14), QByteArray("  Env\xEDo n\xBA 5  "));  // one byte per character

    Mov n;
    // Moved away from the built-in place, so a Left of 1200 twips afterwards can only come from
    // the file.
    n.form->move(0, 0);
    ModGlobal::LeeParametrosForm(n.form.get(), "", "");
    EXPECT_EQ(n.nota->text(), "Envío nº 5");
    EXPECT_EQ(n.numero->text(), "00001234");
    EXPECT_EQ(vb::CheckValue(n.chk), 2);
    EXPECT_EQ(n.cbo->currentIndex(), 2);
    EXPECT_EQ(vb::Left(n.form.get()), T(1200));
    EXPECT_EQ(vb::Width(n.form.get()), T(7500));
}

TEST_F(PrmTest, SuffixWritesOnlyControlsAndLeavesThePlaceAlone)
{
    Mov m;
    m.nota->setText("x");
    m.form->move(vb::TwipsToPixelsX(-900), 0);  // off the screen
    ModGlobal::GrabaParametrosForm(m.form.get(), "Ajuste");
    // Four control records, 1124 bytes. With a suffix the Top, Left, Width and Height records are
    // not written.
    EXPECT_EQ(Lee("FrmMvStockAjuste.PRM").size(), 4 * 281);

    ModGlobal::LeeParametrosForm(m.form.get(), "Ajuste", "");
    EXPECT_EQ(vb::Left(m.form.get()), T(-900));  // no clamp with a suffix
}

// Loads a hand-written file to pin three rules: control names match regardless of case, a third
// argument limits which controls are filled but not the place, and place values are held within
// the screen.
TEST_F(PrmTest, OneControlByNameFixedDialogAndClamps)
{
    QFile f(Archivo("FrmMvStock.PRM"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Registro("txtnota", " primero ") + Registro("TXTNOTA", "segundo") + Registro("txtFields7", "99")
            + Registro("Left", "-60") + Registro("Top", "300") + Registro("Width", "999999")
            + Registro("Height", "999999") + QByteArray("resto"));  // a partial record is ignored
    // Closing flushes the buffered records, which the load below reads through its own handle.
    f.close();

    Mov m;
    ModGlobal::LeeParametrosForm(m.form.get(), "", "TXTNOTA");
    EXPECT_EQ(m.nota->text(), "primero");  // the first of two records wins
    EXPECT_EQ(m.numero->text(), "");       // not the named control
    EXPECT_EQ(vb::Left(m.form.get()), 0);
    EXPECT_EQ(vb::Top(m.form.get()), vb::PixelsToTwipsY(vb::TwipsToPixelsY(300)));
    EXPECT_EQ(vb::Width(m.form.get()), vb::ScreenWidth());
    EXPECT_EQ(vb::Height(m.form.get()), vb::ScreenHeight());

    Mov d;
    // Border style 3 is VB's fixed dialog. Its size is not taken from the file, even though the
    // file asks for 999999, while the controls are still filled.
    vb::SetBorderStyle(d.form.get(), 3);
    ModGlobal::LeeParametrosForm(d.form.get(), "", "");
    EXPECT_EQ(vb::Width(d.form.get()), T(7500));  // the designed size stays
    EXPECT_EQ(d.numero->text(), "99");
}

TEST_F(PrmTest, MissingFileIsCreatedEmptyAndARefusedValueEndsTheRestore)
{
    Mov m;
    m.form->move(vb::TwipsToPixelsX(-300), 0);
    ModGlobal::LeeParametrosForm(m.form.get(), "", "");
    EXPECT_TRUE(QFileInfo::exists(Archivo("FrmMvStock.PRM")));
    EXPECT_EQ(Lee("FrmMvStock.PRM").size(), 0);
    EXPECT_EQ(vb::Left(m.form.get()), 0);  // only the clamp acts

    QFile f(Archivo("FrmMvStock.PRM"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The check's record stands after the bad combo record, yet the check is restored. The restore
    // follows the order of the window's controls, not that of the records, so what is lost is
    // whatever comes after the combo in that order.
    f.write(Registro("TxtNota", "uno") + Registro("CboDeposito", "7") + Registro("ChkImprime", "1")
            + Registro("Left", "3000"));
    f.close();
    Mov n;
    ModGlobal::LeeParametrosForm(n.form.get(), "", "");
    EXPECT_EQ(n.nota->text(), "uno");
    EXPECT_EQ(vb::CheckValue(n.chk), 1);         // restored before the combo
    EXPECT_EQ(n.cbo->currentIndex(), 0);         // the list has no entry 7: the restore ends
    EXPECT_EQ(vb::Left(n.form.get()), T(1200));  // the place keeps its value
}

TEST_F(PrmTest, OptionButtonsUseTheBooleanWords)
{
    QDialog f;
    f.setObjectName("FrmOpc");
    auto *a = vb::Declare(new QRadioButton(&f), "OptA", "", "", 0);
    auto *b = vb::Declare(new QRadioButton(&f), "OptA", "", "", 1);
    b->setChecked(true);
    // The suffix keeps the place records out, so the file is exactly the two option records.
    ModGlobal::GrabaParametrosForm(&f, "x");
    EXPECT_EQ(Lee("FrmOpcx.PRM"), Registro("OptA0", "Falso") + Registro("OptA1", "Verdadero"));

    QFile w(Archivo("FrmOpcx.PRM"));
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    // Words that don't mean false count as true: "cualquiera" chooses the first button and "N"
    // clears the second, the reverse of what was saved.
    w.write(Registro("OptA0", "cualquiera") + Registro("OptA1", "N"));
    w.close();
    ModGlobal::LeeParametrosForm(&f, "x", "");
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    // Both stored as false: the group comes back with no button chosen.
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    // Qt ignores setChecked(false) on the chosen button of an exclusive group, so a plain call for
    // each button would leave the first one on.
    w.write(Registro("OptA0", "Falso") + Registro("OptA1", "0"));
    w.close();
    ModGlobal::LeeParametrosForm(&f, "x", "");
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
}

// A working folder this station may only read: a window keeps its file in
// the user's own folder, saying nothing; a file left in the working folder
// that the station may not write is read, and said once per folder, in
// Spanish, as the window loads; saving leaves it as it was.
TEST_F(PrmTest, AFolderThisStationMayOnlyReadKeepsTheFileInTheUsersFolderOrSaysSo)
{
    QTemporaryDir usuario;
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    // Set before the first load, since this variable decides where the user's own data folder is
    // on Linux.
    qputenv("XDG_DATA_HOME", QFile::encodeName(usuario.path()));
    const QByteArray carpeta = QFile::encodeName(home());
    {
        // A file of the search window's left by the installation, read only.
        QFile f(Archivo("FrmBusca.PRM"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Registro("TxtNota", "de la instalacion"));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(Archivo("FrmBusca.PRM")).constData(), 0444), 0);
    ASSERT_EQ(::chmod(carpeta.constData(), 0555), 0);
    // Local objects go in reverse order: the write restriction below ends first, then this guard
    // gives back the permissions and the variable, and the user's temporary folder is removed
    // last.
    const auto devuelve = qScopeGuard([&] {
        ::chmod(carpeta.constData(), 0700);
        ::chmod(QFile::encodeName(Archivo("FrmBusca.PRM")).constData(), 0600);
        qputenv("XDG_DATA_HOME", antes);
    });
    SinDerechoDeEscritura sinDerecho;

    Mov m;
    ModGlobal::LeeParametrosForm(m.form.get(), "", "");
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(" | ").toStdString();
    m.nota->setText("propia");
    ModGlobal::GrabaParametrosForm(m.form.get(), "");
    Mov n;
    ModGlobal::LeeParametrosForm(n.form.get(), "", "");
    EXPECT_EQ(n.nota->text(), "propia");
    EXPECT_TRUE(QFileInfo::exists(usuario.path() + "/panol/FrmMvStock.PRM"));
    EXPECT_FALSE(QFileInfo::exists(Archivo("FrmMvStock.PRM")));

    const QString aviso = QString::fromUtf8("No se puede escribir en la carpeta ") + QDir::toNativeSeparators(home()) +
                          QString::fromUtf8(": lo que se deje en las ventanas (sus datos y su lugar) no se guardará "
                                            "para la próxima vez.");
    // Two windows of the same name, one after the other. An answer is queued just for the first,
    // and the single prompt expected at the end shows that the second load stays quiet.
    for (int vez = 0; vez < 2; ++vez) {
        Mov b;
        b.form->setObjectName("FrmBusca");
        if (vez == 0)
            ops->answerMsg(ui::vbOK);
        ModGlobal::LeeParametrosForm(b.form.get(), "", "");
        EXPECT_EQ(b.nota->text(), "de la instalacion");
        // Changed before saving, so a save that did reach the read-only file would show up in the
        // final comparison.
        b.nota->setText("otra");
        ModGlobal::GrabaParametrosForm(b.form.get(), "");
    }
    EXPECT_EQ(ops->prompts(), QStringList{aviso});
    EXPECT_EQ(Lee("FrmBusca.PRM"), Registro("TxtNota", "de la instalacion"));
}
