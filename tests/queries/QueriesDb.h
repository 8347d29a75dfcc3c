#pragma once
// A test of the voucher query window and its dialogs on a real embedded
// database from schema/, with the main database object connected to it.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"

#include <gtest/gtest.h>
#include <memory>

class QueriesDbTest : public testsupport::PanolTest {
protected:
    // Rows added to the schema for this test.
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
    void Configura(const QString &clave, const QString &valor)
    {
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = '") + clave + QStringLiteral("'"));
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', '") + clave +
                QStringLiteral("', '") + valor + QStringLiteral("')"));
    }
    std::unique_ptr<testsupport::EmbeddedDb> db_;
};
