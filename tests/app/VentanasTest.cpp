// Every window and dialog of the program, opened on the demo database with
// the default skin on a 1366 x 768 screen as the storeroom's PCs have: each
// text whole, no "&" shown, every column header inside its column, no window
// larger than the screen, every dialog over the window it belongs to. A
// picture of each goes to "screenshots" beside the test program.
#include "Textos.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/Screenshot.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "items/FrmArtAlta.h"
#include "items/FrmConsArticulos.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "mail/FrmEnviar.h"
#include "queries/FrmConsComprobantes.h"
#include "queries/FrmCtrlCargosReales.h"
#include "queries/FrmDespacho.h"
#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmQuelvo.h"
#include "requests/FrmStatus.h"
#include "shell/FrmMsgBox.h"
#include "shell/Lbf_CtrlDisplay.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "shell/frmAcceso.h"
#include "stock/FrmPideEquivalencia.h"
#include "stockform/FrmMvStock.h"
#include "sync/FrmNotificacionRecepcioon.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "traceability/FrmLoteyPosicion.h"
#include "traceability/FrmPosicionConsulta.h"
#include "traceability/FrmSexoTalleColor.h"
#include "traceability/FrmTalle.h"
#include "vb/Lugar.h"
#include "vb/ui.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

class VentanasTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString(), true);
        testsupport::ConectaBaseDatos(*db_);
        ModGlobal::gUsuarioSistema = QStringLiteral("PANOL");
        ModGlobal::gUnidadNegocio = QStringLiteral("   1");
        ModGlobal::gCantidadDecimales = QStringLiteral("2");
        testsupport::InstalaEstilos(home());
        // The window the dialogs belong to, skinned as the program's windows
        // are, placed away from the screen's corner and centre.
        padre_ = std::make_unique<QMainWindow>();
        padre_->setObjectName(QStringLiteral("Principal"));
        padre_->setGeometry(420, 160, 900, 560);
        ModGlobal::AplicaSkin(padre_.get());
        padre_->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        padre_.reset();
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }

    // Shows the window as the program does, checks it and keeps its picture.
    void Revisa(QWidget *w, bool sobrePadre = true)
    {
        if (!w->isVisible())
            w->show();
        QApplication::processEvents();
        QStringList fallas = ventanas::Revisa(w);
        fallas << ventanas::RevisaLugar(w, sobrePadre ? padre_.get() : nullptr);
        const QString nombre =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        testsupport::GuardaCaptura(w, nombre + QStringLiteral(".png"));
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QLatin1Char('\n')).toStdString();
        w->hide();
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    std::unique_ptr<QMainWindow> padre_;
};

TEST_F(VentanasTest, LogInDialog)
{
    frmAcceso w;
    Revisa(&w, false);
}

TEST_F(VentanasTest, StartUpWindowInBothViews)
{
    FrmQuelvo w;
    w.Form_Load(false);
    w.showMaximized();
    QApplication::processEvents();
    Revisa(&w, false);
    w.optArticulos->click();
    w.showMaximized();
    Revisa(&w, false);
}

TEST_F(VentanasTest, RequestNumberDialog)
{
    FrmNroSolicitudPnl w(padre_.get());
    w.Form_Load();
    Revisa(&w);
}

// Every column of the progress list inside the list, the state column
// wide enough for its longest state, before and after steps are added.
static QStringList ColumnasFuera(FrmStatus &w)
{
    QStringList out;
    const QHeaderView *h = w.Lvw1->header();
    const int vista = w.Lvw1->viewport()->width();
    for (int s = 0; s < h->count(); ++s)
        if (h->sectionPosition(s) + h->sectionSize(s) > vista)
            out << QStringLiteral("column %1 ends at %2, the list shows %3")
                       .arg(s)
                       .arg(h->sectionPosition(s) + h->sectionSize(s))
                       .arg(vista);
    const int estado = QFontMetrics(w.Lvw1->font()).horizontalAdvance(QStringLiteral("En Ejecución"));
    if (estado > h->sectionSize(2))
        out << QStringLiteral("'En Ejecución' needs %1, the state column has %2").arg(estado).arg(h->sectionSize(2));
    return out;
}

TEST_F(VentanasTest, ProgressList)
{
    FrmStatus w(padre_.get());
    w.Form_Load();
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(ColumnasFuera(w).isEmpty()) << ColumnasFuera(w).join(QLatin1Char('\n')).toStdString();
    w.AgregarPaso(QStringLiteral("Solicitud 000100000009X"));
    w.AgregarPaso(QStringLiteral("Finalizando"));
    w.StatusPaso(QStringLiteral("Solicitud 000100000009X"), FrmStatus::EnEjecucion);
    QApplication::processEvents();
    EXPECT_TRUE(ColumnasFuera(w).isEmpty()) << ColumnasFuera(w).join(QLatin1Char('\n')).toStdString();
    // Placed at the screen's top left by its caller; only its texts here.
    Revisa(&w, false);
}

