// Loading the lines of an origin voucher or of a storeroom request.
#include "CargaDb.h"

#include "shell/ModGlobal_Run.h"
#include "stockform/FrmMvStock_Carga.h"

#include <QDialog>
#include <QLabel>

namespace {

using F = FrmMvStock;

class CargaOrigenTest : public CargaDbTest {
protected:
    // The voucher type taken and the header dated, as the operator leaves
    // it: a perishable line's expiry counts from the voucher's date.
    static void Tipo(FrmMvStockPrueba &f, const QString &codigo)
    {
        CargaDbTest::Tipo(f, codigo);
        f.Campo(QStringLiteral("FECHA"))->setText(QStringLiteral("13/12/2026"));
    }
    // The dialogs the next loads open, as typing their lines opens them,
    // each left with Cancelar.
    void Cancela(int cuantos)
    {
        for (int i = 0; i < cuantos; ++i)
            ops->answerModal(QDialog::Rejected);
    }
    // The windows opened so far, in order.
    QStringList Abiertos() const
    {
        QStringList out;
        for (const auto &b : ops->boxes)
            if (b.kind == testsupport::Box::Modal)
                out << b.prompt;
        return out;
    }
};

TEST(ListaLotesOrigen, BarsAndLotSeparatorsBecomeOneListEndingInABar)
{
    const QChar y(0xFF);
    struct Caso {
        QString lote, serie, lista;
    } casos[] = {
        {QString(y) + "L1" + y + "L2", "", "L1|L2|"},  // stored pairs: no bar in front
        {"ABC", "", "ABC|"},
        {"|ABC|", "", "ABC|"},                         // bars of the stored value are dropped
        {" AB ", "", "AB"},                            // one or two characters stay as they are
        {"|A", "", "A"},
        {"", "  S-1 ", "S-1|"},                        // the serial when there is no lot
        {" ", "", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(carga::ListaLotesOrigen(c.lote, c.serie), c.lista) << c.lote.toStdString();
}

TEST(LoaderFlags, TrueIsMinusOneAndEverythingElseZero)
{
    EXPECT_EQ(carga::Bandera(QVariant()), "0");
    EXPECT_EQ(carga::Bandera(QVariant(1)), "-1");
    EXPECT_EQ(carga::Bandera(QVariant(-1)), "-1");
    EXPECT_EQ(carga::Bandera(QVariant(0)), "0");
    EXPECT_EQ(carga::Bandera(QVariant(true)), "-1");
    EXPECT_EQ(carga::Bandera(QVariant(QString(""))), "0");
    EXPECT_EQ(carga::Bandera(QVariant(QString("Falso"))), "0");
    EXPECT_EQ(carga::Bandera(QVariant(QString("Verdadero"))), "-1");
}

TEST_F(CargaOrigenTest, RequestModeTypesTheRequestLinesOfTheOriginWithoutExpandingOrLotLists)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    Solicitud(f, QStringLiteral(" OP "), QStringLiteral("000100000077X"));
    f.MSFlexGrid2->SetRows(5);
    f.MSFlexGrid2->SetTextMatrix(1, 0, QStringLiteral("ANTES"));
    ops->answerMsg(ui::vbOK);
    f.CmdCargarOrigen_Click();

    ASSERT_EQ(ops->prompts(), QStringList({"Proceso Completado!"}));
    EXPECT_EQ(ops->boxes[0].title, "");
    EXPECT_EQ(ops->boxes[0].style, ui::vbOKOnly);
    const auto &g = *f.MSFlexGrid2;
    // Lines of the request for that origin in sequence order, the annulled
    // one (LIJA) left out; the production order's product is not expanded;
    // an empty row follows.
    EXPECT_EQ(Codigos(g), QStringList({"MOTOR", ""}));
    // Typed as the operator types it: the base figure follows the quantity.
    EXPECT_EQ(Celdas(g, 1, {1, 5, 8, 11, 76, 24}), "Motor armado|UN|2||2|");
    EXPECT_EQ(f.TcOrigenSolicitud, "OP");
    EXPECT_EQ(f.CpteOrigenSolicitud, "000100000077X");
}

TEST_F(CargaOrigenTest, RequestModeWithoutOriginTypeLoadsEveryPendingLineOfTheRequest)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    Solicitud(f, QString(), QString());
    ops->answerMsg(ui::vbOK);
    Cancela(1);
    f.CmdCargarOrigen_Click();
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({"MOTOR", "TUERCA", ""}));
    // 4 boxes of 10 nuts, a size line whose sizes are asked.
    EXPECT_EQ(Celdas(*f.MSFlexGrid2, 2, {5, 8, 76}), "CJ|4|40");
    // A line issued already (its origin confirmed) is not loaded again.
    Ejecuta(QStringLiteral("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261212 10:00:00' WHERE IdArticulo = "
                           "'MOTOR'"));
    ops->answerMsg(ui::vbOK);
    Cancela(1);
    f.CmdCargarOrigen_Click();
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({"TUERCA", ""}));
    EXPECT_EQ(Abiertos(), QStringList({"FrmTalle", "FrmTalle"}));
}

