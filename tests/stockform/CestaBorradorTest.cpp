// The draft basket end to end: items collected in the item lookup window,
// saved as a named draft, loaded again and handed to the stock window with F2.
#include "CargaDb.h"

#include "items/FrmConsArticulos.h"
#include "stockform/StuffBorrador.h"
#include "support/MainDb.h"
#include "support/TecladoPostado.h"
#include "vb/Pump.h"
#include "vb/ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {

class CestaBorradorTest : public CargaDbTest {
protected:
    void SetUp() override
    {
        CargaDbTest::SetUp();
        stockform::InstalaBorrador();
    }
    void TearDown() override
    {
        FrmConsArticulos::TraerBorrador() = nullptr;
        CargaDbTest::TearDown();
    }
    static FrmConsArticulos *Cesta(FrmMvStockPrueba &f) { return qobject_cast<FrmConsArticulos *>(f.Borrador()); }
    // An entry voucher's window on the screen and the basket opened from it.
    static FrmConsArticulos *AbreCesta(FrmMvStockPrueba &f)
    {
        Tipo(f, QStringLiteral("AJP"));
        f.InicializaGrids();
        f.resize(1000, 700);
        f.show();
        f.CmdBorrador_Click();
        return Cesta(f);
    }
};

TEST_F(CestaBorradorTest, ASavedDraftLoadsIntoTheStockWindowWithItsQuantities)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    f.resize(1000, 700);
    f.show();
    QApplication::processEvents();
    f.CmdBorrador_Click();
    FrmConsArticulos *c = Cesta(f);
    ASSERT_NE(c, nullptr);

    // Collected and saved under a name, then the basket is emptied.
    c->TxtUnidad->setText(QStringLiteral("UN"));
    c->txtCantidad->setText(QStringLiteral("2"));
    c->Insertar(QStringLiteral("CARCASA"), false);
    c->txtCantidad->setText(QStringLiteral("1,5"));
    c->Insertar(QStringLiteral("MOTOR"), false);
    c->txtCantidad->setText(QStringLiteral("0"));
    c->Insertar(QStringLiteral("LIJA"), false);
    QLineEdit *nombre = c->Campo(QStringLiteral("NOMBRE"));
    nombre->setText(QStringLiteral("Semana"));
    c->ActualizarDatos();
    ASSERT_FALSE(c->HuboError);
    ops->answerMsg(ui::vbYes);
    c->CmdVaciar_Click();
    ASSERT_EQ(c->MSFlexGrid2->Rows(), 2);

    // The name confirmed with Enter loads the draft; F2 hands it over.
    nombre->setText(QStringLiteral("Semana"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(nombre, &enter);
    ASSERT_EQ(c->MSFlexGrid2->TextMatrix(2, FrmConsArticulos::colCodigo), "MOTOR");
    // The sandpaper's quantity, typed into its cell as the operator types
    // it, asks for the entry's dispatch, as a typed one does: left as it is.
    QString dialogo;
    ops->answerModal([&dialogo](QDialog *d) {
        dialogo = QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(c->ListView1, &f2);

    const vb::MSFlexGrid &g = *f.MSFlexGrid2;
    EXPECT_EQ(Codigos(g), QStringList({"CARCASA", "MOTOR", "LIJA", ""}));
    EXPECT_EQ(g.TextMatrix(1, FrmMvStock::colCantidad), "2");
    EXPECT_EQ(g.TextMatrix(2, FrmMvStock::colCantidad), "1,5");
    EXPECT_EQ(g.TextMatrix(3, FrmMvStock::colCantidad), "0");
    EXPECT_EQ(dialogo, "FrmDespacho");
    EXPECT_EQ(g.TextMatrix(1, FrmMvStock::colDescripcion), "Carcasa");  // from the stock window's own check
    // The option chosen is kept under the user; the basket closes and is dropped.
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(),
                                   QStringLiteral("SELECT Grupo, Valor FROM TA_CONFIGURACION WHERE Clave = '") +
                                       gBaseDatos().gUsuario + QStringLiteral("_Contiene'")),
              QStringList({"DATOS|SI"}));
    EXPECT_TRUE(c->isHidden());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.Borrador(), nullptr);
    EXPECT_EQ(ops->boxes.size(), 2u) << ops->prompts().join("|").toStdString();  // the emptying's question, the dispatch
}

