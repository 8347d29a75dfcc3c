#pragma once
// Figures held as text in the quantity dialogs' cells and boxes: written by
// the program's one writer of figures (vb::FigureText: regional decimal
// separator, no grouping, never an exponent), a figure that is 0 at four
// decimals written "0"; read by the one reader of a stock quantity
// (vb::ReadFigure as the stock window's cells read it), 0 when the text makes
// no number. Both keep a figure to the four decimals the stock keeps, as the
// stock window's quantity cell does (0,12345 is 0,1234).
#include <QString>

namespace trazabilidad {

QString EscribeNumero(double valor);
double LeeNumero(const QString &texto);
// True when the text is a figure (blank is not).
bool EsNumero(const QString &texto);
// True when the figure is 0 at the four decimals the stock keeps.
bool EsCero(double valor);
// A typed or handed-in figure as the dialogs write it; a text that is no
// figure stays as it is, for the dialog's checks to refuse.
QString ComoFigura(const QString &texto);

} // namespace trazabilidad
