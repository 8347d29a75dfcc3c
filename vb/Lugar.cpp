#include "vb/Lugar.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vb {

QRect CentradoDentro(QSize marco, QPoint centro, const QRect &libre)
{
    QRect lugar(QPoint(), marco);
    lugar.moveCenter(centro);
    lugar.moveRight(std::min(lugar.right(), libre.right()));
    lugar.moveBottom(std::min(lugar.bottom(), libre.bottom()));
    lugar.moveLeft(std::max(lugar.left(), libre.left()));
    lugar.moveTop(std::max(lugar.top(), libre.top()));
    return lugar;
}

QMargins MarcoDe(const QWidget *w, const QWidget *vecina)
{
    const auto marco = [](const QWidget *v) {
        const QRect f = v->frameGeometry(), g = v->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    const QMargins propio = w ? marco(w) : QMargins();
    if (!propio.isNull())
        return propio;
    if (vecina && vecina->window()->isVisible())
        return marco(vecina->window());
    return QMargins();
}

QSize AgregaElMarco(const QWidget *w, const QWidget *vecina)
{
    const QMargins m = MarcoDe(w, vecina);
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void MueveConMarco(QWidget *w, QPoint esquina, const QMargins &marco)
{
    const bool enmarcada = w->frameGeometry() != w->geometry();
    w->move(enmarcada ? esquina : esquina + QPoint(marco.left(), marco.top()));
}

namespace {

// The window system's word on the window's frame: none before the window
// system has a window for it.
QMargins MarcoPropio(const QWidget *w)
{
    const QWindow *h = w->windowHandle();
    return h && h->handle() ? h->frameMargins() : QMargins();
}

bool Enmarcable(const QWidget *w)
{
    if (!w->isWindow() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

} // namespace

bool MarcoPorConocer(const QWidget *w)
{
    return w && Enmarcable(w) && MarcoPropio(w).isNull();
}

QMargins MarcoPrevisto(const QWidget *w)
{
    if (!w || !Enmarcable(w))
        return {};
    const QMargins propio = MarcoPropio(w);
    if (!propio.isNull())
        return propio;
    QMargins otro;
    for (const QWidget *v : QApplication::topLevelWidgets()) {
        if (v == w || !v->isVisible() || !Enmarcable(v))
            continue;
        const QMargins m = MarcoPropio(v);
        if (m.isNull())
            continue;
        if (v->windowType() == w->windowType())
            return m;
        if (otro.isNull())
            otro = m;
    }
    return otro;
}

void EncajaEnPantalla(QWidget *w)
{
    if (!w || !w->isWindow() || w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QScreen *pantalla = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect libre = pantalla->availableGeometry();
    const QMargins m = MarcoPrevisto(w);
    const QSize maximo = libre.size().shrunkBy(m);
    if (w->width() > maximo.width() || w->height() > maximo.height())
        w->resize(w->size().boundedTo(maximo));
    const QRect marco = w->geometry().marginsAdded(m);
    const QRect dentro = CentradoDentro(marco.size(), marco.center(), libre);
    if (dentro.topLeft() != marco.topLeft())
        w->move(dentro.topLeft());  // a window's position is its frame's
}

} // namespace vb
