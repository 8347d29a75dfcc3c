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
#include "Pares.h"
#include "VentanaStock.h"
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "requests/FrmQuelvo.h"
#include "vb/ui.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/FrmMvStock.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kLecturas = 1000;

using Ventana = bench::VentanaStock;

// The settings every benchmark of this file runs with.
void Ajustes()
{
    ModGlobal::setAbreArchivoHook([](const QString &, bool) {});
    DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
    ModGlobal::gPeriodo = 2026;
    ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
}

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
        Ajustes();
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


// ---- The operator's path: "Desde Colector" on the storeroom window, from
// the file chosen to the list shown again: the file read for its requests,
// each request checked, the stock window loaded for it, the import, the
// toolbar's save (its check, then the save, committed) and the list's
// reload. On the demo database with 4,000 articles of its own, each request
// of 1,000 lines read once each.

// The operator of the run: gives the file, saves the stock window from its
// toolbar with the stock reason typed, answers "Yes" to the save's question
// and "No" to whatever else asks (a report to print).
class Operador : public ui::Operator {
public:
    QString archivo;
    QStringList cajas;
    int MsgBox(const QString &prompt, int, const QString &) override
    {
        cajas << prompt;
        return prompt.contains(QLatin1String("Confirma")) ? ui::vbYes : ui::vbNo;
    }
    QString InputBox(const QString &prompt, const QString &, const QString &) override
    {
        qFatal("an input box opened during the confirmation: %s", qPrintable(prompt));
    }
    QString OpenFile(const ui::FileFilter &) override { return archivo; }
    QString SaveFile(const ui::FileFilter &) override { qFatal("a file chooser opened during the confirmation"); }
    int ShowModal(QDialog *d) override
    {
        auto *v = qobject_cast<FrmMvStock *>(d);
        if (!v)
            qFatal("a window other than the stock window opened: %s", qPrintable(d->objectName()));
        QLineEdit *motivo = v->Campo(QStringLiteral("IdMotivoStock"));
        motivo->setText(QStringLiteral("1"));
        v->CampoValida(motivo);
        QString clave = QStringLiteral("GRABAR");
        v->Toolvex1_Event9(clave);
        return QDialog::Accepted;
    }
};

struct BaseOperador {
    QString nombre;
    QString archivo, lecturas;
    int solicitud = 1000;
    sqlite3 *db = nullptr;  // the floor's connection, also used to add requests outside the clock
    BaseOperador() : BaseOperador((Db(), Db().datos.path()), true) {}  // the data folder and settings of the others
    // The database in data folder `carpeta` (the environment names it), made
    // there when `crea`, else already there.
    BaseOperador(const QString &carpeta, bool crea, const QString &nombre = QStringLiteral("OPERADOR"))
        : nombre(nombre)
    {
        BriscaNet2::RegistraCifradoEsquema();  // the demo's users have their passwords stored encrypted
        if (crea)
            ado::CreateEmbeddedDatabase(
            QStringLiteral("EMBEBIDO"), nombre, true,
            QStringLiteral(
                "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'MOTIVOSTOCKDEFAULT', '1');"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, CodigoBarra) "
                "SELECT printf('ART%06d', i), printf('ARTICULO %d', i), 'UN', i, printf('B%08d', i) FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, IdUnidadBase, Cantidad, "
                "CantidadUD) SELECT 'AJP', '000100000001X', 'PA01', printf('ART%06d', i), 'UN', 'UN', 100000, 100000 "
                "FROM n;"));
        archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre);
        lecturas = carpeta + QStringLiteral("/") + nombre.toLower() + QStringLiteral(".txt");
        ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE);
        ado::sqlite::RegisterExtensions(db);
        const QByteArray pragmas =
            QByteArray("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = ") + bench::kSincronico;
        sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr);
    }
    ~BaseOperador() { sqlite3_close_v2(db); }
    // A new authorized request of `lineas` lines, one article each, and the
    // collector file that reads them; returns its number (0001-NNNNNNNN-X).
    QString NuevaSolicitud(int lineas = kLecturas)
    {
        const int n = ++solicitud;
        const QByteArray nro = "0001" + QByteArray::number(n).rightJustified(8, '0') + "X";
        const QByteArray sql =
            "INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, UNegocio, "
            "Impreso, Finalizada) VALUES ('" + nro + "', '2026-12-10 00:00:00', '2026-12-15 00:00:00', 'JPEREZ', "
            "'PEDIDO', '   1', 0, 0);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QByteArray::number(lineas) +
            ") INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, "
            "Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) SELECT '" + nro + "', i, printf('ART%06d', 1 + (i * 7) % 4000), "
            "printf('ARTICULO %d', 1 + (i * 7) % 4000), 1 + i % 3, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', "
            "'2026-12-10 09:30:00' FROM n;";
        char *error = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("%s", error);
        return QString::fromLatin1(nro);
    }
    // The file of request `nro`: code, quantity, request, TAB-separated.
    void Archivo(const QString &nro, int lineas = kLecturas)
    {
        QByteArray texto;
        const QByteArray numero = QByteArray::number(nro.mid(4, 8).toInt());
        for (int i = 1; i <= lineas; ++i)
            texto += "ART" + QByteArray::number(1 + (i * 7) % 4000).rightJustified(6, '0') + "\t" +
                     QByteArray::number(1 + i % 3) + "\t" + numero + "\r\n";
        QFile f(lecturas);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texto);
    }
};

