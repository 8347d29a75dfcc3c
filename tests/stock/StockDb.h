#pragma once
// A stock test on a real embedded database from schema/, with the main
// database object connected to it as an administrator.
#include "support/BaseDatosTest.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"

#include <gtest/gtest.h>
#include <memory>

class StockDbTest : public testsupport::BaseDatosTest {
protected:
    // The first field of the first row of a query, as text.
    QString Lee(const QString &sql)
    {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        const QString valor = rs.EOF_() ? QString() : rs.Value(0).toString();
        gBaseDatos().CierraRecordset(rs);
        return valor;
    }
};
