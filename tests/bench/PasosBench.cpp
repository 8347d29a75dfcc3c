// The step list of "Desde Colector" with one step per request of the file:
// every request is added, then run and finished, as the confirmation does.
// The time per step should stay flat as the number of requests grows.
#include "requests/FrmStatus.h"

#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

void BM_PasosDeSolicitudes(benchmark::State &state)
{
    const int pasos = int(state.range(0));
    for (auto _ : state) {
        FrmStatus w;
        w.pCanPasos = qint16(std::min(pasos, 32767));
        for (int i = 1; i <= pasos; ++i)
            w.AgregarPaso(QStringLiteral("Solicitud %1").arg(i, 8, 10, QLatin1Char('0')));
        for (int i = 1; i <= pasos; ++i) {
            const QString paso = QStringLiteral("Solicitud %1").arg(i, 8, 10, QLatin1Char('0'));
            w.StatusPaso(paso, FrmStatus::EnEjecucion);
            w.StatusPaso(paso, FrmStatus::Finalizado);
        }
        benchmark::DoNotOptimize(w.Progreso());
    }
    state.counters["us_por_paso"] = benchmark::Counter(double(pasos), benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_PasosDeSolicitudes)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
