// A count line's lot asks for the lot's dispatch as it is typed: the origin
// and customs office of its first live row that names either, else its
// dispatch row. One database holds article A with lot GRANDE of 40,000 rows
// and lot CHICO of 400, none naming a dispatch (a quarter of them a kit's
// consumption naming its kit), and lot NOMBRADO of 40,000 rows whose last
// names one. In pairs, the side that runs first alternating: the read of
// GRANDE against the read of CHICO (near 1 when the read goes by key), and
// of NOMBRADO against CHICO; and, for the figure before, the earlier read
// of every row of GRANDE against today's read of it.
#include "BenchDb.h"
#include "Pares.h"
#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "stock/ModGlobal_Despachos.h"
#include "vb/Vb.h"

#include <QTemporaryDir>

namespace {

constexpr int kLecturas = 200;  // reads a side, a pair

void Conecta()
{
    static QTemporaryDir datos;
    static bool hecho = false;
    if (hecho)
        return;
    const auto lote = [](const char *nombre, int filas, const char *ultimo) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, NroLote, "
                              "ControladoPor, Cantidad, CantidadUD, IdUnidadBase) SELECT CASE WHEN i % 4 = 0 THEN 'PE' "
                              "ELSE 'IR' END, printf('0001%08dX', i), 'A', 'UN', '   1', '%2', CASE WHEN i = %1 THEN "
                              "'%3' WHEN i % 4 = 0 THEN 'KIT' END, 1, 1, 'UN' FROM n;")
            .arg(filas)
            .arg(QString::fromLatin1(nombre), QString::fromLatin1(ultimo));
    };
    bench::AbreBaseBench(datos, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaLote) "
                                               "VALUES ('A', 'ARTICULO', 'UN', 1);") +
                                    lote("GRANDE", 40000, "") + lote("CHICO", 400, "") +
                                    lote("NOMBRADO", 40000, "ADUANA"));
    hecho = true;
}

void Lee(const char *lote)
{
    QString origen, aduana;
    for (int k = 0; k < kLecturas; ++k)
        if (!ModGlobal::DespachoDeLoteGuardado(QStringLiteral("A"), QString::fromLatin1(lote), origen, aduana))
            qFatal("lot %s not found", lote);
}

// The earlier read: every live row of the lot but a kit's, in order, until
// one names a dispatch.
void LeeComoAntes(const char *lote)
{
    auto &fn = BriscaNet2::Funciones();
    for (int k = 0; k < kLecturas; ++k) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT IdOrigen, ControladoPor FROM V_MV_STOCK WHERE NroLote = '") +
                                        QString::fromLatin1(lote) +
                                        QStringLiteral("' AND IdArticulo = 'A' AND Anulado = 0 AND TC <> 'PE' ORDER BY ID"),
                                    rs);
        for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext())
            if (!vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdOrigen")))).isEmpty() ||
                !vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("ControladoPor")))).isEmpty())
                break;
        gBaseDatos().CierraRecordset(rs);
    }
}

void BM_DespachoDeLotePar(benchmark::State &state)
{
    Conecta();
    bench::Pares pares;
    for (auto _ : state)
        pares.Mide([] { Lee("GRANDE"); }, [] { Lee("CHICO"); });
    pares.Informa(state);
    state.counters["lecturas"] = kLecturas;
}
BENCHMARK(BM_DespachoDeLotePar)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_DespachoNombradoPar(benchmark::State &state)
{
    Conecta();
    bench::Pares pares;
    for (auto _ : state)
        pares.Mide([] { Lee("NOMBRADO"); }, [] { Lee("CHICO"); });
    pares.Informa(state);
    state.counters["lecturas"] = kLecturas;
}
BENCHMARK(BM_DespachoNombradoPar)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_DespachoComoAntesPar(benchmark::State &state)
{
    Conecta();
    bench::Pares pares;
    for (auto _ : state)
        pares.Mide([] { LeeComoAntes("GRANDE"); }, [] { Lee("GRANDE"); });
    pares.Informa(state);
    state.counters["lecturas"] = kLecturas;
}
BENCHMARK(BM_DespachoComoAntesPar)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
