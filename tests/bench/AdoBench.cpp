// The database layer against raw SQLite doing the same work:
// - a save batch of the program's shape (BEGIN TRANSACTION, inserts, updates,
//   sent as one text in the suite's dialect) followed by ROLLBACK TRANSACTION;
// - reading 10,000 rows of six columns into field values, against a raw
//   loop that builds the same typed values;
// - one row by key: a new literal each call, or a hundred texts repeated,
//   against a raw prepared statement with the key bound, and against raw
//   SQLite compiling each new text.
// The raw side keeps its prepared statements across iterations (its best case).
#include "ado/AdoEngine.h"
#include "ado/Schema.h"
#include "ado/AdoSqlite.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <array>
#include <vector>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

struct Fixture {
    QTemporaryDir data;
    QTemporaryDir schema;
    QString file;
    Fixture()
    {
        qputenv("PANOL_DATOS", data.path().toUtf8());
        qputenv("PANOL_SCHEMA", schema.path().toUtf8());
        QString sql = QStringLiteral(
            "CREATE TABLE T_BENCH (ID integer PRIMARY KEY AUTOINCREMENT, CODIGO varchar(25) COLLATE SUITE, "
            "DESCRIPCION varchar(100) COLLATE SUITE, CANTIDAD float, FECHA datetime, ACTIVO bit NOT NULL DEFAULT 0);"
            "CREATE INDEX IX_T_BENCH_CODIGO ON T_BENCH (CODIGO);"
            "CREATE TABLE T_MOV (TC varchar(4) COLLATE SUITE, NUMERO varchar(8) COLLATE SUITE, SECUENCIA int, "
            "IDARTICULO varchar(25) COLLATE SUITE, CANTIDAD float, FECHA datetime, PRIMARY KEY (TC, NUMERO, SECUENCIA));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO T_BENCH (CODIGO, DESCRIPCION, CANTIDAD, FECHA, ACTIVO) "
            "SELECT printf('A%05d', i), printf('ARTICULO NUMERO %d', i), i * 1.5, '2023-03-31 18:05:00', i % 2 FROM n;");
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"), false, sql);
        file = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"));
    }
};

Fixture &Db()
{
    static Fixture f;
    return f;
}

const QString kConn = QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=BENCH;UId=BENCH;Pwd=BENCH;");

QString SaveBatch()
{
    const QString cr = QStringLiteral("\r");
    QString b = QStringLiteral("BEGIN TRANSACTION ") + cr + cr;
    for (int i = 1; i <= 5; ++i)
        b += cr + QStringLiteral("INSERT INTO T_MOV(TC,NUMERO,SECUENCIA,IDARTICULO,CANTIDAD,FECHA) VALUES ('SI','00000123',%1,'A%2',-5,'31/03/2023')")
                      .arg(i)
                      .arg(i, 5, 10, QLatin1Char('0'));
    b += cr + QStringLiteral("UPDATE T_BENCH SET CANTIDAD = CANTIDAD - 5 WHERE CODIGO = 'A00001'");
    b += cr + QStringLiteral("UPDATE T_BENCH SET DESCRIPCION = 'X' WHERE CODIGO = 'a00002 '") + cr;
    return b;
}

void BM_LayerSaveBatch(benchmark::State &state)
{
    Db();
    ado::Connection cnn;
    cnn.Open(kConn);
    const QString batch = SaveBatch();
    for (auto _ : state) {
        cnn.Execute(batch);
        cnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    }
}
BENCHMARK(BM_LayerSaveBatch);

void BM_RawSaveBatch(benchmark::State &state)
{
    Db();
    sqlite3 *db = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(Db().file).constData(), &db, SQLITE_OPEN_READWRITE);
    ado::sqlite::RegisterExtensions(db);
    // The durability the program's connection writes with.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr, *up1 = nullptr, *up2 = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO T_MOV(TC,NUMERO,SECUENCIA,IDARTICULO,CANTIDAD,FECHA) VALUES ('SI','00000123',?,?,-5,'2023-03-31 00:00:00')", -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "UPDATE T_BENCH SET CANTIDAD = CANTIDAD - 5 WHERE CODIGO = 'A00001'", -1, &up1, nullptr);
    sqlite3_prepare_v2(db, "UPDATE T_BENCH SET DESCRIPCION = 'X' WHERE CODIGO = 'a00002 '", -1, &up2, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 1; i <= 5; ++i) {
            const QByteArray art = QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_int(ins, 1, i);
            sqlite3_bind_text(ins, 2, art.constData(), int(art.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_step(up1);
        sqlite3_reset(up1);
        sqlite3_step(up2);
        sqlite3_reset(up2);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(up1);
    sqlite3_finalize(up2);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_RawSaveBatch);

void BM_LayerRead10k(benchmark::State &state)
{
    Db();
    ado::Connection cnn;
    cnn.Open(kConn);
    for (auto _ : state) {
        auto rs = cnn.Execute(QStringLiteral("SELECT * FROM T_BENCH with(nolock)"));
        double sum = 0;
        long n = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            auto &f = rs->Fields();
            sum += f[3].Value.toDouble();
            n += f[1].Value.toString().size() + f[2].Value.toString().size() + (f[5].Value.toBool() ? 1 : 0);
            benchmark::DoNotOptimize(f[4].Value);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_LayerRead10k)->Unit(benchmark::kMillisecond);

// A stored date 'yyyy-mm-dd hh:mm:ss' as a date value, digits read in place.
QDateTime Fecha(const unsigned char *t)
{
    auto n = [t](int at, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i)
            v = v * 10 + (t[at + i] - '0');
        return v;
    };
    return QDateTime(QDate(n(0, 4), n(5, 2), n(8, 2)), QTime(n(11, 2), n(14, 2), n(17, 2)));
}

// One row of T_BENCH as the typed values the layer gives (id, two texts, a
// number, a date, a flag).
void Fila(sqlite3_stmt *st, QVariant (&v)[6])
{
    v[0] = QVariant(sqlite3_column_int(st, 0));
    v[1] = QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1)));
    v[2] = QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2)));
    v[3] = QVariant(sqlite3_column_double(st, 3));
    v[4] = QVariant(Fecha(sqlite3_column_text(st, 4)));
    v[5] = QVariant(sqlite3_column_int(st, 5) != 0);
}

