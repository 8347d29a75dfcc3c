// The guard of a voucher of many serials of one article: a receipt of
// 1,000, 4,000 and 10,000 new serials checked before it is written, and the
// annulment of such a receipt stored (the history each of its serials
// leaves read by the serial's key), and the receipt saved again as new
// movements (each serial's history walked). Each size on an article of its own, its
// receipt stored once when the database is made; the new receipt's serials
// are none the stock holds. CPU time is the figure.
#include "BenchDb.h"
#include "stock/Stock_SaldosQueDeja.h"

#include <QTemporaryDir>

#include <vector>

namespace {

void Conecta()
{
    static QTemporaryDir datos;
    static bool hecho = false;
    if (hecho)
        return;
    QString filas = QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL');");
    for (int n : {1000, 4000, 10000})
        filas += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaSerie, UsaLote) "
                                "VALUES ('S%1', 'SERIADO', 'UN', 1, 0);"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, IdUnidad, IdDeposito, "
                                "NroSerie, Cantidad, CantidadUD, IdUnidadBase) SELECT 'IR', '0001%2X', i, 'S%1', 'UN', "
                                "'   1', printf('G%06d', i), 1, 1, 'UN' FROM n;")
                     .arg(n)
                     .arg(n, 8, 10, QLatin1Char('0'));
    bench::AbreBaseBench(datos, filas);
    hecho = true;
}

// A receipt of `n` new serials of article S<n>, one piece each.
std::vector<saldosquedeja::Fila> Recibo(int n)
{
    std::vector<saldosquedeja::Fila> filas;
    for (int i = 1; i <= n; ++i) {
        saldosquedeja::Fila f;
        f.linea = 1;
        f.articulo = QStringLiteral("S%1").arg(n);
        f.deposito = QStringLiteral("   1");
        f.serie = QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
        f.unidad = QStringLiteral("UN");
        f.cantidad = f.enLinea = 1;
        filas.push_back(f);
    }
    return filas;
}

void BM_ReciboDeSeries(benchmark::State &state)
{
    Conecta();
    const int n = int(state.range(0));
    const std::vector<saldosquedeja::Fila> filas = Recibo(n);
    for (auto _ : state)
        if (saldosquedeja::Revisa(filas, QStringLiteral("IR"), QStringLiteral("000199999999X")).linea != 0)
            state.SkipWithError("the receipt was refused");
    state.counters["series"] = n;
}
BENCHMARK(BM_ReciboDeSeries)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnulacionDeSeries(benchmark::State &state)
{
    Conecta();
    const int n = int(state.range(0));
    const QString id = QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0'));
    for (auto _ : state)
        if (saldosquedeja::Revisa({}, QStringLiteral("IR"), id).linea != 0)
            state.SkipWithError("the annulment was refused");
    state.counters["series"] = n;
}
BENCHMARK(BM_AnulacionDeSeries)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stored receipt of `n` serials saved again with every row a new
// movement (a database that keeps no places writes them again at new
// IDs): each serial's history from the receipt on is walked, read by the
// serials' keys.
void BM_ReciboOtraVez(benchmark::State &state)
{
    Conecta();
    const int n = int(state.range(0));
    const QString id = QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0'));
    std::vector<saldosquedeja::Fila> filas = Recibo(n);
    for (int i = 0; i < n; ++i)
        filas[size_t(i)].serie = QStringLiteral("G%1").arg(i + 1, 6, 10, QLatin1Char('0'));
    for (auto _ : state)
        if (saldosquedeja::Revisa(filas, QStringLiteral("IR"), id).linea != 0)
            state.SkipWithError("the receipt saved again was refused");
    state.counters["series"] = n;
}
BENCHMARK(BM_ReciboOtraVez)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
