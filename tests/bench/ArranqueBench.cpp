// Start-up of the real program, from its exec to the first filled request
// list, against its floor: a bare Qt program that opens the same file with raw
// SQLite (the program's collations and functions registered), runs the same
// request statement in the engine's own SQL and fills one tree list, shown
// maximized. Both sides are separate processes started the same way; each
// prints the rows its list holds once the shown window's events are through,
// and the time is taken from the start of the process to that line.
//
//   bench_arranque prepara DIR        creates DIR's databases once: one of
//                                     5,000 requests, the demo database and
//                                     the statistics database
//   bench_arranque prepara DIR MB...  also the 5,000 requests in a file of
//                                     about MB megabytes each (TAMANO<MB>):
//                                     a few years of bookings the start-up
//                                     does not read
//   bench_arranque mide DIR [PARES] [BASE...]
//                                     PARES (9) alternating runs of the
//                                     program and its floor on each database
//                                     (the requests' and the demo, or those
//                                     named); medians and their ratio
//   bench_arranque crudo DIR BASE     the floor alone (what `mide` runs)
//
// The program is the `panol` beside this benchmark, started with the
// launcher's parameter line as the demo administrator and with
// PANOL_MIDE_ARRANQUE set (it prints its list's rows and ends as "Salir"
// does).
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"
#include "briscanet2/BriscaNet2.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kSolicitudes = 5000;
constexpr int kArticulos = 200;
const QString kBaseSolicitudes = QStringLiteral("SOLICITUDES");
const QString kBaseDemo = QStringLiteral("PANOL");

// The 5,000 requests, each with one authorized line, and the demo
// administrator (user PANOL, password "almacen") the program logs in as.
QString Filas()
{
    return QStringLiteral(
               "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', 'PA01');"
               "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('PA01', 'CENTRAL');"
               "INSERT INTO V_TA_UNIDADNEGOCIO (codigo, Descripcion, razon_social, Cuit, PDV) "
               "VALUES ('   1', 'CASA CENTRAL', 'TALLERES DEL SUR S.A.', '30-71234567-9', '0001');"
               "INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ADMINISTRADOR, UNegocio) "
               "VALUES ('PANOL', CIFRA('almacen'), 'teluvar', 1, '   1');"
               "INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('PNL01', 'PAÑOL - CONFIRMACION DE SOLICITUDES', 'panol');"
               "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('PANOL', 'PNL01');"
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

// The window's request statement (by request, its default view, the
// administrator's business unit) as the engine runs it.
const char *const kSolicitudesSql =
    "SELECT p.NroSolicitud, p.FechaCarga, p.FechaComprometido, p.Usuario, p.Comentario, p.FechaOrdenCpra, "
    "p.ProveedorSug, p.UNegocio, p.Impreso, d.Observaciones, SUM(d.Cantidad) AS CANTIDAD, d.TcOrigen, d.CpteOrigen, "
    "strftime('%d/%m/%Y', d.FhHsAutorizacion) AS fhhsautorizacion, d.FhHsConfirmacion "
    "FROM SOLICITUDPNL p INNER JOIN SOLICITUDPNLDET d ON p.NroSolicitud = d.NroSolicitud "
    "WHERE d.FhHsAutorizacion IS NOT NULL AND p.UNegocio = '   1' AND p.Finalizada = 0 "
    "GROUP BY p.Usuario, p.NroSolicitud, p.FechaCarga, p.FechaComprometido, p.Comentario, p.FechaOrdenCpra, "
    "d.Observaciones, p.ProveedorSug, p.UNegocio, p.Impreso, d.TcOrigen, d.CpteOrigen, "
    "strftime('%d/%m/%Y', d.FhHsAutorizacion), d.FhHsConfirmacion";

int Crudo(const QString &base)
{
    const QString archivo = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), base);
    sqlite3 *db = nullptr;
    if (ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE) != SQLITE_OK)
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
    std::fflush(stdout);
    return 0;
}

// Bookings the start-up never reads, about `mb` megabytes of them.
QString Asientos(int mb)
{
    // About 330 bytes a row with its key.
    const qint64 filas = qint64(mb) * 1024 * 1024 / 330;
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO MV_ASIENTOS (Cuenta, Secuencia, Mes_Operativo, \"NUMERO ASIENTO\", Fecha, Detalle, TC, "
                          "SUCURSAL, NUMERO, LETRA, PERIODO, Tipo_Reg, \"DEBE-HABER\") "
                          "SELECT printf('1.1.%05d', i % 900), i % 40, 1 + i % 12, i / 40, '2024-06-30 00:00:00', "
                          "printf('ASIENTO %d DE LA CUENTA %d POR LOS MOVIMIENTOS DEL PERIODO, CONTRAPARTIDA EN CAJA Y BANCOS, "
                          "IMPUTADO AL CENTRO DE COSTO DEL DEPOSITO CENTRAL SEGUN COMPROBANTE %08d', i / 40, i % 900, i), "
                          "'FC', '0001', printf('%08d', i), 'A', 2024, 'NOR', CASE i % 2 WHEN 0 THEN 'D' ELSE 'H' END FROM n;")
        .arg(filas);
}

