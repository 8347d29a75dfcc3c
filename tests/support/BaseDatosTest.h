#pragma once
// A test on a real embedded database from schema/ plus the test's own rows,
// with the main database object connected to it as an administrator.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"

#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class BaseDatosTest : public PanolTest {
protected:
    // Rows added to the schema for this test.
    virtual QString Datos() const { return QString(); }

    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<EmbeddedDb>(Datos());
        ConectaBaseDatos(*db_);
    }
    void TearDown() override
    {
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    // Runs a statement on the main connection; it must leave no error.
    void Ejecuta(const QString &sql)
    {
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }

    std::unique_ptr<EmbeddedDb> db_;
};

} // namespace testsupport
