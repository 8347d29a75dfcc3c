// Confirming a voucher from a collector file of 1,000 reads, as a request's
// confirmation does it: the stock movement window imports the file (every
// read through the code and quantity checks and the article search) and
// saves the voucher in one transaction, committed. Its floor is raw SQLite
// inserting the same movement rows (every column, bound, one prepared
// statement) in one transaction on the same database, so every trigger of
// the stock rows runs on both sides, with the program's collations and
// functions and the connection's durability setting.
#include "BenchDb.h"
#include "ado/AdoSqlite.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/FrmMvStock.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int kLecturas = 1000;
// The durability the embedded engine's connections write with.
const char *const kSincronico = "NORMAL";

// The window with what a save needs set from outside.
class Ventana : public FrmMvStock {
public:
    using FrmMvStock::FrmMvStock;
    using FrmMvStock::lEsAlta;
    using FrmMvStock::lHayError;
    using FrmMvStock::NombreTabla;
};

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

// The window with a new voucher's header, its grid empty.
std::unique_ptr<Ventana> Abre(const QString &numero)
{
    auto w = std::make_unique<Ventana>();
    w->pLlamadaInterna = true;  // no closing box
    w->NombreTabla = QStringLiteral("V_MV_Stock");
    w->CmbLista->addItem(QStringLiteral(" AJP - AJUSTE POSITIVO"));
    w->CmbLista->setCurrentIndex(0);
    w->InicializaGrids();
    w->Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0001"));
    w->Campo(QStringLiteral("NUMERO"))->setText(numero);
    w->Campo(QStringLiteral("LETRA"))->setText(QStringLiteral("X"));
    w->Campo(QStringLiteral("FECHA"))->setText(QStringLiteral("13/12/2026"));
    w->Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
    w->Campo(QStringLiteral("IdMotivoStock"))->setText(QStringLiteral("1"));
    w->lEsAlta = true;
    return w;
}

// The import and the save; returns the save's share in milliseconds.
double Confirma(Ventana &w, const QString &lecturas)
{
    QString archivo = lecturas;
    w.ImportarDatos(archivo);
    QElapsedTimer reloj;
    reloj.start();
    w.ActualizarDatos();
    if (w.lHayError)
        qFatal("the save failed: %s", qPrintable(w.LblMensaje->text()));
    return double(reloj.nsecsElapsed()) / 1e6;
}

void BM_ConfirmaColector(benchmark::State &state)
{
    Base &b = Db();
    std::vector<double> guardados;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = Abre(b.Proximo());
        state.ResumeTiming();
        guardados.push_back(Confirma(*w, b.lecturas));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["lecturas"] = kLecturas;
    // The save alone (the rest is the import), median of the iterations.
    std::sort(guardados.begin(), guardados.end());
    if (!guardados.empty())
        state.counters["guardado_ms"] = guardados[guardados.size() / 2];
}
BENCHMARK(BM_ConfirmaColector)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the rows one confirmation leaves, inserted again raw under new
// numbers.
void BM_ConfirmaColectorCrudo(benchmark::State &state)
{
    Base &b = Db();
    const QString numero = b.Proximo();
    {
        auto w = Abre(numero);
        Confirma(*w, b.lecturas);
    }
    const QString modelo = QStringLiteral("0001") + numero + QStringLiteral("X");
    const QByteArray sincronico = kSincronico;
    gBaseDatos().gCnn().Close();
    gBaseDatos().gOpenFlag = false;

    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(b.archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ado::sqlite::RegisterExtensions(db);
    const QByteArray pragmas = "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = " + sincronico;
    sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr);
    // Every stored column but the row id, as the program wrote them.
    std::vector<std::vector<QByteArray>> valores;
    std::vector<std::vector<int>> tipos;
    QStringList columnas;
    int idComprobante = -1;
    {
        QStringList guardadas;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA table_xinfo(V_MV_STOCK)", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            if (sqlite3_column_int(st, 6) == 0)  // not a generated column
                guardadas << QLatin1Char('[') + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))) + QLatin1Char(']');
        sqlite3_finalize(st);
        const QByteArray q = QStringLiteral("SELECT %1 FROM V_MV_STOCK WHERE IdComprobante = '%2' ORDER BY ID")
                                 .arg(guardadas.join(QLatin1Char(',')), modelo)
                                 .toUtf8();
        sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<QByteArray> fila;
            std::vector<int> tipo;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QString nombre = QString::fromUtf8(sqlite3_column_name(st, c));
                if (nombre.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    continue;
                if (valores.empty())
                    columnas << QLatin1Char('[') + nombre + QLatin1Char(']');
                if (nombre.compare(QLatin1String("IdComprobante"), Qt::CaseInsensitive) == 0)
                    idComprobante = int(fila.size());
                tipo.push_back(sqlite3_column_type(st, c));
                fila.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            }
            valores.push_back(std::move(fila));
            tipos.push_back(std::move(tipo));
        }
        sqlite3_finalize(st);
    }
    if (valores.empty() || idComprobante < 0)
        qFatal("the program's confirmation left no rows");
    QStringList marcas;
    for (int i = 1; i <= columnas.size(); ++i)
        marcas << QStringLiteral("?%1").arg(i);
    const QByteArray insert =
        QStringLiteral("INSERT INTO V_MV_STOCK (%1) VALUES (%2)").arg(columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))).toUtf8();
    sqlite3_stmt *ins = nullptr;
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &ins, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    for (auto _ : state) {
        const QByteArray id = (QStringLiteral("0001") + b.Proximo() + QStringLiteral("X")).toUtf8();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (size_t r = 0; r < valores.size(); ++r) {
            for (size_t c = 0; c < valores[r].size(); ++c) {
                const int n = int(c + 1);
                if (int(c) == idComprobante)
                    sqlite3_bind_text(ins, n, id.constData(), int(id.size()), SQLITE_STATIC);
                else if (tipos[r][c] == SQLITE_NULL)
                    sqlite3_bind_null(ins, n);
                else if (tipos[r][c] == SQLITE_INTEGER)
                    sqlite3_bind_int64(ins, n, valores[r][c].toLongLong());
                else if (tipos[r][c] == SQLITE_FLOAT)
                    sqlite3_bind_double(ins, n, valores[r][c].toDouble());
                else
                    sqlite3_bind_text(ins, n, valores[r][c].constData(), int(valores[r][c].size()), SQLITE_STATIC);
            }
            if (sqlite3_step(ins) != SQLITE_DONE)
                qFatal("%s", sqlite3_errmsg(db));
            sqlite3_reset(ins);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.counters["filas"] = double(valores.size());
    sqlite3_finalize(ins);
    sqlite3_close_v2(db);
    bench::ConectaBaseBench(QStringLiteral("BENCH"));
}
BENCHMARK(BM_ConfirmaColectorCrudo)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
