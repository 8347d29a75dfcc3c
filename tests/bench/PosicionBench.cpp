// Posting an exit of 10 lines that take from a storage position, on a
// database whose warehouse holds 0, 10,000 and 100,000 stored rows of those
// articles at that position. The position rule reads the kept balances, a
// row or two per article, so the save should cost the same however long the
// storeroom has used positions. And a voucher of 1,000 such lines against
// its floor, the same lines posted as vouchers of 10: the rule groups a
// voucher's lines by article and position once, so a line costs the same in
// a long voucher as in a short one. And a stored voucher of 1,000 lines at as
// many positions changed, against its floor, stored vouchers of 10 changed.
#include "BenchDb.h"
#include "Pares.h"
#include "PosteoBench.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"

#include <QDateTime>
#include <map>
#include <memory>

namespace {

constexpr int kLineas = 10;

// One database per size of the history, made once.
struct Base {
    QTemporaryDir datos;
    QString nombre;
    int numero = 0;
    explicit Base(int filas, const QString &lugares = QString())
        : nombre(lugares.isEmpty() ? QStringLiteral("POS%1").arg(filas) : QStringLiteral("POSLUGARES"))
    {
        // The history: receipts of one unit each into position A1, spread
        // over the ten articles, plus enough at the position for every exit.
        const QString historia =
            filas == 0 ? QString()
                       : QStringLiteral(
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad,"
                             " CantidadUD, IdUnidadBase, IdPosicion) SELECT 'AJP', printf('0001%08dX', 1 + i / 10),"
                             " printf('ART%06d', 1 + i % 10), 'UN', '   1', 1, 1, 'UN', 'A1' FROM n;")
                             .arg(filas);
        bench::CreaBaseBench(
            datos, nombre,
            bench::kDatosDeSalida + QStringLiteral(
                "INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO)"
                " VALUES ('A1', 'ESTANTE A1', '   1', NULL, 1, 0);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo) "
                "SELECT printf('ART%06d', i), printf('ARTICULO %d', i), 'UN', i FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD,"
                " IdUnidadBase, IdPosicion) SELECT 'AJP', '000000000001X', printf('ART%06d', i), 'UN', '   1',"
                " 1000000, 1000000, 'UN', 'A1' FROM n;") +
                historia + lugares);
        DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
        ModGlobal::gPeriodo = 2026;
        ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    }
    // Each database lives in a folder of its own: the engine is pointed back
    // at it before connecting, or a later one's folder hides it.
    void Conecta() const
    {
        qputenv("PANOL_DATOS", datos.path().toUtf8());
        qputenv("PANOL_HOME", datos.path().toUtf8());
        bench::ConectaBaseBench(nombre);
    }
    QString Proximo() { return QStringLiteral("0001") + QString::number(++numero).rightJustified(8, QLatin1Char('0')) + QStringLiteral("X"); }
};

Base &Db(int filas)
{
    static std::map<int, std::unique_ptr<Base>> bases;
    auto &b = bases[filas];
    if (!b)
        b = std::make_unique<Base>(filas);
    b->Conecta();
    return *b;
}

// Ten lines (or `lineas`), the articles in turn, each taking from position A1.
std::unique_ptr<vb::MSFlexGrid> Grilla(int lineas = kLineas)
{
    auto grid = std::make_unique<vb::MSFlexGrid>();
    grid->SetCols(117);
    grid->SetRows(lineas + 1);
    for (int i = 1; i <= lineas; ++i) {
        const int articulo = 1 + (i - 1) % kLineas;
        grid->SetTextMatrix(i, 0, QStringLiteral("ART%1").arg(articulo, 6, 10, QLatin1Char('0')));
        grid->SetTextMatrix(i, 1, QStringLiteral("ARTICULO %1").arg(articulo));
        grid->SetTextMatrix(i, 4, QStringLiteral("A1"));
        grid->SetTextMatrix(i, 5, QStringLiteral("UN"));
        grid->SetTextMatrix(i, 8, QString::number(1 + i % 3));
        grid->SetTextMatrix(i, 40, QString::number(i));
    }
    return grid;
}

// The posting (its checks, the position rule among them) and its batch,
// committed: what a save of the exit costs.
void BM_SalidaDePosicion(benchmark::State &state)
{
    Base &b = Db(int(state.range(0)));
    ClsCmnCptes cls;
    auto grid = Grilla();
    for (auto _ : state) {
        bench::CorreLote(QStringLiteral("BEGIN TRANSACTION \r") + bench::PosteaSalida(cls, *grid, b.Proximo()));
        bench::CorreLote(QStringLiteral("COMMIT TRANSACTION"));
    }
    state.counters["filas"] = double(state.range(0));
}
BENCHMARK(BM_SalidaDePosicion)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Per line: one voucher of 1,000 lines against 100 vouchers of 10 lines,
// each posted (its checks, the position rule among them) to its statements.
// A ratio near 1 says a line costs the same however long its voucher is.
void BM_PosicionPorLinea(benchmark::State &state)
{
    constexpr int kLargas = 1000;
    Base &b = Db(0);
    ClsCmnCptes cls;
    auto larga = Grilla(kLargas), corta = Grilla(kLineas);
    const QString id = b.Proximo();
    bench::PosteaSalida(cls, *larga, id);
    bench::PosteaSalida(cls, *corta, id);
    bench::Pares pares;
    for (auto _ : state)
        pares.Mide([&] { bench::PosteaSalida(cls, *larga, id); },
                   [&] {
                       for (int i = 0; i < kLargas / kLineas; ++i)
                           bench::PosteaSalida(cls, *corta, id);
                   });
    pares.Informa(state);
    state.counters["lineas"] = kLargas;
}
BENCHMARK(BM_PosicionPorLinea)->Unit(benchmark::kMillisecond)->Iterations(11);

// Positions P0001 to P2000 of warehouse 1, each holding one of the ten
// articles in turn.
constexpr int kLugares = 2000;

Base &Lugares()
{
    static std::unique_ptr<Base> b;
    if (!b)
        b = std::make_unique<Base>(
            0, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso,"
                              " TITULO) SELECT printf('P%04d', i), printf('ESTANTE %d', i), '   1', NULL, i, 0 FROM n;"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad,"
                              " CantidadUD, IdUnidadBase, IdPosicion) SELECT 'AJP', '000000000002X',"
                              " printf('ART%06d', 1 + (i - 1) % 10), 'UN', '   1', 1000, 1000, 'UN', printf('P%04d', i)"
                              " FROM n;")
                   .arg(kLugares));
    b->Conecta();
    return *b;
}

