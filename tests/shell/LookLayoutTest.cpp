// Per-user window layouts in TA_CONFIG_FORM: the rows a save writes, what a
// restore on a new window gives back, the clamps, shared and per-control saves.
#include "ConfigDb.h"

#include "vb/Regional.h"
#include "vb/VbControls.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <memory>

namespace {

// A twips value as it comes back through the screen's pixels.
int T(int twips) { return vb::PixelsToTwipsX(vb::TwipsToPixelsX(twips)); }
int TY(int twips) { return vb::PixelsToTwipsY(vb::TwipsToPixelsY(twips)); }

struct Prueba {
    std::unique_ptr<QDialog> form = std::make_unique<QDialog>();
    QLineEdit *codigo, *descripcion;
    QCheckBox *activo, *marca3;
    QRadioButton *opcion;
    vb::VDDBGrid *grilla;
    QComboBox *deposito, *plantilla;
    vb::ListView *lista;
    QListWidget *lst;

    Prueba()
    {
        QDialog *f = form.get();
        f->setObjectName("FrmPrueba");
        codigo = vb::Declare(new QLineEdit(f), "txtFields", "", "Codigo", 0);
        auto *marco = vb::Declare(new QGroupBox(f), "Frame1");
        descripcion = vb::Declare(new QLineEdit(marco), "txtFields", "", "DESCRIPCION", 1);
        activo = vb::Declare(new QCheckBox(marco), "Check1", "", "ACTIVO");
        marca3 = vb::Declare(new QCheckBox(f), "chkArr", "", "MARCA", 3);
        opcion = vb::Declare(new QRadioButton(f), "Option1", "", "OPCION");
        grilla = vb::Declare(new vb::VDDBGrid(f), "Grid1");
        grilla->MsFlexGrid()->SetCols(5);
        deposito = vb::Declare(new QComboBox(f), "Combo1", "", "DEPOSITO");
        deposito->addItems({"Central", "Norte", "Sur"});
        plantilla = vb::Declare(new QComboBox(f), "CboPlantilla", "", "PLANTILLA");
        plantilla->addItems({"A", "B"});
        lista = vb::Declare(new vb::ListView(f), "ListView1");
        lista->AddColumn("Código", 1200);
        lista->AddColumn("Descripción", 3000);
        lst = vb::Declare(new QListWidget(f), "List1", "", "LISTA");
        lst->addItems({"uno", "dos"});
        f->move(vb::TwipsToPixelsX(1500), vb::TwipsToPixelsY(900));
        f->resize(vb::TwipsToPixelsX(6000), vb::TwipsToPixelsY(4500));
    }

    void Llena()
    {
        codigo->setText("A01");
        descripcion->setText("  Tornillo  ");
        activo->setChecked(true);
        vb::SetCheckValue(marca3, 2);
        opcion->setChecked(true);
        grilla->PageSize = 20;
        grilla->CamposSel = "CODIGO,DESCRIPCION";
        for (int c = 0; c < 5; ++c)
            grilla->MsFlexGrid()->SetColWidth(c, 600 + 300 * c);
        deposito->setCurrentIndex(2);
        plantilla->setCurrentIndex(1);
        lista->Column(1)->SetWidth(1500);
        lista->Column(2)->SetWidth(4500);
        lst->item(1)->setSelected(true);
    }
};

class LayoutTest : public testshell::ConfigDb {
protected:
    void SetUp() override
    {
        ConfigDb::SetUp();
        ModGlobal::gUsuarioSistema = "OPER1";
    }
    QStringList Guardadas(const QString &where = QString())
    {
        return Consulta("SELECT RTRIM(TIPOOBJETO), RTRIM(NOMBRE), RTRIM(PROPIEDAD), RTRIM(DATAFIELD), VALOR "
                        "FROM TA_CONFIG_FORM " + where + " ORDER BY id");
    }
};

} // namespace