BaseOperador &DbOperador()
{
    static BaseOperador b;
    return b;
}

// After the program's side: its voucher holds every read.
void VerificaOperador(Operador &op, const QString &nro, int lineas = kLecturas)
{
    auto r = gBaseDatos().gCnn().Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                                                        "IdComprobante = '") + nro + QStringLiteral("'"));
    if (!r || r->Fields().Item(0).Value.toInt() != lineas)
        qFatal("the confirmation of %s did not save its %d lines; boxes: %s", qPrintable(nro), lineas,
               qPrintable(op.cajas.join(QStringLiteral(" / "))));
}

// After the floor's side: every line of its request stamped, the request closed.
void VerificaPiso(sqlite3 *db, const QString &nro)
{
    const QByteArray sql = "SELECT (SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = '" + nro.toLatin1() +
                           "'), (SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + nro.toLatin1() +
                           "' AND FhHsConfirmacion IS NULL)";
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != 1 || sqlite3_column_int(st, 1) != 0)
        qFatal("the floor did not confirm %s whole", qPrintable(nro));
    sqlite3_finalize(st);
}

// The floor: the same work on a raw connection with the same durability:
// the file read and split, the request's state and its pending lines, each
// read's article read by its code (every column) and its balance in the
// warehouse (an exit is held to its stock), the voucher's rows and the
// save's other writes in one transaction with each pending line whose
// article was read stamped by its key while still pending (a line another
// station confirmed meanwhile fails the save, as the program's guard does)
// and the request closed when no line is left pending, then the list by
// request run again and one tree list filled.
struct PisoOperador {
    sqlite3_stmt *articulo = nullptr, *saldo = nullptr, *estado = nullptr, *pendientes = nullptr, *lineas = nullptr,
                 *cierra = nullptr, *lista = nullptr;
    QTreeWidget arbol;
    std::unique_ptr<bench::FilasCrudas> filas;

