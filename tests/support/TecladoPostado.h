#pragma once
// Keys as a window system delivers them: queued one after another before
// any is handled, each given to the window, which hands it to the widget
// that has the focus when it comes out of the queue. A test that sends a key
// straight to a widget never sees what a handler's pump does to the next
// key still waiting.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <thread>

namespace testsupport {

inline int CodigoDeTecla(QChar c)
{
    const QChar m = c.toUpper();
    if (m >= QLatin1Char('A') && m <= QLatin1Char('Z'))
        return Qt::Key_A + (m.unicode() - 'A');
    if (c.isDigit())
        return Qt::Key_0 + (c.unicode() - '0');
    switch (c.unicode()) {
    case ',': return Qt::Key_Comma;
    case '.': return Qt::Key_Period;
    case '-': return Qt::Key_Minus;
    case ' ': return Qt::Key_Space;
    case '\r': return Qt::Key_Return;
    case 0x1b: return Qt::Key_Escape;
    default: return Qt::Key_unknown;
    }
}

// The window system's object for the widget's window (made when shown).
inline QObject *DestinoDeTeclas(QWidget *w)
{
    QWidget *ventana = w->window();
    if (QWindow *h = ventana->windowHandle())
        return h;
    return ventana;
}

// Queues the press and release of one key for the widget's window.
inline void PostaTecla(QWidget *w, int tecla, const QString &texto = QString(),
                       Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QObject *destino = DestinoDeTeclas(w);
    QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, tecla, mods, texto));
    QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyRelease, tecla, mods, texto));
}

// Runs the queue until it stays empty (held input comes back to it once the
// handler that held it is over).
inline void VaciaCola()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Queues every character of the text (Enter for "\r", Esc for "\x1b"),
// then lets the queue run. The pause first lets the handlers' pumps run at
// their first statement, as they do for a person typing.
inline void PostaTexto(QWidget *w, const QString &texto)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    for (QChar c : texto)
        PostaTecla(w, CodigoDeTecla(c), QString(c));
    VaciaCola();
}

// Queues a left click at a point of a widget, press and release. A posted
// click moves no focus: the widget that takes it by click gets it here, as
// the window system gives it.
inline void PostaClic(QWidget *w, const QPoint &p)
{
    for (QWidget *q = w; q; q = q->parentWidget())
        if (q->focusPolicy() & Qt::ClickFocus) {
            q->setFocus(Qt::MouseFocusReason);
            break;
        }
    const QPointF local(p), global(w->mapToGlobal(p));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

} // namespace testsupport
