// What a save of lot-kept articles reads does not grow with their history.
// One database holds two sets of articles alike: the lot-kept articles of
// the first with 400 stored rows each, of the second with 4,000 (receipts
// of two and exits of one on the lots the work takes, a voucher of five
// rows), built once into a folder and reused by later runs
// (PANOL_BENCH_LOTES, else bench-lotes beside the benchmark). Each side's
// work runs on its own set, in alternating pairs: a new exit of 100 lines,
// 20 of them lot-kept articles taking two lots each, saved by the stock
// window; such an exit annulled by the window; a count of five lot-kept
// articles stored amid 400 (4,000) rows of each before it and as many
// after, called up and saved unchanged. The figure is the median of the
// pairs' ratios, near 1 when every statement reads by the voucher's key.
#include "BenchDb.h"
#include "Pares.h"
#include "PosteoBench.h"
#include "VentanaStock.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "vb/ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// Articles A00001 to A00100 and B00001 to B00100, every fifth kept by lot
// with a million in L1 and in L2 from the start; then each lot-kept
// article's history (A: 400 rows, B: 4,000) on those lots. The counts'
// articles, CA0001 to CA0005 and CB0001 to CB0005, kept by lot: 400 (CA)
// or 4,000 (CB) rows of each on L1 before its count, the count of 2 more
// than stood, and as many rows after it.
const char *const kLotes = R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras, X_SUC_DEFAULT,
                       X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO)
    VALUES ('SI', 0, 'INVENTARIO', 'STOCK', 'D', 'E', 1, 'X', '0001', 1, 99999999, 1);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, UsaSerie)
SELECT printf('%s%05d', g.g, i), printf('ARTICULO %s %d', g.g, i), 'UN', i, i % 5 = 0, 0
FROM n, (SELECT 'A' AS g UNION ALL SELECT 'B') g;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5)
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, UsaSerie)
SELECT printf('C%s%04d', g.g, i), 'ARTICULO CONTADO', 'UN', 10, 1, 0 FROM n, (SELECT 'A' AS g UNION ALL SELECT 'B') g;
WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 5 FROM n WHERE i < 100)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdArticulo, Descripcion, NroLote, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase)
SELECT 'AJP', '000000000001X', '2020-01-01', '   1', printf('%s%05d', g.g, i), 'ARTICULO', l.l, 'UN', 1000000, 1000000,
       'UN'
FROM n, (SELECT 'A' AS g UNION ALL SELECT 'B') g, (SELECT 'L1' AS l UNION ALL SELECT 'L2') l;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 87999)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, NroLote, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase)
SELECT CASE i / 20 % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0005%08dX', i / 5), i % 5 + 1,
       datetime('2021-01-01', printf('+%d minutes', i * 5)), '   1',
       CASE WHEN i < 8000 THEN printf('A%05d', (i % 20 + 1) * 5) ELSE printf('B%05d', (i % 20 + 1) * 5) END,
       'ARTICULO', CASE i / 40 % 2 WHEN 0 THEN 'L1' ELSE 'L2' END, 'UN', CASE i / 20 % 2 WHEN 0 THEN 2 ELSE -1 END,
       CASE i / 20 % 2 WHEN 0 THEN 2 ELSE -1 END, 'UN'
FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 21999)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, NroLote, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase)
SELECT CASE i / 5 % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0006%08dX', i / 5), i % 5 + 1,
       datetime('2023-01-01', printf('+%d minutes', i * 5)), '   1',
       printf('C%s%04d', CASE WHEN i < 2000 THEN 'A' ELSE 'B' END, i % 5 + 1), 'ARTICULO CONTADO', 'L1', 'UN',
       CASE i / 5 % 2 WHEN 0 THEN 2 ELSE -1 END, CASE i / 5 % 2 WHEN 0 THEN 2 ELSE -1 END, 'UN'
FROM n;
WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 9)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, NroLote, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase)
SELECT 'SI', CASE WHEN i < 5 THEN '000196000400X' ELSE '000196004000X' END, i % 5 + 1, '2024-06-30', '   1',
       printf('C%s%04d', CASE WHEN i < 5 THEN 'A' ELSE 'B' END, i % 5 + 1), 'ARTICULO CONTADO', 'L1', 'UN', 2, 2, 'UN'
