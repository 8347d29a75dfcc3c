// The balance kept at each count row's place (schema/46-stock-conteos.sql):
// - the first opening of an earlier build's file, which builds every
//   count's figure from the rows: a storeroom's years with a count of its
//   whole catalogue at each month's end, one year against three, so the
//   time grows with the rows (about three times), not with counts times
//   rows (nine); the same file opened again, with nothing to build, beside,
//   and the last share of the work the opening told before its end;
// - a count of one article finding 400 or 4,000 lots (or serials), its rows
//   written in one statement and rolled back: the cost a row must not grow
//   with the lots the article keeps.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"
#include "ado/sqlite/FileChecks.h"
#include "ado/ado.h"
#include "tests/support/EjecutaEnArchivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

// The benchmark's files, made once and reused by later runs:
// PANOL_BENCH_SALDO_CONTEO, else bench-saldo-conteo beside the benchmark.
QString Carpeta()
{
    const QString propia = qEnvironmentVariable("PANOL_BENCH_SALDO_CONTEO");
    return propia.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/bench-saldo-conteo") : propia;
}

void Entorno()
{
    static bool listo = false;
    if (listo)
        return;
    QDir().mkpath(Carpeta());
    qputenv("PANOL_DATOS", Carpeta().toUtf8());
    qputenv("PANOL_HOME", Carpeta().toUtf8());
    // Another build's schema where one is named, to measure it the same way.
    if (qEnvironmentVariableIsEmpty("PANOL_SCHEMA"))
        qputenv("PANOL_SCHEMA", PANOL_SCHEMA_DIR);
    listo = true;
}

// Plain SQLite run on a database file past the program, with its collations.
void EnArchivo(const QString &archivo, const QString &sql)
{
    sqlite3 *h = nullptr;
    if (ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(archivo));
    ado::sqlite::RegisterExtensions(h);
    char *msg = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK)
        qFatal("%s", msg ? msg : "error");
    sqlite3_close(h);
}

constexpr int kArticulos = 1000;
constexpr int kFilasPorMes = 8000;

// `anios` years of a storeroom of kArticulos articles: each month
// kFilasPorMes movement rows (receipts, exits and adjustments, a voucher
// of five rows, every fifth receipt row into a lot), then a count of the
// whole catalogue (one row an article), as an earlier build left it.
QString Anios(int anios)
{
    QString sql = QStringLiteral(
        "WITH RECURSIVE a(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM a WHERE i < %1) "
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, UsaSerie) "
        "SELECT printf('CAT%05d', i), 'ARTICULO DEL CATALOGO', 'UN', 10, 0, 0 FROM a;")
                      .arg(kArticulos - 1);
    for (int mes = 0; mes < 12 * anios; ++mes) {
        sql += QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                   "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, "
                   "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, NroLote) "
                   "SELECT CASE i / 5 % 3 WHEN 0 THEN 'IR' WHEN 1 THEN 'VS' ELSE 'AJI' END, printf('0002%08dX', i / 5), "
                   "i % 5 + 1, datetime('2023-12-01', printf('+%d minutes', i * 5)), '   1', "
                   "printf('CAT%05d', (i * 7) % %3), 'ARTICULO DEL CATALOGO', 'UN', CASE i / 5 % 3 WHEN 1 THEN -1 ELSE 2 END, "
                   "CASE i / 5 % 3 WHEN 1 THEN -1 ELSE 2 END, 'UN', "
                   "CASE WHEN i / 5 % 3 = 0 AND i % 5 = 0 THEN printf('%25d', 1000 + i / 25) END FROM n;")
                   .arg(mes * kFilasPorMes)
                   .arg((mes + 1) * kFilasPorMes - 1)
                   .arg(kArticulos);
        sql += QStringLiteral("WITH RECURSIVE a(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM a WHERE i < %1) "
                              "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, "
                              "Descripcion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) "
                              "SELECT 'SI', printf('000300%06dX', %2), i + 1, datetime('2023-12-01', printf('+%d minutes', "
                              "%3)), '   1', printf('CAT%05d', i), 'ARTICULO DEL CATALOGO', 'UN', 1 - 2 * (i % 2), "
                              "1 - 2 * (i % 2), 'UN' FROM a;")
                   .arg(kArticulos - 1)
                   .arg(mes)
                   .arg((mes + 1) * kFilasPorMes * 5);
    }
    return sql;
}

// The earlier build's file of `anios` years, made once, its count objects
// gone: the template every opening starts from.
QString Plantilla(int anios)
{
    Entorno();
    const QString nombre = QStringLiteral("ANIOS%1").arg(anios);
    const QString archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre);
    if (!QFile::exists(archivo)) {
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), nombre, false, Anios(anios));
        EnArchivo(archivo, QString::fromLatin1(testsupport::kSinSaldosDeConteo) + QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    }
    return archivo;
}

qint64 Cuenta(ado::Connection &cnn, const QString &sql)
{
    return cnn.Execute(sql)->Value(0).toLongLong();
}

