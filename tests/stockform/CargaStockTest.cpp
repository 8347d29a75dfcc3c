// A warehouse's whole stock loaded into the grid.
#include "CargaDb.h"

#include "shell/ModGlobal_Run.h"

namespace {

// Presses CmdCargar on a stock window whose warehouse field is filled in, with message boxes
// answered from a queue, and reads the grid back. The fixture adds stock movements to the base
// data, so each expected line is a balance: warehouse 0001 keeps CARCASA 5 and TUERCA 20, while
// 0002 keeps LIJA 9.
class CargaStockTest : public CargaDbTest {
protected:
    // Appended after the base rows, since these movements rely on articles defined there. TORN-M8
    // nets 3 - 3 = 0, so a load that listed movements instead of balances would show it.
    QString Datos() const override
    {
        return CargaDbTest::Datos() +
               QStringLiteral(
                   "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad) VALUES"
                   " ('AJP', '000100000001X', '0001', 'CARCASA', 'UN', 5),"
                   " ('AJP', '000100000001X', '0001', 'TUERCA', 'UN', 20),"   // also 2 CJ by its equivalence
                   " ('AJP', '000100000001X', '0001', 'TORN-M8', 'UN', 3),"
                   " ('AJN', '000100000002X', '0001', 'TORN-M8', 'UN', -3),"  // nothing left
                   " ('AJP', '000100000001X', '0001', 'FANTASMA', 'UN', 4),"  // not in the master
                   " ('AJP', '000100000001X', '0002', 'LIJA', 'UN', 9);");
    }
    // Takes its list by value, so sorting leaves the caller's alone. The blank row's empty code
    // sorts first.
    static QStringList Ordenados(QStringList l)
    {
        l.sort();
        return l;
    }
};

TEST_F(CargaStockTest, EveryArticleWithStockInItsOwnUnitReplacesTheLines)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    f.MSFlexGrid2->SetTextMatrix(1, 0, QStringLiteral("ANTES"));
    f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0001"));
    // Answers are used in the order the boxes open: Yes to the question, then OK to the closing
    // message.
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    f.CmdCargar_Click();
    ASSERT_EQ(ops->prompts(), QStringList({"Este proceso carga todo el stock disponible del Deposito 0001 -Confirma",
                                           "Proceso Completado!"}));
    EXPECT_EQ(ops->boxes[0].title, QString::fromUtf8("Atención"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbQuestion | ui::vbYesNo);
    const auto &g = *f.MSFlexGrid2;
    EXPECT_EQ(Ordenados(Codigos(g)), QStringList({"", "CARCASA", "TUERCA"}));
    // Sorting the codes lost their positions, so the blank row's place at the end is checked here.
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 0), "");
    for (int r = 1; r < g.Rows() - 1; ++r) {
        if (g.TextMatrix(r, 0) == QLatin1String("TUERCA"))
            EXPECT_EQ(Celdas(g, r, {1, 5, 8, 22, 48, 63, 6}), "Tuerca|UN|20|0|-1|-1|");  // its balance is in units
        else
            EXPECT_EQ(Celdas(g, r, {1, 5, 8, 42, 23}), "Carcasa|UN|5|0|");  // no validation, no lots
    }
}

TEST_F(CargaStockTest, TransfersAndAutomaticLotsMarkEveryLine)
{
    ModGlobal::gAsignaLoteIng = true;
    FrmMvStockPrueba f;
    f.pEsTransferencia = true;
    Tipo(f, QStringLiteral("AJP"));
    f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0002"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    f.CmdCargar_Click();
    const auto &g = *f.MSFlexGrid2;
    ASSERT_EQ(Codigos(g), QStringList({"LIJA", ""}));
    // Columns 22 and 6 were 0 and empty in the plain load above.
    EXPECT_EQ(Celdas(g, 1, {8, 22, 6}), "9|-1|0002");
}

TEST_F(CargaStockTest, NoAnswerChangesNothingAndAnEmptyWarehouseOnlyClearsTheGrid)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    f.MSFlexGrid2->SetTextMatrix(1, 0, QStringLiteral("ANTES"));
    f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0009"));
    ops->answerMsg(ui::vbNo);
    f.CmdCargar_Click();
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, 0), "ANTES");

    // A single answer is queued, because a load that finds no stock ends without the closing
    // message.
    ops->answerMsg(ui::vbYes);
    f.CmdCargar_Click();
    EXPECT_EQ(ops->boxes.size(), 2u);  // the two questions, no closing box
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({""}));
}

} // namespace