TEST_F(LayoutTest, SavingAWindowWritesOneRowPerPropertyInControlOrder)
{
    Prueba p;
    p.Llena();
    ModGlobal::GuardaConfigForm(p.form.get(), "", "", true);

    const QString g0 = QString::number(T(600)), g1 = QString::number(T(900)), g2 = QString::number(T(1200)),
                  g3 = QString::number(T(1500));
    const QStringList esperado = {
        // txtFields(0) with data field "Codigo" is never saved
        "TextBox|txtFields|Text|DESCRIPCION|  Tornillo  ",
        "CheckBox|Check1|Value|ACTIVO|1",
        "CheckBox|chkArr|Value|3|2",
        "OptionButton|Option1|Value|Option1|Verdadero",
        "VDDBGrid|Grid1|PageSize||20",
        "VDDBGrid|Grid1|CamposSel||CODIGO,DESCRIPCION",
        "VDDBGrid|Grid1|ColWidth||" + g0,
        "VDDBGrid|Grid1|ColWidth||" + g1,
        "VDDBGrid|Grid1|ColWidth||" + g2,
        "VDDBGrid|Grid1|ColWidth||" + g3,
        "VDDBGrid|Grid1|ColWidth||0",
        "ComboBox|Combo1|ListIndex|DEPOSITO|2",
        "ComboBox|CboPlantilla|ListIndex|PLANTILLA|1",
        "ListView|ListView1|ColWidth|Código|" + QString::number(T(1500)),
        "ListView|ListView1|ColWidth|Descripción|" + QString::number(T(4500)),
        "ListView|ListView1|ColPosition|Código|1",
        "ListView|ListView1|ColPosition|Descripción|2",
        "ListBox|List1|List|LISTA|uno",
        "ListBox|List1|Selected|LISTA|Falso",
        "ListBox|List1|List|LISTA|dos",
        "ListBox|List1|Selected|LISTA|Verdadero",
        // the window's rows carry the data field of the last combo box
        "FrmPrueba|FrmPrueba|Top|PLANTILLA|" + QString::number(TY(900)),
        "FrmPrueba|FrmPrueba|Left|PLANTILLA|" + QString::number(T(1500)),
        "FrmPrueba|FrmPrueba|Width|PLANTILLA|" + QString::number(T(6000)),
        "FrmPrueba|FrmPrueba|Height|PLANTILLA|" + QString::number(TY(4500)),
    };
    EXPECT_EQ(Guardadas(), esperado);

    // Key and user are padded to their widths.
    EXPECT_EQ(Consulta("SELECT DISTINCT length(FORMULARIO), length(USUARIO), length(TIPOOBJETO), "
                       "length(PROPIEDAD), FORMULARIO, USUARIO FROM TA_CONFIG_FORM"),
              QStringList{"100|50|50|50|FrmPrueba" + QString(91, ' ') + "|OPER1" + QString(45, ' ')});

    // Without list boxes, a second save replaces the rows instead of adding.
    ModGlobal::GuardaConfigForm(p.form.get(), "", "");
    EXPECT_EQ(Guardadas().size(), esperado.size() - 4);
}

TEST_F(LayoutTest, ANewWindowGetsBackTextsChecksIndexesWidthsAndPlace)
{
    {
        Prueba p;
        p.Llena();
        ModGlobal::GuardaConfigForm(p.form.get(), "", "", true);
    }
    Prueba q;
    q.form->move(0, 0);
    q.form->resize(vb::TwipsToPixelsX(4000), vb::TwipsToPixelsY(4000));
    ModGlobal::RecuperaConfigForm(q.form.get(), "", "");

    EXPECT_EQ(q.descripcion->text(), "Tornillo");  // trimmed
    EXPECT_EQ(q.codigo->text(), "");
    EXPECT_EQ(vb::CheckValue(q.activo), 1);
    EXPECT_EQ(vb::CheckValue(q.marca3), 2);
    EXPECT_TRUE(q.opcion->isChecked());
    EXPECT_EQ(q.deposito->currentIndex(), 2);
    EXPECT_EQ(q.plantilla->currentIndex(), 0);  // never restored
    EXPECT_EQ(q.grilla->PageSize, 20);
    EXPECT_EQ(q.grilla->CamposSel, "CODIGO,DESCRIPCION");
    EXPECT_EQ(q.grilla->MsFlexGrid()->ColWidth(0), T(600));
    EXPECT_EQ(q.grilla->MsFlexGrid()->ColWidth(3), T(1500));
    EXPECT_EQ(q.grilla->MsFlexGrid()->ColWidth(4), 0);
    EXPECT_EQ(q.lista->Column(1)->Width(), T(1500));
    EXPECT_EQ(q.lista->Column(2)->Width(), T(4500));
    EXPECT_EQ(vb::Left(q.form.get()), T(1500));
    EXPECT_EQ(vb::Top(q.form.get()), TY(900));
    EXPECT_EQ(vb::Width(q.form.get()), T(6000));
    EXPECT_EQ(vb::Height(q.form.get()), TY(4500));

    // Another user finds nothing of it.
    ModGlobal::gUsuarioSistema = "OTRO";
    Prueba r;
    ModGlobal::RecuperaConfigForm(r.form.get(), "", "");
    EXPECT_EQ(r.descripcion->text(), "");
    EXPECT_EQ(r.deposito->currentIndex(), 0);  // the combo keeps its own first entry
}