    PisoOperador(const QString &archivo, const QString &modelo)
    {
        filas = std::make_unique<bench::FilasCrudas>(archivo, modelo, "the program's confirmation", true, false);
        articulo = filas->Prepara("SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = ?1");
        saldo = filas->Prepara(
            "SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = ?1 AND EQUIVALENCIA = 'UN' AND IDDEPOSITO = 'PA01'");
        estado = filas->Prepara("SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = ?1");
        pendientes = filas->Prepara("SELECT Secuencia, TcOrigen, CpteOrigen, RTRIM(IdArticulo), Cantidad, UniMed "
                                    "FROM SOLICITUDPNLDET WHERE NroSolicitud = ?1 AND Estado <> 2 AND "
                                    "FhHsConfirmacion IS NULL ORDER BY Secuencia");
        lineas = filas->Prepara("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = ?3 WHERE NroSolicitud = ?1 AND "
                                "Secuencia = ?2 AND FhHsConfirmacion IS NULL");
        cierra = filas->Prepara("UPDATE SOLICITUDPNL SET Finalizada = 1 WHERE NroSolicitud = ?1 AND NOT EXISTS "
                                "(SELECT 1 FROM SOLICITUDPNLDET WHERE NroSolicitud = ?1 AND FhHsConfirmacion IS NULL "
                                "AND Estado <> 2)");
        lista = filas->Prepara(
            "SELECT SOLICITUDPNL.NroSolicitud, SOLICITUDPNL.FechaCarga, SOLICITUDPNL.FechaComprometido, "
            "SOLICITUDPNL.Usuario, SOLICITUDPNL.comentario, SOLICITUDPNL.FechaOrdenCpra, SOLICITUDPNL.ProveedorSug, "
            "SOLICITUDPNL.UNegocio, SOLICITUDPNL.Impreso, solicitudpnldet.observaciones, SUM(SOLICITUDPNLDET.CANTIDAD) "
            "AS CANTIDAD, SOLICITUDPNLDET.tcorigen, SOLICITUDPNLDET.cpteorigen, "
            "strftime('%d/%m/%Y', SOLICITUDPNLDET.fhhsautorizacion), SOLICITUDPNLDET.fhhsconfirmacion FROM SOLICITUDPNL "
            "INNER JOIN SOLICITUDPNLDET ON SOLICITUDPNL.NROSOLICITUD = SOLICITUDPNLDET.NROSOLICITUD WHERE NOT "
            "SOLICITUDPNLDET.fhhsautorizacion IS NULL AND unegocio = '   1' AND solicitudpnl.finalizada = 0 GROUP BY "
            "SOLICITUDPNL.USUARIO, SOLICITUDPNL.NROSOLICITUD, SOLICITUDPNL.FECHACARGA, SOLICITUDPNL.FECHACOMPROMETIDO, "
            "SOLICITUDPNL.COMENTARIO, SOLICITUDPNL.FECHAORDENCPRA, solicitudpnldet.observaciones, "
            "SOLICITUDPNL.ProveedorSug, SOLICITUDPNL.Unegocio, SOLICITUDPNL.Impreso, SOLICITUDPNLDET.tcorigen, "
            "SOLICITUDPNLDET.cpteorigen, strftime('%d/%m/%Y', SOLICITUDPNLDET.fhhsautorizacion), "
            "SOLICITUDPNLDET.fhhsconfirmacion");
        arbol.setColumnCount(14);
    }
    ~PisoOperador()
    {
        for (sqlite3_stmt *st : {articulo, saldo, estado, pendientes, lineas, cierra, lista})
            sqlite3_finalize(st);
    }

    static void Lee(sqlite3_stmt *st)
    {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_reset(st);
    }

    void Confirma(const QString &lecturas, const QString &nro)
    {
        QFile f(lecturas);
        f.open(QIODevice::ReadOnly);
        const QList<QByteArray> renglones = f.readAll().split('\n');
        const QByteArray id = nro.toLatin1();
        sqlite3_bind_text(estado, 1, id.constData(), int(id.size()), SQLITE_STATIC);
        Lee(estado);
        // The pending lines by article: which of them the reads confirm.
        QHash<QByteArray, QList<int>> porArticulo;
        sqlite3_bind_text(pendientes, 1, id.constData(), int(id.size()), SQLITE_STATIC);
        while (sqlite3_step(pendientes) == SQLITE_ROW) {
            for (int c = 1; c < sqlite3_column_count(pendientes); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(pendientes, c));
            porArticulo[QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(pendientes, 3)))]
                << sqlite3_column_int(pendientes, 0);
        }
        sqlite3_reset(pendientes);
        QList<int> leidas;
        for (const QByteArray &r : renglones) {
            const QList<QByteArray> campos = r.trimmed().split('\t');
            if (campos.size() < 3)
                continue;
            benchmark::DoNotOptimize(campos[1].toDouble());
            leidas += porArticulo.take(campos[0]);
            sqlite3_bind_text(articulo, 1, campos[0].constData(), int(campos[0].size()), SQLITE_STATIC);
            Lee(articulo);
            sqlite3_bind_text(saldo, 1, campos[0].constData(), int(campos[0].size()), SQLITE_STATIC);
            Lee(saldo);
        }
        const QByteArray ahora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        filas->Inserta(id, [&] {
            sqlite3_bind_text(lineas, 1, id.constData(), int(id.size()), SQLITE_STATIC);
            sqlite3_bind_text(lineas, 3, ahora.constData(), int(ahora.size()), SQLITE_STATIC);
            for (int secuencia : leidas) {
                sqlite3_bind_int(lineas, 2, secuencia);
                bench::FilasCrudas::Corre(lineas);
                if (sqlite3_changes(filas->Db()) != 1)
                    qFatal("line %d of %s was confirmed meanwhile", secuencia, id.constData());
            }
            sqlite3_bind_text(cierra, 1, id.constData(), int(id.size()), SQLITE_STATIC);
            bench::FilasCrudas::Corre(cierra);
        });
        arbol.clear();
        QList<QTreeWidgetItem *> items;
        while (sqlite3_step(lista) == SQLITE_ROW) {
            QStringList celdas{QString()};
            for (int c = 0; c < 13; ++c)
                celdas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(lista, c)),
                                            sqlite3_column_bytes(lista, c));
            items << new QTreeWidgetItem(celdas);
        }
        sqlite3_reset(lista);
        arbol.addTopLevelItems(items);
    }
};