TEST_F(CargaOrigenTest, RefusedOriginsLeaveTheGridAsItWas)
{
    struct Caso {
        const char *tipo, *id, *tipoCpte, *mensaje;
    } casos[] = {
        {"RM", "000100000012R", "AJP", "Comprobante origen inexistente"},
        {"RM", "000100000011R", "IR", "Comprobante origen ya fue cargado en el IR 000100000099X con fecha 04/03/2026"},
        {"OT", "000100000079X", "AJP", "Comprobante origen inexistente"},
        {"op", "000100000078X", "AJP", "Comprobante origen inexistente"},  // only the OT is stored by tcorigen
        {"IR", "000100000010R", "AJP", "Comprobante origen no valido! solo esta permitido RM, OP, OT y SPNL"},
        // A quote typed in the origin number stays inside its literal.
        {"RM", "0001000'0010R", "AJP", "Comprobante origen inexistente"},
    };
    for (const auto &c : casos) {
        ops->clear();
        FrmMvStockPrueba f;
        Tipo(f, QString::fromLatin1(c.tipoCpte));
        Origen(f, QString::fromLatin1(c.tipo), QString::fromLatin1(c.id));
        f.MSFlexGrid2->SetRows(4);
        f.MSFlexGrid2->SetTextMatrix(2, 0, QStringLiteral("ANTES"));
        ops->answerMsg(ui::vbOK);
        f.CmdCargarOrigen_Click();
        ASSERT_EQ(ops->boxes.size(), 1u) << c.id;
        EXPECT_EQ(ops->boxes[0].prompt, QString::fromLatin1(c.mensaje));
        EXPECT_EQ(ops->boxes[0].title, "Aviso al operador");
        EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
        EXPECT_EQ(f.MSFlexGrid2->Rows(), 4);
        EXPECT_EQ(f.MSFlexGrid2->TextMatrix(2, 0), "ANTES");
    }
}

TEST_F(CargaOrigenTest, AnEmptyOriginOutsideRequestModeDoesNothing)
{
    FrmMvStockPrueba f;
    f.MSFlexGrid2->SetRows(4);
    f.MSFlexGrid2->SetTextMatrix(2, 0, QStringLiteral("ANTES"));
    f.CmdCargarOrigen_Click();
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(2, 0), "ANTES");
    EXPECT_EQ(f.TcOrigenSolicitud, "");
}

TEST_F(CargaOrigenTest, DeliveryNoteLinesCarryAbsoluteQuantitiesLotListsAndArticleFlags)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    Origen(f, QStringLiteral("RM"), QStringLiteral("000100000010R"));
    ops->answerMsg(ui::vbOK);
    Cancela(2);
    f.CmdCargarOrigen_Click();
    const auto &g = *f.MSFlexGrid2;
    // The lot line asks its dispatch, the size line its sizes.
    EXPECT_EQ(Abiertos(), QStringList({"FrmDespacho", "FrmTalle"}));
    // The line whose article the master lacks adds nothing.
    ASSERT_EQ(Codigos(g), QStringList({"TORN-M8", "LIJA", "TUERCA", ""}));
    // description trimmed, quantities, unit, taxes, flags 18 21 22 48 63 70, lots
    EXPECT_EQ(Celdas(g, 1, {1, 8, 11, 76, 5, 42, 18, 21, 22, 48, 63, 70, 24}),
              "Tornillo M8|3||3|UN|21|-1|0|0|0|0|-1|L1|L2|");
    EXPECT_EQ(Celdas(g, 2, {5, 18, 22, 24}), "UN|0|-1|S-77|");    // serial when there is no lot
    EXPECT_EQ(Celdas(g, 3, {8, 5, 48, 63, 24}), "0,5|CJ|-1|-1|");  // UD_STOCK before IdUnidad
    EXPECT_EQ(g.TextMatrix(3, 76), "5");                          // half a box of 10
    EXPECT_EQ(g.TextMatrix(1, 6), "");                            // warehouse only in transfers

    // Once the reception that took RM 0011 is annulled, it loads; the lines
    // of the first load are gone.
    Ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'IR'"));
    Origen(f, QStringLiteral("RM"), QStringLiteral("000100000011R"));
    ops->answerMsg(ui::vbOK);
    f.CmdCargarOrigen_Click();
    EXPECT_EQ(Codigos(g), QStringList({"CARCASA", ""}));
}

