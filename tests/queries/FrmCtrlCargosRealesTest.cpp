/*
 * Checks the pending-charges dialog against an embedded database: what it lists for one account,
 * how a ticked charge's amount can be lowered, and what it hands back on acceptance. Each test
 * starts from a form already loaded for C001 and drives it by calling its event handlers directly.
 * Popup choices come through a static hook on FrmMenus, while input and message boxes are answered
 * from the operator script, so answers are queued before the handler that needs them. Results
 * leave the form through the global gCargosAAplicar, which is emptied before and after each test.
 */
#include "QueriesDb.h"

#include "queries/FrmCtrlCargosReales.h"
#include "queries/FrmMenus.h"

#include "vb/VbControls.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

namespace {

class FrmCtrlCargosRealesTest : public QueriesDbTest {
protected:
    // Account C001 gets one row per listing case: 5 has no Saldo, 6 has a Saldo of 0, and 40000
    // has a Saldo of 60 below its Importe of 80. Row 7 belongs to C002.
    QString Datos() const override
    {
        return QStringLiteral(
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C001', 'Transportes Sur');"
            "INSERT INTO V_MV_CARGOSAPLICADOS (id, CUENTA, fecha, Matricula, concepto, Importe, Saldo, Observaciones) VALUES"
            " (5, 'C001', '2026-01-10', 'AB123CD', 'Lavado', 100, NULL, 'sin saldo'),"
            " (6, 'C001', '2026-01-11', 'AB123CD', 'Engrase', 300, 0, NULL),"
            " (40000, 'C001', '2026-01-12', NULL, 'Gomeria', 80, 60, NULL),"
            " (7, 'C002', '2026-01-12', NULL, 'Otro', 10, NULL, NULL);");
    }
    void SetUp() override
    {
        QueriesDbTest::SetUp();
        ModGlobal::gCargosAAplicar.clear();
        f_ = std::make_unique<FrmCtrlCargosReales>();
        // Cliente has to be set before Form_Load, which fills the label and the list from it.
        f_->Cliente = QStringLiteral("C001");
        f_->Form_Load();
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture is torn down. The menu hook holds a
        // pointer to this fixture, so it must not outlive the test.
        f_.reset();
        ModGlobal::gCargosAAplicar.clear();
        FrmMenus::MuestraMenu = nullptr;
        FrmMenus::Descarga();
        QueriesDbTest::TearDown();
    }
    // The next popup chooses this item ("" closes it without a choice).
    void Menu(const QString &item)
    {
        // The hook stays in place for later popups too, until Menu is called again or TearDown
        // clears it.
        FrmMenus::MuestraMenu = [this, item](QMenu *m, const QPoint &) -> QAction * {
            ++popups_;
            EXPECT_EQ(m->objectName(), "MNU_EmergenteXXVIII");
            return item.isEmpty() ? nullptr : FrmMenus::Instancia().Item(item);
        };
    }
    // Rows count from 1.
    vb::ListItem *Fila(int i) { return f_->ListView1->Item(i); }
    std::unique_ptr<FrmCtrlCargosReales> f_;
    int popups_ = 0;
};

TEST_F(FrmCtrlCargosRealesTest, PendingChargesOfTheAccount)
{
    EXPECT_EQ(f_->Label1->text(), "C001 Transportes Sur");
    ASSERT_EQ(f_->ListView1->Count(), 2);  // the one with Saldo 0 and the other account's are not listed
    // The key is the letter D followed by the charge's id, here 5.
    EXPECT_EQ(Fila(1)->Key(), "D5");
    EXPECT_EQ(Fila(1)->SubItems(3), "         100,00");  // no Saldo: the whole amount
    // Amounts are right-aligned to 15 characters with a decimal comma, so 60,00 gets ten leading
    // blanks and 100,00 gets nine.
    EXPECT_EQ(Fila(2)->SubItems(3), "          60,00");
    EXPECT_EQ(Fila(1)->SubItems(4), "sin saldo");
    EXPECT_FALSE(Fila(1)->Checked());
}

TEST_F(FrmCtrlCargosRealesTest, LoweringTheAmountOfATickedCharge)
{
    Menu("MNU_EmergenteXXVIICambiaImporte");
    f_->ListView1->SetSelectedItem(Fila(1));
    f_->ListView1_MouseDown(2, 0, 0, 0);  // not ticked: no menu
    Fila(1)->SetChecked(true);
    f_->ListView1_MouseDown(1, 0, 0, 0);  // left button: no menu
    EXPECT_EQ(popups_, 0);

    ops->answerInput("50");
    f_->ListView1_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(Fila(1)->SubItems(3), "          50,00");
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "Ingrese el Nuevo Importe debe ser Menor o Igual a          100,00");
    EXPECT_EQ(ops->boxes[0].title, "Control de Cargos Reales");

    // The lowered amount is the new bound.
    ops->clear();
    // 80 is below the stored 100 but above the 50 now shown, so it is refused and the row keeps
    // 50.
    ops->answerInput("80").answerMsg(ui::vbOK);
    f_->ListView1_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(ops->prompts(), QStringList{"El Importe debe ser menor o igual al Importe original"});
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Msg)[0].title, "Cambio de Importe");
    EXPECT_EQ(Fila(1)->SubItems(3), "          50,00");

    // Zero, a negative number and an empty answer leave the amount as it was.
    for (const char *nada : {"0", "-5", ""}) {
        ops->clear();
        ops->answerInput(nada);
        f_->ListView1_MouseDown(2, 0, 0, 0);
        EXPECT_EQ(Fila(1)->SubItems(3), "          50,00") << nada;
    }
    ops->clear();
    for (const char *item : {"MNU_EmergenteXXVIICancelar", ""}) {
        Menu(item);
        f_->ListView1_MouseDown(2, 0, 0, 0);  // no input box is asked
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(FrmCtrlCargosRealesTest, AcceptanceReturnsTickedChargesThenAnEmptyRecord)
{
    // A leftover charge is planted so that acceptance must replace the list, not append to it.
    // With nothing ticked, only the closing record with IdCargo 0 remains.
    ModGlobal::gCargosAAplicar = {CargoAAplicar{9, vb::Currency::FromDouble(1)}};
    f_->CmdAceptar_Click();
    ASSERT_EQ(ModGlobal::gCargosAAplicar.size(), 1u);
    EXPECT_EQ(ModGlobal::gCargosAAplicar[0].IdCargo, 0);

    Fila(1)->SetChecked(true);
    Fila(2)->SetChecked(true);
    // Esc accepts like the button; a charge number above 32767 is kept.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f_.get(), &esc);
    EXPECT_EQ(f_->result(), QDialog::Accepted);
    // Two ticked charges plus the closing empty record make three.
    ASSERT_EQ(ModGlobal::gCargosAAplicar.size(), 3u);
    EXPECT_EQ(ModGlobal::gCargosAAplicar[0].IdCargo, 5);
    EXPECT_EQ(ModGlobal::gCargosAAplicar[0].Importe, vb::Currency::FromDouble(100));
    EXPECT_EQ(ModGlobal::gCargosAAplicar[1].IdCargo, 40000);
    EXPECT_EQ(ModGlobal::gCargosAAplicar[1].Importe, vb::Currency::FromDouble(60));
    EXPECT_EQ(ModGlobal::gCargosAAplicar[2].IdCargo, 0);
    EXPECT_EQ(ModGlobal::gCargosAAplicar[2].Importe, vb::Currency());
}

} // namespace
