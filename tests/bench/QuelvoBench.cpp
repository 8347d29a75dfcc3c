// The storeroom window on the embedded engine:
// - the list by article (three figure queries per row: stock, reserve,
//   pending purchases) with 40, 400 and 4,000 articles, three movement rows
//   per article (12,000 for 4,000 articles);
// - start-up to the filled, idle window with 5,000 requests, against a bare
//   Qt window that runs the same statement through the same layer and fills
//   one list once.
#include "BenchDb.h"
#include "Pares.h"
#include "ado/AdoSqlite.h"
#include "ado/ado.h"
#include "requests/FrmQuelvo.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <QFile>
#include <map>
#include <sqlite3.h>

namespace {

QTemporaryDir &Datos()
{
    static QTemporaryDir d;
    return d;
}

// Articles with three movements each in two warehouses, one open request
// line per article; `solicitudes` requests share the lines.
QString Datos(int articulos, int solicitudes)
{
    return QStringLiteral(
               "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', 'PA01');"
               "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('PA01', 'CENTRAL'), ('PA02', 'NORTE');"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) "
               "SELECT printf('ART%06d', i), printf('ARTICULO %d', i), 'UN' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1 * 3) "
               "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, IdUnidadBase, Cantidad, CantidadUD) "
               "SELECT 'AJP', '000100000001X', CASE WHEN i % 3 = 0 THEN 'PA02' ELSE 'PA01' END, "
               "printf('ART%06d', 1 + (i - 1) / 3), 'UN', 'UN', 10 + i % 7, 10 + i % 7 FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
               "INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, UNegocio) "
               "SELECT printf('0001%08dX', i), '2026-12-10 00:00:00', '2026-12-15 00:00:00', 'JPEREZ', "
               "printf('PEDIDO %d', i), '   1' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < max(%1, %2)) "
               "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, "
               "TcOrigen, CpteOrigen, FhHsAutorizacion) "
               "SELECT printf('0001%08dX', 1 + (i - 1) % %2), i, printf('ART%06d', 1 + (i - 1) % %1), "
               "printf('ARTICULO %d', 1 + (i - 1) % %1), 2, 'UN', 0, 'OT', printf('0001%08dX', i), "
               "'2026-12-10 09:30:00' FROM n;")
        .arg(articulos)
        .arg(solicitudes);
}

// Opens the program's main database on database `nombre`, created once.
void Abre(int articulos, int solicitudes)
{
    static std::map<QString, bool> creadas;
    const QString nombre = QStringLiteral("Q%1_%2").arg(articulos).arg(solicitudes);
    if (!creadas[nombre]) {
        bench::CreaBaseBench(Datos(), nombre, Datos(articulos, solicitudes));
        creadas[nombre] = true;
    }
    bench::ConectaBaseBench(nombre);
    ModGlobal::gUnidadNegocio = QStringLiteral("   1");
    ModGlobal::gCantidadDecimales = QStringLiteral("2");
}

void HastaQuieta()
{
    for (int i = 0; i < 3; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void BM_ListaPorArticulo(benchmark::State &state)
{
    const int articulos = int(state.range(0));
    Abre(articulos, 10);
    FrmQuelvo w;
    w.Form_Load(false);
    w.optArticulos->setChecked(true);
    // The first fill compiles the figure statements; the timed fills are the
    // operator's later ones.
    w.CargarListas();
    // What the window's construction and first fill posted is handled before
    // the clock runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.CargarListas();
        benchmark::DoNotOptimize(w.LvwCab->Count());
    }
    if (w.LvwCab->Count() != articulos)
        state.SkipWithError("the list does not hold one row per article");
    state.counters["filas"] = w.LvwCab->Count();
}
BENCHMARK(BM_ListaPorArticulo)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

// The floor of the list by article: raw SQLite on the same file runs the
// same article statement and, per row, the same three figure statements
// (prepared once, the code bound), each read to its end as the program's
// client-side record set reads it (the stock view is a union: its first row
// does not end it), formats the four figures, lays out the 14 captions and
// fills a tree list of the window's columns.
struct ListaCruda {
    sqlite3_stmt *lista = nullptr, *stock = nullptr, *reserva = nullptr, *pendiente = nullptr;
    QTreeWidget arbol;
};

double CifraCruda(sqlite3_stmt *st, const QByteArray &codigo, const QByteArray *unidad)
{
    sqlite3_bind_text(st, 1, codigo.constData(), int(codigo.size()), SQLITE_STATIC);
    if (unidad)
        sqlite3_bind_text(st, 2, unidad->constData(), int(unidad->size()), SQLITE_STATIC);
    double v = 0;
    bool primera = true;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (primera)
            v = sqlite3_column_double(st, 0);
        primera = false;
    }
    sqlite3_reset(st);
    return v;
}

