// Saving a stock voucher of 10, 100 and 1,000 lines (every fifth line taken
// from two lots) on the embedded engine: the stock movement window's own
// save (its check of the voucher, then the number, the posting, the audit
// row and the mail rules, committed), and the posting and its batch alone,
// which run the statements in one transaction, committed. Their floor is
// raw SQLite inserting the same rows (every column, bound, one prepared
// statement) in one transaction on the same database, so every trigger of
// the stock rows runs on both sides, with the program's collations and
// functions and the connection's durability setting.
#include "BenchCrudo.h"
#include "BenchDb.h"
#include "Pares.h"
#include "PosteoBench.h"
#include "VentanaStock.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/FrmMvStock.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"
#include "ado/AdoSqlite.h"
#include "ado/ReadScope.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <sqlite3.h>

#include <functional>

namespace {

const QString Y = QString(QChar(0xFF));  // the lot/serial pair separator

struct Base {
    QTemporaryDir datos;
    QString archivo;
    int numero = 0;
    Base()
    {
        bench::AbreBaseBench(
            datos,
            bench::kDatosDeSalida + QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote) "
                "SELECT printf('ART%06d', i), printf('ARTICULO %d', i), 'UN', i, i % 5 = 0 FROM n;"
                "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES"
                " ('L1', 'ADUANA', 'DESP 1', 'ALEM'), ('L2', 'ADUANA', 'DESP 2', 'ALEM');"
                // The lots the exits take from hold enough for every save.
                "WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 5 FROM n WHERE i < 1000) "
                "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad,"
                " CantidadUD, IdUnidadBase, IdPosicion) SELECT 'AJP', '000000000001X', printf('ART%06d', i), l.lote,"
                " 'UN', '   1', 1000000, 1000000, 'UN', '' FROM n, (SELECT 'L1' AS lote UNION ALL SELECT 'L2') l;"));
        archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"));
        DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
        ModGlobal::gPeriodo = 2026;
        ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    }
    // A new voucher number each time: the rows pile up as real saves do.
    QString ProximoNumero() { return QString::number(++numero).rightJustified(8, QLatin1Char('0')); }
    QString Proximo() { return QStringLiteral("0001") + ProximoNumero() + QStringLiteral("X"); }
};

Base &Db()
{
    static Base b;
    return b;
}

// Fills `grid` with `lineas` article lines; every fifth article keeps lots
// and takes its quantity from L1 and L2.
void Llena(vb::MSFlexGrid *grid, int lineas)
{
    bench::LlenaSalida(grid, lineas);
}

std::unique_ptr<vb::MSFlexGrid> Grilla(int lineas)
{
    auto grid = std::make_unique<vb::MSFlexGrid>();
    Llena(grid.get(), lineas);
    return grid;
}

QString Posteo(ClsCmnCptes &cls, vb::MSFlexGrid &grid, const QString &id)
{
    return bench::PosteaSalida(cls, grid, id);
}

void Corre(const QString &sql)
{
    bench::CorreLote(sql);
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

// `n` lots of one unit each of `articulo` in warehouse 1, received by
// adjustment `id`; lot `k` is named `nombre(k)`.
void LotesDeUno(const QString &id, const QString &articulo, int n, const std::function<QString(int)> &nombre)
{
    QStringList existencias;
    for (int k = 1; k <= n; ++k)
        existencias << QStringLiteral("('AJP', '%1', '%2', '%3', 'UN', '   1', 1, 1, 'UN', '')").arg(id, articulo, nombre(k));
    Corre(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, "
                         "Cantidad, CantidadUD, IdUnidadBase, IdPosicion) VALUES ") +
          existencias.join(QStringLiteral(", ")));
}

