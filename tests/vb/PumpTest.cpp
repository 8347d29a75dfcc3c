// The pump inside work: windows keep painting and queued work runs, but a
// key or click queued while a handler pumps is handled after that handler,
// in the order it came.
#include "vb/App.h"
#include "vb/Pump.h"

#include "support/QtPrinters.h"
#include "support/TecladoPostado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A box whose key handler reads "the database" for the first key: it pumps
// as a statement does, then takes the key. It records the keys it took and
// whether one came while another was still being handled.
class CajaQueLee : public QLineEdit {
public:
    enum class Bomba { DoEvents, EntreSentencias };
    Bomba bomba = Bomba::DoEvents;
    QString tomadas;
    int dentro = 0;
    bool reentrada = false;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (dentro > 0)
            reentrada = true;
        ++dentro;
        if (tomadas.isEmpty()) {
            if (bomba == Bomba::DoEvents) {
                app::DoEvents();
            } else {
                for (int i = 0; i < 3; ++i) {
                    QThread::msleep(12);
                    app::DoEventsBetweenStatements();
                }
            }
        }
        tomadas += e->text();
        QLineEdit::keyPressEvent(e);
        --dentro;
    }
};

struct Ventana {
    QWidget w;
    CajaQueLee *caja = new CajaQueLee;
    QPushButton *boton = new QPushButton(QStringLiteral("Otro"));
    Ventana()
    {
        auto *l = new QVBoxLayout(&w);
        l->addWidget(caja);
        l->addWidget(boton);
        w.show();
        caja->setFocus();
        testsupport::VaciaCola();
    }
};

} // namespace

TEST(Pump, KeysQueuedWhileAHandlerPumpsWaitForItAndKeepTheirOrder)
{
    for (auto bomba : {CajaQueLee::Bomba::DoEvents, CajaQueLee::Bomba::EntreSentencias}) {
        SCOPED_TRACE(bomba == CajaQueLee::Bomba::DoEvents ? "DoEvents" : "between statements");
        Ventana v;
        v.caja->bomba = bomba;
        testsupport::PostaTexto(v.caja, QStringLiteral("40,5X"));
        EXPECT_FALSE(v.caja->reentrada);
        EXPECT_EQ(v.caja->tomadas, QStringLiteral("40,5X"));
        EXPECT_EQ(v.caja->text(), QStringLiteral("40,5X"));
    }
}

TEST(Pump, AClickQueuedWhileAHandlerPumpsWaitsForIt)
{
    Ventana v;
    QStringList orden;
    QObject::connect(v.boton, &QPushButton::clicked, [&] { orden << QStringLiteral("clic"); });
    QObject::connect(v.caja, &QLineEdit::textChanged, [&](const QString &t) { orden << t; });
    // The key's handler pumps; the click queued behind it must not run
    // before the key has been taken.
    testsupport::PostaTecla(v.caja, Qt::Key_7, QStringLiteral("7"));
    testsupport::PostaClic(v.boton, v.boton->rect().center());
    v.caja->setFocus();
    testsupport::VaciaCola();
    EXPECT_EQ(orden, (QStringList{QStringLiteral("7"), QStringLiteral("clic")}));
}

TEST(Pump, QueuedWorkAndPaintingStillRunInsideThePump)
{
    Ventana v;
    bool llamada = false;
    QMetaObject::invokeMethod(
        v.caja, [&] { llamada = true; }, Qt::QueuedConnection);
    int pintadas = 0;
    struct CuentaPintadas : QObject {
        int *n;
        explicit CuentaPintadas(int *n) : n(n) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } cuenta(&pintadas);
    v.caja->installEventFilter(&cuenta);
    v.caja->setText(QStringLiteral("cambio"));
    v.caja->update();
    app::DoEvents();
    EXPECT_TRUE(llamada);
    EXPECT_GT(pintadas, 0);
}

TEST(Pump, TheStatementPumpLeavesTimersForTheEndOfTheHandler)
{
    // An item view lays itself out again from a zero timer: the pump run
    // between a fill's statements must not run it half way.
    Ventana v;
    bool disparado = false;
    QTimer reloj;
    reloj.setSingleShot(true);
    QObject::connect(&reloj, &QTimer::timeout, [&] { disparado = true; });
    reloj.start(0);
    QThread::msleep(12);
    app::DoEventsBetweenStatements();
    EXPECT_FALSE(disparado);
    testsupport::VaciaCola();
    EXPECT_TRUE(disparado);
}

TEST(Pump, AWindowThatTakesInputDuringWorkGetsItsClickAndNoOtherDoes)
{
    Ventana v;
    QWidget aviso;
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), &aviso);
    aviso.show();
    app::TakesInputDuringWork(&aviso);
    bool cancelado = false, otro = false;
    QObject::connect(cancelar, &QPushButton::clicked, [&] { cancelado = true; });
    QObject::connect(v.boton, &QPushButton::clicked, [&] { otro = true; });
    testsupport::PostaClic(cancelar, cancelar->rect().center());
    testsupport::PostaClic(v.boton, v.boton->rect().center());
    app::DoEvents();
    EXPECT_TRUE(cancelado);
    EXPECT_FALSE(otro);
    testsupport::VaciaCola();
    EXPECT_TRUE(otro);
    app::TakesInputDuringWork(&aviso, false);
}

TEST(Pump, TheEventLoopWakesOnceThePumpIsOver)
{
    // Input the window system sent while a pump shut it out waits in the
    // platform's queue, whose wake-up that pump already spent: once the
    // pump is over the loop must look at the queue again rather than sleep
    // until the next event (the release of a quick click waited for the
    // next mouse move, and the click did nothing). No window is open: a
    // caret's blink would wake the loop anyway.
    testsupport::VaciaCola();
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        bool vencido = false;
        QTimer reserva;
        reserva.setSingleShot(true);
        QObject::connect(&reserva, &QTimer::timeout, [&] { vencido = true; });
        reserva.start(3000);
        app::DoEvents();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_FALSE(vencido);
        reserva.stop();
    }
}
