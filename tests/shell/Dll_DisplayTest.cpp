// The progress notice: its window, its lines and the cancel protocol.
#include "shell/Dll_Display.h"
#include "shell/Lbf_CtrlDisplay.h"
#include "support/TestGlobals.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

class Dll_DisplayTest : public testsupport::PanolTest {};

QString Linea(int i)
{
    return gCartel().Ventana()->LblCtrol[size_t(i)]->text();
}

TEST_F(Dll_DisplayTest, CancelIsReportedFromTheNextCallUntilTheNoticeCloses)
{
    bool cancelado = true;
    gCartel().CartelInicio(QStringLiteral("Cargando Articulos"), true);
    Lbf_CtrlDisplay *frm = gCartel().Ventana();
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(frm->CmdDisplayCancelar->isVisible());
    EXPECT_EQ(frm->CmdDisplayCancelar->text(), "&Cancelar");

    gCartel().CartelMostrar(cancelado, QStringLiteral("Articulo 1"));
    EXPECT_FALSE(cancelado);

    // The operator's click waits in the event queue: the call that runs it
    // has already read the caption, so the next call reports it.
    QMetaObject::invokeMethod(frm->CmdDisplayCancelar, "click", Qt::QueuedConnection);
    gCartel().CartelMostrar(cancelado, QStringLiteral("Articulo 2"));
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(frm->CmdDisplayCancelar->text(), "Abortado");
    gCartel().CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);

    // Still cancelled across a further opening while the window stays loaded.
    gCartel().CartelInicio(QStringLiteral("Otra"), true);
    gCartel().CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);

    gCartel().CartelCerrar();
    EXPECT_EQ(gCartel().Ventana(), nullptr);
    gCartel().CartelInicio(QStringLiteral("Nueva"), true);
    EXPECT_EQ(gCartel().Ventana()->CmdDisplayCancelar->text(), "&Cancelar");
    gCartel().CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
}

TEST_F(Dll_DisplayTest, WithoutCancelTheButtonIsHidden)
{
    bool cancelado = true;
    gCartel().CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
    EXPECT_FALSE(gCartel().Ventana()->CmdDisplayCancelar->isVisible());
    EXPECT_EQ(gCartel().Ventana()->windowTitle(), "Conectando Base de Datos");
    gCartel().CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"), QStringLiteral("panol"),
                            QStringLiteral("Espere por favor"));
    EXPECT_FALSE(cancelado);
}

TEST_F(Dll_DisplayTest, LinesPassedChangeNullShowsEmptyAndMissingOnesKeepTheirText)
{
    bool cancelado = false;
    gCartel().CartelInicio(QStringLiteral("T"), false);
    gCartel().CartelMostrar(cancelado, QStringLiteral("uno"), 2.5, QStringLiteral("tres"));
    EXPECT_EQ(Linea(0), "uno");
    EXPECT_EQ(Linea(1), "2,5");
    EXPECT_EQ(Linea(2), "tres");

    gCartel().CartelMostrar(cancelado, QVariant(), std::nullopt, QStringLiteral("otra"));
    EXPECT_EQ(Linea(0), "");
    EXPECT_EQ(Linea(1), "2,5");
    EXPECT_EQ(Linea(2), "otra");

    // Nothing passed: only a repaint and the cancel state.
    gCartel().CartelInicio(QStringLiteral("T2"), false);
    gCartel().CartelMostrar(cancelado);
    EXPECT_EQ(Linea(1), "2,5");
    EXPECT_EQ(Linea(2), "otra");
}

TEST_F(Dll_DisplayTest, CartelMostrarOnAClosedNoticeLoadsItWithoutShowingIt)
{
    bool cancelado = true;
    gCartel().CartelMostrar(cancelado, QStringLiteral("x"));
    ASSERT_NE(gCartel().Ventana(), nullptr);
    EXPECT_FALSE(gCartel().Ventana()->isVisible());
    EXPECT_FALSE(cancelado);
}

TEST_F(Dll_DisplayTest, ClosingANoticeNeverOpenedDoesNothing)
{
    gCartel().CartelCerrar();
    EXPECT_EQ(gCartel().Ventana(), nullptr);
}

