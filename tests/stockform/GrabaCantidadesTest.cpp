// What a save posts from the quantities on the window: an inventory count
// that ends early keeps the counted quantities, a line typed down to 0 posts
// nothing, the package columns follow the posted quantity, and a line's
// dispatch stays with its line.
#include "GrabacionFixture.h"

#include "queries/FrmDespacho.h"
#include "vb/Vb.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

class GrabaCantidadesTest : public GrabacionTest {
protected:
    static void Tecla(QWidget *w, Qt::Key k, const QString &texto = QString())
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &release);
    }
    // A quantity typed key by key into the grid editor and confirmed.
    void CantidadTecleada(int fila, const QString &texto)
    {
        f->MSFlexGrid2->SetRowCol(fila, 8);
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->clear();
        for (QChar c : texto)
            Tecla(f->txtEdit2, Qt::Key_unknown, QString(c));
        Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));
        ASSERT_FALSE(f->lHayError);
    }
};

// One limit for a line's quantity, the one the posting can write: a quantity
// above it is refused where it is typed and by the save, with a message that
// names it; the limit itself is saved, its package count with it.
TEST_F(GrabaCantidadesTest, TheQuantityLimitIsTheOneThePostingCanWrite)
{
    const QString limite = L("La cantidad supera la máxima que se puede registrar (2.147.483.647)");
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "1")});
    f->lEsAlta = true;
    f->DetalleOn(true);

    ops->answerMsg(ui::vbOK);
    f->MSFlexGrid2->SetRowCol(1, 8);
    f->MSFlexGrid2_DblClick();
    f->txtEdit2->clear();
    for (QChar c : L("2147483648"))
        Tecla(f->txtEdit2, Qt::Key_unknown, QString(c));
    Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));
    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(ops->prompts(), QStringList{limite});
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("1"));

    // A quantity that reached the line some other way stops the save; so
    // does a package or weight count the quantity converts to.
    struct Caso {
        int columna;
        const char *valor;
        const char *mensaje;
    };
    const Caso casos[] = {
        {8, "2147483648", "La cantidad supera"},
        {65, "2147483648", "La cantidad en bultos supera"},
        {66, "3000000000", "La cantidad en kilos supera"},
        {64, "2147483647,6", "La cantidad en metros cúbicos supera"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " in column " + std::to_string(c.columna));
        ops->clear();
        Linea linea = Art("TORN", "1");
        linea[64] = linea[65] = linea[66] = QString();
        linea[c.columna] = L(c.valor);
        Comprobante(L("VS"), L("00000002"), {linea});
        ops->answerMsg(ui::vbOK);
        EXPECT_FALSE(f->Datosvalidos());
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_EQ(ops->boxes[0].prompt, L(c.mensaje) + L(" la máxima que se puede registrar (2.147.483.647), "
                                                         "Articulo:TORN TORN"));
    }

    // Packages counted in units: the package column takes the whole limit.
    ModGlobal::gUnidadBL = L("UN");
    ops->clear();
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "1")});
    CantidadTecleada(1, L("2147483647"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 65), L("2147483647"));
    ASSERT_TRUE(f->Datosvalidos()) << ops->prompts().join(L(" / ")).toStdString();
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" / ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT Cantidad, CANT_BL FROM V_MV_STOCK WHERE TC = 'VS'")),
              QStringList{L("-2147483647|-2147483647")});
    EXPECT_EQ(Filas(L("SELECT STOCK FROM STK_SALDOS WHERE IDARTICULO = 'TORN'")), QStringList{L("-2147483647")});
}

TEST_F(GrabaCantidadesTest, InventoryCountEndedEarlyKeepsTheCountedQuantitiesForTheNextSave)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad) VALUES "
              "('AJP', '000100000001X', 'TORN', 'UN', '   1', 10)"));
    Linea torn = Art("TORN", "7");
    torn[65] = L("99999999999");  // a package count the posting cannot write: it ends early
    Comprobante(L("SI"), L("00000002"), {torn});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbAbort);

    f->ActualizarDatos();

    EXPECT_TRUE(f->lHayError);
    ASSERT_EQ(ops->boxes.size(), 1u);
    // The line as it was before the save, its blank base quantity too.
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("7"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 76), QString());
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'SI'")).isEmpty());

    // Mended, the next save posts counted minus stock once.
    ops->clear();
    f->lHayError = false;
    f->MSFlexGrid2->SetTextMatrix(1, 65, QString());
    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT Cantidad FROM V_MV_STOCK WHERE TC = 'SI'")), QStringList{L("-3")});
    EXPECT_EQ(Filas(L("SELECT STOCK FROM STK_SALDOS WHERE IDARTICULO = 'TORN'")), QStringList{L("7")});
}

