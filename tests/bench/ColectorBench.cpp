// A collector file of 5,000 reads imported into the stock movement window on
// the embedded engine: every read goes through the field validation of its
// code and quantity, the article search and the report line. The whole file
// should import in under 2 s. A second run takes 100,000 reads and reports
// the memory each imported line keeps (resident memory after the import,
// the window still open, less before, per line).
#include "BenchDb.h"
#include "shell/ModGlobal_Files.h"
#include "stockform/FrmMvStock.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QFile>

#include <unistd.h>

namespace {

constexpr int kLecturas = 5000;
constexpr int kLecturasGrandes = 100000;

// Reads of 4,000 different articles, some read twice, one in twenty unknown.
void EscribeLecturas(const QString &archivo, int lecturas)
{
    QByteArray texto;
    for (int i = 1; i <= lecturas; ++i) {
        const QByteArray codigo = i % 20 == 0 ? QByteArray("NOHAY") + QByteArray::number(i)
                                              : "ART" + QByteArray::number(1 + (i * 7) % 4000).rightJustified(6, '0');
        texto += codigo + "\tLectura " + QByteArray::number(i) + "\t" + QByteArray::number(1 + i % 3) + "\r\n";
    }
    QFile f(archivo);
    f.open(QIODevice::WriteOnly);
    f.write(texto);
}

// The process's resident memory in bytes.
double Residente()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

struct Base {
    QTemporaryDir datos;
    QString archivo;
    QString archivoGrande;
    Base()
    {
        bench::AbreBaseBench(
            datos,
            QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad');"
                           "INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES, Signo) VALUES "
                           "('AJP', 'Ajuste positivo', 'STOCK', 'E', 1);"
                           "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('0001', 'Central');"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, CodigoBarra) "
                           "SELECT printf('ART%06d', i), printf('ARTICULO %d', i), 'UN', printf('B%08d', i) FROM n;"));
        archivo = datos.path() + QStringLiteral("/lecturas.txt");
        EscribeLecturas(archivo, kLecturas);
        archivoGrande = datos.path() + QStringLiteral("/lecturas-grande.txt");
        EscribeLecturas(archivoGrande, kLecturasGrandes);
        ModGlobal::setAbreArchivoHook([](const QString &, bool) {});
    }
};

Base &Db()
{
    static Base b;
    return b;
}

void BM_ImportaArchivoColector(benchmark::State &state)
{
    Base &b = Db();
    for (auto _ : state) {
        state.PauseTiming();
        FrmMvStock w;
        w.pLlamadaInterna = true;  // no closing box
        w.CmbLista->addItem(QStringLiteral(" AJP - Ajuste positivo"));
        w.InicializaGrids();
        state.ResumeTiming();
        QString archivo = b.archivo;
        w.ImportarDatos(archivo);
        benchmark::DoNotOptimize(w.MSFlexGrid2->Rows());
    }
}
BENCHMARK(BM_ImportaArchivoColector)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Importa100000Lecturas(benchmark::State &state)
{
    Base &b = Db();
    for (auto _ : state) {
        state.PauseTiming();
        FrmMvStock w;
        w.pLlamadaInterna = true;
        w.CmbLista->addItem(QStringLiteral(" AJP - Ajuste positivo"));
        w.InicializaGrids();
        const double antes = Residente();
        state.ResumeTiming();
        QString archivo = b.archivoGrande;
        w.ImportarDatos(archivo);
        state.PauseTiming();
        const int filas = w.MSFlexGrid2->Rows();
        state.counters["filas"] = filas;
        state.counters["KB_por_linea"] = (Residente() - antes) / 1024.0 / kLecturasGrandes;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Importa100000Lecturas)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
