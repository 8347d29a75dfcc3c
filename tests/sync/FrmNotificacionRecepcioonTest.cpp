// The reception notice window, looked at with the installation's skin.
#include "shell/ModGlobal_Look.h"
#include "support/Screenshot.h"
#include "support/TestGlobals.h"
#include "sync/FrmNotificacionRecepcioon.h"

#include <QLabel>
#include <QProgressBar>

namespace {

class Notificacion : public testsupport::PanolTest {};

TEST_F(Notificacion, EveryControlFitsInsideTheFixedWindow)
{
    // The styles must be in the test's folder before the window is built, for the window to be
    // measured with the skin on.
    testsupport::InstalaEstilos(home());
    FrmNotificacionRecepcioon w;
    // Needed for the checks below: a child widget is not visible until its window has been shown.
    w.show();
    const QImage captura = testsupport::GuardaCaptura(&w, QStringLiteral("FrmNotificacionRecepcioon.png"));
    EXPECT_FALSE(captura.isNull());
    EXPECT_EQ(w.windowTitle(), "Recepcionando...");
    // A control's geometry is given in its parent's coordinates, the same ones w.rect() uses, so
    // the two can be compared directly.
    for (QWidget *c : std::initializer_list<QWidget *>{w.LblTitulo, w.LblInfo, w.LblProgreso, w.pb}) {
        EXPECT_TRUE(w.rect().contains(c->geometry())) << c->objectName().toStdString();
        EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
    }
    // Stacked from top to bottom without overlapping.
    EXPECT_LE(w.LblTitulo->geometry().bottom(), w.LblInfo->geometry().top());
    EXPECT_LE(w.LblInfo->geometry().bottom(), w.LblProgreso->geometry().top());
    EXPECT_LE(w.LblProgreso->geometry().bottom(), w.pb->geometry().top());
}

} // namespace
