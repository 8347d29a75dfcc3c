#pragma once
// A stock test on a real embedded database from schema/, with the main
// database object connected to it as an administrator.
#include "support/BaseDatosTest.h"

#include "ado/AdoSqlite.h"
#include "ado/ado.h"
#include "db/DB_Dll.h"

#include <QFile>
#include <sqlite3.h>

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

// Runs statements on a database file past the program's connection, as an
// earlier version of the program left it (its triggers, its balances).
inline void EjecutaEnArchivo(const QString &archivo, const char *sql)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &h), SQLITE_OK);
    ado::sqlite::RegisterExtensions(h);
    char *msg = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(h);
}
