// Field validation of the selection side: header fields and the item code
// typed into the selection grid.
#include "SeleccionFixture.h"

#include "shell/ModGlobal_Cfg.h"
#include "vb/ui.h"

using namespace seleccion_test;
using C = FrmConsArticulos;

namespace {

TEST_F(SeleccionTest, HeaderFieldsAreCheckedAndDescribed)
{
    ModGlobal::GrabaDfg(QStringLiteral("NOM_PCLASE8"), QStringLiteral("Mayorista"));
    struct Caso {
        int campo;
        const char *texto;
        bool rechaza;
        QLabel *C::*etiqueta;
        const char *descripcion;
    };
    // A class without a caption shows what the configuration gives for a missing key.
    const Caso casos[] = {
        {3, "0", false, &C::LblDescClasePrecio, " "},
        {3, "8", false, &C::LblDescClasePrecio, "Mayorista"},
        {3, "9", true, &C::LblDescClasePrecio, " "},
        {3, "-1", true, &C::LblDescClasePrecio, " "},
        {3, "", false, &C::LblDescClasePrecio, " "},
        {7, "2", false, &C::LblDescLPrecios, "Mostrador"},
        {7, "77", true, &C::LblDescLPrecios, ""},
        {7, "", false, &C::LblDescLPrecios, ""},
        {8, "2", false, &C::LblDescCondicionVenta, "30 dias (Recargo: 10)"},
        {8, "9", true, &C::LblDescCondicionVenta, ""},
        {8, "", false, &C::LblDescCondicionVenta, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.campo) + " " + c.texto);
        if (c.rechaza)
            ops->answerMsg(ui::vbOK);
        frm->txtFields[c.campo]->setText(QString::fromLatin1(c.texto));
        frm->CampoValida(frm->txtFields[c.campo]);
        EXPECT_EQ(frm->HuboError, c.rechaza);
        EXPECT_EQ(((*frm).*(c.etiqueta))->text(), QString::fromLatin1(c.descripcion));
        if (c.rechaza) {
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_EQ(ops->boxes[0].prompt, "Codigo de Lista inexistente!!!");
            EXPECT_EQ(ops->boxes[0].title, "Aviso al operador...");
            EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);
        } else {
            EXPECT_TRUE(ops->boxes.empty());
        }
        ops->clear();
        // The surcharge follows the last sale condition checked.
        if (c.campo == 8) {
            EXPECT_EQ(frm->PorcentajeRecargo, QLatin1String(c.texto) == QLatin1String("2") ? 10 : 0);
        }
    }
}

TEST_F(SeleccionTest, ATypedCodeFillsTheLineFromTheItem)
{
    ModGlobal::GrabaDfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    ModGlobal::gAsignaLoteIng = true;
    G().SetRows(3);
    Editor(1, QStringLiteral(" a1 "));
    frm->CampoValida(frm->txtEdit2);
    EXPECT_FALSE(frm->HuboError);
    auto celda = [&](int c) { return G().TextMatrix(1, c); };
    EXPECT_EQ(celda(C::colCodigo), "A1");
    EXPECT_EQ(celda(C::colDescripcion), "Bulon hexagonal 10mm");
    EXPECT_EQ(celda(C::colUnidad), "CJ");  // the stock unit
    EXPECT_EQ(celda(C::colUnidadArticulo), "UN");
    EXPECT_EQ(celda(C::colMarca), "Acme");
    EXPECT_EQ(celda(C::colPresentacion), "caja");
    EXPECT_EQ(celda(C::colCosto), "50");
    EXPECT_EQ(celda(C::colCantidad), "1");
    EXPECT_EQ(celda(C::colCopiaCantidad), "1");
    EXPECT_EQ(celda(C::colDeposito), "   1");
    EXPECT_EQ(celda(C::colCopiaDeposito), "   1");
    EXPECT_EQ(celda(C::colPuntoMaximo), "40");
    EXPECT_EQ(celda(C::colPuntoPedido), "7,5");
    EXPECT_EQ(celda(C::colCodigoArtProveedor), "PX-1");
    EXPECT_EQ(celda(C::colPideLote), "-1");

    // A quantity and warehouse already on the line stay; an item without a
    // stock unit asks its stock in its own unit.
    G().SetTextMatrix(2, C::colCantidad, QStringLiteral("4"));
    G().SetTextMatrix(2, C::colDeposito, QStringLiteral("   1"));
    Editor(2, QStringLiteral("A2"));
    ModGlobal::gAsignaLoteIng = false;
    frm->CampoValida(frm->txtEdit2);
    EXPECT_EQ(G().TextMatrix(2, C::colUnidad), "UN");
    EXPECT_EQ(G().TextMatrix(2, C::colCantidad), "4");
    EXPECT_EQ(G().TextMatrix(2, C::colCopiaDeposito), "   1");
    EXPECT_EQ(G().TextMatrix(2, C::colPideLote), "0");
    EXPECT_EQ(G().TextMatrix(2, C::colStockDisponible), "6,00");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(SeleccionTest, RefusedCodesLeaveNoForeignDataOnTheLine)
{
    G().SetRows(3);
    Editor(1, QStringLiteral("A3"));
    frm->CampoValida(frm->txtEdit2);
    ASSERT_EQ(G().TextMatrix(1, C::colDescripcion), "Pintura latex blanca");

    // A suspended item: the line keeps the item it had, whose data it holds.
    ops->answerMsg(ui::vbOK);
    frm->txtEdit2->setText(QStringLiteral("A5"));
    frm->CampoValida(frm->txtEdit2);
    EXPECT_TRUE(frm->HuboError);
    EXPECT_EQ(ops->prompts(), QStringList({"El Artículo fue dado de baja!!!"}));
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "A3");
    EXPECT_EQ(G().TextMatrix(1, C::colDescripcion), "Pintura latex blanca");
    ops->clear();

    // An unknown code clears the line after the code; a blank code too, silently.
    ops->answerMsg(ui::vbOK);
    frm->txtEdit2->setText(QStringLiteral("NADA"));
    frm->CampoValida(frm->txtEdit2);
    EXPECT_TRUE(frm->HuboError);
    EXPECT_EQ(ops->prompts(), QStringList({"El Código Informado no es Correcto"}));
    EXPECT_EQ(G().TextMatrix(1, C::colDescripcion), "");
    ops->clear();
    G().SetTextMatrix(1, C::colDescripcion, QStringLiteral("x"));
    frm->txtEdit2->setText(QStringLiteral("  "));
    frm->CampoValida(frm->txtEdit2);
    EXPECT_FALSE(frm->HuboError);
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "A3");
    EXPECT_EQ(G().TextMatrix(1, C::colDescripcion), "");
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
