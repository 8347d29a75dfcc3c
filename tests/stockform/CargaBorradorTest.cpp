// The draft basket: the item lookup opened beside the window, and its rows
// typed into the grid.
#include "CargaDb.h"

#include "items/FrmConsArticulos.h"
#include "stockform/Toolvex.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

namespace {

class CargaBorradorTest : public CargaDbTest {
protected:
    static FrmConsArticulos *Cesta(FrmMvStockPrueba &f) { return qobject_cast<FrmConsArticulos *>(f.Borrador()); }
    // The editor is placed over the grid's cells: the window is on the screen.
    static void Muestra(FrmMvStockPrueba &f)
    {
        f.resize(1000, 700);
        f.show();
        QApplication::processEvents();
    }
    // An entry voucher's window on the screen and the grid of the basket
    // opened from it.
    static vb::MSFlexGrid &AbreCesta(FrmMvStockPrueba &f)
    {
        Tipo(f, QStringLiteral("AJP"));
        f.InicializaGrids();
        Muestra(f);
        f.CmdBorrador_Click();
        return *Cesta(f)->MSFlexGrid2;
    }
};

TEST_F(CargaBorradorTest, TheBasketOpensModelessAsAStockBasketAndStartsEmpty)
{
    FrmMvStockPrueba f;
    f.CmdBorrador_Click();
    FrmConsArticulos *c = Cesta(f);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(c->isWindow());
    EXPECT_FALSE(c->isModal());
    EXPECT_TRUE(c->DesdeForm);
    EXPECT_TRUE(c->EsStock);
    EXPECT_FALSE(c->EsCompras);
    EXPECT_EQ(c->Campo(QStringLiteral("LISTA"))->text(), "");
    EXPECT_EQ(c->MSFlexGrid2->Rows(), 2);
    EXPECT_GT(c->MSFlexGrid2->Cols(), 8);

    // Opened again: the same window, its basket laid out anew.
    c->MSFlexGrid2->SetTextMatrix(1, 0, QStringLiteral("CARCASA"));
    f.CmdBorrador_Click();
    EXPECT_EQ(Cesta(f), c);
    EXPECT_EQ(c->MSFlexGrid2->TextMatrix(1, 0), "");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(CargaBorradorTest, BasketRowsAreTypedInWithTheirQuantitiesAndTheBasketIsEmptied)
{
    FrmMvStockPrueba f;
    vb::MSFlexGrid &b = AbreCesta(f);
    b.SetRows(5);
    const char *filas[][2] = {{"CARCASA", "2"}, {" ", "9"}, {"TORN-M8", "0"}, {"MOTOR", "1,5"}};
    for (int r = 0; r < 4; ++r) {
        b.SetTextMatrix(r + 1, 0, QString::fromLatin1(filas[r][0]));
        b.SetTextMatrix(r + 1, 8, QString::fromLatin1(filas[r][1]));
    }
    f.ObtieneBorrador();
    const auto &g = *f.MSFlexGrid2;
    // A row without code is passed over; every other gets its line and, out
    // of reader mode, a new row after it.
    EXPECT_EQ(Codigos(g), QStringList({"CARCASA", "TORN-M8", "MOTOR", ""}));
    EXPECT_EQ(g.TextMatrix(1, 8), "2");
    EXPECT_EQ(f.txtEdit2->text(), "1,5");  // the last quantity waits in the editor
    for (int r = 1; r < b.Rows(); ++r)
        EXPECT_EQ(b.TextMatrix(r, 0), "") << r;
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(CargaBorradorTest, ToolbarCommandsWaitUntilTheLoadEnds)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    Muestra(f);
    f.CmdBorrador_Click();
    vb::MSFlexGrid &b = *Cesta(f)->MSFlexGrid2;
    b.SetRows(3);
    b.SetTextMatrix(1, 0, QStringLiteral("CARCASA"));
    b.SetTextMatrix(1, 8, QStringLiteral("2"));
    b.SetTextMatrix(2, 0, QStringLiteral("MOTOR"));
    b.SetTextMatrix(2, 8, QStringLiteral("1"));
    // F2 and Cancelar pressed while the lines are being typed in.
    ops->answerMsg(ui::vbOK).answerMsg(ui::vbOK);
    QTimer::singleShot(0, &f, [&f] {
        f.Toolvex1->Pulsa(QStringLiteral("GRABAR"));
        f.Toolvex1->Pulsa(QStringLiteral("CANCELAR"));
    });
    f.ObtieneBorrador();
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({"CARCASA", "MOTOR", ""}));
    EXPECT_EQ(ops->prompts(), QStringList({QStringLiteral("PROCESANDO ESPERE...!"),
                                           QStringLiteral("PROCESANDO ESPERE...!")}));
    EXPECT_FALSE(f.lGrabando);
}

TEST_F(CargaBorradorTest, ReaderModeAddsNoRowsOfItsOwn)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    Muestra(f);
    f.ChkCodigoBarra->setChecked(true);
    f.CmdBorrador_Click();
    vb::MSFlexGrid &b = *Cesta(f)->MSFlexGrid2;
    b.SetRows(2);
    b.SetTextMatrix(1, 0, QStringLiteral("CARCASA"));
    b.SetTextMatrix(1, 8, QStringLiteral("3"));
    const int filas = f.MSFlexGrid2->Rows();
    f.ObtieneBorrador();
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, 0), "CARCASA");
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, 8), "3");
    // Only the editor's own Enter move may have added a row.
    EXPECT_LE(f.MSFlexGrid2->Rows(), filas + 1);
}

// A basket quantity that makes no number goes to the quantity cell as it
// stands: the cell refuses it as a typed one, never taking it for 0.
TEST_F(CargaBorradorTest, AQuantityThatMakesNoNumberIsRefusedByItsCell)
{
    FrmMvStockPrueba f;
    vb::MSFlexGrid &b = AbreCesta(f);
    b.SetRows(2);
    b.SetTextMatrix(1, FrmConsArticulos::colCodigo, QStringLiteral("CARCASA"));
    b.SetTextMatrix(1, FrmConsArticulos::colCantidad, QStringLiteral("dos"));
    ops->answerMsg(ui::vbOK);
    f.ObtieneBorrador();
    EXPECT_EQ(ops->prompts(), QStringList({QStringLiteral("La cantidad debe ser un dato numerico")}));
    EXPECT_TRUE(f.lHayError);
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, 0), "CARCASA");
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, 8), "dos");  // the save refuses the line by name

    // The same text typed into the cell by hand meets the same refusal.
    ops->clear();
    ops->answerMsg(ui::vbOK);
    f.MSFlexGrid2->SetRowCol(1, 8);
    f.MSFlexGrid2_DblClick();
    f.txtEdit2->setText(QStringLiteral("dos"));
    f.txtEdit2_KeyDown(13, 0);
    EXPECT_EQ(ops->prompts(), QStringList({QStringLiteral("La cantidad debe ser un dato numerico")}));
    EXPECT_TRUE(f.lHayError);
}

TEST_F(CargaBorradorTest, WithoutAnOpenBasketNothingHappens)
{
    FrmMvStockPrueba f;
    f.InicializaGrids();
    const int filas = f.MSFlexGrid2->Rows();
    f.ObtieneBorrador();
    EXPECT_EQ(f.MSFlexGrid2->Rows(), filas);
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
