// Start-up of the storeroom window as a whole process, from the process's
// start to the filled, idle window with 5,000 requests, against its floor: a
// bare Qt program that opens the same file with raw SQLite (the program's
// collations and functions registered), runs the same request statement in
// the engine's own SQL and fills one tree list, shown maximized.
//
//   bench_arranque prepara DIR      creates DIR's database once
//   bench_arranque programa DIR     the program's side (its layer, its window)
//   bench_arranque crudo DIR        the floor
//
// Time the two sides as whole processes, in turn, for example with
// /usr/bin/time -f %e over alternating runs. Each side prints the rows it
// filled, so a side that filled nothing is seen.
#include "BenchDb.h"
#include "ado/AdoSqlite.h"
#include "requests/FrmQuelvo.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kSolicitudes = 5000;
constexpr int kArticulos = 200;

QString Filas()
{
    return QStringLiteral(
               "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', 'PA01');"
               "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('PA01', 'CENTRAL');"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) "
               "SELECT printf('ART%06d', i), printf('ARTICULO %d', i), 'UN' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
               "INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, UNegocio) "
               "SELECT printf('0001%08dX', i), '2026-12-10 00:00:00', '2026-12-15 00:00:00', 'JPEREZ', "
               "printf('PEDIDO %d', i), '   1' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
               "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, "
               "TcOrigen, CpteOrigen, FhHsAutorizacion) "
               "SELECT printf('0001%08dX', i), i, printf('ART%06d', 1 + (i - 1) % %1), "
               "printf('ARTICULO %d', 1 + (i - 1) % %1), 2, 'UN', 0, 'OT', printf('0001%08dX', i), "
               "'2026-12-10 09:30:00' FROM n;")
        .arg(kArticulos)
        .arg(kSolicitudes);
}

void Datos(const QString &carpeta)
{
    qputenv("PANOL_DATOS", carpeta.toUtf8());
    qputenv("PANOL_HOME", carpeta.toUtf8());
    qputenv("PANOL_SCHEMA", PANOL_SCHEMA_DIR);
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void HastaQuieta()
{
    for (int i = 0; i < 3; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int Programa()
{
    bench::ConectaBaseBench(QStringLiteral("ARRANQUE"));
    ModGlobal::gUnidadNegocio = QStringLiteral("   1");
    ModGlobal::gCantidadDecimales = QStringLiteral("2");
    FrmQuelvo w;
    w.Form_Load(false);
    w.showMaximized();
    HastaQuieta();
    std::printf("%d\n", w.LvwCab->Count());
    return w.LvwCab->Count() == kSolicitudes ? 0 : 1;
}

// The window's request statement (by request, its default view) as the engine runs it.
const char *const kSolicitudesSql =
    "SELECT p.NroSolicitud, p.FechaCarga, p.FechaComprometido, p.Usuario, p.Comentario, p.FechaOrdenCpra, "
    "p.ProveedorSug, p.UNegocio, p.Impreso, d.Observaciones, SUM(d.Cantidad) AS CANTIDAD, d.TcOrigen, d.CpteOrigen, "
    "strftime('%d/%m/%Y', d.FhHsAutorizacion) AS fhhsautorizacion, d.FhHsConfirmacion "
    "FROM SOLICITUDPNL p INNER JOIN SOLICITUDPNLDET d ON p.NroSolicitud = d.NroSolicitud "
    "WHERE d.FhHsAutorizacion IS NOT NULL AND p.UNegocio = '   1' AND p.Finalizada = 0 "
    "GROUP BY p.Usuario, p.NroSolicitud, p.FechaCarga, p.FechaComprometido, p.Comentario, p.FechaOrdenCpra, "
    "d.Observaciones, p.ProveedorSug, p.UNegocio, p.Impreso, d.TcOrigen, d.CpteOrigen, "
    "strftime('%d/%m/%Y', d.FhHsAutorizacion), d.FhHsConfirmacion";

int Crudo()
{
    const QString archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("ARRANQUE"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    ado::sqlite::RegisterExtensions(db);
    QMainWindow w;
    auto *lista = new QTreeWidget;
    w.setCentralWidget(lista);
    lista->setColumnCount(16);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, kSolicitudesSql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 2;
    }
    QList<QTreeWidgetItem *> items;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList celdas;
        celdas << QString();
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            celdas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        items << new QTreeWidgetItem(celdas);
    }
    sqlite3_finalize(st);
    lista->addTopLevelItems(items);
    w.showMaximized();
    HastaQuieta();
    sqlite3_close_v2(db);
    std::printf("%d\n", int(lista->topLevelItemCount()));
    return lista->topLevelItemCount() == kSolicitudes ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "use: %s prepara|programa|crudo DIR\n", argv[0]);
        return 2;
    }
    const QString modo = QString::fromLocal8Bit(argv[1]);
    const QString carpeta = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    Datos(carpeta);
    QApplication app(argc, argv);
    if (modo == QLatin1String("prepara")) {
        QDir().mkpath(carpeta);
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("ARRANQUE"), false, Filas());
        return 0;
    }
    if (modo == QLatin1String("programa"))
        return Programa();
    if (modo == QLatin1String("crudo"))
        return Crudo();
    return 2;
}
