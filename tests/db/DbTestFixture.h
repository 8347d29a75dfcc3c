#pragma once
// A test with a fresh embedded database and the main database object open on it.
#include "db/DB_Dll.h"
#include "ado/AdoEngine.h"
#include "support/EmbeddedDb.h"
#include "support/TestGlobals.h"

#include <gtest/gtest.h>
#include <memory>

namespace dbtest {

// Test data: accounts whose restricted view shows only the public ones
// (TipoVista 'P'), and a narrow column for truncation.
inline const char *kExtraSql =
    "DROP VIEW IF EXISTS SS_MA_CUENTAS;"
    "CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE TipoVista = 'P';"
    "CREATE TABLE T_PRUEBA (A varchar(3) COLLATE SUITE, N integer);"
    "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('1', 'CAJA', 'P');"
    "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('2', 'SUELDOS', 'R');";

class DbTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        edb = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(kExtraSql));
    }
    void TearDown() override
    {
        ado::SimulateLostLink(0, 0);
        ResetDatabaseObjects();
        edb.reset();
        PanolTest::TearDown();
    }
    // Gives the object the embedded database's data (as the start-up does).
    void SetData(DB_Dll &db) const
    {
        db.gServidor = edb->Server();
        db.gDBName = edb->Database();
        db.gUsuario = edb->Database();
        db.gUserPassWord = edb->Database();
    }
    // Opens the main object as an administrator, no boxes.
    DB_Dll &OpenMain()
    {
        DB_Dll &db = gBaseDatos();
        SetData(db);
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        EXPECT_TRUE(db.gOpenFlag);
        return db;
    }
    long Count(const QString &sql)
    {
        ado::Recordset rs;
        rs.Open(sql, gBaseDatos().gCnn());
        return rs.Fields().Item(0).Value.toInt();
    }
    // Connection opens still injected as failing (to count the attempts made).
    static int RemainingLostOpens()
    {
        int n = 0;
        while (ado::TakeLostLinkOpen())
            ++n;
        return n;
    }

    std::unique_ptr<testsupport::EmbeddedDb> edb;
};

} // namespace dbtest
