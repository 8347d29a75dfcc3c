#pragma once
// A database file as the build at 178ccfa left it: its stock rows kept
// places, but by that build's triggers, which guessed by its figures which
// deleted row a written row replaced (a table of deleted rows, a trigger to
// give a guessed place up) over the place a save carries. The build's own
// places file is kept beside this header, byte for byte.
#include "ado/ado.h"
#include "support/EjecutaEnArchivo.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

inline void ComoLoDejo178ccfa(const QString &archivo)
{
    QFile lugares(QStringLiteral(PANOL_SCHEMA_DIR "/../tests/support/lugares-178ccfa.sql"));
    ASSERT_TRUE(lugares.open(QIODevice::ReadOnly)) << lugares.fileName().toStdString();
    // What this build makes and that one did not, gone; that build's
    // places file run as it ran at each opening.
    const QByteArray sql = QByteArray(kSinSaldosDeConteo) + "DROP INDEX IF EXISTS IX_STK_LUGAR_FILA_LUGAR;" + lugares.readAll();
    EjecutaEnArchivo(archivo, sql.constData());
}

// Whether the file holds that build's triggers (read past the program).
inline bool TieneDisparadoresDe178ccfa(ado::Connection &cnn)
{
    auto rs = cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('STK_MV_STOCK_LUGAR_CEDE', "
                                         "'STK_LUGAR_BORRADA', 'STK_LUGAR_BORRANDO')"));
    return rs->Value(0).toInt() == 3;
}

} // namespace testsupport
