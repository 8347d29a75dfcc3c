#include "EjecutaEnArchivo.h"

#include "ado/AdoSqlite.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

void EjecutaEnArchivo(const QString &archivo, const char *sql)
{
    sqlite3 *h = nullptr;
    if (ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << archivo.toStdString();
        sqlite3_close(h);
        return;
    }
    ado::sqlite::RegisterExtensions(h);
    char *msg = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(h);
}

} // namespace testsupport
