#pragma once
// A stock test on a real embedded database from schema/, with the main
// database object connected to it as an administrator.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"

#include <gtest/gtest.h>
#include <memory>

class StockDbTest : public testsupport::PanolTest {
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
    // The first field of the first row of a query, as text.
    QString Lee(const QString &sql)
    {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        const QString valor = rs.EOF_() ? QString() : rs.Value(0).toString();
        gBaseDatos().CierraRecordset(rs);
        return valor;
    }
    std::unique_ptr<testsupport::EmbeddedDb> db_;
};