// The storeroom window shown and idle on the database of `b`, its operator
// `op` installed.
std::unique_ptr<FrmQuelvo> AbreQuelvo(BaseOperador &b, const std::shared_ptr<Operador> &op)
{
    bench::ConectaBaseBench(b.nombre);
    ModGlobal::gUnidadNegocio = QStringLiteral("   1");
    ModGlobal::gCantidadDecimales = QStringLiteral("2");
    ModGlobal::gUsuarioSistema = QStringLiteral("PANOL");
    op->archivo = b.lecturas;
    ui::install(op);
    auto w = std::make_unique<FrmQuelvo>();
    w->Form_Load(false);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return w;
}

void BM_ConfirmaOperadorPar(benchmark::State &state)
{
    BaseOperador &b = DbOperador();
    auto op = std::make_shared<Operador>();
    auto ventana = AbreQuelvo(b, op);
    FrmQuelvo &w = *ventana;
    // A first confirmation outside the clock: it compiles the statements
    // and leaves the voucher the floor writes again.
    const QString modelo = b.NuevaSolicitud();
    b.Archivo(modelo);
    w.CmdAutorizar_Click();
    VerificaOperador(*op, modelo);
    PisoOperador piso(b.archivo, modelo);
    bench::Pares pares;
    for (auto _ : state) {
        const QString nro = b.NuevaSolicitud(), nroPiso = b.NuevaSolicitud();
        b.Archivo(nro);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        op->cajas.clear();
        pares.Mide([&] { w.CmdAutorizar_Click(); }, [&] { piso.Confirma(b.lecturas, nroPiso); });
        VerificaOperador(*op, nro);
        VerificaPiso(b.db, nroPiso);
    }
    ui::install(nullptr);
    pares.Informa(state);
    state.counters["lecturas"] = kLecturas;
}
BENCHMARK(BM_ConfirmaOperadorPar)->Unit(benchmark::kMillisecond)->Iterations(15);

// ---- The same path for a request of 10 reads on a storeroom with years of
// history: `state.range(0)` audit rows of request vouchers (a tenth of them
// tying a voucher to a request under another number) and as many stored
// request rows (ten a voucher, each naming its line), against the same
// confirmation on an empty history. Each paired with its floor on its own
// database; the program's time should not grow with the history.
constexpr int kLecturasHistoria = 10;

void AgregaHistoria(sqlite3 *db, int filas)
{
    if (filas <= 0)
        return;
    const QByteArray n = QByteArray::number(filas);
    const QByteArray sql =
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ") "
        "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
        "Proceso, ProcesoLote) SELECT 'SPNL', printf('0002%08dX', i / 3), 0, 'A', '2024-01-01 10:00:00', 'PANOL', "
        "'PC', 'PANOL OT  000100000123X|', CASE WHEN i % 10 = 0 THEN printf('SOLICITUD 0002%08dX', i) END FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ") "
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Fecha, IdDeposito, IdArticulo, IdUnidad, "
        "IdUnidadBase, Cantidad, CantidadUD, Tc_Origen, IdComprobante_Origen, Id_Origen, Anulado) SELECT 'SPNL', "
        "printf('0002%08dX', i / 10), 0, '2024-01-01 00:00:00', 'PA01', printf('ART%06d', 1 + i % 4000), 'UN', 'UN', "
        "-1, -1, 'OT', '000100000123X', 1 + i % 10, 0 FROM n;"
        "COMMIT;";
    char *error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error);
}