FROM c;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 21999)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, NroLote, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase)
SELECT CASE i / 5 % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0007%08dX', i / 5), i % 5 + 1,
       datetime('2024-07-01', printf('+%d minutes', i * 5)), '   1',
       printf('C%s%04d', CASE WHEN i < 2000 THEN 'A' ELSE 'B' END, i % 5 + 1), 'ARTICULO CONTADO', 'L1', 'UN',
       CASE i / 5 % 2 WHEN 0 THEN 1 ELSE -1 END, CASE i / 5 % 2 WHEN 0 THEN 1 ELSE -1 END, 'UN'
FROM n;
)";
const QString kConteoDe400 = QStringLiteral("000196000400X");
const QString kConteoDe4000 = QStringLiteral("000196004000X");

// Connects to the benchmark's database, making it the first time.
void Conecta()
{
    static bool listo = false;
    if (listo)
        return;
    const QString propia = qEnvironmentVariable("PANOL_BENCH_LOTES");
    const QString carpeta =
        propia.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/bench-lotes") : propia;
    QDir().mkpath(carpeta);
    qputenv("PANOL_DATOS", carpeta.toUtf8());
    qputenv("PANOL_HOME", carpeta.toUtf8());
    qputenv("PANOL_SCHEMA", PANOL_SCHEMA_DIR);
    BriscaNet2::RegistraCifradoEsquema();
    const QString nombre = QStringLiteral("LOTES");
    if (!QFileInfo::exists(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre)))
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), nombre, false,
                                    bench::kDatosDeSalida + QString::fromUtf8(kLotes));
    bench::ConectaBaseBench(nombre);
    DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
    ModGlobal::gPeriodo = 2026;
    ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    listo = true;
}

// The exit's number, above every voucher an earlier run stored.
QString ProximaSalida()
{
    static int numero = 0;
    if (numero == 0) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(
            QStringLiteral("SELECT MAX(IdComprobante) FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante LIKE '0001%'"), rs);
        numero = rs.Value(0).isNull() ? 1 : rs.Value(0).toString().mid(4, 8).toInt();
        gBaseDatos().CierraRecordset(rs);
    }
    return QString::number(++numero).rightJustified(8, QLatin1Char('0'));
}

// A new exit of 100 lines of set `grupo` ("A" or "B") on the window: every
// fifth article kept by lot, 3 taken from L1 (2) and L2 (1).
std::unique_ptr<bench::VentanaStock> NuevaSalida(const QString &grupo, const QString &numero)
{
    auto w = bench::AbreVentanaStock(QStringLiteral(" VS  - VALE DE SALIDA"), numero);
    bench::LlenaSalida(w->MSFlexGrid2, 100, grupo, 5);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return w;
}

// Voucher `tipo` / `numero` called up by the window: its number typed and
// Enter on its letter.
std::unique_ptr<bench::VentanaStock> Llama(const QString &tipo, const QString &numero, int lineas)
{
    auto w = bench::AbreVentanaStock(tipo, numero);
    w->lEsAlta = false;
    w->gPermiteModificar = true;
    QLineEdit *letra = w->Campo(QStringLiteral("LETRA"));
    QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QCoreApplication::processEvents();
    if (!w->lEsModificacion || w->MSFlexGrid2->Rows() < lineas + 1)
        qFatal("voucher %s was not called up: %d lines", qPrintable(numero), w->MSFlexGrid2->Rows() - 1);
    return w;
}

// The annulment's questions answered Yes; a refusal or an error ends the run.
class AnulaSinRechazo : public bench::SinCajas {
public:
    int MsgBox(const QString &prompt, int botones, const QString &titulo) override
    {
        if ((botones & 0xF) == ui::vbYesNo)
            return ui::vbYes;
        if (prompt.contains(QStringLiteral("no se puede")) || prompt.contains(QStringLiteral("no fue anulado")) ||
            prompt.contains(QStringLiteral("rror")))
            qFatal("the annulment was refused: %s", qPrintable(prompt));
        (void)titulo;
        return ui::vbOK;
    }
};

