#pragma once
// A traceability test on a real embedded database from schema/ with the
// rows of the test, the main database object connected to it.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/ScriptedOperator.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>

class TrazabilidadDbTest : public testsupport::PanolTest {
protected:
    virtual QString Datos() const { return QString(); }

    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(Datos());
        testsupport::ConectaBaseDatos(*db_);
    }
    void TearDown() override
    {
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    void Ejecuta(const QString &sql)
    {
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }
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
    std::unique_ptr<testsupport::EmbeddedDb> db_;
};
