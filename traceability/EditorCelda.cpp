/*
 * Helpers for forms that edit a grid through a floating QLineEdit, plus a few widget factories and
 * a text formatter. AbreEditor lays the editor over a cell and fills it; MueveEditor then handles
 * the keys that leave the cell, and storing the text is left to the caller's confirma callback.
 * Nothing is kept here between calls: the current cell lives in the grid and the pending text in
 * the editor.
 */
#include "traceability/EditorCelda.h"

#include "vb/VbControls.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace trazabilidad {

void AbreEditor(QWidget *form, vb::MSFlexGrid *grilla, QLineEdit *editor, int fila, int col, int KeyAscii)
{
    // A key above 32 replaces the cell's content: 65 opens the editor with "A" and the cursor
    // after it. Codes 0 to 32, such as Enter (13) or space, keep the existing text with the cursor
    // at its end.
    if (KeyAscii < 0 || KeyAscii > 32) {
        editor->setText(QString(QChar(KeyAscii)));
        editor->setCursorPosition(1);
    } else {
        editor->setText(grilla->TextMatrix(fila, col));
        editor->setCursorPosition(int(editor->text().size()));
    }
    // Scroll first: visualRect depends on the scroll position, so a rectangle taken earlier would
    // put the editor in the wrong place.
    grilla->scrollTo(grilla->model()->index(fila, col));
    const QRect celda = grilla->visualRect(grilla->model()->index(fila, col));
    // The rectangle is in viewport coordinates, so it is mapped to the form; mapTo needs form to
    // be an ancestor of the grid.
    editor->setGeometry(QRect(grilla->viewport()->mapTo(form, celda.topLeft()), celda.size()));
    editor->show();
    editor->raise();
    editor->setFocus();
}

int AnchoTexto(vb::MSFlexGrid *grilla, const QString &texto)
{
    // The grid's own font, plus the cell's margins on both sides and the
    // grid line, so a header is never elided ("L...").
    const int margen = 2 * (grilla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grilla) + 1) + 6;
    return vb::PixelsToTwipsX(QFontMetrics(grilla->font()).horizontalAdvance(texto) + margen);
}

void AjustaAnchoColumnas(QWidget *form, vb::MSFlexGrid *grilla)
{
    const QFontMetrics fm(form->font());
    for (int c = 0; c < grilla->Cols(); ++c) {
        // n is the longest text in characters, ancho the widest in twips, fixed rows included.
        int n = 0, ancho = 0;
        for (int r = 0; r < grilla->Rows(); ++r) {
            const QString texto = grilla->TextMatrix(r, c);
            n = std::max(n, int(texto.size()));
            if (!texto.isEmpty())
                ancho = std::max(ancho, AnchoTexto(grilla, texto));
        }
        // Columns of width 0 stay hidden and empty ones keep their width. The others get the
        // larger of the measured text and n letters X in the form's font, so a longest text of 5
        // characters gets at least the width of "XXXXX".
        if (n > 0 && grilla->ColWidth(c) > 0)
            grilla->SetColWidth(c, std::max(ancho, vb::PixelsToTwipsX(fm.horizontalAdvance(QString(n, QLatin1Char('X'))))));
    }
}

void BotonesComoComandos(QToolBar *barra)
{
    // Text-only actions of a toolbar draw flat, like labels: each gets the
    // raised face of a command button.
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid palette(dark); border-radius: 3px; background: palette(button);"
        " padding: 1px 8px; margin: 2px; }"
        "QToolButton:hover { background: palette(light); }"
        "QToolButton:pressed { background: palette(mid); }"));
}

// top is in twips; the form, as parent, owns the label.
QLabel *EtiquetaArticulo(QWidget *form, int top)
{
    auto *l = vb::Declare(new QLabel(QStringLiteral("Artículo-Descripción"), form), QStringLiteral("lblArticulo"),
                          QStringLiteral("Label"));
    l->setGeometry(0, vb::TwipsToPixelsY(top), vb::TwipsToPixelsX(6615), vb::TwipsToPixelsY(255));
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
    QFont f(QStringLiteral("Times New Roman"), 9);
    f.setItalic(true);
    l->setFont(f);
    return l;
}

QPushButton *Boton(QWidget *form, const QString &nombre, const QString &texto, int left, int top, int width,
                   int height)
{
    auto *b = vb::Declare(new QPushButton(texto, form), nombre, QStringLiteral("CommandButton"));
    b->setGeometry(vb::TwipsToPixelsX(left), vb::TwipsToPixelsY(top), vb::TwipsToPixelsX(width),
                   vb::TwipsToPixelsY(height));
    // In a QDialog, an auto-default button could be pressed by Enter typed in another field.
    b->setAutoDefault(false);
    return b;
}

// Returns true when the key was handled here, false when the caller should go on with it.
bool MueveEditor(vb::MSFlexGrid *grilla, QLineEdit *editor, int KeyCode, const std::function<void()> &confirma)
{
    switch (KeyCode) {
    // Escape hides the editor without calling confirma, so the typed text is not stored.
    case 27:
        editor->hide();
        grilla->setFocus();
        return true;
    // Up: confirma runs before the row changes, so a callback that reads the grid's current row
    // still gets the edited one. The move stops at the first row that isn't fixed.
    case 38:
        confirma();
        grilla->setFocus();
        if (grilla->Row() > grilla->FixedRows())
            grilla->SetRow(grilla->Row() - 1);
        return true;
    // Down also returns to column 0 of the next row; on the last row the selection stays put.
    case 40:
        confirma();
        grilla->setFocus();
        if (grilla->Row() < grilla->Rows() - 1)
            grilla->SetRowCol(grilla->Row() + 1, 0);
        return true;
    default:
        return false;
    }
}

// Lowercases everything, then capitalises a letter that starts the text or follows white space:
// "JUAN O'NEIL 3A" becomes "Juan O'neil 3a".
QString ProperCase(const QString &texto)
{
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar &c : r) {
        if (c.isLetter()) {
            if (inicio)
                c = c.toUpper();
            inicio = false;
        } else {
            inicio = c.isSpace();
        }
    }
    return r;
}

} // namespace trazabilidad