// One fill, named apart so that its instructions can be counted alone
// (callgrind's --toggle-collect).
[[gnu::noinline]] int LlenaListaCruda(ListaCruda &c)
{
    static const QStringList titulos = {QString(), QStringLiteral("Código"), QStringLiteral("Descripción"),
                                        QStringLiteral("Marca"), QStringLiteral("Presentacion"), QStringLiteral("Cantidad"),
                                        QStringLiteral("Stock"), QStringLiteral("Reserva"), QStringLiteral("OC Pend"),
                                        QStringLiteral("Diferencia"), QStringLiteral("U.M."), QStringLiteral("TC Orig"),
                                        QStringLiteral("Nro. Orig"), QStringLiteral("Observaciones")};
    c.arbol.clear();
    c.arbol.setHeaderLabels(titulos);
    QList<QTreeWidgetItem *> items;
    sqlite3_stmt *lista = c.lista;
    while (sqlite3_step(lista) == SQLITE_ROW) {
        auto texto = [&](int col) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(lista, col)), sqlite3_column_bytes(lista, col));
        };
        const QByteArray codigo(reinterpret_cast<const char *>(sqlite3_column_text(lista, 0)), sqlite3_column_bytes(lista, 0));
        const QByteArray unidad(reinterpret_cast<const char *>(sqlite3_column_text(lista, 4)), sqlite3_column_bytes(lista, 4));
        const double s = CifraCruda(c.stock, codigo, &unidad), r = CifraCruda(c.reserva, codigo, nullptr),
                     p = CifraCruda(c.pendiente, codigo, nullptr);
        const double cantidad = sqlite3_column_double(lista, 3);
        items << new QTreeWidgetItem(QStringList{QString(), texto(0).trimmed(), texto(2), texto(8), texto(7), texto(3),
                                                 QString::number(s, 'f', 2), QString::number(r, 'f', 2),
                                                 QString::number(p, 'f', 2), QString::number(s - r + p - cantidad, 'f', 2),
                                                 texto(4), texto(9), texto(10), texto(1)});
    }
    sqlite3_reset(lista);
    c.arbol.addTopLevelItems(items);
    return c.arbol.topLevelItemCount();
}

