// Confirming a voucher from a collector file of 1,000 reads, as a request's
// confirmation does it: the stock movement window imports the file (every
// read through the code and quantity checks and the article search) and
// saves the voucher in one transaction, committed. Its floor is raw SQLite
// inserting the same movement rows (every column, bound, one prepared
// statement) in one transaction on the same database, so every trigger of
// the stock rows runs on both sides, with the program's collations and
// functions and the connection's durability setting.
#include "BenchCrudo.h"
#include "BenchDb.h"
#include "VentanaStock.h"
#include "ado/AdoSqlite.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/FrmMvStock.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int kLecturas = 1000;

using Ventana = bench::VentanaStock;

struct Base {
    QTemporaryDir datos;
    QString archivo, lecturas;
    int numero = 0;
    Base()
    {
        bench::AbreBaseBench(
            datos,
            QStringLiteral(
                "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', '1'),"
                " ('DATOS', 'MOTIVOSTOCKDEFAULT', '1');"
                "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras,"
                " X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES"
                " ('AJP', 0, 'AJUSTE POSITIVO', 'STOCK', 'D', 'E', 1, 'X', '0001', 1, 99999999, 1);"
                "INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');"
                "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL');"
                "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad');"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, CodigoBarra) "
                "SELECT printf('ART%06d', i), printf('ARTICULO %d', i), 'UN', i, printf('B%08d', i) FROM n;"));
        archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"));
        // 1,000 reads of different articles.
        lecturas = datos.path() + QStringLiteral("/lecturas.txt");
        QByteArray texto;
        for (int i = 1; i <= kLecturas; ++i)
            texto += "ART" + QByteArray::number(1 + (i * 7) % 4000).rightJustified(6, '0') + "\tLectura " +
                     QByteArray::number(i) + "\t" + QByteArray::number(1 + i % 3) + "\r\n";
        QFile f(lecturas);
        f.open(QIODevice::WriteOnly);
        f.write(texto);
        ModGlobal::setAbreArchivoHook([](const QString &, bool) {});
        DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
        ModGlobal::gPeriodo = 2026;
        ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    }
    // A new voucher number each time: the rows pile up as real saves do.
    QString Proximo() { return QString::number(++numero).rightJustified(8, QLatin1Char('0')); }
};

Base &Db()
{
    static Base b;
    return b;
}

// The window with a new voucher's header, its grid empty, and the events
// its construction posted (layout, polish) handled, as an operator's window
// has them long before the import: otherwise the import's first event pump
// handles them inside the clock.
std::unique_ptr<Ventana> Abre(const QString &numero)
{
    auto w = bench::AbreVentanaStock(QStringLiteral(" AJP - AJUSTE POSITIVO"), numero);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return w;
}

// The milliseconds of each half of one confirmation.
struct Partes {
    double importacion = 0, guardado = 0;
};

// The import and the save.
Partes Confirma(Ventana &w, const QString &lecturas)
{
    QString archivo = lecturas;
    QElapsedTimer reloj;
    reloj.start();
    w.ImportarDatos(archivo);
    Partes p;
    p.importacion = double(reloj.nsecsElapsed()) / 1e6;
    reloj.restart();
    w.ActualizarDatos();
    if (w.lHayError)
        qFatal("the save failed: %s", qPrintable(w.LblMensaje->text()));
    p.guardado = double(reloj.nsecsElapsed()) / 1e6;
    return p;
}

double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ConfirmaColector(benchmark::State &state)
{
    Base &b = Db();
    std::vector<double> importaciones, guardados;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = Abre(b.Proximo());
        state.ResumeTiming();
        const Partes p = Confirma(*w, b.lecturas);
        importaciones.push_back(p.importacion);
        guardados.push_back(p.guardado);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["lecturas"] = kLecturas;
    // The import alone and the save alone, medians of the iterations.
    state.counters["importacion_ms"] = Mediana(importaciones);
    state.counters["guardado_ms"] = Mediana(guardados);
}
BENCHMARK(BM_ConfirmaColector)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floors: the movement rows one confirmation leaves, inserted again raw
// under new numbers; and, "completo", everything its save writes (the
// number's reservation, the rows, the controller, the audit row, one commit;
// then the number book, committed on its own).
void ConfirmaColectorCrudo(benchmark::State &state, bool completo)
{
    Base &b = Db();
    const QString numero = b.Proximo();
    {
        auto w = Abre(numero);
        Confirma(*w, b.lecturas);
    }
    const QString modelo = QStringLiteral("0001") + numero + QStringLiteral("X");
    bench::FilasCrudas filas(b.archivo, modelo, "the program's confirmation", completo);
    for (auto _ : state)
        filas.Inserta((QStringLiteral("0001") + b.Proximo() + QStringLiteral("X")).toUtf8());
    state.counters["filas"] = double(filas.Filas());
}

void BM_ConfirmaColectorCrudo(benchmark::State &state)
{
    ConfirmaColectorCrudo(state, false);
}
BENCHMARK(BM_ConfirmaColectorCrudo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConfirmaColectorCrudoCompleto(benchmark::State &state)
{
    ConfirmaColectorCrudo(state, true);
}
BENCHMARK(BM_ConfirmaColectorCrudoCompleto)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