TEST_F(GrabaCantidadesTest, LinesLoweredByHandPostTheirQuantityAndALineAtZeroPostsNothing)
{
    // Lines as a request's loader leaves them: the quantity also in the
    // equivalent and package columns.
    auto cargada = [](const char *codigo, const char *cantidad) {
        Linea l = Art(codigo, cantidad);
        l[11] = L(cantidad);
        l[65] = L(cantidad);
        return l;
    };
    // Packages are counted in units: a line lowered by hand counts its new quantity.
    ModGlobal::gUnidadBL = L("UN");
    Comprobante(L("VS"), L("00000002"), {cargada("TORN", "5"), cargada("TUERCA", "3"), cargada("REMERA", "4")});
    f->lEsAlta = true;
    f->DetalleOn(true);

    CantidadTecleada(1, L("2"));
    CantidadTecleada(2, L("0"));

    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad, CANT_BL FROM V_MV_STOCK ORDER BY ID")),
              (QStringList{L("TORN|-2|-2"), L("REMERA|-4|-4")}));
}

TEST_F(GrabaCantidadesTest, AQuantityPastedWithAPointIsPostedAsTheWindowShowsIt)
{
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "5"), Art("TUERCA", "1.000,5")});
    f->lEsAlta = true;
    f->DetalleOn(true);
    f->MSFlexGrid2->SetRowCol(1, 8);
    f->MSFlexGrid2_DblClick();
    f->txtEdit2->setText(L("1.5"));  // pasted: no key filter on the way
    Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));
    ASSERT_FALSE(f->lHayError);
    long items = 0;
    vb::Currency total;
    f->ObtieneTotales(items, total);
    EXPECT_EQ(total, vb::Currency::FromDouble(1002));

    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK ORDER BY ID")),
              (QStringList{L("TORN|-1.5"), L("TUERCA|-1000.5")}));
}

TEST_F(GrabaCantidadesTest, ALinesDispatchStaysWithItsLineAndTheWindowsDispatchEndsWithTheVoucher)
{
    Linea lote = Art("TORN", "");
    lote[22] = L("-1");  // asks its lot
    Comprobante(L("IR"), L("00000002"), {lote, Art("TUERCA", "2")});
    Texto("ControladoPor", L("REVISO ANA"));
    f->lEsAlta = true;
    f->DetalleOn(true);
    ops->answerModal([](QDialog *d) {
        auto *despacho = dynamic_cast<FrmDespacho *>(d);
        EXPECT_NE(despacho, nullptr);
        if (despacho) {
            despacho->Despacho = QStringLiteral("D-77");
            despacho->Origen = QStringLiteral("7");
            despacho->Aduana = QStringLiteral("ADUANA SUR");
        }
        return int(QDialog::Accepted);
    });
    CantidadTecleada(1, L("4"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 23), L("D-77"));

    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, NroLote, IdOrigen, ControladoPor FROM V_MV_STOCK ORDER BY ID")),
              (QStringList{L("TORN|D-77|   7|ADUANA SUR"), L("TUERCA|<null>|<null>|REVISO ANA")}));

    // The dispatch chosen for a whole voucher goes with that voucher.
    ops->answerMsg(ui::vbYes);
    ops->answerModal([](QDialog *d) {
        auto *despacho = dynamic_cast<FrmDespacho *>(d);
        if (despacho) {
            despacho->Despacho = QStringLiteral("D-99");
            despacho->Aduana = QStringLiteral("ADUANA NORTE");
        }
        return int(QDialog::Accepted);
    });
    f->CmdDespacho_Click();
    EXPECT_EQ(f->DespachoGeneral, L("D-99"));
    QString nuevo = L("NUEVO");
    f->Toolvex1_Event9(nuevo);
    EXPECT_TRUE(f->DespachoGeneral.isEmpty());
    EXPECT_TRUE(f->AduanaDespacho.isEmpty());
}

} // namespace