// Each side's timing: the wall clock and the process's processor time.
struct Lado {
    std::vector<double> ms, cpu;
    template <class F>
    void Mide(F &&trabajo)
    {
        timespec t0{}, t1{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
        QElapsedTimer reloj;
        reloj.start();
        trabajo();
        ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
        cpu.push_back(double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6);
    }
};

// The two sides' medians and the median of the pairs' ratios (4,000 over
// 400), by the wall clock and by processor time.
void Informa(benchmark::State &state, const Lado &de400, const Lado &de4000)
{
    using bench::Pares;
    const std::vector<double> razones = Pares::Razones(de4000.ms, de400.ms);
    state.counters["de400_ms"] = Pares::Mediana(de400.ms);
    state.counters["de4000_ms"] = Pares::Mediana(de4000.ms);
    state.counters["razon"] = Pares::Mediana(razones);
    state.counters["razon_min"] = *std::min_element(razones.begin(), razones.end());
    state.counters["razon_max"] = *std::max_element(razones.begin(), razones.end());
    state.counters["de400_cpu_ms"] = Pares::Mediana(de400.cpu);
    state.counters["de4000_cpu_ms"] = Pares::Mediana(de4000.cpu);
    state.counters["razon_cpu"] = Pares::Mediana(Pares::Razones(de4000.cpu, de400.cpu));
}

// Runs `uno` on each side once an iteration, the side that goes first
// alternating from pair to pair.
template <class F>
void EnPares(benchmark::State &state, Lado &de400, Lado &de4000, F &&uno)
{
    for (auto _ : state) {
        if (de400.ms.size() % 2 == 0) {
            uno(QStringLiteral("A"), de400);
            uno(QStringLiteral("B"), de4000);
        } else {
            uno(QStringLiteral("B"), de4000);
            uno(QStringLiteral("A"), de400);
        }
    }
}

void BM_SalidaNuevaDeLotesPar(benchmark::State &state)
{
    Conecta();
    ui::install(std::make_shared<bench::SinCajas>());
    Lado de400, de4000;
    EnPares(state, de400, de4000, [](const QString &grupo, Lado &lado) {
        auto w = NuevaSalida(grupo, ProximaSalida());
        lado.Mide([&] { bench::GrabaVentana(*w); });
    });
    ui::install(nullptr);
    Informa(state, de400, de4000);
    state.counters["lineas"] = 100;
}
BENCHMARK(BM_SalidaNuevaDeLotesPar)->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_SalidaDeLotesAnuladaPar(benchmark::State &state)
{
    Conecta();
    Lado de400, de4000;
    EnPares(state, de400, de4000, [](const QString &grupo, Lado &lado) {
        ui::install(std::make_shared<bench::SinCajas>());
        const QString numero = ProximaSalida();
        bench::GrabaVentana(*NuevaSalida(grupo, numero));
        auto w = Llama(QStringLiteral(" VS  - VALE DE SALIDA"), numero, 100);
        ui::install(std::make_shared<AnulaSinRechazo>());
        lado.Mide([&] {
            QString borrar = QStringLiteral("BORRAR");
            w->Toolvex1_Event9(borrar);
        });
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = "
                                                   "'0001") +
                                        numero + QStringLiteral("X' AND ISNULL(Anulado, 0) = 0"),
                                    rs);
        if (rs.Value(0).toInt() != 0)
            qFatal("exit %s was not annulled", qPrintable(numero));
        gBaseDatos().CierraRecordset(rs);
    });
    ui::install(nullptr);
    Informa(state, de400, de4000);
    state.counters["lineas"] = 100;
}
BENCHMARK(BM_SalidaDeLotesAnuladaPar)->Unit(benchmark::kMillisecond)->Iterations(21);

// Each count shows on every line what stood before it and its 2: 200
// (2,000) from its history's receipts of two and exits of one.
void BM_ConteoDeLotesEnMedioPar(benchmark::State &state)
{
    Conecta();
    ui::install(std::make_shared<bench::SinCajas>());
    Lado de400, de4000;
    EnPares(state, de400, de4000, [](const QString &grupo, Lado &lado) {
        const bool chico = grupo == QLatin1String("A");
        const QString numero = chico ? kConteoDe400 : kConteoDe4000;
        const double contado = (chico ? 200 : 2000) + 2;
        lado.Mide([&] {
            auto w = Llama(QStringLiteral("  SI - INVENTARIO  SI"), numero.mid(4, 8), 5);
            for (int fila = 1; fila <= 5; ++fila)
                if (w->MSFlexGrid2->TextMatrix(fila, 8).trimmed() != QString::number(contado, 'f', 0))
                    qFatal("count %s shows %s on line %d, not the %g it counted", qPrintable(numero),
                           qPrintable(w->MSFlexGrid2->TextMatrix(fila, 8)), fila, contado);
            // The stock reason, which the count's stored rows do not carry.
            QLineEdit *motivo = w->Campo(QStringLiteral("IdMotivoStock"));
            motivo->setText(QStringLiteral("1"));
            w->CampoValida(motivo);
            bench::GrabaVentana(*w);
        });
    });
    ui::install(nullptr);
    Informa(state, de400, de4000);
    state.counters["lineas"] = 5;
}
BENCHMARK(BM_ConteoDeLotesEnMedioPar)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