TEST_F(VentanasTest, StockMovementWindow)
{
    FrmMvStock w(padre_.get());
    w.pLlamadaInterna = true;
    w.Form_Load();
    Revisa(&w);
    // A collector's status with a long code, on a window 1024 wide:
    // wrapped in the footer, whole.
    w.show();
    w.setGeometry(171, w.y(), 1024, w.height());  // over its parent, on the screen
    w.Mensaje(QStringLiteral("LEIDOS: 12345 Suma Cantidad: 123456789,25 ... ESPERE POR FAVOR...ARTICULO-SIN-ALTA-0123456"));
    Revisa(&w);
}

TEST_F(VentanasTest, ItemLookup)
{
    // As the stock window opens it: a window of its own, its draft basket.
    FrmConsArticulos w(padre_.get());
    w.setWindowFlag(Qt::Window, true);
    w.DesdeForm = true;
    w.EsStock = true;
    w.Carga();
    Revisa(&w);
    // A search fills the list: each cell whole (codes, "MA01-GENERICA").
    w.show();
    w.TxtBusqueda->setText(QStringLiteral("%"));
    w.CmdAceptarBusqueda_Click();
    ASSERT_GT(w.ListView1->topLevelItemCount(), 0);
    Revisa(&w);
}

TEST_F(VentanasTest, ItemWindow)
{
    FrmArtAlta::Ventana w(padre_.get());
    w.Form_Load();
    Revisa(&w);
}

TEST_F(VentanasTest, LookupWindows)
{
    {
        Lib_FrmCons3 w(padre_.get());
        Revisa(&w);
    }
    {
        Lib_FrmCons3Tree w(padre_.get());
        Revisa(&w);
    }
}

TEST_F(VentanasTest, MailWindow)
{
    FrmEnviar w(padre_.get());
    Revisa(&w);
}

// The program's boxes, as the operator gets them, centred over the window
// that was active: a text that wraps gives the box its final width only as
// it is shown, and a box placed by the width it had before sits to one side.
TEST_F(VentanasTest, MessageBoxesCentredOverTheirWindow)
{
    const auto anterior = ui::install(nullptr);
    const QString textos[] = {
        QStringLiteral("Proceso Completado!"),
        QStringLiteral("El Comprobante Fue Anulado Previamente en la Terminal vm Por el Usuario de RedOPERADOR "
                       "(panol) el 14/12/2026 21:37:00"),
        QStringLiteral("Ha ocurrido el Siguiente Error (-2147220973) No se pudo conectar con el servidor de correo. "
                       "Detalle: Couldn't connect to server: Failed to connect to 127.0.0.1 port 2599 after 0 ms"),
    };
    for (const QString &texto : textos) {
        padre_->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), padre_.get());
        QRect caja;
        auto *reloj = new QTimer;
        reloj->setInterval(10);
        QObject::connect(reloj, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            reloj->stop();
            caja = w->frameGeometry();
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        });
        reloj->start();
        ui::MsgBox(texto, ui::vbCritical | ui::vbAbortRetryIgnore, QStringLiteral("Aviso al operador"));
        delete reloj;
        const QPoint centro = padre_->frameGeometry().center();
        EXPECT_LE(std::abs(caja.center().x() - centro.x()), 2)
            << texto.toStdString() << ": box " << caja.x() << "," << caja.y() << " " << caja.width() << "x"
            << caja.height() << ", window centre " << centro.x() << "," << centro.y();
        EXPECT_LE(std::abs(caja.center().y() - centro.y()), 2) << texto.toStdString();
    }
    ui::install(anterior);
}

TEST_F(VentanasTest, ShellNotices)
{
    {
        FrmMsgBox w(padre_.get());
        Revisa(&w, false);
    }
    {
        Lbf_CtrlDisplay w;
        Revisa(&w, false);
    }
    {
        FrmNotificacionRecepcioon w(padre_.get());
        Revisa(&w, false);
    }
}

TEST_F(VentanasTest, LotsPositionsAndSizes)
{
    {
        FrmCargaLotesySeries w(padre_.get());
        Revisa(&w);
    }
    {
        FrmLoteyPosicion w(padre_.get());
        Revisa(&w);
    }
    {
        FrmPosicionConsulta w(padre_.get());
        Revisa(&w);
    }
    {
        FrmSexoTalleColor w(padre_.get());
        w.Form_Load();
        Revisa(&w);
    }
    {
        FrmTalle w(padre_.get());
        w.Form_Load();
        Revisa(&w);
    }
    {
        FrmPideEquivalencia w(padre_.get());
        Revisa(&w);
    }
}

