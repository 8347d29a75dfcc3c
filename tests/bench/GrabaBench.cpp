// Saving a stock voucher of 10, 100 and 1,000 lines (every fifth line taken
// from two lots) on the embedded engine: the posting builds the statements
// and the save batch runs them in one transaction, committed. Its floor is
// raw SQLite inserting the same rows (every column, bound, one prepared
// statement) in one transaction on the same database, so every trigger of
// the stock rows runs on both sides, with the program's collations and
// functions and the connection's durability setting.
#include "BenchDb.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"
#include "ado/AdoSqlite.h"

#include <QDateTime>
#include <QFile>
#include <sqlite3.h>

namespace {

const QString Y = QString(QChar(0xFF));  // the lot/serial pair separator
// The durability the embedded engine's connections write with.
const char *const kSincronico = "NORMAL";

struct Base {
    QTemporaryDir datos;
    QString archivo;
    int numero = 0;
    Base()
    {
        bench::AbreBaseBench(
            datos,
            QStringLiteral(
                "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', '1'),"
                " ('DATOS', 'MOTIVOSTOCKDEFAULT', '1');"
                "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES) VALUES ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'S');"
                "INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');"
                "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL');"
                "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad');"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote) "
                "SELECT printf('ART%06d', i), printf('ARTICULO %d', i), 'UN', i, i % 5 = 0 FROM n;"
                "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES"
                " ('L1', 'ADUANA', 'DESP 1', 'ALEM'), ('L2', 'ADUANA', 'DESP 2', 'ALEM');"));
        archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"));
        DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
        ModGlobal::gPeriodo = 2026;
        ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    }
    // A new voucher number each time: the rows pile up as real saves do.
    QString Proximo() { return QStringLiteral("0001%1X").arg(++numero, 8, 10, QLatin1Char('0')); }
};

Base &Db()
{
    static Base b;
    return b;
}

// The grid of `lineas` article lines; every fifth article keeps lots and
// takes its quantity from L1 and L2.
std::unique_ptr<vb::MSFlexGrid> Grilla(int lineas)
{
    auto grid = std::make_unique<vb::MSFlexGrid>();
    grid->SetCols(117);
    grid->SetRows(lineas + 1);
    for (int i = 1; i <= lineas; ++i) {
        grid->SetTextMatrix(i, 0, QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')));
        grid->SetTextMatrix(i, 1, QStringLiteral("ARTICULO %1").arg(i));
        grid->SetTextMatrix(i, 5, QStringLiteral("UN"));
        grid->SetTextMatrix(i, 40, QString::number(i));
        if (i % 5 == 0) {
            grid->SetTextMatrix(i, 8, QStringLiteral("3"));
            grid->SetTextMatrix(i, 22, QStringLiteral("-1"));
            grid->SetTextMatrix(i, 23, QStringLiteral("|L1") + Y + QStringLiteral("|L2") + Y + QStringLiteral("|"));
            grid->SetTextMatrix(i, 24, QStringLiteral("|2|1|"));
        } else {
            grid->SetTextMatrix(i, 8, QString::number(1 + i % 7));
        }
    }
    return grid;
}

// The posting's statements for voucher `id` of the grid.
QString Posteo(ClsCmnCptes &cls, vb::MSFlexGrid &grid, const QString &id)
{
    QString tc = QStringLiteral("VS"), deposito = QStringLiteral("1"), destino, motivo = QStringLiteral("1"), tcOrigen,
            cpteOrigen, loteFijo, sql;
    bool hayError = false;
    cls.ActualizaStock(grid, tc, id, QStringLiteral("0"), QStringLiteral("13/12/2026"), deposito, destino, motivo, tcOrigen,
                       cpteOrigen, false, QStringLiteral("PorDefault"), true, sql, hayError, QStringLiteral("Null"),
                       loteFijo, QString(), QString(), 0, false, QString(), 0, QStringLiteral("   1"),
                       vb::Currency::FromRaw(10000));
    if (hayError)
        qFatal("the posting refused the voucher");
    return sql;
}

void Corre(const QString &sql)
{
    QString texto = sql;
    gBaseDatos().EjecutaConsultaSQL(texto);
    auto &errores = gBaseDatos().gCnn().Errors();
    if (errores.Count())
        qFatal("%s", qPrintable(errores.Item(0).Description));
}

// The save batch as the stock window sends it: the transaction's start, the
// posting's statements, then COMMIT as a call of its own.
QString Lote(const QString &posteo)
{
    const QString CR = QStringLiteral("\r");
    return QStringLiteral("BEGIN TRANSACTION ") + CR + CR + QStringLiteral("\r\n") + CR + posteo + CR + CR;
}

// The whole save: the posting (which reads each line's article) and the batch.
void BM_GrabaComprobante(benchmark::State &state)
{
    Base &b = Db();
    const int lineas = int(state.range(0));
    ClsCmnCptes cls;
    auto grid = Grilla(lineas);
    for (auto _ : state) {
        Corre(Lote(Posteo(cls, *grid, b.Proximo())));
        Corre(QStringLiteral("COMMIT TRANSACTION"));
    }
    state.counters["lineas"] = lineas;
}
BENCHMARK(BM_GrabaComprobante)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The batch alone, built before the clock runs: what the raw floor does.
void BM_GrabaLote(benchmark::State &state)
{
    Base &b = Db();
    const int lineas = int(state.range(0));
    ClsCmnCptes cls;
    auto grid = Grilla(lineas);
    for (auto _ : state) {
        state.PauseTiming();
        const QString lote = Lote(Posteo(cls, *grid, b.Proximo()));
        state.ResumeTiming();
        Corre(lote);
        Corre(QStringLiteral("COMMIT TRANSACTION"));
    }
    state.counters["lineas"] = lineas;
}
BENCHMARK(BM_GrabaLote)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One article read by its code as the posting reads it (every column), and
// its floor: one prepared statement, the key bound, every column read.
void BM_LeeArticulo(benchmark::State &state)
{
    Db();
    int i = 0;
    for (auto _ : state) {
        const QString codigo = QStringLiteral("ART%1").arg(1 + (i++ % 1000), 6, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo,
                                                         QStringLiteral("PROCEDENCIA"), QStringLiteral("IDARTICULO"), 8,
                                                         QString(), true, false));
    }
}
BENCHMARK(BM_LeeArticulo);

