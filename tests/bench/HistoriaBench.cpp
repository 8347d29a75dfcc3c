// Reads that must not grow with the years: the demo database against a copy
// of it holding three years of a busy storeroom (about 300,000 movement rows
// and 20,000 requests), built once into a folder and reused by later runs
// (PANOL_BENCH_HISTORIA, else bench-historia beside the benchmark). Each
// benchmark runs on both (argument 0: the demo, 1: the history); the ratio
// of the two is the figure: near 1 says the read goes by key.
#include "BenchDb.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/Def_QConsulta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Three years of movements: receipts (a third of an order, every fifth with
// an automatic lot), exits and transfers over 400 articles, a voucher of
// five rows every few hours; and the requests of those years.
const char *const kHistoria = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000)
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase, NroLote, Tc_Origen, IdComprobante_Origen)
SELECT CASE i / 5 % 3 WHEN 0 THEN 'IR' WHEN 1 THEN 'VS' ELSE 'AJI' END,
       printf('0002%08dX', i / 5), i % 5, i % 5,
       datetime('2023-12-01', printf('+%d minutes', i * 5)), '   1', printf('HIS%05d', i % 400), 'ARTICULO HISTORICO', 'UN',
       CASE i / 5 % 3 WHEN 1 THEN -1 ELSE 1 END, CASE i / 5 % 3 WHEN 1 THEN -1 ELSE 1 END, 'UN',
       CASE WHEN i / 5 % 3 = 0 AND i % 25 = 0 THEN printf('%25d', 1000 + i / 25) END,
       CASE WHEN i / 5 % 3 = 0 THEN 'OC' END,
       CASE WHEN i / 5 % 3 = 0 THEN printf('0002%08dX', i / 15) END
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, Usuario, UNegocio, Finalizada)
SELECT printf('0009%08dX', i), datetime('2023-12-01', printf('+%d hours', i)), 'ALMACEN', '   1', 1 FROM n;
)";

QString Carpeta()
{
    const QString propia = qEnvironmentVariable("PANOL_BENCH_HISTORIA");
    return propia.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/bench-historia") : propia;
}

// Connects to the demo (0) or the history (1), making it the first time.
void Conecta(int historia)
{
    static bool listas = false;
    if (!listas) {
        const QString carpeta = Carpeta();
        QDir().mkpath(carpeta);
        qputenv("PANOL_DATOS", carpeta.toUtf8());
        qputenv("PANOL_HOME", carpeta.toUtf8());
        qputenv("PANOL_SCHEMA", PANOL_SCHEMA_DIR);
        // The demo's users carry their passwords in the stored form.
        BriscaNet2::RegistraCifradoEsquema();
        for (const bool conHistoria : {false, true}) {
            const QString nombre = conHistoria ? QStringLiteral("HISTORIA") : QStringLiteral("HISTDEMO");
            if (!QFileInfo::exists(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre)))
                ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), nombre, true,
                                            conHistoria ? QString::fromUtf8(kHistoria) : QString());
        }
        listas = true;
    }
    bench::ConectaBaseBench(historia ? QStringLiteral("HISTORIA") : QStringLiteral("HISTDEMO"));
}

// The voucher query's purchase orders of a month: for each order listed,
// the receipt that received it, as the query's list reads it.
void BM_OrdenesDelMes(benchmark::State &state)
{
    Conecta(int(state.range(0)));
    const QStringList ordenes = {QStringLiteral("000100000050X"), QStringLiteral("000100000051X"),
                                 QStringLiteral("000100000052X")};
    for (auto _ : state)
        for (const QString &orden : ordenes)
            benchmark::DoNotOptimize(gBaseDatos().DatosTabla(
                QStringLiteral("v_mv_stock"), QStringLiteral("OC"), QStringLiteral("idcomprobante"),
                QStringLiteral("TC_origen"), 8,
                QStringLiteral(" TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='") + orden +
                    QStringLiteral("'")));
}
BENCHMARK(BM_OrdenesDelMes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What an entry voucher with automatic lots reads beyond its lines: the
// next automatic lot, and the highest number of its branch when the
// proposed one is taken.
void BM_LoteYNumero(benchmark::State &state)
{
    Conecta(int(state.range(0)));
    ClsCmnCptes cls;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cls.ObtieneLoteAutomatico());
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From V_MV_STOCK WHERE TC = 'IR' AND ") +
                                        Def_QConsulta::EnSucursal(QStringLiteral("IDCOMPROBANTE"), QStringLiteral("0002")) +
                                        QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = 'X'"),
                                    rs);
        benchmark::DoNotOptimize(rs.Value(0));
        gBaseDatos().CierraRecordset(rs);
    }
}
BENCHMARK(BM_LoteYNumero)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