TEST_F(CestaBorradorTest, AQuantityStillInTheBasketsEditorIsHandedOver)
{
    FrmMvStockPrueba f;
    FrmConsArticulos *c = AbreCesta(f);
    c->txtCantidad->setText(QStringLiteral("1"));
    c->Insertar(QStringLiteral("CARCASA"), false);
    c->MSFlexGrid2->SetRowCol(1, FrmConsArticulos::colCantidad);
    c->MSFlexGrid2_DblClick();
    c->txtEdit2->setText(QStringLiteral("7"));
    c->CmdAceptaCierra_Click();
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({"CARCASA", ""}));
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, FrmMvStock::colCantidad), "7");
    EXPECT_TRUE(ops->boxes.empty());
}

// An item chosen from the list, its quantity typed into the quantity box and
// F2 pressed there at once: the quantity is handed over, not dropped.
TEST_F(CestaBorradorTest, AQuantityTypedInTheQuantityBoxIsHandedOverByF2)
{
    FrmMvStockPrueba f;
    FrmConsArticulos *c = AbreCesta(f);
    ASSERT_NE(c, nullptr);
    testsupport::VaciaCola();
    c->TxtBusqueda->setFocus();
    testsupport::PostaTexto(c->TxtBusqueda, QStringLiteral("carcasa\r"));
    vb::ListItem *carcasa = nullptr;
    for (vb::ListItem *it : c->ListView1->Items())
        if (it->Text().trimmed() == QLatin1String("CARCASA"))
            carcasa = it;
    ASSERT_NE(carcasa, nullptr);
    c->ListView1->SetSelectedItem(carcasa);
    c->MuestraCantidad(false);  // as a double click on the item opens it
    ASSERT_FALSE(c->FrmCantidad->isHidden());
    testsupport::PostaTexto(c->txtCantidad, QStringLiteral("6"));
    testsupport::PostaTecla(c->txtCantidad, Qt::Key_F2);
    testsupport::VaciaCola();
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({"CARCASA", ""}));
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, FrmMvStock::colCantidad), "6");
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
}

TEST_F(CestaBorradorTest, ClosingWithoutAcceptHandsNothingBackAndTheNextBasketStartsEmpty)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    f.CmdBorrador_Click();
    FrmConsArticulos *c = Cesta(f);
    c->txtCantidad->setText(QStringLiteral("3"));
    c->Insertar(QStringLiteral("CARCASA"), false);
    c->CmdCancelar->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.Borrador(), nullptr);
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({""}));

    f.CmdBorrador_Click();
    ASSERT_NE(Cesta(f), nullptr);
    EXPECT_EQ(Cesta(f)->MSFlexGrid2->Rows(), 2);
    EXPECT_EQ(Cesta(f)->MSFlexGrid2->TextMatrix(1, FrmConsArticulos::colCodigo), "");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(CestaBorradorTest, AQuickClickOnCerrarClosesTheBasketOverTheModalStockWindow)
{
    // The stock window is modal and the basket opened from it; between the
    // press and the release a handler reads the database and pumps, as the
    // press's activation of the basket does on a desk.
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.CmdBorrador_Click();
    FrmConsArticulos *c = Cesta(f);
    ASSERT_NE(c, nullptr);
    testsupport::VaciaCola();
    ASSERT_TRUE(c->isVisible());
    QPushButton *cerrar = c->CmdCancelar;
    cerrar->setFocus(Qt::MouseFocusReason);
    const QPointF local(cerrar->rect().center()), global(cerrar->mapToGlobal(cerrar->rect().center()));
    QCoreApplication::postEvent(cerrar, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QMetaObject::invokeMethod(c, [] { app::DoEvents(); }, Qt::QueuedConnection);
    QCoreApplication::postEvent(cerrar, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
    testsupport::VaciaCola();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.Borrador(), nullptr);
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
