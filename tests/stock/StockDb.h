#pragma once
// A stock test on a real embedded database from schema/, with the main
// database object connected to it as an administrator.
#include "support/BaseDatosTest.h"

#include "ado/AdoSqlite.h"
#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "vb/VbControls.h"

#include <QFile>
#include <QMap>
#include <sqlite3.h>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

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

// A voucher grid of the article lines given by column, row 0 the header.
inline std::unique_ptr<vb::MSFlexGrid> GrillaDeLineas(const std::vector<QMap<int, QString>> &lineas)
{
    auto g = std::make_unique<vb::MSFlexGrid>();
    g->SetCols(117);
    g->SetRows(int(lineas.size()) + 1);
    for (size_t i = 0; i < lineas.size(); ++i)
        for (auto it = lineas[i].begin(); it != lineas[i].end(); ++it)
            g->SetTextMatrix(int(i) + 1, it.key(), it.value());
    return g;
}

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