TEST_F(CargaOrigenTest, AutomaticLotsAndTransfersMarkEveryLine)
{
    ModGlobal::gAsignaLoteIng = true;
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.pEsTransferencia = true;
    f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0002"));
    Origen(f, QStringLiteral("RM"), QStringLiteral("000100000010R"));
    ops->answerMsg(ui::vbOK);
    Cancela(1);
    f.CmdCargarOrigen_Click();
    const auto &g = *f.MSFlexGrid2;
    EXPECT_EQ(Abiertos(), QStringList({"FrmTalle"}));  // no lot's dispatch is asked
    ASSERT_EQ(g.Rows(), 5);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(Celdas(g, r, {22, 6}), "-1|0002") << r;
}

TEST_F(CargaOrigenTest, ProductionOrderLinesBecomeTheirInputsTimesTheQuantity)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    Origen(f, QStringLiteral("OP"), QStringLiteral("000100000077X"));
    ops->answerMsg(ui::vbOK);
    Cancela(1);
    f.CmdCargarOrigen_Click();
    const auto &g = *f.MSFlexGrid2;
    EXPECT_EQ(Abiertos(), QStringList({"FrmDespacho"}));
    ASSERT_EQ(Codigos(g), QStringList({"BOBINA", "CARCASA", ""}));
    EXPECT_EQ(Celdas(g, 1, {1, 8}), "Bobina|6");
    EXPECT_EQ(Celdas(g, 2, {1, 8}), "Carcasa|1,5");
    // Typed through the quantity's check: the base figure follows.
    EXPECT_EQ(Celdas(g, 1, {11, 76}), "|6");
    EXPECT_EQ(Celdas(g, 2, {11, 76}), "|1,5");
}

TEST_F(CargaOrigenTest, WorkOrderFoundByItsOriginTypeAndStorageVoucherLinesLoad)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    // The OT is stored under another type with "OT" as its origin type; its
    // lines are read by type OT.
    Origen(f, QStringLiteral("OT"), QStringLiteral("000100000078X"));
    ops->answerMsg(ui::vbOK);
    Cancela(1);
    f.CmdCargarOrigen_Click();
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({"TUERCA", ""}));
    EXPECT_EQ(Celdas(*f.MSFlexGrid2, 1, {5, 8, 76}), "CJ|6|60");

    // A storeroom request voucher: negative stock rows load positive, with their lot.
    Origen(f, QStringLiteral("SPNL"), QStringLiteral("000100000005X"));
    ops->answerMsg(ui::vbOK);
    Cancela(1);
    f.CmdCargarOrigen_Click();
    EXPECT_EQ(Abiertos(), QStringList({"FrmTalle", "FrmDespacho"}));
    const auto &g = *f.MSFlexGrid2;
    EXPECT_EQ(Codigos(g), QStringList({"TORN-M8", "LIJA", ""}));
    EXPECT_EQ(Celdas(g, 2, {8, 24}), "2,5|LT9|");
    EXPECT_EQ(Celdas(g, 1, {8, 24}), "1|");
}

TEST_F(CargaOrigenTest, AMissingDeliveryNoteInAReceptionAsksTheCentralServerOnce)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("IR"));
    Origen(f, QStringLiteral("RM"), QStringLiteral("000100000012R"));
    ops->answerMsg(ui::vbOK);
    // No central server is configured: nothing comes back.
    f.CmdCargarOrigen_Click();
    EXPECT_EQ(ops->prompts(), QStringList({"Comprobante origen inexistente"}));
    EXPECT_EQ(f.LblMensaje->text(), "...");
}

} // namespace
