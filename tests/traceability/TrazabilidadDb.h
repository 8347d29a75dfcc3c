#pragma once
// A traceability test on a real embedded database from schema/ with the
// rows of the test, the main database object connected to it.
#include "support/BaseDatosTest.h"
#include "support/ScriptedOperator.h"

#include "db/DB_Dll.h"

#include <QApplication>
#include <QKeyEvent>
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
    // Characters typed one by one.
    static void Escribe(QWidget *w, const QString &texto)
    {
        for (QChar c : texto)
            Tecla(w, c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A, QString(c));
    }
};
