#pragma once
// What the window benchmarks share: an embedded database "BENCH" made from
// schema/ plus the benchmark's own rows, the main database object connected
// to it as an administrator, and a main that runs on the offscreen platform.
#include "ado/Schema.h"
#include "db/DB_Dll.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace bench {

// Data and home folders in `datos`, then the database with `filas` run
// after the schema.
inline void AbreBaseBench(const QTemporaryDir &datos, const QString &filas)
{
    qputenv("PANOL_DATOS", datos.path().toUtf8());
    qputenv("PANOL_HOME", datos.path().toUtf8());
    qputenv("PANOL_SCHEMA", PANOL_SCHEMA_DIR);
    ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"), false, filas);
    DB_Dll &db = gBaseDatos();
    db.gServidor = QStringLiteral("EMBEBIDO");
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("BENCH");
    db.gConnString = QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=BENCH;UId=BENCH;Pwd=BENCH;");
    db.gCnn().Open(db.gConnString);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
}

inline int Ejecuta(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