// The raw side's statements on its own connection to the list's file.
struct ConexionCruda {
    sqlite3 *db = nullptr;
    ListaCruda c;
    explicit ConexionCruda(int articulos)
    {
        const QString archivo =
            ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("Q%1_%2").arg(articulos).arg(10));
        ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE);
        ado::sqlite::RegisterExtensions(db);
        auto prepara = [&](const char *sql) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
                qFatal("%s", sqlite3_errmsg(db));
            return st;
        };
        // The article statement as the engine hands it to SQLite: the joins on
        // the article's code and type compare under the accent-insensitive
        // collation, as the window's statement asks.
        c.lista = prepara(
            "SELECT SolicitudPnlDet.IdArticulo, SolicitudPnlDet.observaciones, SolicitudPnlDet.Descripcion, "
            "sum(SolicitudPnlDet.Cantidad) AS CANTIDAD, SolicitudPnlDet.UniMed, V_MA_ARTICULOS.CODIGOBARRA, "
            "V_MA_ARTICULOS.IDTIPO, V_MA_ARTICULOS.Presentacion, V_TA_TipoArticulo.Descripcion AS Marca, "
            "SolicitudPnlDet.TCORIGEN, SolicitudPnlDet.CPTEORIGEN FROM SolicitudPnl INNER JOIN SolicitudPnlDet ON "
            "SolicitudPnl.NroSolicitud = SolicitudPnlDet.NroSolicitud LEFT OUTER JOIN (V_TA_TipoArticulo RIGHT OUTER JOIN "
            "V_MA_ARTICULOS ON V_TA_TipoArticulo.IdTipo COLLATE Latin1_General_CI_AI = V_MA_ARTICULOS.IDTIPO COLLATE "
            "Latin1_General_CI_AI) ON SolicitudPnlDet.IdArticulo COLLATE Latin1_General_CI_AI = V_MA_ARTICULOS.IDARTICULO "
            "COLLATE Latin1_General_CI_AI WHERE (SolicitudPnlDet.Estado = 0) AND (SolicitudPnl.UNEGOCIO = '   1') AND "
            "(SolicitudPnl.Finalizada = 0) GROUP BY SolicitudPnlDet.IdArticulo, SolicitudPnlDet.Descripcion, "
            "SolicitudPnlDet.UniMed, V_MA_ARTICULOS.CODIGOBARRA, V_MA_ARTICULOS.IDTIPO, V_MA_ARTICULOS.Presentacion, "
            "V_TA_TipoArticulo.Descripcion, SolicitudPnlDet.TCORIGEN, SolicitudPnlDet.CPTEORIGEN, "
            "solicitudpnldet.observaciones");
        c.stock = prepara(
            "SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = ?1 AND EQUIVALENCIA = ?2 AND IDDEPOSITO = 'PA01'");
        c.reserva = prepara(
            "SELECT sum(d.Cantidad) FROM SolicitudPnlDet d INNER JOIN SolicitudPnl p ON d.NroSolicitud = p.NroSolicitud "
            "WHERE d.IdArticulo = ?1 AND d.Estado = 0 AND p.Finalizada = 0");
        c.pendiente = prepara(
            "SELECT SUM(i.CANTIDADUD) - SUM(CASE WHEN ifnull(i.RECEPCIONADOUD, 0) < i.CANTIDADUD THEN ifnull(i.RECEPCIONADOUD, 0) "
            "ELSE i.CANTIDADUD END) FROM C_MV_CpteInsumos i INNER JOIN C_MV_Cpte c ON i.TC = c.TC AND "
            "i.IdComprobante = c.IdComprobante AND i.CUENTA = c.CUENTA WHERE i.IdArticulo = ?1 AND i.TC = 'OC' "
            "AND c.Anulada = 0 AND c.Finalizado = 0 AND c.Cerrada = 0");
    }
    ~ConexionCruda()
    {
        for (sqlite3_stmt *st : {c.lista, c.stock, c.reserva, c.pendiente})
            sqlite3_finalize(st);
        sqlite3_close_v2(db);
    }
};

void BM_ListaPorArticuloCruda(benchmark::State &state)
{
    const int articulos = int(state.range(0));
    Abre(articulos, 10);
    gBaseDatos().gCnn().Close();
    gBaseDatos().gOpenFlag = false;
    ConexionCruda cruda(articulos);
    // As on the program's side, the timed fills are the later ones.
    int filas = LlenaListaCruda(cruda.c);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    for (auto _ : state)
        filas = LlenaListaCruda(cruda.c);
    if (filas != articulos)
        state.SkipWithError("the raw list does not hold one row per article");
    state.counters["filas"] = filas;
}
BENCHMARK(BM_ListaPorArticuloCruda)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