TEST_F(VentanasTest, QueriesAndDispatch)
{
    {
        FrmConsComprobantes w(padre_.get());
        w.Form_Load();
        Revisa(&w);
    }
    {
        FrmCtrlCargosReales w(padre_.get());
        Revisa(&w);
    }
    {
        FrmDespacho w(padre_.get());
        w.Form_Load();
        Revisa(&w);
    }
}

// Every window keeps its whole frame, title bar included, on the screen's
// free area however it was sized and placed before it showed: larger than
// the screen, as large as its free area by the client alone, above its top
// edge, past its corner.
TEST_F(VentanasTest, EveryWindowKeepsItsFrameOnTheScreen)
{
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(libre.size(), QSize(1366, 768));
    struct Caso {
        const char *nombre;
        std::function<std::unique_ptr<QWidget>()> crea;
        QRect pedido;
    };
    const auto consulta = [this] {
        // As the stock window opens it: a window of its own.
        auto w = std::make_unique<FrmConsArticulos>(padre_.get());
        w->setWindowFlag(Qt::Window, true);
        w->DesdeForm = true;
        w->EsStock = true;
        w->Carga();
        return std::unique_ptr<QWidget>(std::move(w));
    };
    const auto stock = [this] {
        auto w = std::make_unique<FrmMvStock>(padre_.get());
        w->pLlamadaInterna = true;
        w->Form_Load();
        return std::unique_ptr<QWidget>(std::move(w));
    };
    const auto principal = [] { return std::unique_ptr<QWidget>(std::make_unique<QMainWindow>()); };
    const auto dialogo = [this] { return std::unique_ptr<QWidget>(std::make_unique<QDialog>(padre_.get())); };
    const auto herramienta = [this] {
        return std::unique_ptr<QWidget>(std::make_unique<QDialog>(padre_.get(), Qt::Tool));
    };
    const Caso casos[] = {
        {"item lookup larger than the screen", consulta, QRect(0, 0, 1500, 900)},
        {"item lookup as large as the free area", consulta, libre},
        {"stock window as large as the free area", stock, libre},
        {"main window above the top edge", principal, QRect(100, -40, 800, 600)},
        {"main window past the corner", principal, QRect(1200, 700, 800, 600)},
        {"dialog taller than the screen", dialogo, QRect(300, 0, 500, 1000)},
        {"tool window past the corner", herramienta, QRect(1300, 740, 400, 300)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto w = c.crea();
        w->setGeometry(c.pedido);
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(libre.contains(w->frameGeometry()))
            << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
            << w->frameGeometry().height();
        EXPECT_TRUE(ventanas::RevisaLugar(w.get()).isEmpty())
            << ventanas::RevisaLugar(w.get()).join(QLatin1Char('\n')).toStdString();
    }
}

// Under a window manager a window has no frame before it is on the screen:
// one sized and placed then counts the frame the program's framed windows
// have, so its title bar lands on the screen too.
TEST_F(VentanasTest, AWindowPlacedBeforeItIsFramedCountsTheFrame)
{
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins marcoPadre(padre_->geometry().left() - padre_->frameGeometry().left(),
                              padre_->geometry().top() - padre_->frameGeometry().top(),
                              padre_->frameGeometry().right() - padre_->geometry().right(),
                              padre_->frameGeometry().bottom() - padre_->geometry().bottom());
    ASSERT_FALSE(marcoPadre.isNull());
    QDialog d(padre_.get());
    EXPECT_TRUE(vb::MarcoPorConocer(&d));
    EXPECT_EQ(vb::MarcoPrevisto(&d), marcoPadre);
    d.setGeometry(libre);
    vb::EncajaEnPantalla(&d);
    // A window's position is its frame's.
    EXPECT_TRUE(libre.contains(QRect(d.pos(), d.size().grownBy(marcoPadre))));
    EXPECT_EQ(d.size(), libre.size().shrunkBy(marcoPadre));
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(vb::MarcoPorConocer(&d));
    EXPECT_TRUE(libre.contains(d.frameGeometry()));
    // A frameless notice has no frame to count.
    QWidget aviso(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    EXPECT_FALSE(vb::MarcoPorConocer(&aviso));
    EXPECT_TRUE(vb::MarcoPrevisto(&aviso).isNull());
}

} // namespace
