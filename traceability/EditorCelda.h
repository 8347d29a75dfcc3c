#pragma once
// The floating cell editor of the quantity dialogs: one hidden text box
// moved over the grid's current cell.
#include <QString>

class QLineEdit;
class QWidget;

namespace vb {
class MSFlexGrid;
}

namespace trazabilidad {

// Opens the editor over cell (fila, col) of the grid. A printable character
// (code below 0 or above 32) becomes its whole text with the caret after it;
// any other code loads the cell's text with the caret at its end. The cell
// is scrolled into view and the editor takes the focus.
void AbreEditor(QWidget *form, vb::MSFlexGrid *grilla, QLineEdit *editor, int fila, int col, int KeyAscii);

// Sizes each visible column holding text to the width of as many "X" as its
// longest text has characters, in the form's font; empty and hidden
// columns keep their width.
void AjustaAnchoColumnas(QWidget *form, vb::MSFlexGrid *grilla);

// First letter of each word upper-case, the rest lower-case.
QString ProperCase(const QString &texto);

} // namespace trazabilidad