int Prepara(const QString &carpeta, const QList<int> &tamanos)
{
    QDir().mkpath(carpeta);
    // The demo first: it makes the installation's key the other rows' passwords use.
    BriscaNet2::RegistraCifradoEsquema();
    if (!QFileInfo::exists(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), kBaseDemo))) {
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), kBaseDemo, true);
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), kBaseSolicitudes, false, Filas());
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("QP_MARCOLINDERS"), false);
    }
    // The requests alone fill part of it.
    const int solicitudes = int(QFileInfo(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), kBaseSolicitudes)).size() / 1048576);
    for (const int mb : tamanos) {
        const QString base = QStringLiteral("TAMANO%1").arg(mb);
        if (!QFileInfo::exists(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), base)))
            ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), base, false,
                                        mb > solicitudes ? Filas() + Asientos(mb - solicitudes) : Filas());
        std::printf("%s %.1f MB\n", qPrintable(base),
                    QFileInfo(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), base)).size() / 1048576.0);
    }
    return 0;
}

// One run of a side: the seconds from the start of its process to the line
// with its list's rows, the processor time its threads had used by then, and
// those rows (-1 when it printed none).
struct Corrida {
    double segundos = 0;
    double cpu = 0;
    int filas = -1;
};

// The processor time of every thread of process `pid` so far, in seconds
// (the scheduler's own count, in nanoseconds, which a loaded machine moves
// less than the elapsed time).
double CpuDe(qint64 pid)
{
    double total = 0;
    const QDir tareas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &t : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tareas.filePath(t + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly))
            total += QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0).toDouble() / 1e9;
    }
    return total;
}

Corrida Corre(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &entorno)
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Corrida c;
    QElapsedTimer reloj;
    reloj.start();
    p.start(programa, argumentos);
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(60000))
            break;
    }
    c.segundos = reloj.nsecsElapsed() / 1e9;
    c.cpu = CpuDe(p.processId());
    bool ok = false;
    const int filas = QString::fromLatin1(p.readLine()).trimmed().toInt(&ok);
    if (ok)
        c.filas = filas;
    if (!p.waitForFinished(60000))
        p.kill();
    return c;
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int Mide(const QString &carpeta, int pares, QStringList bases)
{
    if (bases.isEmpty())
        bases = {kBaseSolicitudes, kBaseDemo};
    const QString dir = QCoreApplication::applicationDirPath();
    const QString panol = dir + QStringLiteral("/panol");
    const QString yo = QCoreApplication::applicationFilePath();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PANOL_MIDE_ARRANQUE"), QStringLiteral("1"));
    int fallas = 0;
    for (const QString &base : bases) {
        const QStringList lineaPrograma = {QStringLiteral("@Server=EMBEBIDO;@DbName=%1;@Usuario=PANOL;@Password=almacen;"
                                                          "@ParametroAdicional=0;@Caja=1;")
                                               .arg(base)};
        const QStringList lineaPiso = {QStringLiteral("crudo"), carpeta, base};
        // One start of each before timing: files in the page cache, the
        // program's first-start work (its lookup file, its file check) done.
        Corre(panol, lineaPrograma, entorno);
        Corre(yo, lineaPiso, entorno);
        std::vector<double> programa, piso, cpuPrograma, cpuPiso;
        int filasPrograma = -1, filasPiso = -1;
        for (int i = 0; i < pares; ++i) {
            // Alternating which side goes first.
            for (int lado = 0; lado < 2; ++lado) {
                if ((lado == 0) == (i % 2 == 0)) {
                    const Corrida c = Corre(panol, lineaPrograma, entorno);
                    programa.push_back(c.segundos);
                    cpuPrograma.push_back(c.cpu);
                    filasPrograma = c.filas;
                } else {
                    const Corrida c = Corre(yo, lineaPiso, entorno);
                    piso.push_back(c.segundos);
                    cpuPiso.push_back(c.cpu);
                    filasPiso = c.filas;
                }
            }
        }
        // The ratio of each pair too: the two runs of a pair share the
        // machine's load of that moment.
        std::vector<double> razones;
        for (size_t i = 0; i < programa.size(); ++i)
            razones.push_back(programa[i] / piso[i]);
        const double mp = Mediana(programa), mc = Mediana(piso);
        const double cp = Mediana(cpuPrograma), cc = Mediana(cpuPiso);
        std::printf("%-12s program %.3f s (%d rows)  floor %.3f s (%d rows)  ratio %.2f  "
                    "(medians of %d pairs; median of the pairs' ratios %.2f)\n"
                    "%-12s processor time: program %.3f s  floor %.3f s  ratio %.2f\n",
                    qPrintable(base), mp, filasPrograma, mc, filasPiso, mp / mc, pares, Mediana(razones), "", cp, cc,
                    cp / cc);
        if (filasPrograma < 0 || filasPrograma != filasPiso)
            ++fallas;
    }
    return fallas ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "use: %s prepara DIR | mide DIR [PARES] | crudo DIR BASE\n", argv[0]);
        return 2;
    }
    const QString modo = QString::fromLocal8Bit(argv[1]);
    const QString carpeta = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    Datos(carpeta);
    QApplication app(argc, argv);
    if (modo == QLatin1String("prepara")) {
        QList<int> tamanos;
        for (int i = 3; i < argc; ++i)
            tamanos << std::max(1, atoi(argv[i]));
        return Prepara(carpeta, tamanos);
    }
    if (modo == QLatin1String("mide")) {
        QStringList bases;
        for (int i = 4; i < argc; ++i)
            bases << QString::fromLocal8Bit(argv[i]);
        return Mide(carpeta, argc > 3 ? std::max(1, atoi(argv[3])) : 9, bases);
    }
    if (modo == QLatin1String("crudo") && argc > 3)
        return Crudo(QString::fromLocal8Bit(argv[3]));
    return 2;
}