// One line of `n` lots of one unit each, its equivalent confirmed in the
// article's unit (ConfirmaUDEquiv): the posting only, per entry, so a line
// of 2,000 entries should cost each entry what a line of 400 does.
void BM_PosteoEntradasConfirmadas(benchmark::State &state)
{
    Db();
    const int n = int(state.range(0));
    Corre(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES "
                         "('DATOS', 'ConfirmaUDEquiv', 'SI', 0)"));
    // Each lot holds what the line takes from it.
    Corre(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000000000002X'"));
    LotesDeUno(QStringLiteral("000000000002X"), QStringLiteral("ART000005"), n, [](int k) {
        return QStringLiteral("E%1").arg(k);
    });
    vb::MSFlexGrid grid;
    grid.SetCols(117);
    grid.SetRows(2);
    QString lotes = QStringLiteral("|"), cantidades = QStringLiteral("|");
    for (int k = 1; k <= n; ++k) {
        lotes += QStringLiteral("E%1").arg(k) + Y + QStringLiteral("|");
        cantidades += QStringLiteral("1|");
    }
    const QString todos = QString::number(n);
    for (const auto &[columna, texto] : std::initializer_list<std::pair<int, QString>>{
             {0, QStringLiteral("ART000005")}, {1, QStringLiteral("ARTICULO 5")}, {5, QStringLiteral("UN")},
             {8, todos}, {10, QStringLiteral("UN")}, {11, todos}, {22, QStringLiteral("-1")}, {23, lotes},
             {24, cantidades}, {43, QStringLiteral("UN")}, {76, todos}})
        grid.SetTextMatrix(1, columna, texto);
    ClsCmnCptes cls;
    for (auto _ : state)
        benchmark::DoNotOptimize(Posteo(cls, grid, QStringLiteral("000199999999X")));
    Corre(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'ConfirmaUDEquiv'"));
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.counters["entradas"] = n;
}
BENCHMARK(BM_PosteoEntradasConfirmadas)->Arg(100)->Arg(400)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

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

// An exit of `n` kits whose one input is kept by lot, spread over `n` lots
// of one each, saved, then posted again as its save does: the earlier
// consumption emptied every lot, so the posting gives each back before it
// takes it again. Per lot, 1,000 lots should cost what 100 do.
// A box in a benchmark is a fault of its data: it ends the run with its text.
class SinCajas : public ui::Operator {
public:
    int MsgBox(const QString &prompt, int, const QString &) override { qFatal("%s", qPrintable(prompt)); }
    QString InputBox(const QString &prompt, const QString &, const QString &) override
    {
        qFatal("%s", qPrintable(prompt));
    }
    QString OpenFile(const ui::FileFilter &) override { qFatal("a file was asked for"); }
    QString SaveFile(const ui::FileFilter &) override { qFatal("a file was asked for"); }
    int ShowModal(QDialog *) override { qFatal("a window was shown"); }
};

void BM_KitReGrabado(benchmark::State &state)
{
    Db();
    ui::install(std::make_shared<SinCajas>());
    const int n = int(state.range(0));
    static bool receta = false;
    if (!receta) {
        Corre(QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE,"
            " X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);"
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote) VALUES"
            " ('PINTURA', 'PINTURA', 'UN', 4, 1), ('KIT', 'KIT', 'UN', 50, 0);"
            "INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES"
            " ('KIT', 'PINTURA', NULL, 1);"));
        receta = true;
    }
    Corre(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo IN ('PINTURA', 'KIT')"));
    LotesDeUno(QStringLiteral("000000000003X"), QStringLiteral("PINTURA"), n, [](int k) {
        return QStringLiteral("P%1").arg(k, 5, 10, QLatin1Char('0'));
    });
    vb::MSFlexGrid grid;
    grid.SetCols(117);
    grid.SetRows(2);
    for (const auto &[columna, texto] : std::initializer_list<std::pair<int, QString>>{
             {0, QStringLiteral("KIT")}, {1, QStringLiteral("KIT")}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")},
             {8, QString::number(n)}, {40, QStringLiteral("50")}})
        grid.SetTextMatrix(1, columna, texto);
    ClsCmnCptes cls;
    const QString id = QStringLiteral("000188888888X");
    Corre(Lote(Posteo(cls, grid, id)));
    Corre(QStringLiteral("COMMIT TRANSACTION"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Posteo(cls, grid, id));
    Corre(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo IN ('PINTURA', 'KIT')"));
    ui::install(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.counters["lotes"] = n;
}
BENCHMARK(BM_KitReGrabado)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// An exit of `n` lines, each a kit of its own of two plain inputs, typed:
// the posting and its batch, committed. Each input row stands at its kit
// line's row, placed by the batch's last statements; per line, 1,000 kits
// should cost what 100 do.
void BM_KitsTecleados(benchmark::State &state)
{
    Base &b = Db();
    ui::install(std::make_shared<SinCajas>());
    const int n = int(state.range(0));
    static bool kits = false;
    if (!kits) {
        Corre(QStringLiteral(
            "IF NOT EXISTS (SELECT 1 FROM V_TA_CPTE WHERE CODIGO = 'PE') INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, "
            "DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('PE', 0, "
            "'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1)"));
        QStringList articulos, insumos;
        for (int k = 1; k <= 1000; ++k) {
            const QString kit = QStringLiteral("KC%1").arg(k, 4, 10, QLatin1Char('0'));
            articulos << QStringLiteral("('%1', 'KIT %2', 'UN', 50, 0)").arg(kit).arg(k);
            insumos << QStringLiteral("('%1', 'ART000001', NULL, 1), ('%1', 'ART000002', NULL, 1)").arg(kit);
        }
        Corre(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote) VALUES ") +
              articulos.join(QStringLiteral(", ")));
        Corre(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES ") +
              insumos.join(QStringLiteral(", ")));
        kits = true;
    }
    vb::MSFlexGrid grid;
    grid.SetCols(117);
    grid.SetRows(n + 1);
    for (int k = 1; k <= n; ++k) {
        const QString kit = QStringLiteral("KC%1").arg(k, 4, 10, QLatin1Char('0'));
        for (const auto &[columna, texto] : std::initializer_list<std::pair<int, QString>>{
                 {0, kit}, {1, kit}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")}, {8, QStringLiteral("1")},
                 {40, QStringLiteral("50")}})
            grid.SetTextMatrix(k, columna, texto);
    }
    ClsCmnCptes cls;
    for (auto _ : state) {
        Corre(Lote(Posteo(cls, grid, b.Proximo())));
        Corre(QStringLiteral("COMMIT TRANSACTION"));
    }
    ui::install(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.counters["kits"] = n;
}
BENCHMARK(BM_KitsTecleados)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

using Ventana = bench::VentanaStock;

// The window with a new voucher of `lineas` lines on it, as the operator
// leaves it before saving: the header typed, the grid filled.
std::unique_ptr<Ventana> Abre(const QString &numero, int lineas)
{
    auto w = bench::AbreVentanaStock(QStringLiteral(" VS  - VALE DE SALIDA"), numero);
    Llena(w->MSFlexGrid2, lineas);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return w;
}

using bench::GrabaVentana;

void BM_GrabaVentana(benchmark::State &state)
{
    Base &b = Db();
    const int lineas = int(state.range(0));
    ui::install(std::make_shared<bench::SinCajas>());
    for (auto _ : state) {
        state.PauseTiming();
        auto w = Abre(b.ProximoNumero(), lineas);
        state.ResumeTiming();
        GrabaVentana(*w);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    ui::install(nullptr);
    state.counters["lineas"] = lineas;
}
BENCHMARK(BM_GrabaVentana)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Its floors: the movement rows one save of the window leaves, inserted
// again raw under new numbers; and, "completo", everything that save writes
// (the number's reservation, the rows, the controller, the audit row, one
// commit; then the number book, committed on its own).
void GrabaVentanaCrudo(benchmark::State &state, bool completo)
{
    Base &b = Db();
    const int lineas = int(state.range(0));
    const QString numero = b.ProximoNumero();
    ui::install(std::make_shared<bench::SinCajas>());
    {
        auto w = Abre(numero, lineas);
        GrabaVentana(*w);
    }
    ui::install(nullptr);
    bench::FilasCrudas filas(b.archivo, QStringLiteral("0001") + numero + QStringLiteral("X"), "the window's save",
                             completo);
    for (auto _ : state)
        filas.Inserta(b.Proximo().toUtf8());
    state.counters["filas"] = double(filas.Filas());
}

void BM_GrabaVentanaCrudo(benchmark::State &state)
{
    GrabaVentanaCrudo(state, false);
}
BENCHMARK(BM_GrabaVentanaCrudo)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GrabaVentanaCrudoCompleto(benchmark::State &state)
{
    GrabaVentanaCrudo(state, true);
}
BENCHMARK(BM_GrabaVentanaCrudoCompleto)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The window's save and its whole floor in alternating pairs, each side on
// its own connection to the file: what the README's ratio is taken from.
void BM_GrabaVentanaPar(benchmark::State &state)
{
    Base &b = Db();
    const int lineas = int(state.range(0));
    ui::install(std::make_shared<bench::SinCajas>());
    const QString numero = b.ProximoNumero();
    {
        auto w = Abre(numero, lineas);
        GrabaVentana(*w);
    }
    bench::FilasCrudas filas(b.archivo, QStringLiteral("0001") + numero + QStringLiteral("X"), "the window's save",
                             true, false);
    bench::Pares pares;
    for (auto _ : state) {
        auto w = Abre(b.ProximoNumero(), lineas);
        const QByteArray piso = b.Proximo().toUtf8();
        pares.Mide([&] { GrabaVentana(*w); }, [&] { filas.Inserta(piso); });
        w.reset();
    }
    ui::install(nullptr);
    pares.Informa(state);
    state.counters["lineas"] = lineas;
}
BENCHMARK(BM_GrabaVentanaPar)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(15);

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
    ado::sqlite::OpenEngine(QFile::encodeName(b.archivo).constData(), &db, SQLITE_OPEN_READWRITE);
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
    bench::FilasCrudas filas(b.archivo, modelo, "the program's save");
    for (auto _ : state)
        filas.Inserta(b.Proximo().toUtf8());
    state.counters["filas"] = double(filas.Filas());
}
BENCHMARK(BM_GrabaComprobanteCrudo)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
