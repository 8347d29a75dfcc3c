// What a consumption part has left to return, and whether a part or a
// voucher's consumption has live returns (the annulment's and the change's
// checks): the demo database against a copy of it holding three years of
// parts and their returns (100,000 rows of each), both made afresh from
// schema/ in a temporary folder. Each benchmark runs on both (argument 0:
// the demo, 1: the history), on the same part of two rows with one return;
// the ratio of the two is the figure: near 1 says the returns are read by
// the row they return. Argument 2 is the same history as an earlier build
// left it (no places, no returns' index) and opened by this one, whose
// first opening makes what the schema makes.
#include "BenchDb.h"

#include "ado/AdoSqlite.h"
#include "tests/support/EjecutaEnArchivo.h"
#include "briscanet2/BriscaNet2.h"
#include "stockform/DevolucionesConsumo.h"
#include "vb/Vb.h"

#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// The part both databases hold: two rows issued by a voucher, one of them
// partly returned.
const char *const kParte = R"(
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen)
VALUES ('PE', '000900000001X', 0, 1, '2026-12-01', '   1', 'HIS00001', 'ARTICULO HISTORICO', 'UN', -4, -4, 'UN', 'VS', '000900000001X'),
       ('PE', '000900000001X', 0, 2, '2026-12-01', '   1', 'HIS00002', 'ARTICULO HISTORICO', 'UN', -6, -6, 'UN', 'VS', '000900000001X');
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Id_Origen)
SELECT 'DVPE', '000900000001X', 0, 1, '2026-12-02', '   1', 'HIS00001', 'ARTICULO HISTORICO', 'UN', 1, 1, 'UN', 'PE',
       '000900000001X', MIN(ID)
FROM V_MV_STOCK WHERE TC = 'PE' AND IdComprobante = '000900000001X';
)";

// Three years of parts, four rows each, every row partly returned once.
const char *const kHistoria = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen)
SELECT 'PE', printf('0003%08dX', i / 4), 0, i % 4, datetime('2023-12-01', printf('+%d minutes', i * 15)), '   1',
       printf('HIS%05d', i % 400), 'ARTICULO HISTORICO', 'UN', -2, -2, 'UN', 'VS', printf('0003%08dX', i / 4)
FROM n;
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Id_Origen)
SELECT 'DVPE', printf('0004%08dX', P.ID / 4), 0, P.ID % 4, datetime(P.Fecha, '+1 day'), '   1', P.IdArticulo,
       'ARTICULO HISTORICO', 'UN', 1, 1, 'UN', 'PE', P.IdComprobante, P.ID
FROM V_MV_STOCK P WHERE P.TC = 'PE';
)";

// The history made again under `nombre`, then stripped of what an earlier
// build's file lacked, past the program's connection.
void HistoriaAnterior(const QString &nombre)
{
    ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), nombre, true,
                                QString::fromUtf8(kHistoria) + QString::fromUtf8(kParte));
    sqlite3 *h = nullptr;
    if (ado::sqlite::OpenEngine(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre), &h,
                                SQLITE_OPEN_READWRITE) != SQLITE_OK)
        qFatal("the earlier history cannot be opened");
    ado::sqlite::RegisterExtensions(h);
    if (sqlite3_exec(h, testsupport::kSinSaldosDeConteo, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(h,
                     "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; "
                     "DROP TRIGGER STK_MV_STOCK_LUGAR_AD; DROP TABLE STK_LUGAR_CPTE; "
                     "DROP TABLE STK_LUGAR_FILA; "
                     "DROP INDEX IX_V_MV_STOCK_DEVUELVE;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("the earlier history: %s", sqlite3_errmsg(h));
    sqlite3_close_v2(h);
}

// Connects to the demo (0), the history (1) or the history an earlier build
// left (2), making them the first time.
void Conecta(int historia)
{
    static QTemporaryDir datos;
    static bool listas = false;
    if (!listas) {
        qputenv("PANOL_DATOS", datos.path().toUtf8());
        qputenv("PANOL_HOME", datos.path().toUtf8());
        qputenv("PANOL_SCHEMA", PANOL_SCHEMA_DIR);
        // The demo's users carry their passwords in the stored form.
        BriscaNet2::RegistraCifradoEsquema();
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("DEVDEMO"), true,
                                    QString::fromUtf8(kParte));
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("DEVHISTORIA"), true,
                                    QString::fromUtf8(kHistoria) + QString::fromUtf8(kParte));
        HistoriaAnterior(QStringLiteral("DEVANTERIOR"));
        listas = true;
    }
    bench::ConectaBaseBench(historia == 2   ? QStringLiteral("DEVANTERIOR")
                            : historia == 1 ? QStringLiteral("DEVHISTORIA")
                                            : QStringLiteral("DEVDEMO"));
}

// The IDs of the part's rows, as its call-up reads them.
QList<qint64> FilasDelParte()
{
    QList<qint64> ids;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT ID FROM V_MV_STOCK WHERE TC = 'PE' AND IdComprobante = '000900000001X' ORDER BY ID"), rs);
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        ids << rs.Value(0).toLongLong();
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    return ids;
}

// What the part's rows have left to return: its call-up, and the return's
// save inside its transaction.
void BM_PorDevolver(benchmark::State &state)
{
    Conecta(int(state.range(0)));
    const QList<qint64> ids = FilasDelParte();
    if (ids.size() != 2 || devoluciones::PorDevolver(ids).value(ids.front()) != 3.0)
        state.SkipWithError("the part is not as made");
    for (auto _ : state)
        benchmark::DoNotOptimize(devoluciones::PorDevolver(ids));
}
BENCHMARK(BM_PorDevolver)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The annulment's reading of a part: the live returns that go with it.
void BM_DevolucionesDelParte(benchmark::State &state)
{
    Conecta(int(state.range(0)));
    if (devoluciones::DevolucionesDelParte(QStringLiteral("000900000001X")).isEmpty())
        state.SkipWithError("the part has no return");
    for (auto _ : state)
        benchmark::DoNotOptimize(devoluciones::DevolucionesDelParte(QStringLiteral("000900000001X")));
}
BENCHMARK(BM_DevolucionesDelParte)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The change's and the annulment's check of the voucher that issued the
// part: whether a live return names its consumption.
void BM_ConsumoTieneDevoluciones(benchmark::State &state)
{
    Conecta(int(state.range(0)));
    if (!devoluciones::ConsumoTieneDevoluciones(QStringLiteral("VS"), QStringLiteral("000900000001X")))
        state.SkipWithError("the voucher's consumption has no return");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            devoluciones::ConsumoTieneDevoluciones(QStringLiteral("VS"), QStringLiteral("000900000001X")));
}
BENCHMARK(BM_ConsumoTieneDevoluciones)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
