#pragma once
// The floating cell editor of the quantity dialogs: one hidden text box
// moved over the grid's current cell.
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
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
// columns keep their width. A column is never narrower than its widest
// text drawn in the grid's font with the cell's margins.
void AjustaAnchoColumnas(QWidget *form, vb::MSFlexGrid *grilla);
// The width in twips a cell needs to show `texto` whole in the grid's font.
int AnchoTexto(vb::MSFlexGrid *grilla, const QString &texto);
// Gives a toolbar's text-only actions the look of command buttons.
void BotonesComoComandos(QToolBar *barra);

// The pale green article label across a quantity dialog, at `top` twips.
QLabel *EtiquetaArticulo(QWidget *form, int top);
// A command button placed in twips that Enter does not press.
QPushButton *Boton(QWidget *form, const QString &nombre, const QString &texto, int left, int top, int width,
                   int height);
// Escape (27), Up (38) and Down (40) of a cell editor: Escape hides it,
// Up and Down confirm it through `confirma` and move one row (Down to
// column 0). False for any other key.
bool MueveEditor(vb::MSFlexGrid *grilla, QLineEdit *editor, int KeyCode, const std::function<void()> &confirma);

// First letter of each word upper-case, the rest lower-case.
QString ProperCase(const QString &texto);

} // namespace trazabilidad