TEST_F(LayoutTest, RestoreKeepsTheWindowOnTheScreenAndAtLeast3500Twips)
{
    const int sw = vb::ScreenWidth();
    {
        Prueba p;
        p.form->move(vb::TwipsToPixelsX(-900), vb::TwipsToPixelsY(vb::ScreenHeight() + 3000));
        p.form->resize(vb::TwipsToPixelsX(2000), vb::TwipsToPixelsY(1500));
        ModGlobal::GuardaConfigForm(p.form.get(), "", "");
    }
    Prueba q;
    ModGlobal::RecuperaConfigForm(q.form.get(), "", "");
    EXPECT_EQ(vb::Left(q.form.get()), 0);
    EXPECT_EQ(vb::Top(q.form.get()), 0);
    EXPECT_GE(vb::Width(q.form.get()), 3500);
    EXPECT_LE(vb::Width(q.form.get()), 3500 + vb::TwipsPerPixelX());
    EXPECT_GE(vb::Height(q.form.get()), 3500);

    // Wider than the screen: as wide as the screen.
    q.form->resize(vb::TwipsToPixelsX(sw + 3000), 400);
    ModGlobal::GuardaConfigForm(q.form.get(), "", "");
    Prueba r;
    ModGlobal::RecuperaConfigForm(r.form.get(), "", "");
    EXPECT_EQ(vb::Width(r.form.get()), sw);

    // A fixed dialog moves but keeps its designed size (enlarged to 3500).
    Prueba s;
    vb::SetBorderStyle(s.form.get(), 3);
    s.form->resize(vb::TwipsToPixelsX(3000), vb::TwipsToPixelsY(5000));
    ModGlobal::RecuperaConfigForm(s.form.get(), "", "");
    EXPECT_GE(vb::Width(s.form.get()), 3500);
    EXPECT_LE(vb::Width(s.form.get()), 3500 + vb::TwipsPerPixelX());
    EXPECT_EQ(vb::Height(s.form.get()), TY(5000));
}

TEST_F(LayoutTest, SharedSuffixWritesBlankUserAndNoPlace)
{
    Prueba p;
    p.Llena();
    ModGlobal::GuardaConfigForm(p.form.get(), "@Comun", "");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE USUARIO <> '' OR PROPIEDAD IN ('Top','Left')"),
              QStringList{"0"});
    EXPECT_EQ(Consulta("SELECT DISTINCT RTRIM(FORMULARIO) FROM TA_CONFIG_FORM"), QStringList{"FrmPrueba@Comun"});

    ModGlobal::gUsuarioSistema = "OTRO";
    Prueba q;
    q.form->move(vb::TwipsToPixelsX(300), vb::TwipsToPixelsY(300));
    ModGlobal::RecuperaConfigForm(q.form.get(), "@Comun", "");
    EXPECT_EQ(q.descripcion->text(), "Tornillo");
    EXPECT_EQ(q.deposito->currentIndex(), 2);
    EXPECT_EQ(vb::Left(q.form.get()), T(300));  // place untouched
}

