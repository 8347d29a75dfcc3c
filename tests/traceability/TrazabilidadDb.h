#pragma once
// A traceability test on a real embedded database from schema/ with the
// rows of the test, the main database object connected to it.
#include "support/BaseDatosTest.h"
#include "support/ScriptedOperator.h"

#include "db/DB_Dll.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <gtest/gtest.h>
#include <memory>

class TrazabilidadDbTest : public testsupport::BaseDatosTest {
protected:
    // A key pressed on a widget, as the keyboard sends it.
    static void Tecla(QWidget *w, int key, const QString &text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }
    // A click of the mouse on a cell of a grid, as the operator leaves the
    // cell being edited for another.
    static void Clic(vb::MSFlexGrid *g, int fila, int col)
    {
        const QPoint p = g->visualRect(g->model()->index(fila, col)).center();
        const QPoint global = g->viewport()->mapToGlobal(p);
        QMouseEvent baja(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &baja);
        QMouseEvent sube(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &sube);
    }
    // Every visible column's header shows whole: the cell, less the margins
    // the item view draws text within, holds the text in the grid's font.
    static void EncabezadosCompletos(vb::MSFlexGrid *g)
    {
        const int margen = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        const QFontMetrics fm(g->font());
        for (int c = 0; c < g->Cols(); ++c) {
            const QString texto = g->TextMatrix(0, c);
            if (texto.trimmed().isEmpty() || g->columnWidth(c) <= 2)
                continue;
            EXPECT_GE(g->columnWidth(c) - margen, fm.horizontalAdvance(texto)) << texto.toStdString();
        }
    }
    // Characters typed one by one.
    static void Escribe(QWidget *w, const QString &texto)
    {
        for (QChar c : texto)
            Tecla(w, c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A, QString(c));
    }
};