// `lineas` lines from position `desde` + 1 on, one position a line, each
// taking `cantidad` (by default 1 to 3) of the article kept there.
std::unique_ptr<vb::MSFlexGrid> GrillaEnLugares(int lineas, int desde, const QString &cantidad = QString())
{
    auto grid = Grilla(lineas);
    for (int i = 1; i <= lineas; ++i) {
        const int lugar = desde + i;
        const int articulo = 1 + (lugar - 1) % kLineas;
        grid->SetTextMatrix(i, 0, QStringLiteral("ART%1").arg(articulo, 6, 10, QLatin1Char('0')));
        grid->SetTextMatrix(i, 1, QStringLiteral("ARTICULO %1").arg(articulo));
        grid->SetTextMatrix(i, 4, QStringLiteral("P%1").arg(lugar, 4, 10, QLatin1Char('0')));
        if (!cantidad.isEmpty())
            grid->SetTextMatrix(i, 8, cantidad);
    }
    return grid;
}

// Per line, a stored voucher called up and changed: one voucher of 1,000
// lines at 1,000 positions against 100 vouchers of 10 lines at 10 positions
// each, all stored first, then each posted again with its quantities
// lowered (its checks, the position rule among them, give back the
// voucher's own stored rows). A ratio near 1 says a voucher's own rows are
// read once, not once per position.
void BM_PosicionModificadaPorLinea(benchmark::State &state)
{
    constexpr int kLargas = 1000;
    Base &b = Lugares();
    ClsCmnCptes cls;
    const auto guarda = [&](vb::MSFlexGrid &grid, const QString &id) {
        bench::CorreLote(QStringLiteral("BEGIN TRANSACTION \r") + bench::PosteaSalida(cls, grid, id));
        bench::CorreLote(QStringLiteral("COMMIT TRANSACTION"));
    };
    const QString idLarga = b.Proximo();
    guarda(*GrillaEnLugares(kLargas, 0), idLarga);
    auto larga = GrillaEnLugares(kLargas, 0, QStringLiteral("1"));
    std::vector<std::pair<std::unique_ptr<vb::MSFlexGrid>, QString>> cortas;
    for (int k = 0; k < kLargas / kLineas; ++k) {
        const QString id = b.Proximo();
        guarda(*GrillaEnLugares(kLineas, kLargas + k * kLineas), id);
        cortas.emplace_back(GrillaEnLugares(kLineas, kLargas + k * kLineas, QStringLiteral("1")), id);
    }
    bench::PosteaSalida(cls, *larga, idLarga);
    bench::Pares pares;
    for (auto _ : state)
        pares.Mide([&] { bench::PosteaSalida(cls, *larga, idLarga); },
                   [&] {
                       for (auto &[corta, id] : cortas)
                           bench::PosteaSalida(cls, *corta, id);
                   });
    pares.Informa(state);
    state.counters["lineas"] = kLargas;
}
BENCHMARK(BM_PosicionModificadaPorLinea)->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
