// The pump inside work (VB's DoEvents) and the hold it puts on input: the
// windows keep painting while a handler reads the database, but a key or a
// click that arrives meanwhile is handled only after that handler is over.
// Without the hold, the second key of "40" typed on the grid would reach the
// grid while the first one is still opening the editor, and be lost.
#include "vb/App.h"
#include "vb/Pump.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace app {

namespace {

bool EsEntrada(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

constexpr char kTomaEntrada[] = "TomaEntradaDuranteTrabajo";

// The windows ever marked to take input during work: a pump looks at these
// only, not at every window of the program.
std::vector<QPointer<QWidget>> &Tomadoras()
{
    static std::vector<QPointer<QWidget>> ventanas;
    return ventanas;
}

// The widget window an event is meant for: a widget's own window, or the
// widget shown in a window of the window system.
QWidget *VentanaDe(QObject *receptor)
{
    if (auto *w = qobject_cast<QWidget *>(receptor))
        return w->window();
    if (auto *ventana = qobject_cast<QWindow *>(receptor)) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == ventana)
                return w;
    }
    return nullptr;
}

// The application-wide filter that holds input while a pump runs.
class Retencion : public QObject {
public:
    static Retencion &Instancia()
    {
        static QPointer<Retencion> r;
        if (!r) {
            r = new Retencion(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(r);
        }
        return *r;
    }

    int profundidad = 0;
    // The modal window open when the outermost pump began: one opened by
    // something the pump ran has its own loop and takes its input.
    QPointer<QWidget> modalAlEntrar;

    bool HayVentanaQueToma() const
    {
        for (const QPointer<QWidget> &w : Tomadoras())
            if (w && w->isWindow() && w->isVisible() && w->property(kTomaEntrada).toBool())
                return true;
        return false;
    }

    // Once the outermost pump is over, held input goes back to the end of
    // the queue in its order. The queue's pass that is running stops before
    // it, so it comes out only after the handler that pumped has returned
    // to the event loop; a later pump of the same handler holds it again.
    void Devuelve()
    {
        if (retenidos_.empty())
            return;
        std::deque<Retenido> lista;
        lista.swap(retenidos_);
        for (Retenido &r : lista)
            if (r.receptor)
                QCoreApplication::postEvent(r.receptor, r.evento.release());
    }

protected:
    bool eventFilter(QObject *receptor, QEvent *e) override
    {
        if (profundidad == 0 || !EsEntrada(e->type()) || PuedePasar(receptor))
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // Asked before a key from the window system is delivered: taken
            // here, no shortcut runs now and the key itself waits.
            e->accept();
            return true;
        }
        retenidos_.push_back({QPointer<QObject>(receptor), std::unique_ptr<QEvent>(e->clone())});
        return true;
    }

private:
    struct Retenido {
        QPointer<QObject> receptor;
        std::unique_ptr<QEvent> evento;
    };

    bool PuedePasar(QObject *receptor) const
    {
        QWidget *ventana = VentanaDe(receptor);
        if (!ventana)
            return false;
        if (ventana->property(kTomaEntrada).toBool() || ventana == QApplication::activePopupWidget())
            return true;
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != modalAlEntrar && ventana == modal;
    }

    using QObject::QObject;
    std::deque<Retenido> retenidos_;
};

// The loop is woken when it is about to wait, not at the end of each pump:
// the pumps of one handler (one every half millisecond of a long list) would
// otherwise each write the wake-up and the next one read it back, and only
// the last one counts once the handler returns.
void DespiertaAlEsperar()
{
    static QPointer<QAbstractEventDispatcher> conectado;
    static bool debido = false;
    QAbstractEventDispatcher *d = QCoreApplication::eventDispatcher();
    if (!d)
        return;
    if (conectado != d) {
        conectado = d;
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [d] {
            if (!debido)
                return;
            debido = false;
            d->wakeUp();
        }, Qt::DirectConnection);
    }
    debido = true;
}

void Bombea(QEventLoop::ProcessEventsFlags extra)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(extra | QEventLoop::ExcludeUserInputEvents);
        return;
    }
    InputHeld retenida;
    // A notice that takes its own input lets the window system's input
    // through to the filter, which holds what is meant for other windows.
    QEventLoop::ProcessEventsFlags banderas = extra;
    if (!Retencion::Instancia().HayVentanaQueToma())
        banderas |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(banderas);
}

} // namespace

InputHeld::InputHeld()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    Retencion &r = Retencion::Instancia();
    if (r.profundidad++ == 0)
        r.modalAlEntrar = QApplication::activeModalWidget();
}

InputHeld::~InputHeld()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    Retencion &r = Retencion::Instancia();
    if (--r.profundidad == 0) {
        r.modalAlEntrar.clear();
        r.Devuelve();
        // A pump that excluded input leaves what the window system sent
        // meanwhile (the release of a quick click) in the platform's queue;
        // the queue's wake-up was spent on that pump, so without a new one
        // the event loop sleeps on it until the next mouse move or key.
        DespiertaAlEsperar();
    }
}

void DoEvents()
{
    Bombea(QEventLoop::AllEvents);
}

void DoEventsBetweenStatements()
{
    // Half a millisecond apart: a longer gap made whether a handler's first
    // statements pumped at all depend on how soon the previous pump ran, and
    // a window filled in that handler then depended on it too.
    static QElapsedTimer last;
    if (last.isValid() && last.nsecsElapsed() < 500'000)
        return;
    Bombea(QEventLoop::X11ExcludeTimers);
    last.start();
}

void TakesInputDuringWork(QWidget *window, bool takes)
{
    if (!window)
        return;
    window->setProperty(kTomaEntrada, takes);
    auto &ventanas = Tomadoras();
    ventanas.erase(std::remove_if(ventanas.begin(), ventanas.end(),
                                  [&](const QPointer<QWidget> &w) { return !w || (!takes && w == window); }),
                   ventanas.end());
    if (takes && std::find(ventanas.begin(), ventanas.end(), window) == ventanas.end())
        ventanas.emplace_back(window);
}

} // namespace app