void BM_ConfirmaHistoriaPar(benchmark::State &state)
{
    const QString nombre = QStringLiteral("HISTORIA%1").arg(state.range(0));
    BaseOperador b((Db(), Db().datos.path()), true, nombre);
    AgregaHistoria(b.db, int(state.range(0)));
    auto op = std::make_shared<Operador>();
    auto ventana = AbreQuelvo(b, op);
    FrmQuelvo &w = *ventana;
    const QString modelo = b.NuevaSolicitud(kLecturasHistoria);
    b.Archivo(modelo, kLecturasHistoria);
    w.CmdAutorizar_Click();
    VerificaOperador(*op, modelo, kLecturasHistoria);
    PisoOperador piso(b.archivo, modelo);
    bench::Pares pares;
    for (auto _ : state) {
        const QString nro = b.NuevaSolicitud(kLecturasHistoria), nroPiso = b.NuevaSolicitud(kLecturasHistoria);
        b.Archivo(nro, kLecturasHistoria);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        op->cajas.clear();
        pares.Mide([&] { w.CmdAutorizar_Click(); }, [&] { piso.Confirma(b.lecturas, nroPiso); });
        VerificaOperador(*op, nro, kLecturasHistoria);
        VerificaPiso(b.db, nroPiso);
    }
    ui::install(nullptr);
    ventana.reset();
    pares.Informa(state);
    state.counters["historia"] = double(state.range(0));
}
BENCHMARK(BM_ConfirmaHistoriaPar)->Arg(0)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(15);

// ---- Large collector files: the same operator's path and floor on files of
// 10,000 and 100,000 reads, each side in a process of its own, so that each
// side's peak memory is its own. A process copies the prepared folder, adds
// a request of N lines and its file, then measures one confirmation: the
// time, the peak resident size while it runs (the kernel's high-water mark,
// reset just before) and the resident size once it has returned, both with
// the size before it taken away. A side's peak is the process's whole peak;
// the floor's leaves out the rows of the model voucher it inserts again
// (its input, read before the work and held as they were read).
//
//   bench_confirma grande DIR N prepara      the database and the model voucher
//   bench_confirma grande DIR N programa     one side, one line of figures
//   bench_confirma grande DIR N piso
//   bench_confirma grande DIR N pares K      K alternating pairs, their medians

// A figure of /proc/self/status, in MB.
double Estado(const char *clave)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    const QByteArray buscada = QByteArray(clave) + ':';
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(buscada))
            return l.mid(buscada.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Medida {
    // base: MB resident before the work; pico, despues: MB above it; modelo:
    // the part of base that is the floor's copy of the model voucher's rows,
    // its input, which the program's side does not hold.
    double ms = 0, base = 0, pico = 0, despues = 0, modelo = 0;
    double Pico() const { return base - modelo + pico; }
};

template <class F>
Medida MideProceso(F &&f)
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        qFatal("the peak resident size cannot be reset");
    refs.close();
    Medida m;
    m.base = Estado("VmRSS");
    QElapsedTimer reloj;
    reloj.start();
    f();
    m.ms = double(reloj.nsecsElapsed()) / 1e6;
    m.pico = Estado("VmHWM") - m.base;
    m.despues = Estado("VmRSS") - m.base;
    return m;
}

void CopiaCarpeta(const QString &de, const QString &a)
{
    for (const QFileInfo &i : QDir(de).entryInfoList(QDir::Files))
        if (!QFile::copy(i.absoluteFilePath(), a + QLatin1Char('/') + i.fileName()))
            qFatal("cannot copy %s", qPrintable(i.absoluteFilePath()));
}

void CarpetaDatos(const QString &carpeta)
{
    qputenv("PANOL_DATOS", carpeta.toUtf8());
    qputenv("PANOL_HOME", carpeta.toUtf8());
    qputenv("PANOL_SCHEMA", PANOL_SCHEMA_DIR);
    Ajustes();
}

