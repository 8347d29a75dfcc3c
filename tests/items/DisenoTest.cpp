// The item lookup window's layout rules at the designed size, and what the
// shown window takes from them.
#include "ArticulosFixture.h"

#include <QApplication>

using namespace articulos_test;

namespace {

// CalculaDiseno turns a window size and two flags, similar items and catalogue, into the position
// and size of each region, so the first three tests check plain numbers without a window. Sizes
// are in units of 15 to the pixel. The right tabs take the width less 2805 and 220, here 12720 -
// 3025 = 9695, and the list inside them is 150 narrower. The last test shows a real window and
// checks that toggling the catalogue and resizing apply the same rules.
TEST(Diseno, DesignedSizeWithoutSimilarItemsOrCatalogue)
{
    const auto d = FrmConsArticulos::CalculaDiseno(12720, 7770, false, false);
    EXPECT_EQ(d.tabs2Ancho, 9695);
    EXPECT_EQ(d.tabs2Alto, 3075);
    EXPECT_EQ(d.listaAncho, 9545);
    EXPECT_EQ(d.listaAlto, 2675);
    EXPECT_EQ(d.listaIzq, 100);
    EXPECT_EQ(d.grid2Ancho, 9545);
    EXPECT_EQ(d.grid2Alto, 2005);
    EXPECT_EQ(d.detalleAncho, 9545);
    EXPECT_EQ(d.detalleTop, 3965);
    const double comandos[] = {11765, 10910, 9935, 8960, 7985, 7010};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d.comandoIzq[i], comandos[i]) << i;
    EXPECT_EQ(d.chkIzq, 10910);
    EXPECT_EQ(d.chkTop, 875);
    EXPECT_EQ(d.tabs1Alto, 3125);
    EXPECT_EQ(d.arbolAlto, 2725);
    EXPECT_EQ(d.notasAncho, 975);
    EXPECT_EQ(d.stockIzq, 3265);
    EXPECT_EQ(d.fichaIzq, 7865);
    EXPECT_EQ(d.filtrosTop, 4065);
    EXPECT_EQ(d.buscarIzq, 4850);
    EXPECT_EQ(d.barraIzq, 2675);
}

TEST(Diseno, SimilarItemsBandTakesItsHeightFromTheTabs)
{
    const auto d = FrmConsArticulos::CalculaDiseno(12720, 7770, true, false);
    // The band's 1200 comes off the tabs, 3075 - 1200 = 1875, and the list and second grid shrink
    // by the same amount.
    EXPECT_EQ(d.tabs2Alto, 1875);
    EXPECT_EQ(d.listaAlto, 1475);
    EXPECT_EQ(d.lblSimTop, 2765);
    EXPECT_EQ(d.gridSimTop, 2990);
    EXPECT_EQ(d.gridSimIzq, 2880);
    EXPECT_EQ(d.gridSimAncho, 9445);
    EXPECT_EQ(d.gridSimAlto, 1200);
    EXPECT_EQ(d.grid2Alto, 805);
    EXPECT_EQ(d.detalleTop, 4120);
    EXPECT_EQ(d.tabs1Alto, 3380);
    EXPECT_EQ(d.arbolAlto, 2980);
    EXPECT_EQ(d.filtrosTop, 4320);
}

TEST(Diseno, CatalogueNarrowsOnlyTheList)
{
    const auto d = FrmConsArticulos::CalculaDiseno(12720, 7770, false, true);
    // The catalogue is 30 % of the tabs: 9695 * 0.3 = 2908.5. The list then starts 100 after its
    // right edge, at 3108.5.
    EXPECT_EQ(d.catalogo, QRectF(100, 240, 2908.5, 2575));
    EXPECT_EQ(d.listaAncho, 6386.5);
    EXPECT_EQ(d.listaIzq, 3108.5);
    EXPECT_EQ(d.imagenCat.size(), QSizeF(2408.5, 845));
    // Each button takes half the picture's width less 50: 2408.5 / 2 - 50 = 1154.25.
    EXPECT_EQ(d.catAgregar, QRectF(240, 965, 1154.25, 675));
    EXPECT_EQ(d.catQuitar, QRectF(1454.25, 965, 1154.25, 675));
    EXPECT_EQ(d.catCantidad, QRectF(240, 1690, 1154.25, 575));
    EXPECT_EQ(d.catAdd, QRectF(1454.25, 1690, 1154.25, 575));
    EXPECT_EQ(d.grid2Ancho, 9545);
    EXPECT_EQ(d.detalleAncho, 9545);
    // A window far too small gives negative sizes: the rules still run.
    const auto chica = FrmConsArticulos::CalculaDiseno(1000, 1000, true, true);
    EXPECT_LT(chica.listaAlto, 0);
    // The first button sits 955 from the right edge: 1000 - 955 = 45 here, 11765 at the designed
    // width.
    EXPECT_EQ(chica.comandoIzq[0], 45);
}

class DisenoVentanaTest : public ArticulosTest {};

TEST_F(DisenoVentanaTest, CatalogueToggleAndResizeShowTheirRegions)
{
    frm->Carga();
    // A child widget reports itself visible only once its window is shown, so this must precede
    // the visibility checks.
    frm->show();
    EXPECT_FALSE(frm->frmImgCatalogo->isVisible());
    EXPECT_FALSE(frm->MSFlexGrid1->isVisible());
    frm->chkImagenes->click();
    EXPECT_TRUE(frm->frmImgCatalogo->isVisible());
    // 30 % of the right tabs, to the left of the list.
    const double tabs2 = frm->width() * 15.0 - 2805 - 220;
    // Dividing by 15 gives pixels; the tolerance of 1 absorbs rounding.
    EXPECT_NEAR(frm->frmImgCatalogo->width(), tabs2 * 0.3 / 15, 1);
    EXPECT_LT(frm->frmImgCatalogo->x(), frm->ListView1->x());
    frm->chkImagenes->click();
    EXPECT_FALSE(frm->frmImgCatalogo->isVisible());

    // While similar items are shown, a resize lays their grid out afresh.
    frm->TieneSimilares = true;
    // Extra rows and a leftover "A2" make the rebuild visible: afterwards only the header and one
    // blank row remain.
    frm->MSFlexGrid1->SetRows(4);
    frm->MSFlexGrid1->SetTextMatrix(1, 1, "A2");
    frm->resize(frm->width() + 100, frm->height() + 60);
    QApplication::processEvents();
    EXPECT_TRUE(frm->MSFlexGrid1->isVisible());
    EXPECT_TRUE(frm->LblSimilares->isVisible());
    // 1200 / 15 = 80 pixels.
    EXPECT_EQ(frm->MSFlexGrid1->height(), 80);
    EXPECT_EQ(frm->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(frm->MSFlexGrid1->TextMatrix(1, 1), "");
    EXPECT_EQ(frm->MSFlexGrid1->TextMatrix(0, 2), "Descripción");
}

} // namespace