TEST_F(LayoutTest, SavingOneControlRewritesOnlyItsRows)
{
    Prueba p;
    p.Llena();
    ModGlobal::GuardaConfigForm(p.form.get(), "", "");
    const QStringList antes = Guardadas();
    p.activo->setChecked(false);
    p.descripcion->setText("otro");
    ModGlobal::GuardaConfigForm(p.form.get(), "", "check1");
    const QStringList despues = Guardadas();
    ASSERT_EQ(despues.size(), antes.size());
    EXPECT_TRUE(despues.contains("CheckBox|Check1|Value|ACTIVO|0"));
    EXPECT_FALSE(despues.contains("CheckBox|Check1|Value|ACTIVO|1"));
    EXPECT_TRUE(despues.contains("TextBox|txtFields|Text|DESCRIPCION|  Tornillo  "));

    // Restoring one control leaves the others alone.
    Prueba q;
    ModGlobal::RecuperaConfigForm(q.form.get(), "x", "Combo1");  // other suffix: nothing saved
    EXPECT_EQ(q.deposito->currentIndex(), 0);
    ModGlobal::RecuperaConfigForm(q.form.get(), "", "Combo1");
    EXPECT_EQ(q.deposito->currentIndex(), 2);
    EXPECT_EQ(q.descripcion->text(), "");
}

TEST_F(LayoutTest, TextsWithQuotesAreSavedAndComeBack)
{
    Prueba p;
    p.descripcion->setText("Llave 1/2' O'Brien");
    ModGlobal::GuardaConfigForm(p.form.get(), "", "");
    Prueba q;
    ModGlobal::RecuperaConfigForm(q.form.get(), "", "");
    EXPECT_EQ(q.descripcion->text(), "Llave 1/2' O'Brien");
    EXPECT_EQ(Consulta("SELECT VALOR FROM TA_CONFIG_FORM WHERE PROPIEDAD = 'Text'"),
              QStringList{"Llave 1/2' O'Brien"});
}

namespace {
// A layout table whose deletes fail while BLOQUEO has a row.
class LayoutBloqueoTest : public LayoutTest {
protected:
    QString Filas() const override
    {
        return "CREATE TABLE BLOQUEO (N integer);"
               "CREATE TRIGGER NoBorrar BEFORE DELETE ON TA_CONFIG_FORM WHEN (SELECT COUNT(*) FROM BLOQUEO) > 0 "
               "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END;";
    }
};
} // namespace

TEST_F(LayoutBloqueoTest, AFailedDeleteWritesNothingSoTheOldLayoutStays)
{
    Prueba p;
    p.Llena();
    ModGlobal::GuardaConfigForm(p.form.get(), "", "");
    const QStringList antes = Guardadas();
    Ejecuta("INSERT INTO BLOQUEO VALUES (1)");
    p.descripcion->setText("cambiado");
    ModGlobal::GuardaConfigForm(p.form.get(), "", "");
    EXPECT_EQ(Guardadas(), antes);  // neither doubled nor changed
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(Consulta("SELECT @@TRANCOUNT"), QStringList{"0"});
}

TEST_F(LayoutTest, OptionButtonsUseTheWorkstationsBooleanWords)
{
    // Saved in the regional words, as the parameter files write them.
    regional::Settings ingles;
    ingles.trueText = "True";
    ingles.falseText = "False";
    regional::Set(ingles);
    {
        Prueba p;
        p.opcion->setChecked(true);
        ModGlobal::GuardaConfigForm(p.form.get(), "", "Option1");
    }
    EXPECT_EQ(Guardadas("WHERE PROPIEDAD = 'Value'"), QStringList{"OptionButton|Option1|Value|Option1|True"});
    regional::Reset();

    // Read back as VB reads a Boolean text: the words of either language or a
    // number; any other text leaves the button as it is.
    const struct {
        const char *valor;
        bool inicial;
        bool esperado;
    } casos[] = {{"True", false, true},     {" Verdadero ", false, true}, {"-1", false, true},
                 {"Falso", true, false},    {"0", true, false},           {"quizas", true, true},
                 {"quizas", false, false}};
    for (const auto &c : casos) {
        Ejecuta(QStringLiteral("UPDATE TA_CONFIG_FORM SET VALOR = '%1' WHERE PROPIEDAD = 'Value'")
                    .arg(QString::fromLatin1(c.valor)));
        Prueba q;
        auto *otra = vb::Declare(new QRadioButton(q.form.get()), "Option2");
        (c.inicial ? q.opcion : otra)->setChecked(true);
        ModGlobal::RecuperaConfigForm(q.form.get(), "", "Option1");
        EXPECT_EQ(q.opcion->isChecked(), c.esperado) << c.valor;
    }
}