TEST_F(Dll_DisplayTest, WindowIsBorderlessSemiTransparentCentredAndTopmostOnlyWhenAsked)
{
    gCartel().CartelInicio(QStringLiteral("T"), true);
    Lbf_CtrlDisplay *frm = gCartel().Ventana();
    EXPECT_TRUE(frm->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(frm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));  // the normal window order
    EXPECT_NEAR(frm->windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_EQ(frm->size(), QSize(7845 / 15, 2790 / 15));
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(frm->geometry().center().x(), pantalla.center().x(), 2);
    EXPECT_NEAR(frm->geometry().center().y(), pantalla.center().y(), 2);

    gCartel().setSiempre_Visible(true);
    EXPECT_TRUE(frm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    gCartel().setSiempre_Visible(false);
    EXPECT_FALSE(frm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(frm->isVisible());
}

TEST_F(Dll_DisplayTest, AnimationRunsFramesOneToTwelveAndStartsAgain)
{
    gCartel().CartelInicio(QStringLiteral("T"), false);
    Lbf_CtrlDisplay *frm = gCartel().Ventana();
    EXPECT_EQ(frm->FrameVisible(), 1);
    EXPECT_EQ(frm->Contador(), 0);
    EXPECT_TRUE(frm->Timer1->isActive());
    EXPECT_EQ(frm->Timer1->interval(), 100);
    std::vector<int> vistos;
    for (int i = 0; i < 14; ++i) {
        frm->Timer1_Timer();
        vistos.push_back(frm->FrameVisible());
        EXPECT_EQ(frm->BarraProgreso->value(), frm->FrameVisible());
    }
    EXPECT_EQ(vistos, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2}));
    // The frames differ from one another (the animation turns).
    EXPECT_NE(frm->ImageList1[1].toImage(), frm->ImageList1[2].toImage());
}

// Lets queued window events run until none is left.
void Asienta()
{
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A field whose leaving runs a second user of the notice, as a window's
// field handler may: it opens, shows and closes the notice.
struct CampoQueRecarga : QObject {
    int recargas = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut) {
            ++recargas;
            bool c = false;
            gCartel().CartelInicio(QStringLiteral("Cargando"), true);
            gCartel().CartelMostrar(c, QStringLiteral("x"));
            gCartel().CartelCerrar();
        }
        return false;
    }
};

// The notice closed by another user while Qt is still activating it (the
// first user's loop let the activation run) must outlive that delivery; once
// closed, the window that was active gets the activation back.
TEST_F(Dll_DisplayTest, ClosedWhileBeingActivatedTheNoticeSurvivesAndGivesTheActivationBack)
{
    QWidget ventana;
    auto *campo = new QLineEdit(&ventana);
    new QVBoxLayout(&ventana);
    ventana.layout()->addWidget(campo);
    ventana.show();
    ventana.activateWindow();
    Asienta();
    campo->setFocus();
    Asienta();
    ASSERT_EQ(QApplication::focusWidget(), campo);
    CampoQueRecarga recarga;
    campo->installEventFilter(&recarga);

    bool cancelado = true;
    gCartel().CartelInicio(QStringLiteral("Exportando a Excel"), false);
    QPointer<Lbf_CtrlDisplay> primera = gCartel().Ventana();
    gCartel().CartelMostrar(cancelado, QStringLiteral("uno"));
    EXPECT_GE(recarga.recargas, 1);  // the notice took the activation from the field
    campo->removeEventFilter(&recarga);
    gCartel().CartelMostrar(cancelado, QStringLiteral("dos"));
    EXPECT_FALSE(cancelado);
    gCartel().CartelCerrar();
    EXPECT_EQ(gCartel().Ventana(), nullptr);
    Asienta();
    EXPECT_TRUE(primera.isNull());  // freed once the events ran
    EXPECT_EQ(QApplication::activeWindow(), &ventana);
    EXPECT_EQ(QApplication::focusWidget(), campo);
}

} // namespace
