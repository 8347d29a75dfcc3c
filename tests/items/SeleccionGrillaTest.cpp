// The selection grid: adding items, the floating editor and its keys,
// emptying, totals, the quantity frame and the catalogue buttons.
#include "SeleccionFixture.h"

#include "vb/ui.h"

using namespace seleccion_test;
using C = FrmConsArticulos;

namespace {

TEST_F(SeleccionTest, AddingReusesTheSpareRowAndAlwaysLeavesAnEmptyOneAfterTheLine)
{
    EXPECT_EQ(G().Rows(), 2);
    EXPECT_EQ(G().Cols(), 117);
    EXPECT_TRUE(frm->txtEdit2->isHidden());

    frm->TxtUnidad->setText(QStringLiteral("CJ"));
    frm->txtCantidad->setText(QStringLiteral(" 1,50 "));
    frm->Insertar(QStringLiteral("A1"), false);
    ASSERT_EQ(G().Rows(), 3);
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "A1");
    EXPECT_EQ(G().TextMatrix(1, C::colDescripcion), "Bulon hexagonal 10mm");
    EXPECT_EQ(G().TextMatrix(1, C::colCantidad), "1,5");
    EXPECT_EQ(G().TextMatrix(1, C::colUnidad), "CJ");
    EXPECT_EQ(G().TextMatrix(1, C::colImpuestos), "21");
    // Exempt, serials, lots, perishable (Null), sizes, inputs by percentage.
    const int banderas[] = {C::colExento, C::colPideSerie, C::colPideLote, C::colPerecedero, C::colPideTalle,
                            C::colInsumosPorcentaje};
    QStringList valores;
    for (int c : banderas)
        valores << G().TextMatrix(1, c);
    EXPECT_EQ(valores, QStringList({"-1", "0", "-1", "0", "-1", "0"}));
    EXPECT_EQ(G().TextMatrix(2, C::colCodigo), "");

    // The same item again is a further line; unknown and blank codes add nothing.
    frm->txtCantidad->setText(QStringLiteral("0"));
    frm->Insertar(QStringLiteral("A1"), false);
    frm->Insertar(QStringLiteral("NOEXISTE"), false);
    frm->Insertar(QStringLiteral("  "), false);
    EXPECT_EQ(Columna(C::colCodigo), QStringList({"A1", "A1", ""}));
    EXPECT_EQ(Columna(C::colCantidad), QStringList({"1,5", "0", ""}));

    // A last row that holds a code gets the line after it, then the spare row.
    G().SetTextMatrix(3, C::colCodigo, QStringLiteral("A2"));
    frm->txtCatcantidad->setText(QString());
    frm->Insertar(QStringLiteral("A3"), true);
    EXPECT_EQ(Columna(C::colCodigo), QStringList({"A1", "A1", "A2", "A3", ""}));
    EXPECT_EQ(G().TextMatrix(4, C::colCantidad), "0");
    EXPECT_TRUE(frm->ExisteEnBorrador(QStringLiteral(" a3 ")));
    EXPECT_FALSE(frm->ExisteEnBorrador(QStringLiteral("A4")));
}

TEST_F(SeleccionTest, TheEditorOpensOnlyWhereTheLineTakesTyping)
{
    Fila(1, QStringLiteral("A1"), QStringLiteral("2"));
    G().SetRows(3);
    for (int col : {1, 13, 16, 17, 42}) {
        G().SetRowCol(1, col);
        frm->MSFlexGrid2_DblClick();
        EXPECT_TRUE(frm->txtEdit2->isHidden()) << col;
    }
    G().SetRowCol(2, C::colCantidad);  // the spare row: no item, no quantity
    frm->MSFlexGrid2_DblClick();
    EXPECT_TRUE(frm->txtEdit2->isHidden());

    G().SetRowCol(1, C::colCodigo);
    frm->MSFlexGrid2_DblClick();
    EXPECT_FALSE(frm->txtEdit2->isHidden());
    EXPECT_EQ(frm->txtEdit2->text(), "A1");
    EXPECT_EQ(frm->txtEdit2->cursorPosition(), 2);
    EXPECT_EQ(vb::DataField(frm->txtEdit2), "IdArticulo");
    frm->txtEdit2->hide();
    frm->MSFlexGrid2_KeyPress('Z');
    EXPECT_EQ(frm->txtEdit2->text(), "Z");
    EXPECT_EQ(frm->txtEdit2->cursorPosition(), 1);
}

