// The item lookup window's list over 10,000 items on the embedded engine:
// every item with a rubro, brand, family, prices and stock in two
// warehouses, listed in full (row limit 10000). Target: under 300 ms. Its
// floor: raw SQLite reading the same rows into a tree list.
#include "BenchDb.h"
#include "items/FrmConsArticulos.h"
#include "ado/AdoSqlite.h"
#include "shell/ModGlobal_Run.h"

#include <QFile>
#include <QTreeWidget>
#include <sqlite3.h>

namespace {

struct Base {
    QTemporaryDir datos;
    Base()
    {
        bench::AbreBaseBench(
            datos,
            QStringLiteral(
                "INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R1', 'Ferreteria'), ('R2', 'Pintura');"
                "INSERT INTO V_TA_TipoArticulo VALUES ('M1', 'Acme'), ('M2', 'Tigre');"
                "INSERT INTO V_TA_FAMILIAS VALUES ('01', 'Bulones'), ('0101', 'Bulones cortos');"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Presentacion, IdRubro, IdTipo, IdFamilia, "
                "CodigoBarra, Costo, Precio1, fhultimocosto, suspendido, SUSPENDIDOV, suspendidoc) "
                "SELECT printf('ART%05d', i), printf('ARTICULO NUMERO %d', i), 'caja', 'R' || (1 + i % 2), "
                "'M' || (1 + i % 2), '0101', printf('779%07d', i), i % 100, i % 1000, '2026-03-01', 0, 0, 0 FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, Cantidad) "
                "SELECT 'IR', i, printf('ART%05d', 1 + (i - 1) % 10000), 1 + i % 2, i % 7 FROM n;"));
        ModGlobal::gTopDefault = QStringLiteral("10000");
    }
};

Base &Db()
{
    static Base b;
    return b;
}

void BM_ListaDe10000Articulos(benchmark::State &state)
{
    Db();
    FrmConsArticulos w;
    w.DesdeForm = true;
    w.EsStock = true;
    w.txtFields[7]->clear();  // the master's prices
    for (auto _ : state) {
        QString filtro;
        w.cargarArticulos(QString(), QString(), QString(), QString(), filtro, false, false);
        if (w.ListView1->Count() != 10000)
            state.SkipWithError("the list does not hold every item");
    }
}
BENCHMARK(BM_ListaDe10000Articulos)->Unit(benchmark::kMillisecond);

// The floor: raw SQLite on the same file reads every column of the 10,000
// items with their rubro, brand and family and the stock of the whole list
// in one statement, and fills a tree list with a row per item.
void BM_ListaDe10000ArticulosCruda(benchmark::State &state)
{
    Base &b = Db();
    gBaseDatos().gCnn().Close();
    gBaseDatos().gOpenFlag = false;
    const QString archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"));
    sqlite3 *db = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE);
    ado::sqlite::RegisterExtensions(db);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT a.*, r.Descripcion, t.Descripcion, f.Descripcion, "
                           "(SELECT SUM(s.STOCK) FROM STK_SALDOS s WHERE s.IDARTICULO = a.IdArticulo) "
                           "FROM V_MA_ARTICULOS a LEFT JOIN V_TA_RUBROS r ON r.IdRubro = a.IdRubro "
                           "LEFT JOIN V_TA_TipoArticulo t ON t.IdTipo = a.IdTipo "
                           "LEFT JOIN V_TA_FAMILIAS f ON f.IdFamilia = a.IdFamilia "
                           "WHERE a.suspendido = 0 ORDER BY a.Descripcion LIMIT 10000",
                           -1, &st, nullptr)
        != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    QTreeWidget arbol;
    arbol.setColumnCount(12);
    for (auto _ : state) {
        arbol.clear();
        QList<QTreeWidgetItem *> items;
        const int columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList celdas;
            for (int c = 0; c < columnas; ++c)
                celdas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            items << new QTreeWidgetItem(celdas.mid(0, 12));
        }
        sqlite3_reset(st);
        arbol.addTopLevelItems(items);
        if (arbol.topLevelItemCount() != 10000)
            state.SkipWithError("the raw list does not hold every item");
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    bench::ConectaBaseBench(QStringLiteral("BENCH"));
    benchmark::DoNotOptimize(b.datos.path());
}
BENCHMARK(BM_ListaDe10000ArticulosCruda)->Unit(benchmark::kMillisecond);


// The window's opening over a large catalogue: 4,000 families in three
// levels and 2,000 rubro and brand pairs in the category trees. Target:
// under 1 s.
struct Catalogo {
    QTemporaryDir datos;
    Catalogo()
    {
        bench::AbreBaseBench(
            datos,
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                "INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) SELECT printf('R%02d', i), printf('RUBRO %d', i) "
                "FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                "INSERT INTO V_TA_TipoArticulo SELECT printf('M%02d', i), printf('MARCA %d', i) FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) "
                "INSERT INTO V_TA_FAMILIAS SELECT CASE WHEN i % 40 = 0 THEN printf('%02d', i / 40) "
                "WHEN i % 4 = 0 THEN printf('%02d%02d', i / 40, i % 40) "
                "ELSE printf('%02d%02d%02d', i / 40, (i % 40) / 4 * 4, i % 4) END, printf('FAMILIA %d', i) FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Presentacion, IdRubro, IdTipo, IdFamilia, "
                "suspendido, SUSPENDIDOV, suspendidoc) "
                "SELECT printf('ART%05d', i), printf('ARTICULO %d', i), 'caja', printf('R%02d', 1 + i % 40), "
                "printf('M%02d', 1 + (i / 40) % 50), '01', 0, 0, 0 FROM n;"));
    }
};

void BM_AbreConCatalogoGrande(benchmark::State &state)
{
    static Catalogo c;
    for (auto _ : state) {
        FrmConsArticulos w;
        w.DesdeForm = true;
        w.EsStock = true;
        w.Carga();
        if (w.TreeView1->topLevelItemCount() != 1 || w.TreeView2->topLevelItemCount() != 1)
            state.SkipWithError("the category trees are not loaded");
    }
}
BENCHMARK(BM_AbreConCatalogoGrande)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
