// The list lookup over 100,000 articles on the embedded engine: the window's
// first load of the engine's article statement, an incremental search
// keystroke, and a new search (F5) that narrows the statement with LIKE and
// reloads the list. Each keystroke should answer in under 100 ms, over the
// 1,000 rows the window loads and over all 100,000 articles loaded.
#include "BenchDb.h"
#include "lookup/Lib_FrmCons3.h"

namespace {

const QString kSentencia = QStringLiteral(
    "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION");

struct Base {
    QTemporaryDir datos;
    Base()
    {
        bench::AbreBaseBench(
            datos,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                           "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, suspendido) "
                           "SELECT printf('ART%06d', i), printf('ARTICULO %s NUMERO %d', "
                           "substr('TORNILLO TUERCA ARANDELA CABLE GUANTE', 1 + (i % 5) * 9, 8), i), i % 7 = 0 FROM n;"));
    }
};

Base &Db()
{
    static Base b;
    return b;
}

void BM_CargaDeLaLista(benchmark::State &state)
{
    Db();
    for (auto _ : state) {
        Lib_FrmCons3 w;
        w.Sql = kSentencia;
        w.Form_Load();
        benchmark::DoNotOptimize(w.ListView1->Count());
    }
}
BENCHMARK(BM_CargaDeLaLista)->Unit(benchmark::kMillisecond);

// The keystroke searches the rows the list loaded: the usual 1,000, and
// every one of the 100,000 articles.
void BM_TeclaBusquedaIncremental(benchmark::State &state)
{
    Db();
    Lib_FrmCons3 w;
    w.Sql = state.range(0) == 1000 ? kSentencia
                                   : QStringLiteral("SELECT TOP %1 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  "
                                                    "ORDER BY DESCRIPCION")
                                         .arg(state.range(0));
    w.Form_Load();
    state.counters["filas"] = w.ListView1->Count();
    const QString texto = QStringLiteral("ARTICULO TUERCA NUMERO 99");
    int i = 0;
    for (auto _ : state) {
        w.CmbSearch[0]->setEditText(texto.left(1 + i++ % texto.size()));
        benchmark::DoNotOptimize(w.ListView1->SelectedItem());
    }
}
BENCHMARK(BM_TeclaBusquedaIncremental)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NuevaBusquedaF5(benchmark::State &state)
{
    Db();
    Lib_FrmCons3 w;
    w.CfgUsaConsultaLIKE = true;
    w.Sql = kSentencia;
    w.Form_Load();
    const char *textos[] = {"TUERCA 12", "CABLE", "GUANTE 9", "ARANDELA 4711"};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Sql = w.SqlInicial();
        w.CmbSearch[1]->setEditText(QString::fromLatin1(textos[i++ % 4]));
        state.ResumeTiming();
        w.CmbSearch_KeyDown(1, 116, 0);
        benchmark::DoNotOptimize(w.ListView1->Count());
    }
}
BENCHMARK(BM_NuevaBusquedaF5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
