// One dispatch number, origin and customs office for every line.
#include "CargaDb.h"

#include "queries/FrmDespacho.h"

namespace {

// Each test queues the message box answer and the dialog script first and clicks afterwards,
// because the click runs through both before it returns.
class CargaDespachoTest : public CargaDbTest {
protected:
    // Adds the BRA origin that the first test types, after the shared rows.
    QString Datos() const override
    {
        return CargaDbTest::Datos() +
               QStringLiteral("INSERT INTO V_TA_ORIGEN (IdOrigen, Descripcion) VALUES ('BRA', 'Brasil');");
    }
    // What the dialog showed when it opened, and what the operator does.
    struct Visto {
        // Taken after Form_Load and before typing, so these hold what the window passed in, not
        // the operator's input.
        QString despacho, origen, aduana;
        bool vencimiento = false;
    };
    void Responde(Visto &visto, const QString &despacho, const QString &origen, const QString &aduana, bool acepta)
    {
        // The texts are copied but visto is captured by reference, since the script runs later,
        // during the click. The caller's Visto must still exist then.
        ops->answerModal([=, &visto](QDialog *d) {
            auto *f = qobject_cast<FrmDespacho *>(d);
            EXPECT_NE(f, nullptr);
            // EXPECT_NE does not stop the lambda, so a dialog of another class has to leave here
            // before f is used.
            if (!f)
                return int(QDialog::Rejected);
            f->Form_Load();
            visto = {f->Campo("Despacho")->text(), f->Campo("Origen")->text(), f->Campo("Aduana")->text(),
                     f->EsVencimiento()};
            f->Campo("Despacho")->setText(despacho);
            f->Campo("Origen")->setText(origen);
            f->Campo("Aduana")->setText(aduana);
            if (acepta)
                f->CmdAceptar_Click();
            else
                f->cmdCancelar_Click();
            // The button handler has already run, so the script returns no result of its own.
            return testsupport::ScriptedOperator::kKeepResult;
        });
    }
};

TEST_F(CargaDespachoTest, TheDispatchIsKeptShownAgainAndRemovedByACancel)
{
    FrmMvStockPrueba f;
    Visto visto;
    ops->answerMsg(ui::vbYes);
    Responde(visto, QStringLiteral("26001IC04000123A"), QStringLiteral("BRA"), QStringLiteral("Ezeiza"), true);
    f.CmdDespacho_Click();
    // The question and the dialog are both logged, in that order.
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[0].prompt, "El numero de lote/despacho asignado en la siguiente pantalla, será asignado a "
                                    "todos los articulos de este comprobante");
    EXPECT_EQ(ops->boxes[0].title, "Aviso al operador!");
    EXPECT_EQ(ops->boxes[0].style, ui::vbInformation | ui::vbYesNo);
    EXPECT_EQ(visto.despacho, "");
    EXPECT_EQ(f.DespachoGeneral, "26001IC04000123A");
    EXPECT_EQ(f.OrigenDespacho, "BRA");
    EXPECT_EQ(f.AduanaDespacho, "Ezeiza");

    // No: nothing opens, nothing changes.
    ops->answerMsg(ui::vbNo);
    f.CmdDespacho_Click();
    // The log is cumulative: the one modal box is from the first click.
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Modal).size(), 1u);
    EXPECT_EQ(f.DespachoGeneral, "26001IC04000123A");

    // A second opening shows the values in force; cancelling removes them.
    ops->answerMsg(ui::vbYes);
    Responde(visto, QString(), QString(), QString(), false);
    f.CmdDespacho_Click();
    // The second opening overwrote visto, so these are the values kept from the first.
    EXPECT_EQ(visto.despacho, "26001IC04000123A");
    EXPECT_EQ(visto.origen, "BRA");
    EXPECT_EQ(visto.aduana, "Ezeiza");
    EXPECT_EQ(f.DespachoGeneral, "");
    EXPECT_EQ(f.OrigenDespacho, "");
    EXPECT_EQ(f.AduanaDespacho, "");
}

TEST_F(CargaDespachoTest, APerishableCustomsTextOpensTheExpiryDateMode)
{
    FrmMvStockPrueba f;
    // Set before the click, because the mode is read as soon as the dialog has loaded.
    f.AduanaDespacho = QStringLiteral("PERECEDERO");
    Visto visto;
    ops->answerMsg(ui::vbYes);
    Responde(visto, QStringLiteral("31/12/26"), QString(), QString(), true);
    f.CmdDespacho_Click();
    EXPECT_TRUE(visto.vencimiento);
    // In this mode the date text comes back in the same field as a dispatch number.
    EXPECT_EQ(f.DespachoGeneral, "31/12/26");
}

} // namespace
