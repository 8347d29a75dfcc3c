#include "traceability/EditorCelda.h"

#include "vb/VbControls.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace trazabilidad {

void AbreEditor(QWidget *form, vb::MSFlexGrid *grilla, QLineEdit *editor, int fila, int col, int KeyAscii)
{
    if (KeyAscii < 0 || KeyAscii > 32) {
        editor->setText(QString(QChar(KeyAscii)));
        editor->setCursorPosition(1);
    } else {
        editor->setText(grilla->TextMatrix(fila, col));
        editor->setCursorPosition(int(editor->text().size()));
    }
    grilla->scrollToItem(grilla->item(fila, col));
    const QRect celda = grilla->visualRect(grilla->model()->index(fila, col));
    editor->setGeometry(QRect(grilla->viewport()->mapTo(form, celda.topLeft()), celda.size()));
    editor->show();
    editor->raise();
    editor->setFocus();
}

void AjustaAnchoColumnas(QWidget *form, vb::MSFlexGrid *grilla)
{
    const QFontMetrics fm(form->font());
    for (int c = 0; c < grilla->Cols(); ++c) {
        int n = 0;
        for (int r = 0; r < grilla->Rows(); ++r)
            n = std::max(n, int(grilla->TextMatrix(r, c).size()));
        if (n > 0 && grilla->ColWidth(c) > 0)
            grilla->SetColWidth(c, vb::PixelsToTwipsX(fm.horizontalAdvance(QString(n, QLatin1Char('X')))));
    }
}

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
