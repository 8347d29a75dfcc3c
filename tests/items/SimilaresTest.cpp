// Similar items of the clicked item: equivalences both ways, prices with
// surcharge and VAT mark, stock summed over warehouses, and picking one.
#include "ArticulosFixture.h"

#include <QApplication>
#include <QMouseEvent>

using namespace articulos_test;

namespace {

class SimilaresTest : public ArticulosTest {
protected:
    void SetUp() override
    {
        ArticulosTest::SetUp();
        // A pair stored once links both ways; a partner missing from the
        // master is never listed.
        db_->Open()->Execute(QStringLiteral("INSERT INTO b_articulos_equivalencias (IdArticulo1, IdArticulo2) VALUES "
                                            "('A1', 'A2'), ('A3', 'A1'), ('A1', 'ZZ')"));
        frm->Carga();
        frm->show();
        frm->Campo("LISTA")->clear();
        Lista("", "", "", "");
        frm->Campo("LISTA")->setText("1");
    }
    void Clic(const QString &codigo)
    {
        auto *it = Fila(codigo);
        ASSERT_NE(it, nullptr) << codigo.toStdString();
        frm->ListView1->scrollToItem(it);
        const QPointF p = frm->ListView1->visualItemRect(it).center();
        QWidget *vp = frm->ListView1->viewport();
        for (auto tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(tipo, p, vp->mapToGlobal(p), Qt::LeftButton,
                          tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        }
    }
    // The grid's rows below the header, each as "code|description|price|stock".
    QStringList Grilla() const
    {
        QStringList r;
        auto *g = frm->MSFlexGrid1;
        for (int f = 1; f < g->Rows(); ++f)
            r << QStringList{g->TextMatrix(f, 1), g->TextMatrix(f, 2), g->TextMatrix(f, 3), g->TextMatrix(f, 4)}.join('|');
        return r;
    }
};

TEST_F(SimilaresTest, ClickingAnItemListsItsEquivalentsEitherWay)
{
    frm->jPrecio.clear();
    Clic("A2");
    EXPECT_TRUE(frm->TieneSimilares);
    EXPECT_EQ(frm->jPrecio, "Precio1");
    EXPECT_TRUE(frm->MSFlexGrid1->isVisible());
    EXPECT_EQ(frm->LblSimilares->text(), "Articulos Similares a A2 | Bulon de carrocero (unidad)");
    // A1's stock lies in two warehouses: one row with their sum. The price
    // list field is set, and A1's first price row includes VAT.
    EXPECT_EQ(Grilla(), (QStringList{"A1|Bulon hexagonal 10mm|    100,00 c/iva|7,5", "|||"}));
    EXPECT_EQ(frm->TxtOculto->text(), "A2");  // the detail panel came first

    Clic("A1");
    QStringList filas = Grilla();
    filas.sort();
    // A3 has no price (Null shows 0) and no stock; A3 has no price row, so no mark.
    EXPECT_EQ(filas, (QStringList{"A2|Bulon de carrocero|     10,00|-2", "A3|Pintura latex blanca|      0,00|", "|||"}));
}

TEST_F(SimilaresTest, AnItemWithoutEquivalentsClearsTheFlagAndKeepsTheCaption)
{
    Clic("A2");
    ASSERT_TRUE(frm->TieneSimilares);
    Clic("A4");
    EXPECT_FALSE(frm->TieneSimilares);
    EXPECT_EQ(frm->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(frm->MSFlexGrid1->TextMatrix(0, 1), "IdArticulo");
    EXPECT_EQ(frm->MSFlexGrid1->TextMatrix(1, 1), "");
    EXPECT_EQ(frm->LblSimilares->text(), "Articulos Similares a A4 | Tornillo sin rubro ()");
    // An empty code changes nothing but the flag.
    frm->TieneSimilares = true;
    frm->CargaArticulosSimilares("");
    EXPECT_FALSE(frm->TieneSimilares);
}

TEST_F(SimilaresTest, SurchargeRaisesThePriceAndNoListMeansNoMark)
{
    frm->Campo("LISTA")->clear();
    frm->PorcentajeRecargo = 10;
    frm->CargaArticulosSimilares("A2");
    EXPECT_EQ(Grilla().value(0), "A1|Bulon hexagonal 10mm|    110,00|7,5");
}

TEST_F(SimilaresTest, PickingASimilarItemAsksForItsQuantity)
{
    frm->CargaArticulosSimilares("A2");
    std::vector<bool> pedidos;
    QObject::connect(frm.get(), &FrmConsArticulos::CantidadPedida, [&](bool s) { pedidos.push_back(s); });
    frm->MSFlexGrid1->SetRow(2);  // the empty last row
    frm->MSFlexGrid1_DblClick();
    EXPECT_TRUE(pedidos.empty());
    frm->MSFlexGrid1_KeyPress(13);  // Enter does not look at the row
    frm->MSFlexGrid1_KeyPress('x');
    frm->MSFlexGrid1->SetRow(1);
    frm->MSFlexGrid1_DblClick();
    EXPECT_EQ(pedidos, (std::vector<bool>{true, true}));
}

} // namespace
