#pragma once
// Where a window opens: centred over the window it belongs to and inside the
// screen's free area, its window manager's frame included.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vb {

// The frame rectangle of size `marco` centred on `centro`, moved inside
// `libre`; one larger than `libre` starts at its top left.
QRect CentradoDentro(QSize marco, QPoint centro, const QRect &libre);

// The window manager's frame around the window `w`: its own once the window
// manager has framed it; until then (a window about to be shown for the
// first time) the frame of `vecina`, a window of the program already framed
// by the same window manager; with neither, none.
QMargins MarcoDe(const QWidget *w, const QWidget *vecina);
// What that frame adds to the window's size.
QSize AgregaElMarco(const QWidget *w, const QWidget *vecina);

// Moves the window `w` so that its frame, of the margins `marco`, starts at
// `esquina`: a window not framed yet is placed by its bare client area,
// which the frame then surrounds.
void MueveConMarco(QWidget *w, QPoint esquina, const QMargins &marco);

// The frame `w` has or will have: its own once the window manager has
// framed it, else that of another framed window of the program (one of the
// same kind first: a tool window's title bar may be thinner), else none. A
// frameless window, or one of no kind the window manager frames, has none.
QMargins MarcoPrevisto(const QWidget *w);
// True while the window is of a kind the window manager frames but its own
// frame is not known yet.
bool MarcoPorConocer(const QWidget *w);

// Shrinks the window when its frame is larger than its screen's free area
// and moves it so that the whole frame, title bar included, lies inside that
// area. A maximized or full-screen window is the window manager's.
void EncajaEnPantalla(QWidget *w);

} // namespace vb