// The window's fill and its floor in alternating pairs on one file, each on
// its own connection: what the README's ratio is taken from.
void BM_ListaPorArticuloPar(benchmark::State &state)
{
    const int articulos = int(state.range(0));
    Abre(articulos, 10);
    FrmQuelvo w;
    w.Form_Load(false);
    w.optArticulos->setChecked(true);
    ConexionCruda cruda(articulos);
    w.CargarListas();
    LlenaListaCruda(cruda.c);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    bench::Pares pares;
    int filas = 0;
    for (auto _ : state)
        pares.Mide([&] { w.CargarListas(); }, [&] { filas = LlenaListaCruda(cruda.c); });
    if (w.LvwCab->Count() != articulos || filas != articulos)
        state.SkipWithError("a list does not hold one row per article");
    pares.Informa(state);
}
BENCHMARK(BM_ListaPorArticuloPar)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_ArranqueVentana(benchmark::State &state)
{
    Abre(200, 5000);
    int filas = 0;
    for (auto _ : state) {
        FrmQuelvo w;
        w.Form_Load(false);
        w.showMaximized();
        HastaQuieta();
        filas = w.LvwCab->Count();
    }
    if (filas != 5000)
        state.SkipWithError("the request list does not hold the 5,000 requests");
}
BENCHMARK(BM_ArranqueVentana)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same request statement (by request, the window's default view) run
// through the same layer, one list filled once and shown maximized.
void BM_ArranqueQtSolo(benchmark::State &state)
{
    Abre(200, 5000);
    const QString sql = QStringLiteral(
        "SELECT SOLICITUDPNL.NroSolicitud, SOLICITUDPNL.FechaCarga,SOLICITUDPNL.FechaComprometido,SOLICITUDPNL.Usuario,"
        "SOLICITUDPNL.comentario, SOLICITUDPNL.FechaOrdenCpra,SOLICITUDPNL.ProveedorSug,SOLICITUDPNL.UNegocio, "
        "SOLICITUDPNL.Impreso,solicitudpnldet.observaciones, SUM(SOLICITUDPNLDET.CANTIDAD) AS CANTIDAD, "
        "SOLICITUDPNLDET.tcorigen, SOLICITUDPNLDET.cpteorigen,CONVERT(VARCHAR(10), SOLICITUDPNLDET.fhhsautorizacion, 103) "
        "as fhhsautorizacion,SOLICITUDPNLDET.fhhsconfirmacion  FROM SOLICITUDPNL INNER JOIN SOLICITUDPNLDET ON "
        "SOLICITUDPNL.NROSOLICITUD = SOLICITUDPNLDET.NROSOLICITUD WHERE  not SOLICITUDPNLDET.fhhsautorizacion is null "
        "and  unegocio = '   1' and solicitudpnl.finalizada = 0  GROUP BY SOLICITUDPNL.USUARIO, SOLICITUDPNL.NROSOLICITUD, "
        "SOLICITUDPNL.FECHACARGA, SOLICITUDPNL.FECHACOMPROMETIDO, SOLICITUDPNL.COMENTARIO, SOLICITUDPNL.FECHAORDENCPRA,"
        "solicitudpnldet.observaciones, SOLICITUDPNL.ProveedorSug, SOLICITUDPNL.Unegocio,SOLICITUDPNL.Impreso,"
        "SOLICITUDPNLDET.tcorigen, SOLICITUDPNLDET.cpteorigen,CONVERT(VARCHAR(10), SOLICITUDPNLDET.fhhsautorizacion, 103),"
        "SOLICITUDPNLDET.fhhsconfirmacion   ");
    int filas = 0;
    for (auto _ : state) {
        QMainWindow w;
        auto *lista = new QTreeWidget;
        w.setCentralWidget(lista);
        lista->setColumnCount(14);
        auto rs = gBaseDatos().gCnn().Execute(sql);
        QList<QTreeWidgetItem *> items;
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList celdas;
            celdas << QString();
            for (int c = 0; c < rs->Fields().Count() && c < 13; ++c)
                celdas << rs->Fields()[c].Value.toString();
            items << new QTreeWidgetItem(celdas);
        }
        lista->addTopLevelItems(items);
        w.showMaximized();
        HastaQuieta();
        filas = lista->topLevelItemCount();
    }
    if (filas != 5000)
        state.SkipWithError("the bare list does not hold the 5,000 requests");
}
BENCHMARK(BM_ArranqueQtSolo)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