int Grande(const QString &dir, int n, const QString &que, int pares)
{
    if (que == QLatin1String("pares")) {
        // Each side in its own process, the side that runs first alternating.
        std::vector<double> ms[2], pico[2], despues[2], razon, razonPico;
        const char *lados[2] = {"programa", "piso"};
        const QByteArray carga = [] {
            QFile f(QStringLiteral("/proc/loadavg"));
            f.open(QIODevice::ReadOnly);
            return f.readAll().trimmed();
        }();
        for (int k = 0; k < pares; ++k) {
            Medida m[2];
            for (int j = 0; j < 2; ++j) {
                const int lado = (k % 2) ? 1 - j : j;
                QProcess p;
                p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("grande"), dir, QString::number(n), QLatin1String(lados[lado])});
                if (!p.waitForFinished(-1) || p.exitCode() != 0)
                    qFatal("the %s side failed", lados[lado]);
                const QList<QByteArray> c = p.readAllStandardOutput().trimmed().split(' ');
                if (c.size() != 6)
                    qFatal("the %s side printed no figures", lados[lado]);
                m[lado] = {c[1].toDouble(), c[2].toDouble(), c[3].toDouble(), c[4].toDouble(), c[5].toDouble()};
                std::printf("  %s %s\n", lados[lado], c.join(' ').constData());
                std::fflush(stdout);
            }
            for (int lado = 0; lado < 2; ++lado) {
                ms[lado].push_back(m[lado].ms);
                pico[lado].push_back(m[lado].Pico());
                despues[lado].push_back(m[lado].despues);
            }
            razon.push_back(m[0].ms / m[1].ms);
            razonPico.push_back(m[0].Pico() / m[1].Pico());
        }
        const auto med = bench::Pares::Mediana;
        std::printf("%d reads, %d pairs, load before %s\n", n, pares, carga.constData());
        for (int lado = 0; lado < 2; ++lado)
            std::printf("%-9s %10.0f ms  peak %7.1f MB  left after the work %7.1f MB\n", lados[lado], med(ms[lado]),
                        med(pico[lado]), med(despues[lado]));
        std::printf("ratio: time %.2f (%.2f to %.2f), peak %.2f\n", med(razon),
                    *std::min_element(razon.begin(), razon.end()), *std::max_element(razon.begin(), razon.end()),
                    med(razonPico));
        return 0;
    }
    if (que == QLatin1String("prepara")) {
        QDir().mkpath(dir);
        CarpetaDatos(dir);
        BaseOperador b(dir, true);
        auto op = std::make_shared<Operador>();
        auto w = AbreQuelvo(b, op);
        const QString modelo = b.NuevaSolicitud(n);
        b.Archivo(modelo, n);
        w->CmdAutorizar_Click();
        VerificaOperador(*op, modelo, n);
        ui::install(nullptr);
        w.reset();
        gBaseDatos().gCnn().Close();
        QFile f(dir + QStringLiteral("/modelo"));
        f.open(QIODevice::WriteOnly);
        f.write(modelo.toLatin1());
        return 0;
    }
    QTemporaryDir copia;
    CopiaCarpeta(dir, copia.path());
    CarpetaDatos(copia.path());
    QFile f(copia.path() + QStringLiteral("/modelo"));
    f.open(QIODevice::ReadOnly);
    const QString modelo = QString::fromLatin1(f.readAll());
    BaseOperador b(copia.path(), false);
    b.solicitud = 2000;
    const QString nro = b.NuevaSolicitud(n);
    b.Archivo(nro, n);
    Medida m;
    if (que == QLatin1String("programa")) {
        auto op = std::make_shared<Operador>();
        auto w = AbreQuelvo(b, op);
        m = MideProceso([&] { w->CmdAutorizar_Click(); });
        VerificaOperador(*op, nro, n);
        ui::install(nullptr);
    } else if (que == QLatin1String("piso")) {
        const double antes = Estado("VmRSS");
        PisoOperador piso(b.archivo, modelo);
        const double conModelo = Estado("VmRSS");
        m = MideProceso([&] { piso.Confirma(b.lecturas, nro); });
        m.modelo = conModelo - antes;
        VerificaPiso(b.db, nro);
    } else {
        qFatal("grande DIR N prepara|programa|piso|pares K");
    }
    std::printf("%s %.1f %.1f %.1f %.1f %.1f\n", qPrintable(que), m.ms, m.base, m.pico, m.despues, m.modelo);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "grande") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        app::KeepFreedMemory();
        return Grande(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]),
                      argc >= 6 ? std::atoi(argv[5]) : 5);
    }
    return bench::Ejecuta(argc, argv);
}