sqlite3 *AbreCrudo()
{
    sqlite3 *db = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(Db().file).constData(), &db, SQLITE_OPEN_READWRITE);
    ado::sqlite::RegisterExtensions(db);
    return db;
}

// The same reading by hand: each row's typed values built as the layer builds them.
void BM_RawRead10kTyped(benchmark::State &state)
{
    Db();
    sqlite3 *db = AbreCrudo();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM T_BENCH", -1, &st, nullptr);
    for (auto _ : state) {
        std::vector<std::array<QVariant, 6>> filas;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariant v[6];
            Fila(st, v);
            filas.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
        }
        sqlite3_reset(st);
        double sum = 0;
        long n = 0;
        for (const auto &f : filas) {
            sum += f[3].toDouble();
            n += f[1].toString().size() + f[2].toString().size() + (f[5].toBool() ? 1 : 0);
            benchmark::DoNotOptimize(f[4]);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_RawRead10kTyped)->Unit(benchmark::kMillisecond);

// The engine's own floor: the same typed values read row by row as the
// statement steps, nothing kept.
void BM_RawRead10kStreaming(benchmark::State &state)
{
    Db();
    sqlite3 *db = AbreCrudo();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM T_BENCH", -1, &st, nullptr);
    for (auto _ : state) {
        double sum = 0;
        long n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariant v[6];
            Fila(st, v);
            sum += v[3].toDouble();
            n += v[1].toString().size() + v[2].toString().size() + (v[5].toBool() ? 1 : 0);
            benchmark::DoNotOptimize(v[4]);
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_RawRead10kStreaming)->Unit(benchmark::kMillisecond);

// One row by key, as the lookups and settings readers do many times. The
// layer's side reads the row's typed values; so does the raw side.
QString Codigo(int i)
{
    return QStringLiteral("A%1").arg(1 + i % 10000, 5, 10, QLatin1Char('0'));
}

// A new literal each call (the program's texts differ by their literals).
void BM_LayerLookupNewLiteral(benchmark::State &state)
{
    Db();
    ado::Connection cnn;
    cnn.Open(kConn);
    int i = 0;
    for (auto _ : state) {
        auto rs = cnn.Execute(QStringLiteral("SELECT TOP 1 * FROM T_BENCH with(nolock) WHERE CODIGO = '%1'").arg(Codigo(++i)));
        benchmark::DoNotOptimize(rs->Fields()[2].Value);
    }
}
BENCHMARK(BM_LayerLookupNewLiteral);

// The same hundred texts over and over.
void BM_LayerLookupRepeated(benchmark::State &state)
{
    Db();
    ado::Connection cnn;
    cnn.Open(kConn);
    int i = 0;
    for (auto _ : state) {
        auto rs = cnn.Execute(QStringLiteral("SELECT TOP 1 * FROM T_BENCH with(nolock) WHERE CODIGO = '%1'").arg(Codigo(++i % 100)));
        benchmark::DoNotOptimize(rs->Fields()[2].Value);
    }
}
BENCHMARK(BM_LayerLookupRepeated);

// Raw: one prepared statement, the code bound each call.
void BM_RawLookupBind(benchmark::State &state)
{
    Db();
    sqlite3 *db = AbreCrudo();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM T_BENCH WHERE CODIGO = ? LIMIT 1", -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray codigo = Codigo(++i).toUtf8();
        sqlite3_bind_text(st, 1, codigo.constData(), int(codigo.size()), SQLITE_TRANSIENT);
        QVariant v[6];
        if (sqlite3_step(st) == SQLITE_ROW)
            Fila(st, v);
        sqlite3_reset(st);
        benchmark::DoNotOptimize(v[2]);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_RawLookupBind);

// Raw: a new text compiled each call.
void BM_RawLookupNewText(benchmark::State &state)
{
    Db();
    sqlite3 *db = AbreCrudo();
    int i = 0;
    for (auto _ : state) {
        const QByteArray sql = QStringLiteral("SELECT * FROM T_BENCH WHERE CODIGO = '%1' LIMIT 1").arg(Codigo(++i)).toUtf8();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        QVariant v[6];
        if (sqlite3_step(st) == SQLITE_ROW)
            Fila(st, v);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(v[2]);
    }
    sqlite3_close_v2(db);
}
BENCHMARK(BM_RawLookupNewText);

// The layer with sharing switched off (every new text translated and compiled).
void BM_LayerLookupNewLiteralUnshared(benchmark::State &state)
{
    Db();
    qputenv("PANOL_SIN_PARAMETROS", "1");
    ado::Connection cnn;
    cnn.Open(kConn);
    qunsetenv("PANOL_SIN_PARAMETROS");
    int i = 0;
    for (auto _ : state) {
        auto rs = cnn.Execute(QStringLiteral("SELECT TOP 1 * FROM T_BENCH with(nolock) WHERE CODIGO = '%1'").arg(Codigo(++i)));
        benchmark::DoNotOptimize(rs->Fields()[2].Value);
    }
}
BENCHMARK(BM_LayerLookupNewLiteralUnshared);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