void BM_PrimeraApertura(benchmark::State &state)
{
    const int anios = int(state.range(0));
    const QString plantilla = Plantilla(anios);
    const QString nombre = QStringLiteral("PRIMERA");
    const QString archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre);
    const QString cadena = QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=%1;UId=%1;Pwd=%1;").arg(nombre);
    std::vector<double> primera, otra;
    qint64 filas = 0, conteos = 0;
    // The last share told before the end: near 99 says the progress shown
    // to the person grows evenly with the work.
    int ultimo = -1;
    ado::SetOpeningProgressHandler([&](const QString &, int porcentaje) {
        if (porcentaje < 100)
            ultimo = porcentaje;
    });
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &f : {archivo, archivo + QStringLiteral("-wal"), archivo + QStringLiteral("-shm")})
            QFile::remove(f);
        if (!QFile::copy(plantilla, archivo))
            qFatal("cannot copy %s", qPrintable(plantilla));
        ado::sqlite::ForgetCheckedVersions();
        state.ResumeTiming();
        QElapsedTimer reloj;
        reloj.start();
        {
            ado::Connection cnn;
            cnn.Open(cadena);
            primera.push_back(double(reloj.nsecsElapsed()) / 1e6);
            state.PauseTiming();
            filas = Cuenta(cnn, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK"));
            conteos = Cuenta(cnn, QStringLiteral("SELECT COUNT(*) FROM STK_SALDO_CONTEO"));
            if (conteos != qint64(kArticulos) * 12 * anios)
                qFatal("the opening kept %lld count figures, not %d", conteos, kArticulos * 12 * anios);
        }
        ado::sqlite::ForgetCheckedVersions();
        reloj.restart();
        {
            ado::Connection cnn;
            cnn.Open(cadena);
            otra.push_back(double(reloj.nsecsElapsed()) / 1e6);
        }
        state.ResumeTiming();
    }
    ado::SetOpeningProgressHandler(nullptr);
    state.counters["ultimo_porcentaje"] = ultimo;
    std::sort(primera.begin(), primera.end());
    std::sort(otra.begin(), otra.end());
    state.counters["primera_ms"] = primera[primera.size() / 2];
    state.counters["otra_ms"] = otra[otra.size() / 2];
    state.counters["filas"] = double(filas);
    state.counters["conteos"] = double(conteos);
    state.counters["ms_por_mil_filas"] = primera[primera.size() / 2] * 1000.0 / double(filas);
}
BENCHMARK(BM_PrimeraApertura)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

// One article with `lotes` lots of 5 (or serials of 1), received; a count
// finding each of them again, its rows written in one statement.
void BM_ConteoDeMuchosLotes(benchmark::State &state)
{
    Entorno();
    const int lotes = int(state.range(0));
    const bool series = state.range(1) != 0;
    const QString nombre = QStringLiteral("LOTES%1%2").arg(lotes).arg(series ? QStringLiteral("S") : QString());
    const QString archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre);
    const QString clave = series ? QStringLiteral("NroSerie") : QStringLiteral("NroLote");
    // Made anew by each run, under the schema it measures.
    static QStringList hechas;
    if (!hechas.contains(nombre)) {
        for (const QString &f : {archivo, archivo + QStringLiteral("-wal"), archivo + QStringLiteral("-shm")})
            QFile::remove(f);
        hechas << nombre;
        ado::CreateEmbeddedDatabase(
            QStringLiteral("EMBEBIDO"), nombre, false,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, %2, IdUnidad, "
                           "Cantidad, CantidadUD, IdUnidadBase) SELECT 'IR', '000100000001X', i, '   1', 'MUCHOS', "
                           "printf('L%05d', i), 'UN', %3, %3, 'UN' FROM n;")
                .arg(lotes)
                .arg(clave)
                .arg(series ? 1 : 5));
    }
    sqlite3 *h = nullptr;
    if (ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(archivo));
    ado::sqlite::RegisterExtensions(h);
    const QByteArray conteo =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, %2, IdUnidad, "
                       "Cantidad, CantidadUD, IdUnidadBase) SELECT 'SI', '000100000002X', i, '   1', 'MUCHOS', "
                       "printf('L%05d', i), 'UN', %3, %3, 'UN' FROM n;")
            .arg(lotes)
            .arg(clave)
            .arg(series ? -1 : 1)
            .toUtf8();
    std::vector<double> porFila;
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        QElapsedTimer reloj;
        reloj.start();
        char *msg = nullptr;
        if (sqlite3_exec(h, conteo.constData(), nullptr, nullptr, &msg) != SQLITE_OK)
            qFatal("%s", msg ? msg : "error");
        porFila.push_back(double(reloj.nsecsElapsed()) / 1e3 / lotes);
        state.PauseTiming();
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(h);
    std::sort(porFila.begin(), porFila.end());
    state.counters["us_por_fila"] = porFila[porFila.size() / 2];
}
BENCHMARK(BM_ConteoDeMuchosLotes)
    ->Args({400, 0})
    ->Args({4000, 0})
    ->Args({400, 1})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
