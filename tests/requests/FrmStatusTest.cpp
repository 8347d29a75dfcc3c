// The step list: states, the progress drawn when a step finishes, a text
// that is not listed, and a step added twice starting the list afresh.
#include "support/TestGlobals.h"

#include "requests/FrmStatus.h"
#include "vb/VbControls.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class Pasos : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        w = new FrmStatus;
    }
    void TearDown() override
    {
        delete w.data();
        PanolTest::TearDown();
    }
    QStringList Filas() const
    {
        QStringList r;
        for (vb::ListItem *it : w->Lvw1->Items())
            r << it->SubItems(1) + "=" + it->SubItems(2);
        return r;
    }
    QPointer<FrmStatus> w;
};

TEST_F(Pasos, TheWindowAndItsColumns)
{
    EXPECT_EQ(w->windowTitle(), "Procesando Archivo");
    ASSERT_EQ(w->Lvw1->ColumnCount(), 3);
    EXPECT_EQ(w->Lvw1->Column(1)->Text(), "");
    EXPECT_EQ(w->Lvw1->Column(2)->Text(), "Paso");
    EXPECT_EQ(w->Lvw1->Column(3)->Text(), "Estado");
    EXPECT_EQ(w->CmdCerrar->text(), "Cerrar");
}

TEST_F(Pasos, FinishingAStepDrawsItsRowShareOfTheSteps)
{
    w->pCanPasos = 4;
    for (const char *p : {"A", "B", "C", "D"})
        w->AgregarPaso(p);
    w->StatusPaso("B", FrmStatus::Finalizado);
    EXPECT_DOUBLE_EQ(w->Progreso(), 50.0);
    w->StatusPaso("C", FrmStatus::ConError);  // an error leaves the bar
    EXPECT_DOUBLE_EQ(w->Progreso(), 50.0);
    w->StatusPaso("A", FrmStatus::EnEjecucion);
    w->StatusPaso("D", FrmStatus::Finalizado);
    EXPECT_DOUBLE_EQ(w->Progreso(), 100.0);
    EXPECT_EQ(Filas(), QStringList({QString::fromUtf8("A=En Ejecución"), "B=Finalizado", "C=Error", "D=Finalizado"}));
    EXPECT_EQ(w->IconoPaso("A"), 2);
    EXPECT_EQ(w->IconoPaso("C"), 5);
}

TEST_F(Pasos, NoStepCountIsTakenAsOne)
{
    w->AgregarPaso("Finalizando");
    w->StatusPaso("Finalizando", FrmStatus::Finalizado);
    EXPECT_EQ(w->pCanPasos, 1);
    EXPECT_DOUBLE_EQ(w->Progreso(), 100.0);
}

TEST_F(Pasos, ATextThatIsNotListedChangesNothing)
{
    w->pCanPasos = 2;
    w->AgregarPaso("Solicitud 000100000001X");
    w->StatusPaso("solicitud 000100000001X", FrmStatus::EnEjecucion);
    w->StatusPaso("Solicitud 000100000001X ", FrmStatus::Finalizado);
    EXPECT_EQ(Filas(), QStringList({"Solicitud 000100000001X=En Espera"}));
    EXPECT_EQ(w->IconoPaso("Solicitud 000100000001X"), 1);
    EXPECT_DOUBLE_EQ(w->Progreso(), 0.0);
}

TEST_F(Pasos, AStepAddedTwiceStartsTheListAfresh)
{
    w->AgregarPaso("Solicitud 1");
    w->AgregarPaso("Finalizando");
    w->StatusPaso("Finalizando", FrmStatus::Finalizado);
    w->AgregarPaso("Finalizando");
    EXPECT_EQ(Filas(), QStringList({"Finalizando=En Espera"}));
    ASSERT_EQ(w->Lvw1->ColumnCount(), 3);
}

// A collector file of many requests: every step keeps its own row, its key
// is its text, and the bar of a late row is full.
TEST_F(Pasos, ManyStepsAreFoundByTheirTextAndAStepAddedAgainStillRestarts)
{
    constexpr int kPasos = 3000;
    w->pCanPasos = kPasos;
    for (int i = 1; i <= kPasos; ++i)
        w->AgregarPaso(QStringLiteral("Solicitud %1").arg(i));
    w->StatusPaso("Solicitud 2", FrmStatus::Finalizado);
    EXPECT_DOUBLE_EQ(w->Progreso(), 200.0 / kPasos);
    w->StatusPaso("Solicitud 2999", FrmStatus::ConError);
    w->StatusPaso("Solicitud 400", FrmStatus::Finalizado);
    EXPECT_DOUBLE_EQ(w->Progreso(), 100.0);  // past row 327
    EXPECT_EQ(w->IconoPaso("Solicitud 2999"), 5);
    EXPECT_EQ(w->IconoPaso("Solicitud 1"), 1);
    EXPECT_EQ(w->IconoPaso("Solicitud 3001"), 0);
    EXPECT_EQ(w->Lvw1->Item(2999)->Key(), "Solicitud 2999");
    EXPECT_EQ(w->Lvw1->Item(2999)->SubItems(2), "Error");
    // A row taken away from outside the window is not found by its old place.
    w->Lvw1->Remove(1);
    w->StatusPaso("Solicitud 3", FrmStatus::ConError);
    EXPECT_EQ(w->Lvw1->Item(2)->SubItems(1), "Solicitud 3");
    EXPECT_EQ(w->Lvw1->Item(2)->SubItems(2), "Error");
    w->AgregarPaso("Solicitud 1500");
    EXPECT_EQ(Filas(), QStringList({"Solicitud 1500=En Espera"}));
}

TEST_F(Pasos, CerrarClosesAndReleasesTheWindow)
{
    w->show();
    w->CmdCerrar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

} // namespace
