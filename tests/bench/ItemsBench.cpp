// The item lookup window's list over 10,000 items on the embedded engine:
// every item with a rubro, brand, family, prices and stock in two
// warehouses, listed in full (row limit 10000). Target: under 300 ms.
#include "BenchDb.h"
#include "items/FrmConsArticulos.h"
#include "shell/ModGlobal_Run.h"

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

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
