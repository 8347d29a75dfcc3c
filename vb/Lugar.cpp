#include "vb/Lugar.h"

#include <QWidget>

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

} // namespace vb
