// The window's own commands: start-up as a main window, F2/F5, the stock
// card and item master launches and the two ways of closing.
#include "ArticulosFixture.h"

#include "shell/ModGlobal_Inicio.h"
#include "vb/ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

using namespace articulos_test;

namespace {

// Exercises the article lookup window's own commands by pressing its buttons and keys and watching
// what leaves the window: started programs, message boxes, the Cerrado signal or the end of the
// program. SetUp swaps the process launcher for a recorder that fills iniciados, and puts files
// for the two launched programs in the home directory. The launcher hook and the start-up hook
// outlive a single test, so TearDown puts both back before the base fixture is taken down.
class VentanaTest : public ArticulosTest {
protected:
    void SetUp() override
    {
        ArticulosTest::SetUp();
        // Each launch becomes "program|item": the text after "@ParametroAdicional=" up to the next
        // semicolon, as in "FichaStock|@IDARTICULO=A2". No process is started.
        ModGlobal::setIniciaProcesoHook([this](const QString &programa, const QStringList &argumentos) {
            iniciados << QFileInfo(programa).fileName() + QLatin1Char('|') + argumentos.value(0).section(
                                                                                QStringLiteral("@ParametroAdicional="), 1)
                                                                            .section(QLatin1Char(';'), 0, 0);
            return 77L;
        });
        for (const char *p : {FrmConsArticulos::kProgramaFichaStock, FrmConsArticulos::kProgramaMaestro}) {
            QFile f(home() + QLatin1Char('/') + QLatin1String(p));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            // The owner's execute bit is added to the permissions the new file already has.
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it must be gone before the fixture is destroyed.
        ModGlobal::setIniciaProcesoHook(nullptr);
        // The start-up test leaves a lambda here that refers to its own locals; a later window
        // calling it would reach dead objects.
        FrmConsArticulos::InicioAplicacion() = [] { ModGlobal::IniciaAplicacion(false, QString(), QString(), 3); };
        ArticulosTest::TearDown();
    }
    QStringList iniciados;
};

void Tecla(QWidget *w, int key, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    // sendEvent delivers at once and does not take ownership, so an event on the stack is enough
    // and its effects can be checked on the next line.
    QKeyEvent e(QEvent::KeyPress, key, mod);
    QApplication::sendEvent(w, &e);
}

TEST_F(VentanaTest, StartUpRunsFirstOnlyWhenNoModeIsSet)
{
    struct Caso {
        bool stock, compras, ventas, inicia;
    };
    // With no mode set the start-up hook must run; any one of the three modes is enough to
    // suppress it.
    const Caso casos[] = {{false, false, false, true},
                          {true, false, false, false},
                          {false, true, false, false},
                          {false, false, true, false}};
    for (const Caso &c : casos) {
        FrmConsArticulos w;
        w.EsStock = c.stock;
        w.EsCompras = c.compras;
        w.EsVentas = c.ventas;
        QStringList vistos;
        // Set anew for each window, before Carga, because it captures this round's w and vistos.
        FrmConsArticulos::InicioAplicacion() = [&] {
            vistos << w.windowTitle() + QLatin1Char('|') + QString::number(w.TreeView1->topLevelItemCount());
        };
        w.Carga();
        // Before every other step: the caption not yet extended, no tree.
        EXPECT_EQ(vistos, c.inicia ? QStringList{"Consulta de Articulos|0"} : QStringList{})
            << c.stock << c.compras << c.ventas;
        EXPECT_TRUE(w.windowTitle().startsWith("Consulta de Articulos (Se muestran hasta "));
        EXPECT_EQ(w.TreeView1->topLevelItemCount(), 1);
    }
}

TEST_F(VentanaTest, F2AndF5RunTheirButtonsUnlessShiftAloneIsHeld)
{
    int acepta = 0, consulta = 0;
    QObject::connect(frm->CmdAceptaCierra, &QPushButton::clicked, [&] { ++acepta; });
    QObject::connect(frm->CmdConsultar, &QPushButton::clicked, [&] { ++consulta; });
    Tecla(frm->Campo("DescripcionArticulo"), Qt::Key_F5);
    EXPECT_EQ(consulta, 1);
    // Control does not block the key, and the focus may be on the list as well as on a text field.
    Tecla(frm->ListView1, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(acepta, 1);
    Tecla(frm->TxtBarCode, Qt::Key_F5, Qt::ShiftModifier);
    Tecla(frm->TxtBarCode, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(acepta, 1);
    EXPECT_EQ(consulta, 1);
    // Shift together with Alt is not Shift alone, so this press counts and acepta goes from 1 to
    // 2.
    Tecla(frm->TxtBarCode, Qt::Key_F2, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(acepta, 2);
}

TEST_F(VentanaTest, StockCardAndMasterStartForThePanelItemElseTheSelectedOne)
{
    // The answer is queued first because the click opens the message box before it returns.
    ops->answerMsg(ui::vbOK);
    frm->CmdFichaStock->click();
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "Cargue los articulos para continuar");
    EXPECT_EQ(ops->boxes[0].title, "Aviso al Operador");
    // The mask 0x70 keeps only the icon part of the style, leaving out the buttons and the default
    // button.
    EXPECT_EQ(ops->boxes[0].style & 0x70, ui::vbCritical);
    EXPECT_TRUE(iniciados.isEmpty());

    frm->Campo("LISTA")->clear();
    Lista("", "", "", "");
    frm->ListView1->SetSelectedItem(Fila("A2"));
    frm->CmdFichaStock->click();
    // The hidden field now outranks the selected row: A2 stays selected, yet both launches below
    // carry A3, with the blanks trimmed.
    frm->TxtOculto->setText(" A3 ");
    frm->CmdMaestroart->click();
    frm->CmdFichaStock->click();
    EXPECT_EQ(iniciados, (QStringList{"FichaStock|@IDARTICULO=A2", "MaestroArticulos|@IdArticulo=A3",
                                      "FichaStock|@IDARTICULO=A3"}));
    // Still the one box from the empty list above.
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(VentanaTest, ClosingFromTheStockWindowHidesAndSignalsElseTheProgramEnds)
{
    int cerrados = 0;
    QObject::connect(frm.get(), &FrmConsArticulos::Cerrado, [&] { ++cerrados; });
    frm->show();
    frm->CmdCancelar->click();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(cerrados, 1);
    frm->show();
    frm->close();  // the close box
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(cerrados, 2);

    frm->DesdeForm = false;
    // Called directly, so the exception reaches the test without passing through Qt's signal
    // delivery.
    EXPECT_THROW(frm->Cierre(), app::Ended);
    EXPECT_EQ(cerrados, 2);
}

}  // namespace