void BM_LeeArticuloCrudo(benchmark::State &state)
{
    Base &b = Db();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(b.archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ado::sqlite::RegisterExtensions(db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = ?1", -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray codigo = QStringLiteral("ART%1").arg(1 + (i++ % 1000), 6, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, codigo.constData(), int(codigo.size()), SQLITE_TRANSIENT);
        QString procedencia;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QString v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
                if (qstrcmp(sqlite3_column_name(st, c), "PROCEDENCIA") == 0)
                    procedencia = v;
            }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(procedencia);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_LeeArticuloCrudo);

// The floor: the rows one save leaves, inserted again raw under new numbers.
void BM_GrabaComprobanteCrudo(benchmark::State &state)
{
    Base &b = Db();
    const int lineas = int(state.range(0));
    // One save through the program gives the rows to insert.
    ClsCmnCptes cls;
    auto grid = Grilla(lineas);
    const QString modelo = b.Proximo();
    Corre(Lote(Posteo(cls, *grid, modelo)));
    Corre(QStringLiteral("COMMIT TRANSACTION"));
    // The floor writes with the durability the program's connection sets.
    const QByteArray sincronico = kSincronico;
    gBaseDatos().gCnn().Close();
    gBaseDatos().gOpenFlag = false;

    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(b.archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ado::sqlite::RegisterExtensions(db);
    const QByteArray pragmas = "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = " + sincronico;
    sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr);
    // Every stored column but the row id, as the program wrote them.
    std::vector<std::vector<QByteArray>> valores;
    std::vector<std::vector<int>> tipos;
    QStringList columnas;
    int idComprobante = -1;
    {
        QStringList guardadas;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA table_xinfo(V_MV_STOCK)", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            if (sqlite3_column_int(st, 6) == 0)  // not a generated column
                guardadas << QLatin1Char('[') + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))) + QLatin1Char(']');
        sqlite3_finalize(st);
        const QByteArray q = QStringLiteral("SELECT %1 FROM V_MV_STOCK WHERE IdComprobante = '%2' ORDER BY ID")
                                 .arg(guardadas.join(QLatin1Char(',')), modelo)
                                 .toUtf8();
        sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<QByteArray> fila;
            std::vector<int> tipo;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QString nombre = QString::fromUtf8(sqlite3_column_name(st, c));
                if (nombre.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    continue;
                if (valores.empty())
                    columnas << QLatin1Char('[') + nombre + QLatin1Char(']');
                if (nombre.compare(QLatin1String("IdComprobante"), Qt::CaseInsensitive) == 0)
                    idComprobante = int(fila.size());
                tipo.push_back(sqlite3_column_type(st, c));
                fila.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            }
            valores.push_back(std::move(fila));
            tipos.push_back(std::move(tipo));
        }
        sqlite3_finalize(st);
    }
    if (valores.empty() || idComprobante < 0)
        qFatal("the program's save left no rows");
    QStringList marcas;
    for (int i = 1; i <= columnas.size(); ++i)
        marcas << QStringLiteral("?%1").arg(i);
    const QByteArray insert =
        QStringLiteral("INSERT INTO V_MV_STOCK (%1) VALUES (%2)").arg(columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))).toUtf8();
    sqlite3_stmt *ins = nullptr;
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &ins, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    for (auto _ : state) {
        const QByteArray id = b.Proximo().toUtf8();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (size_t r = 0; r < valores.size(); ++r) {
            for (size_t c = 0; c < valores[r].size(); ++c) {
                const int n = int(c + 1);
                if (int(c) == idComprobante)
                    sqlite3_bind_text(ins, n, id.constData(), int(id.size()), SQLITE_STATIC);
                else if (tipos[r][c] == SQLITE_NULL)
                    sqlite3_bind_null(ins, n);
                else if (tipos[r][c] == SQLITE_INTEGER)
                    sqlite3_bind_int64(ins, n, valores[r][c].toLongLong());
                else if (tipos[r][c] == SQLITE_FLOAT)
                    sqlite3_bind_double(ins, n, valores[r][c].toDouble());
                else
                    sqlite3_bind_text(ins, n, valores[r][c].constData(), int(valores[r][c].size()), SQLITE_STATIC);
            }
            if (sqlite3_step(ins) != SQLITE_DONE)
                qFatal("%s", sqlite3_errmsg(db));
            sqlite3_reset(ins);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.counters["filas"] = double(valores.size());
    sqlite3_finalize(ins);
    sqlite3_close_v2(db);
    bench::ConectaBaseBench(QStringLiteral("BENCH"));
}
BENCHMARK(BM_GrabaComprobanteCrudo)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