TEST_F(SeleccionTest, TypedCodeIsCompletedAndEnterWalksCodeQuantityNextRow)
{
    Muestra();
    G().setFocus();
    G().SetRowCol(1, C::colCodigo);
    Tecla(&G(), 'A', QStringLiteral("A"));
    ASSERT_FALSE(frm->txtEdit2->isHidden());
    Escribe(frm->txtEdit2, QStringLiteral("2"));
    Tecla(frm->txtEdit2, Qt::Key_Return);
    EXPECT_TRUE(frm->txtEdit2->isHidden());
    EXPECT_EQ(G().TextMatrix(1, C::colDescripcion), "Bulon de carrocero");
    EXPECT_EQ(G().TextMatrix(1, C::colCantidad), "1");
    EXPECT_EQ(G().Row(), 1);
    EXPECT_EQ(G().Col(), C::colCantidad);

    // In the quantity a point becomes the regional separator and a second
    // separator is dropped; Enter on the last row adds one and lands in its code.
    Tecla(&G(), '3', QStringLiteral("3"));
    Escribe(frm->txtEdit2, QStringLiteral(".5,"));
    EXPECT_EQ(frm->txtEdit2->text(), "3,5");
    Tecla(frm->txtEdit2, Qt::Key_Return);
    EXPECT_EQ(G().TextMatrix(1, C::colCantidad), "3,5");
    EXPECT_EQ(G().Rows(), 3);
    EXPECT_EQ(G().Row(), 2);
    EXPECT_EQ(G().Col(), C::colCodigo);

    // Enter on the quantity of an inner row goes to the next row's code.
    G().SetRowCol(1, C::colCantidad);
    Tecla(&G(), '4', QStringLiteral("4"));
    Tecla(frm->txtEdit2, Qt::Key_Return);
    EXPECT_EQ(G().Rows(), 3);
    EXPECT_EQ(G().Row(), 2);
    EXPECT_EQ(G().Col(), C::colCodigo);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(SeleccionTest, LeavingACellStoresTheTypedTextUnvalidatedAndEscDropsIt)
{
    Muestra();
    G().SetRowCol(1, C::colCodigo);
    frm->MSFlexGrid2_KeyPress('Z');
    frm->txtEdit2->setText(QStringLiteral("ZZZ"));
    G().SetRowCol(1, C::colUnidad);
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "ZZZ");
    EXPECT_TRUE(frm->txtEdit2->isHidden());

    frm->MSFlexGrid2_KeyPress('Q');
    Tecla(frm->txtEdit2, Qt::Key_Escape);
    EXPECT_TRUE(frm->txtEdit2->isHidden());
    EXPECT_EQ(G().TextMatrix(1, C::colUnidad), "");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(SeleccionTest, EmptyingAsksFirstAndClearsTheGridAndTheDraftBoxes)
{
    for (int respuesta : {ui::vbNo, ui::vbYes}) {
        Fila(1, QStringLiteral("A1"), QStringLiteral("2"));
        G().SetRows(4);
        frm->txtFields[9]->setText(QStringLiteral("Pedido"));
        frm->txtFields[10]->setText(QStringLiteral("Notas"));
        ops->answerMsg(respuesta);
        frm->CmdVaciar_Click();
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_EQ(ops->boxes[0].prompt, "Esta seguro de vaciar los datos de la pantalla actual?");
        EXPECT_EQ(ops->boxes[0].title, "Aviso al Operador!!!");
        const bool vacia = respuesta == ui::vbYes;
        EXPECT_EQ(G().Rows(), vacia ? 2 : 4);
        EXPECT_EQ(G().TextMatrix(1, C::colCodigo), vacia ? "" : "A1");
        EXPECT_EQ(frm->txtFields[9]->text(), vacia ? "" : "Pedido");
        EXPECT_EQ(frm->txtFields[10]->text(), vacia ? "" : "Notas");
        ops->clear();
    }
}

TEST_F(SeleccionTest, TotalsCountQuantitiesAndAddLineTotals)
{
    Fila(1, QStringLiteral("A1"), QStringLiteral("2"));
    Fila(2, QStringLiteral("A2"), QStringLiteral("0"));
    Fila(3, QStringLiteral("A3"), QStringLiteral("-1,5"));
    G().SetRows(5);
    G().SetTextMatrix(1, C::colTotal, QStringLiteral("10,25"));
    G().SetTextMatrix(3, C::colTotal, QStringLiteral("4"));
    double items = 0, cantidades = 0;
    frm->ObtieneTotales(items, cantidades);
    EXPECT_EQ(items, 2);  // a negative quantity counts
    EXPECT_DOUBLE_EQ(cantidades, 0.5);
    EXPECT_DOUBLE_EQ(frm->ObtieneImporte(), 14.25);
}

TEST_F(SeleccionTest, CatalogueQuantityStepsByOneAndNeverGoesBelowZero)
{
    struct Caso {
        const char *antes;
        bool suma;
        const char *despues;
    };
    const Caso casos[] = {{"1", false, "0"}, {"0", false, "0"}, {"0.5", false, "0.5"},
                          {"1,5", true, "2"}, {"abc", true, "1"}, {"2.5", true, "3,5"}};
    for (const Caso &c : casos) {
        frm->txtCatcantidad->setText(QString::fromLatin1(c.antes));
        c.suma ? frm->cmdCatAgregar_Click() : frm->cmdCatQuitar_Click();
        EXPECT_EQ(frm->txtCatcantidad->text(), QString::fromLatin1(c.despues)) << c.antes;
    }
}

TEST_F(SeleccionTest, TheQuantityFrameMarksTheListItemAndAddsItsLine)
{
    QString w;
    frm->Campo(QStringLiteral("LISTA"))->clear();  // prices from the item master
    frm->cargarArticulos(QString(), QString(), QString(), QString(), w, false, false);
    vb::ListItem *a2 = nullptr;
    for (auto *it : frm->ListView1->Items())
        if (it->Text() == QLatin1String("A2"))
            a2 = it;
    ASSERT_NE(a2, nullptr);
    frm->ListView1->setCurrentItem(a2);
    frm->TxtUnidad->setText(QStringLiteral("UN"));

    // An empty quantity closes the frame with nothing marked or added.
    frm->MuestraCantidad(false);
    EXPECT_TRUE(frm->FrmCantidad->isVisibleTo(frm.get()));
    EXPECT_EQ(frm->txtCantidad->text(), "1");
    frm->txtCantidad->setText(QStringLiteral(" "));
    frm->CmdAceptarCantidad_Click();
    EXPECT_FALSE(frm->FrmCantidad->isVisibleTo(frm.get()));
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "");
    EXPECT_FALSE(a2->font(0).bold());

    // Shown again while open, it keeps the typed quantity.
    frm->MuestraCantidad(false);
    frm->txtCantidad->setText(QStringLiteral(" 3 "));
    frm->MuestraCantidad(false);
    EXPECT_EQ(frm->txtCantidad->text(), " 3 ");
    frm->CmdAceptarCantidad_Click();
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "A2");
    EXPECT_EQ(G().TextMatrix(1, C::colCantidad), "3");
    EXPECT_EQ(a2->SubItems(8), "3");
    EXPECT_TRUE(a2->font(1).bold());
    EXPECT_FALSE(frm->FrmCantidad->isVisibleTo(frm.get()));

    // The catalogue adds the same way, with its own quantity.
    frm->txtCatcantidad->setText(QStringLiteral("2"));
    frm->cmdCatAdd_Click();
    EXPECT_EQ(Columna(C::colCodigo), QStringList({"A2", "A2", ""}));
    EXPECT_EQ(G().TextMatrix(2, C::colCantidad), "2");
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
