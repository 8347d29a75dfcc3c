#pragma once
// What an operator sees of a window, checked: every label, check box, option
// and button shows its whole text (measured with the control's own font in
// the room its style leaves for the text), no label shows an access-key "&",
// every column header of a list or grid fits its column, the mark column of
// a list with check boxes shows its mark beside the box, and the window fits
// the available screen.
#include <QString>
#include <QStringList>

class QWidget;

namespace ventanas {

// The text as shown: access-key marks removed ("&&" shows one "&").
QString SinMarcas(const QString &texto);

// One line per fault found in the window and its controls, each naming the
// window, the control and what is cut ("FrmNroSolicitudPnl.lblTitulo(2):
// 'Nº de Solicitud:' needs 98 px, has 84"). Controls on tab pages that are not
// the current one count as well; controls hidden by the window do not.
QStringList Revisa(QWidget *ventana);

// Faults of the window's place: larger than the available screen, or (when
// `padre` is given) not over its parent window.
QStringList RevisaLugar(QWidget *ventana, QWidget *padre = nullptr);

} // namespace ventanas
