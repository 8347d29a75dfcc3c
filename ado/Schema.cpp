#include "ado/Schema.h"

#include "ado/AdoSqlite.h"
#include "vb/App.h"
#include "vb/VbError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <map>
#include <functional>
#include <unordered_map>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#ifndef PANOL_SCHEMA_DIR
#define PANOL_SCHEMA_DIR "schema"
#endif

namespace ado {

QString SchemaFolder()
{
    const QString env = qEnvironmentVariable("PANOL_SCHEMA");
    if (!env.isEmpty())
        return env;
    return QString::fromUtf8(PANOL_SCHEMA_DIR);
}

QString EmbeddedDatabasePath(const QString &server, const QString &db)
{
    return sqlite::DatabaseFile(server, db);
}

namespace {

[[noreturn]] void Fail(const QString &text)
{
    throw vb::Error(vb::ErrProvider, text, QStringLiteral("panol-sql"));
}

QStringList SqlFiles(const QString &folder)
{
    QDir dir(folder);
    QStringList out;
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &n : names)
        out << dir.filePath(n);
    return out;
}

void Run(sqlite3 *db, const QString &sql, const QString &where)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        Fail(QStringLiteral("%1: %2").arg(where, text));
    }
}

bool HasTable(sqlite3 *db, const char *name)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

SchemaCipher &Cipher()
{
    static SchemaCipher cipher;
    return cipher;
}

// CIFRA(text): the stored form of a password with this installation's key,
// so demo files can hold users whose passwords the program reads back.
// Offered only while a database is being created; the cipher is the one the
// program registered (the maker's library), since this layer sits below it.
void CifraSql(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!Cipher()) {
        static const char msg[] = "CIFRA: no cipher is registered";
        sqlite3_result_error(ctx, msg, int(sizeof msg - 1));
        return;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    try {
        const QByteArray out = Cipher()(text).toUtf8();
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    } catch (const vb::Error &e) {
        const QByteArray msg = e.Description.toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    }
}

} // namespace

namespace sqlite {

namespace {

QString StoredSql(sqlite3 *db, const char *type, const char *name)
{
    sqlite3_stmt *st = nullptr;
    QString sql;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = ?1 AND name = ?2", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, type, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, name, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return sql;
}

// 0: current, 1: made before the last change, -1: no stock balances here.
int StockBalancesState(sqlite3 *db)
{
    const QString trigger = StoredSql(db, "trigger", "STK_MV_STOCK_AI");
    if (trigger.isEmpty())
        return -1;
    // The balances are kept under the unit as stored (trailing blanks off),
    // the lot balances in the article's unit by the factor each row was
    // posted with, and the unit view gives one summed row per unit.
    const bool current = trigger.contains(QLatin1String("RTRIM(NEW.IdUnidadBase)"), Qt::CaseInsensitive) &&
                         trigger.contains(QLatin1String("STK_SERIES_Y_LOTES_MOV"), Qt::CaseInsensitive) &&
                         !StoredSql(db, "trigger", "STK_MV_STOCK_AU_LOTES").isEmpty() &&
                         !StoredSql(db, "trigger", "STK_MV_STOCK_BULTOS_AI").isEmpty() &&
                         StoredSql(db, "view", "STK_SALDOS_UNIDADES").contains(QLatin1String("SUM(t.STOCK"), Qt::CaseInsensitive);
    return current ? 0 : 1;
}

} // namespace

bool StockBalancesWaiting(sqlite3 *db)
{
    return StockBalancesState(db) == 1;
}

namespace {

// Whether a file of stock movements lacks the count objects this build
// makes, or holds some in an earlier form; and those made (below).
bool CountsWaiting(sqlite3 *db, const QString &file);
QString CountsFile();
void MakeCountBalancesIfWaiting(sqlite3 *db);

// The engine's steps between two looks at how far the recount got, and
// about how many it takes per movement row (every balance rebuilt from the
// rows, as measured on a demo database with lots and packages): enough to
// turn steps into a share of the work that grows evenly.
constexpr int kStepsPerLook = 20000;
constexpr double kStepsPerRow = 170.0;
// The same for placing the rows of a file made before rows kept places.
constexpr double kStepsPerPlacedRow = 60.0;
// The engine's steps per row of its table to build one index (as measured:
// 3 for a filtered index of one column, 13 for one of five columns).
constexpr double kStepsPerIndexedRow = 11.0;
// The engine's steps per movement row to build every count's balance from
// the rows in one ordered pass (a file with a count of its whole catalogue
// every month, as measured: 25.5 M steps for 108,000 rows): enough to
// tell the work's share.
constexpr double kStepsPerCountedRow = 236.0;

struct UpgradeWatch {
    const UpgradeProgress *progress = nullptr;
    double expected = 1;  // steps
    double steps = 0;
    int told = -1;
    QElapsedTimer waiting;
    qint64 lastTold = -1;
};

int OnUpgradeSteps(void *p)
{
    auto *w = static_cast<UpgradeWatch *>(p);
    w->steps += kStepsPerLook;
    const int percent = int(std::min(99.0, w->steps * 100.0 / w->expected));
    if (percent != w->told && *w->progress) {
        w->told = percent;
        (*w->progress)(percent);
    }
    return 0;
}

// Another program holds the file's writing: it may be doing this upgrade
// itself, which takes minutes on years of rows. The opening waits for it,
// told, instead of going on without the upgrade or starting it twice (the
// upgrade's own transaction finds it done when the wait ends): 15 minutes,
// or PANOL_ESPERA_ACTUALIZACION_MS.
qint64 UpgradeWaitMs()
{
    bool ok = false;
    const qint64 ms = qEnvironmentVariable("PANOL_ESPERA_ACTUALIZACION_MS").toLongLong(&ok);
    return ok && ms >= 0 ? ms : qint64(15) * 60 * 1000;
}

int OnUpgradeBusy(void *p, int)
{
    auto *w = static_cast<UpgradeWatch *>(p);
    if (!w->waiting.isValid())
        w->waiting.start();
    const qint64 waited = w->waiting.elapsed();
    if (waited >= UpgradeWaitMs())
        return 0;
    if (*w->progress && (w->lastTold < 0 || waited - w->lastTold >= 250)) {
        w->lastTold = waited;
        (*w->progress)(-1);
    }
    sqlite3_sleep(25);
    return 1;
}

// How many rows table `table` holds (0 when it cannot be read).
double RowsOf(sqlite3 *db, const QByteArray &table)
{
    sqlite3_stmt *st = nullptr;
    double rows = 0;
    const QByteArray sql = "SELECT count(*) FROM \"" + QByteArray(table).replace('"', "\"\"") + '"';
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        rows = double(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return rows;
}

// Tells the watch's progress from 0 on, the upgrade expected to take
// `steps` engine steps.
void WatchSteps(sqlite3 *db, UpgradeWatch &watch, double steps)
{
    if (!*watch.progress)
        return;
    watch.expected = std::max(1.0, steps);
    watch.told = 0;
    (*watch.progress)(0);
    sqlite3_progress_handler(db, kStepsPerLook, OnUpgradeSteps, &watch);
}

// The same, the upgrade expected to take `stepsPerRow` engine steps per
// movement row.
void WatchUpgrade(sqlite3 *db, UpgradeWatch &watch, double stepsPerRow)
{
    if (*watch.progress)
        WatchSteps(db, watch, RowsOf(db, "V_MV_STOCK") * stepsPerRow);
}

// The end of an upgrade told where its work or its wait was.
void EndWatch(const UpgradeWatch &watch)
{
    if (*watch.progress && (watch.told >= 0 || watch.lastTold >= 0))
        (*watch.progress)(100);
}

// The upgrade's transaction begun as the file's one writer, waiting (told)
// for another program that holds the writing; what the engine answered when
// it could not be begun (another program writing past the wait included:
// going on would leave this session writing under the earlier build's
// objects). The engine's own wait is the connection's again after it.
std::optional<EngineFailure> BeginUpgrade(sqlite3 *db, UpgradeWatch &watch, const QString &file)
{
    sqlite3_busy_handler(db, OnUpgradeBusy, &watch);
    const int begun = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_handler(db, nullptr, nullptr);
    if (begun == SQLITE_OK)
        return std::nullopt;
    EndWatch(watch);
    return EngineFailure{sqlite3_extended_errcode(db), QStringLiteral("%1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(db)))};
}

// A failed step of an upgrade undone whole: the transaction rolled back,
// never left open under the session that follows.
EngineFailure UndoUpgrade(sqlite3 *db, const QString &words)
{
    EngineFailure f{sqlite3_extended_errcode(db), words};
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return f;
}

// A failed upgrade's failure when it says this station cannot write the
// file now (another program writing, a full disk, no right): the caller
// opens the file read-only and the upgrade waits; any other, nothing.
std::optional<EngineFailure> IfItCannotWriteNow(const EngineFailure &failed)
{
    switch (failed.code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return failed;
    default:
        return std::nullopt;
    }
}

// An upgrade's work (begun as the file's one writer) and its COMMIT; a
// failure undoes it whole and gives what IfItCannotWriteNow gives. The end
// told either way.
std::optional<EngineFailure> RunUpgrade(sqlite3 *db, UpgradeWatch &watch, const QString &file,
                                        const std::function<void()> &work)
{
    try {
        work();
        Run(db, QStringLiteral("COMMIT"), file);
    } catch (const vb::Error &e) {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        const EngineFailure failed = UndoUpgrade(db, e.Description);
        EndWatch(watch);
        return IfItCannotWriteNow(failed);
    }
    EndWatch(watch);
    return std::nullopt;
}

} // namespace

std::optional<EngineFailure> UpgradeStockBalances(sqlite3 *db, const UpgradeProgress &progress)
{
    if (StockBalancesState(db) != 1)
        return std::nullopt;
    QFile in(QDir(SchemaFolder()).filePath(QStringLiteral("43-stock-saldos.sql")));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString file = in.fileName();
    const QByteArray sql = in.readAll();
    UpgradeWatch watch;
    watch.progress = &progress;
    if (std::optional<EngineFailure> busy = BeginUpgrade(db, watch, file))
        return busy;
    // Each step in order; the first that fails undoes the whole upgrade.
    const auto step = [&](const char *text) -> std::optional<EngineFailure> {
        char *msg = nullptr;
        if (sqlite3_exec(db, text, nullptr, nullptr, &msg) == SQLITE_OK)
            return std::nullopt;
        const QString words = QStringLiteral("%1: %2").arg(file, QString::fromUtf8(msg ? msg : sqlite3_errmsg(db)));
        sqlite3_free(msg);
        return UndoUpgrade(db, words);
    };
    std::optional<EngineFailure> failed;
    // Another connection may have done it meanwhile.
    if (StockBalancesState(db) == 1) {
        const bool counts = HasTable(db, "STK_LUGAR_FILA") && CountsWaiting(db, CountsFile());
        WatchUpgrade(db, watch, kStepsPerRow + (counts ? kStepsPerCountedRow : 0));
        for (const char *text :
             {"DROP TRIGGER IF EXISTS STK_MV_STOCK_AI; DROP TRIGGER IF EXISTS STK_MV_STOCK_AD; "
              "DROP TRIGGER IF EXISTS STK_MV_STOCK_AU_ANTES; DROP TRIGGER IF EXISTS STK_MV_STOCK_AU_DESPUES; "
              "DROP TRIGGER IF EXISTS STK_MV_STOCK_AU_LOTES; DROP TRIGGER IF EXISTS STK_MV_STOCK_BULTOS_AI; "
              "DROP TRIGGER IF EXISTS STK_MV_STOCK_BULTOS_AD; DROP TRIGGER IF EXISTS STK_MV_STOCK_BULTOS_AU; "
              "DROP TRIGGER IF EXISTS STK_RECALCULO_SALDOS_AI; DROP VIEW IF EXISTS STK_SALDOS_UNIDADES;",
              sql.constData(), "INSERT INTO STK_RECALCULO_SALDOS (Fecha) VALUES (datetime('now', 'localtime'))"})
            if ((failed = step(text)))
                break;
        // The count objects in this transaction too, over the balances.
        if (!failed)
            MakeCountBalancesIfWaiting(db);
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    }
    if (!failed)
        failed = step("COMMIT");
    EndWatch(watch);
    return failed;
}

void ReadPackagesFromRows(sqlite3 *db)
{
    // Where the triggers keep the package balance, it is read as kept.
    if (!StoredSql(db, "trigger", "STK_MV_STOCK_BULTOS_AI").isEmpty() || !HasTable(db, "V_MV_STOCK"))
        return;
    sqlite3_stmt *st = nullptr;
    bool packages = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info('V_MV_STOCK') WHERE name = 'CANT_BL' COLLATE NOCASE", -1,
                           &st, nullptr) == SQLITE_OK)
        packages = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!packages)
        return;
    // The rows the recount and the server's programs sum (not annulled,
    // holding packages), one per movement: a reader that sums its key's rows
    // reads the same figure from the kept balance (one row a key) and from
    // these, by the movements' index (a view that summed itself would be
    // read whole: the engine does not take a key into a grouping under the
    // program's collation). The connection's own view: nothing is written.
    sqlite3_exec(db,
                 "CREATE TEMP VIEW IF NOT EXISTS STK_SALDOS_BULTOS AS SELECT m.IdArticulo AS IDARTICULO, m.IdDeposito AS "
                 "IDDEPOSITO, m.CANT_BL AS CANT_BL FROM main.V_MV_STOCK m WHERE COALESCE(m.Anulado, 0) = 0 AND "
                 "COALESCE(m.CANT_BL, 0) <> 0",
                 nullptr, nullptr, nullptr);
}

namespace {

bool HasDatabaseMark(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    const bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM TA_MARCA_BASE WHERE Marca > 0", -1, &st, nullptr) == SQLITE_OK &&
                       sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

// A schema file whose statements can run again and the column checks of
// `table`, the table it makes, inside the caller's transaction: the table
// never stands without its checks. The first that fails throws.
void MakeTableOfFile(sqlite3 *db, const QString &file, const QString &table)
{
    QFile in(QDir(SchemaFolder()).filePath(file));
    if (!in.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("%1: %2").arg(in.fileName(), in.errorString()));
    Run(db, QString::fromUtf8(in.readAll()), in.fileName());
    InstallColumnChecks(db, table);
    if (!HasColumnChecks(db, table))
        Fail(QStringLiteral("%1: the checks of %2 could not be made: %3")
                 .arg(in.fileName(), table, QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

void UpgradeDatabaseMark(sqlite3 *db)
{
    // Only a database of stock vouchers sends copies of them. Another
    // connection may have given the mark meanwhile, and the file's
    // statements leave a mark alone. When the file is busy, read-only or
    // the schema file is missing nothing of it is kept and the next
    // opening tries again.
    const QString file = QStringLiteral("87-stockform-marca.sql");
    const QString table = QStringLiteral("TA_MARCA_BASE");
    if (!HasTable(db, "V_MV_STOCK") || (HasDatabaseMark(db) && HasColumnChecks(db, table)) ||
        !QFileInfo::exists(QDir(SchemaFolder()).filePath(file)))
        return;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    try {
        MakeTableOfFile(db, file, table);
        Run(db, QStringLiteral("COMMIT"), file);
    } catch (const vb::Error &e) {
        UndoUpgrade(db, e.Description);
    }
}

namespace {

QString TakenLinesFile()
{
    return QStringLiteral("87-stockform-tomadas.sql");
}

} // namespace

bool TakenLinesWaiting(sqlite3 *db)
{
    const QString table = QStringLiteral("SPNL_LINEASTOMADAS");
    return HasTable(db, "V_MV_STOCK") && QFileInfo::exists(QDir(SchemaFolder()).filePath(TakenLinesFile())) &&
           (!HasTable(db, "SPNL_LINEASTOMADAS") || !HasColumnChecks(db, table));
}

std::optional<EngineFailure> UpgradeTakenLines(sqlite3 *db, const UpgradeProgress &progress)
{
    if (!TakenLinesWaiting(db))
        return std::nullopt;
    const QString file = QDir(SchemaFolder()).filePath(TakenLinesFile());
    UpgradeWatch watch;
    watch.progress = &progress;
    if (std::optional<EngineFailure> busy = BeginUpgrade(db, watch, file))
        return busy;
    // The table and its checks one unit: a kill or a failure between them
    // leaves neither, and the next opening makes both. Every failure is
    // returned: a request voucher cannot be saved without the table.
    try {
        // Another opening may have made them meanwhile.
        if (TakenLinesWaiting(db))
            MakeTableOfFile(db, TakenLinesFile(), QStringLiteral("SPNL_LINEASTOMADAS"));
        Run(db, QStringLiteral("COMMIT"), file);
    } catch (const vb::Error &e) {
        const EngineFailure failed = UndoUpgrade(db, e.Description);
        EndWatch(watch);
        return failed;
    }
    EndWatch(watch);
    return std::nullopt;
}

namespace {

// Each row statement `sql` reads, handed to `row`; a failure undoes the
// upgrade that asked.
void EachRow(sqlite3 *db, const char *sql, const QString &where, const std::function<void(sqlite3_stmt *)> &row)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        Fail(QStringLiteral("%1: %2").arg(where, QString::fromUtf8(sqlite3_errmsg(db))));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        Fail(QStringLiteral("%1: %2").arg(where, QString::fromUtf8(sqlite3_errmsg(db))));
}

// Each row's place (its ID, the place) kept beside it.
void PutRowPlaces(sqlite3 *db, const std::vector<std::pair<qint64, double>> &places, const QString &where)
{
    sqlite3_stmt *pon = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO STK_LUGAR_FILA (ID, Lugar) VALUES (?, ?)", -1, &pon, nullptr) !=
        SQLITE_OK)
        Fail(QStringLiteral("%1: %2").arg(where, QString::fromUtf8(sqlite3_errmsg(db))));
    for (const auto &[id, lugar] : places) {
        sqlite3_bind_int64(pon, 1, id);
        sqlite3_bind_double(pon, 2, lugar);
        const int rc = sqlite3_step(pon);
        sqlite3_reset(pon);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(pon);
            Fail(QStringLiteral("%1: %2").arg(where, QString::fromUtf8(sqlite3_errmsg(db))));
        }
    }
    sqlite3_finalize(pon);
}

// A database an earlier build wrote, which kept no places: that build read
// a count's "before" as the rows below the count's lowest row and the rows
// above it dated before the count (or the count dated none). Each count
// stands where its first save put it, saved again or not: a count saved
// again there has its lowest row at its last save, but every save wrote
// its audit row with its rows, so the rows stored after its first save are
// those of the vouchers saved since (their rows are written anew at each
// save), and the count stands just below the lowest of them. Its rows keep
// that place, so a count reads the same by its voucher and by its own
// rows. A row stored after a count of its article but dated before it is
// placed just after the last count of its article it stood after, below
// the next count's place. Where that build's rule is no order at all (a
// count stored after another but dated before it, each reading the other
// before it), each count stands at its first save: the later one reads the
// earlier as that build did, and the earlier one no longer reads it.
void PlaceAsEarlierBuildRead(sqlite3 *db, const QString &where)
{
    const auto run = [&](const char *sql) { Run(db, QString::fromLatin1(sql), where); };
    const auto each = [&](const char *sql, const std::function<void(sqlite3_stmt *)> &row) { EachRow(db, sql, where, row); };
    const bool audited = HasTable(db, "V_MV_CPTEACCIONES");
    run("CREATE TEMP TABLE STK_CONTEOS_ANTERIORES (TC varchar(4) COLLATE SUITE, IdComprobante varchar(13) COLLATE SUITE,\n"
        "    Primera integer, Fecha datetime, Alta integer, Lugar float);\n"
        "CREATE TEMP TABLE STK_ARTICULOS_CONTADOS (IdArticulo varchar(35) COLLATE SUITE);");
    run(audited ? "INSERT INTO STK_CONTEOS_ANTERIORES (TC, IdComprobante, Primera, Fecha, Alta)\n"
                  "    SELECT TC, IdComprobante, MIN(ID), MIN(Fecha), (SELECT MIN(x.ID) FROM V_MV_CPTEACCIONES x\n"
                  "        WHERE x.TC = m.TC AND x.IdComprobante = m.IdComprobante AND x.Tipo_accion = 'A')\n"
                  "    FROM V_MV_STOCK m WHERE TC = 'SI' AND IFNULL(Anulado, 0) = 0 GROUP BY TC, IdComprobante;"
                : "INSERT INTO STK_CONTEOS_ANTERIORES (TC, IdComprobante, Primera, Fecha)\n"
                  "    SELECT TC, IdComprobante, MIN(ID), MIN(Fecha)\n"
                  "    FROM V_MV_STOCK WHERE TC = 'SI' AND IFNULL(Anulado, 0) = 0 GROUP BY TC, IdComprobante;");
    // Each row finds its count by the voucher's key, not by reading them all.
    run("CREATE INDEX temp.IX_STK_CONTEOS_ANTERIORES ON STK_CONTEOS_ANTERIORES (TC, IdComprobante);");
    run("INSERT INTO STK_ARTICULOS_CONTADOS (IdArticulo)\n"
        "    SELECT DISTINCT IdArticulo FROM V_MV_STOCK WHERE TC = 'SI' AND IFNULL(Anulado, 0) = 0;");

    struct Conteo {
        qint64 numero = 0, primera = 0, alta = 0;
        QByteArray fecha;  // empty: dated none
        double lugar = 0;
    };
    std::vector<Conteo> conteos;
    each("SELECT rowid, Primera, Fecha, Alta FROM STK_CONTEOS_ANTERIORES", [&](sqlite3_stmt *st) {
        Conteo c;
        c.numero = sqlite3_column_int64(st, 0);
        c.primera = sqlite3_column_int64(st, 1);
        if (sqlite3_column_type(st, 2) != SQLITE_NULL)
            c.fecha = reinterpret_cast<const char *>(sqlite3_column_text(st, 2));
        c.alta = sqlite3_column_int64(st, 3);
        c.lugar = double(c.primera);
        conteos.push_back(c);
    });
    if (conteos.empty()) {
        run("DROP TABLE temp.STK_CONTEOS_ANTERIORES; DROP TABLE temp.STK_ARTICULOS_CONTADOS;");
        return;
    }
    if (audited) {
        // Each voucher's last save (its last audit row of a save) and the
        // lowest row that save wrote; from the latest save down, the lowest
        // row of every save after a given one.
        std::vector<std::pair<qint64, qint64>> guardados;
        each("SELECT (SELECT MAX(x.ID) FROM V_MV_CPTEACCIONES x WHERE x.TC = m.TC AND x.IdComprobante = m.IdComprobante\n"
             "    AND x.Tipo_accion IN ('A', 'M')), MIN(m.ID) FROM V_MV_STOCK m GROUP BY m.TC, m.IdComprobante",
             [&](sqlite3_stmt *st) {
                 if (sqlite3_column_type(st, 0) == SQLITE_NULL)
                     return;
                 guardados.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
             });
        std::sort(guardados.begin(), guardados.end());
        for (size_t i = guardados.size(); i-- > 1;)
            guardados[i - 1].second = std::min(guardados[i - 1].second, guardados[i].second);
        // A count saved again has rows stored since its first save, its own
        // among them: it goes below the lowest of them, beside any other
        // count first saved between the same rows (its own rows may be
        // that lowest row). One never saved again stays at its rows.
        std::map<qint64, std::vector<Conteo *>> porDebajo;
        for (Conteo &c : conteos) {
            if (c.alta == 0)
                continue;
            const auto despues = std::upper_bound(guardados.begin(), guardados.end(), std::make_pair(c.alta, LLONG_MAX));
            if (despues != guardados.end() && despues->second <= c.primera)
                porDebajo[despues->second].push_back(&c);
        }
        // Below the lowest row stored since, above every row stored before,
        // at a tenth (the readers write a count's place with one decimal);
        // counts first saved between the same rows keep the order of their
        // first saves.
        for (auto &[fila, debajo] : porDebajo) {
            std::sort(debajo.begin(), debajo.end(), [](const Conteo *a, const Conteo *b) { return a->alta < b->alta; });
            for (size_t i = 0; i < debajo.size(); ++i)
                debajo[i]->lugar = double(fila - 1) + double(std::min<size_t>(i + 1, 9)) / 10;
        }
    }
    std::unordered_map<qint64, size_t> porNumero;
    for (size_t i = 0; i < conteos.size(); ++i)
        porNumero.emplace(conteos[i].numero, i);

    struct Fila {
        qint64 id;
        QByteArray fecha;
        qint64 conteo;  // 0: not a count's
    };
    std::vector<std::pair<qint64, double>> lugares;  // the rows given a place
    std::vector<Fila> filas;
    std::vector<size_t> contados;
    const auto coloca = [&] {
        // The counts of this article, by place.
        std::sort(contados.begin(), contados.end(), [&](size_t a, size_t b) { return conteos[a].lugar < conteos[b].lugar; });
        for (const Fila &f : filas) {
            if (f.conteo) {
                const double lugar = conteos[porNumero.at(f.conteo)].lugar;
                if (lugar != double(f.id))
                    lugares.emplace_back(f.id, lugar);
                continue;
            }
            bool movida = false;
            double despues = 0;
            for (size_t k : contados) {
                const Conteo &c = conteos[k];
                if (c.lugar >= double(f.id))
                    break;
                if (!f.fecha.isEmpty() && !c.fecha.isEmpty() && f.fecha < c.fecha)
                    movida = true;
                else
                    despues = c.lugar;
            }
            if (!movida)
                continue;
            double siguiente = double(f.id);
            for (size_t k : contados)
                if (conteos[k].lugar > despues) {
                    siguiente = std::min(siguiente, conteos[k].lugar);
                    break;
                }
            lugares.emplace_back(f.id, (despues + siguiente) / 2);
        }
        filas.clear();
        contados.clear();
    };
    qint64 articulo = -1;
    each("SELECT a.rowid, m.ID, m.Fecha, (SELECT k.rowid FROM temp.STK_CONTEOS_ANTERIORES k\n"
         "    WHERE k.TC = m.TC AND k.IdComprobante = m.IdComprobante)\n"
         "FROM temp.STK_ARTICULOS_CONTADOS a CROSS JOIN V_MV_STOCK m\n"
         "WHERE m.IdArticulo = a.IdArticulo AND IFNULL(m.Anulado, 0) = 0 ORDER BY a.rowid, m.ID",
         [&](sqlite3_stmt *st) {
             const qint64 a = sqlite3_column_int64(st, 0);
             if (a != articulo) {
                 coloca();
                 articulo = a;
             }
             Fila f{sqlite3_column_int64(st, 1), QByteArray(), sqlite3_column_int64(st, 3)};
             if (sqlite3_column_type(st, 2) != SQLITE_NULL)
                 f.fecha = reinterpret_cast<const char *>(sqlite3_column_text(st, 2));
             if (f.conteo) {
                 const size_t k = porNumero.at(f.conteo);
                 if (std::find(contados.begin(), contados.end(), k) == contados.end())
                     contados.push_back(k);
             }
             filas.push_back(std::move(f));
         });
    coloca();

    PutRowPlaces(db, lugares, where);
    // The voucher of a count stands where its rows stand.
    QString lugaresDeConteos;
    for (const Conteo &c : conteos)
        if (c.lugar != double(c.primera))
            lugaresDeConteos += QStringLiteral("UPDATE temp.STK_CONTEOS_ANTERIORES SET Lugar = %1 WHERE rowid = %2;\n")
                                    .arg(QString::number(c.lugar, 'g', 17))
                                    .arg(c.numero);
    Run(db, lugaresDeConteos, where);
    run("UPDATE STK_LUGAR_CPTE SET Lugar = (SELECT k.Lugar FROM temp.STK_CONTEOS_ANTERIORES k\n"
        "    WHERE k.TC = STK_LUGAR_CPTE.TC AND k.IdComprobante = STK_LUGAR_CPTE.IdComprobante)\n"
        "WHERE EXISTS (SELECT 1 FROM temp.STK_CONTEOS_ANTERIORES k WHERE k.TC = STK_LUGAR_CPTE.TC\n"
        "    AND k.IdComprobante = STK_LUGAR_CPTE.IdComprobante AND k.Lugar IS NOT NULL);\n"
        "DROP TABLE temp.STK_CONTEOS_ANTERIORES; DROP TABLE temp.STK_ARTICULOS_CONTADOS;");
}

// A database the build that kept places for vouchers only wrote: each row
// stood where its voucher stood, so a request's later part (lines the
// collector or a later confirmation added to the voucher) read as before a
// count taken between. Such a row names its request line, stamped when the
// part was confirmed, and the save that confirmed it wrote its audit row
// (to the minute): the part stands where the first save of the voucher at
// or after that minute stands, just below the first voucher saved after
// it, or at its own row if none was. The voucher's first part stays where
// the voucher stands.
void PlaceLaterParts(sqlite3 *db, const QString &where)
{
    if (!HasTable(db, "V_MV_CPTEACCIONES") || !HasTable(db, "SOLICITUDPNLDET"))
        return;
    const auto each = [&](const char *sql, const std::function<void(sqlite3_stmt *)> &row) { EachRow(db, sql, where, row); };
    // Each part written apart from its voucher's first save: the row, the
    // audit row of the save that confirmed it and of the voucher's first.
    struct Parte {
        qint64 id, guardado, alta;
    };
    std::vector<Parte> partes;
    each("SELECT ID, Guardado, Alta FROM (SELECT m.ID,\n"
         "    (SELECT MIN(x.ID) FROM V_MV_CPTEACCIONES x WHERE x.TC = m.TC AND x.IdComprobante = m.IdComprobante\n"
         "        AND x.Tipo_accion IN ('A', 'M') AND substr(x.FECHAHORA, 1, 16) >= substr(d.FhHsConfirmacion, 1, 16))\n"
         "        AS Guardado,\n"
         "    (SELECT MIN(x.ID) FROM V_MV_CPTEACCIONES x WHERE x.TC = m.TC AND x.IdComprobante = m.IdComprobante\n"
         "        AND x.Tipo_accion = 'A') AS Alta\n"
         "    FROM STK_LUGAR_CPTE l CROSS JOIN V_MV_STOCK m CROSS JOIN SOLICITUDPNLDET d\n"
         "    WHERE l.Reescrito = 1 AND l.TC = 'SPNL' AND m.TC = l.TC AND m.IdComprobante = l.IdComprobante\n"
         "        AND IFNULL(m.Anulado, 0) = 0 AND m.Id_Origen > 0 AND d.Secuencia = m.Id_Origen\n"
         "        AND d.IdArticulo = m.IdArticulo AND d.FhHsConfirmacion IS NOT NULL\n"
         "        AND (d.NroSolicitud = m.IdComprobante OR d.NroSolicitud IN (\n"
         "            SELECT LTRIM(RTRIM(substr(x.ProcesoLote, 11))) FROM V_MV_CPTEACCIONES x\n"
         "            WHERE x.TC = m.TC AND x.IdComprobante = m.IdComprobante AND x.ProcesoLote LIKE 'SOLICITUD %')))\n"
         "WHERE Guardado > Alta",
         [&](sqlite3_stmt *st) {
             partes.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)});
         });
    if (partes.empty())
        return;
    // Each voucher's first save and its place; from the latest down, the
    // lowest place of every voucher first saved after a given save.
    std::vector<std::pair<qint64, double>> altas;
    each("SELECT (SELECT MIN(x.ID) FROM V_MV_CPTEACCIONES x WHERE x.TC = l.TC AND x.IdComprobante = l.IdComprobante\n"
         "    AND x.Tipo_accion = 'A'), l.Lugar FROM STK_LUGAR_CPTE l",
         [&](sqlite3_stmt *st) {
             if (sqlite3_column_type(st, 0) != SQLITE_NULL)
                 altas.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_double(st, 1));
         });
    std::sort(altas.begin(), altas.end());
    for (size_t i = altas.size(); i-- > 1;)
        altas[i - 1].second = std::min(altas[i - 1].second, altas[i].second);
    std::vector<std::pair<qint64, double>> lugares;
    for (const Parte &p : partes) {
        const auto despues = std::upper_bound(altas.begin(), altas.end(), std::make_pair(p.guardado, 0.0),
                                              [](const auto &a, const auto &b) { return a.first < b.first; });
        lugares.emplace_back(p.id, despues == altas.end() ? double(p.id) : std::min(double(p.id), despues->second - 0.5));
    }
    PutRowPlaces(db, lugares, where);
}

// Each statement of schema file `file` in turn, without the comment lines
// before it (they say nothing of what it is), its final ";" kept.
void ForEachStatement(const QString &file, const std::function<void(const QByteArray &)> &each)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = in.readAll();
    QByteArray statement;
    for (const QByteArray &piece : text.split(';')) {
        statement += piece + ';';
        if (!sqlite3_complete(statement.constData()))
            continue;
        QList<QByteArray> lines = statement.split('\n');
        statement.clear();
        while (!lines.isEmpty() && (lines.first().trimmed().isEmpty() || lines.first().trimmed().startsWith("--")))
            lines.removeFirst();
        each(lines.join('\n').trimmed());
    }
}

// An index statement of a schema file and the table it indexes.
struct MissingIndex {
    QByteArray body, table;
};

// The index statements of schema files `files` (CREATE INDEX ... IF NOT
// EXISTS) that make an index this file lacks on a table it holds: an index
// of a table another shape of file lacks is never tried again at each
// opening.
std::vector<MissingIndex> MissingIndexes(sqlite3 *db, const QStringList &files)
{
    std::vector<MissingIndex> missing;
    for (const QString &f : files)
        ForEachStatement(f, [&](const QByteArray &body) {
            const QByteArray head = body.left(40).toUpper().simplified();
            if (!head.startsWith("CREATE INDEX IF NOT EXISTS") && !head.startsWith("CREATE UNIQUE INDEX IF NOT EXISTS"))
                return;
            const QByteArray upper = body.toUpper();
            const QByteArray name = body.mid(upper.indexOf("EXISTS") + 6).simplified().split(' ').value(0);
            const qsizetype on = upper.indexOf(" ON ");
            const QByteArray table = on < 0 ? QByteArray() : body.mid(on + 4).simplified().split(' ').value(0).split('(').value(0);
            if (StoredSql(db, "index", name.constData()).isEmpty() && HasTable(db, table.constData()))
                missing.push_back({body, table});
        });
    return missing;
}

// Each index statement of `indexes`, inside the caller's transaction: one
// whose table and columns are there is made, one at a time, so an index of
// a table this file lacks leaves the others whole.
void CreateIndexes(sqlite3 *db, const std::vector<MissingIndex> &indexes)
{
    for (const MissingIndex &index : indexes) {
        sqlite3_exec(db, "SAVEPOINT indice", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, index.body.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_exec(db, "RELEASE indice", nullptr, nullptr, nullptr);
        else
            sqlite3_exec(db, "ROLLBACK TO indice; RELEASE indice", nullptr, nullptr, nullptr);
    }
}

// The same, told to the watch as it goes (a file of years of rows takes
// seconds per index): the engine's steps expected from the rows of each
// index's table.
void CreateIndexesWatched(sqlite3 *db, UpgradeWatch &watch, const std::vector<MissingIndex> &indexes)
{
    if (indexes.empty())
        return;
    double steps = 0;
    for (const MissingIndex &index : indexes)
        steps += RowsOf(db, index.table) * kStepsPerIndexedRow;
    WatchSteps(db, watch, steps);
    CreateIndexes(db, indexes);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
}

// What a current file holds of the places' objects in an earlier build's
// form: each trigger schema file `file` makes that the file holds in
// another form or lacks (the engine keeps a trigger's text as it was made,
// less "IF NOT EXISTS"), as the schema makes it, and each trigger or table
// the schema file drops and no longer makes that the file still holds. The
// old triggers guessed places by figures, over the places the save carries:
// no save may run under them.
struct EarlierObjects {
    std::vector<std::pair<QByteArray, QByteArray>> triggers;  // name, as made
    std::vector<std::pair<QByteArray, QByteArray>> removed;   // type, name
    bool empty() const { return triggers.empty() && removed.empty(); }
};

EarlierObjects FindEarlierObjects(sqlite3 *db, const QString &file)
{
    static const QRegularExpression made(QStringLiteral("^CREATE\\s+(TRIGGER|TABLE)\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dropped(QStringLiteral("^DROP\\s+(TRIGGER|TABLE)\\s+IF\\s+EXISTS\\s+([^;\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    EarlierObjects found;
    QStringList kept, gone;
    ForEachStatement(file, [&](const QByteArray &body) {
        QString text = QString::fromUtf8(body);
        if (const QRegularExpressionMatch d = dropped.match(text); d.hasMatch()) {
            gone << d.captured(1).toLower() + QLatin1Char(' ') + d.captured(2);
            return;
        }
        const QRegularExpressionMatch m = made.match(text);
        if (!m.hasMatch())
            return;
        kept << m.captured(3).toUpper();
        if (m.captured(1).compare(QLatin1String("TRIGGER"), Qt::CaseInsensitive) != 0)
            return;
        text.chop(1);  // as the engine keeps it: no ";"
        text = text.trimmed();
        if (m.capturedLength(2) > 0)
            text.replace(0, m.capturedEnd(2), QStringLiteral("CREATE TRIGGER "));
        const QByteArray name = m.captured(3).toUtf8();
        if (StoredSql(db, "trigger", name.constData()).simplified() != text.simplified())
            found.triggers.emplace_back(name, text.toUtf8());
    });
    for (const QString &g : gone) {
        const QString name = g.section(QLatin1Char(' '), 1);
        const QByteArray n = name.toUtf8(), t = g.section(QLatin1Char(' '), 0, 0).toUtf8();
        if (!kept.contains(name.toUpper()) && !StoredSql(db, t.constData(), n.constData()).isEmpty())
            found.removed.emplace_back(t, n);
    }
    return found;
}

// Those objects made as the schema makes them, inside the caller's
// transaction; the first that fails throws, so the caller undoes them all.
void ReplaceEarlierObjects(sqlite3 *db, const EarlierObjects &earlier, const QString &where)
{
    for (const auto &[name, made] : earlier.triggers)
        Run(db, QString::fromUtf8("DROP TRIGGER IF EXISTS " + name + ";\n" + made), where);
    for (const auto &[type, name] : earlier.removed)
        Run(db, QString::fromUtf8("DROP " + type.toUpper() + " IF EXISTS " + name), where);
}

// The schema's places file.
QString PlacesFile()
{
    return QDir(SchemaFolder()).filePath(QStringLiteral("44-stock-lugares.sql"));
}

// Whether the file keeps stock movements without the places' objects this
// build makes: none (an earlier build's), or some in an earlier form.
bool PlacesWaiting(sqlite3 *db, const QString &file)
{
    if (!HasTable(db, "V_MV_STOCK") || !QFileInfo::exists(file))
        return false;
    return StoredSql(db, "trigger", "STK_MV_STOCK_LUGAR_AD").isEmpty() || !FindEarlierObjects(db, file).empty();
}



// The schema's count file.
QString CountsFile()
{
    return QDir(SchemaFolder()).filePath(QStringLiteral("46-stock-conteos.sql"));
}

// Whether a file of stock movements lacks the count objects this build
// makes, or holds some in an earlier form.
bool CountsWaiting(sqlite3 *db, const QString &file)
{
    if (!HasTable(db, "V_MV_STOCK") || !QFileInfo::exists(file))
        return false;
    return !HasTable(db, "STK_SALDO_CONTEO") || !FindEarlierObjects(db, file).empty();
}

// Every count object as the schema's count file makes it, and every
// count's figure built from the rows, inside the caller's transaction
// (whose watch tells the work): figures an earlier form of the triggers
// kept are built anew with the rest, as that form could keep a count off by
// its own row. The first step that fails throws.
void MakeCountBalances(sqlite3 *db)
{
    const QString file = CountsFile();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    if (HasTable(db, "STK_SALDO_CONTEO"))
        Run(db, QStringLiteral("DELETE FROM STK_SALDO_CONTEO"), file);
    Run(db, QString::fromUtf8(in.readAll()), file);
    ReplaceEarlierObjects(db, FindEarlierObjects(db, file), file);
    for (const char *table : {"STK_SALDO_CONTEO", "STK_SALDO_CONTEO_ENTRANTE"})
        InstallColumnChecks(db, QString::fromLatin1(table));
}

// The same where a file whose rows keep their places lacks them, inside an
// upgrade's transaction, so another program waiting for that upgrade finds
// every one made; a file that cannot take them (another shape than the
// schema's) goes on without them, its counts read from the rows.
void MakeCountBalancesIfWaiting(sqlite3 *db)
{
    if (!HasTable(db, "STK_LUGAR_FILA") || !CountsWaiting(db, CountsFile()))
        return;
    sqlite3_exec(db, "SAVEPOINT conteos", nullptr, nullptr, nullptr);
    try {
        MakeCountBalances(db);
        sqlite3_exec(db, "RELEASE conteos", nullptr, nullptr, nullptr);
    } catch (const vb::Error &) {
        sqlite3_exec(db, "ROLLBACK TO conteos; RELEASE conteos", nullptr, nullptr, nullptr);
    }
}

} // namespace

bool VoucherPlacesWaiting(sqlite3 *db)
{
    return PlacesWaiting(db, PlacesFile());
}

bool IndexesWaiting(sqlite3 *db)
{
    return HasTable(db, "V_MV_STOCK") && QFileInfo::exists(PlacesFile()) &&
           !MissingIndexes(db, SqlFiles(SchemaFolder())).empty();
}

std::optional<EngineFailure> UpgradeVoucherPlaces(sqlite3 *db, const UpgradeProgress &progress)
{
    // Only a database of stock vouchers has places to keep; one whose rows
    // keep their own places is current.
    const QString placesFile = PlacesFile();
    if (!HasTable(db, "V_MV_STOCK") || !QFileInfo::exists(placesFile))
        return std::nullopt;
    UpgradeWatch watch;
    watch.progress = &progress;
    if (!StoredSql(db, "trigger", "STK_MV_STOCK_LUGAR_AD").isEmpty()) {
        // A current file still takes the triggers of places and every
        // index of the schema a later build added or changed (a kit's
        // return and a lot's dispatch are read by indexes an earlier build
        // never made). An index alone changes no figure: a file busy or
        // without room for it is opened as it stands, and the next opening
        // makes it. This runs at every opening of a current file: one that
        // lacks nothing takes no write lock. The indexes are told as the
        // opening's progress: on years of rows they take seconds.
        const EarlierObjects earlier = FindEarlierObjects(db, placesFile);
        if (earlier.empty() && MissingIndexes(db, SqlFiles(SchemaFolder())).empty())
            return std::nullopt;
        if (earlier.empty()) {
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                return std::nullopt;
            // Another opening may have made them meanwhile.
            CreateIndexesWatched(db, watch, MissingIndexes(db, SqlFiles(SchemaFolder())));
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                UndoUpgrade(db, QString());
            EndWatch(watch);
            return std::nullopt;
        }
        if (std::optional<EngineFailure> busy = BeginUpgrade(db, watch, placesFile))
            return busy;
        try {
            // Another opening may have made them meanwhile.
            ReplaceEarlierObjects(db, FindEarlierObjects(db, placesFile), placesFile);
            CreateIndexesWatched(db, watch, MissingIndexes(db, SqlFiles(SchemaFolder())));
            Run(db, QStringLiteral("COMMIT"), placesFile);
        } catch (const vb::Error &e) {
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
            const EngineFailure failed = UndoUpgrade(db, e.Description);
            EndWatch(watch);
            return failed;
        }
        EndWatch(watch);
        return std::nullopt;
    }
    QFile in(placesFile);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString places = QString::fromUtf8(in.readAll());
    // A transaction of its own: another connection may have done it
    // meanwhile, and the file's statements give no voucher or row a second
    // place.
    if (std::optional<EngineFailure> busy = BeginUpgrade(db, watch, placesFile))
        return busy;
    // A file that keeps no places and whose movements' table cannot take
    // them (another shape than the schema's) stays as it was, read and
    // written as the earlier build did: no trigger of places is there to
    // write under. A file this station cannot write now waits.
    return RunUpgrade(db, watch, in.fileName(), [&] {
        if (StoredSql(db, "trigger", "STK_MV_STOCK_LUGAR_AD").isEmpty()) {
            WatchUpgrade(db, watch, kStepsPerPlacedRow + (CountsWaiting(db, CountsFile()) ? kStepsPerCountedRow : 0));
            // A file without voucher places is an earlier build's: its rows
            // are placed as that build read them.
            const bool earlier = !HasTable(db, "STK_LUGAR_CPTE");
            // One with voucher places but none of rows: its later parts are
            // placed where they were confirmed.
            const bool vouchersOnly = !earlier && !HasTable(db, "STK_LUGAR_FILA");
            Run(db, places, in.fileName());
            if (earlier)
                PlaceAsEarlierBuildRead(db, in.fileName());
            if (vouchersOnly)
                PlaceLaterParts(db, in.fileName());
            CreateIndexes(db, MissingIndexes(db, SqlFiles(SchemaFolder())));
            // The count objects in the same transaction, over the places.
            MakeCountBalancesIfWaiting(db);
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
            for (const char *table : {"STK_LUGAR_CPTE", "STK_LUGAR_FILA"})
                InstallColumnChecks(db, QString::fromLatin1(table));
        }
    });
}

bool CountBalancesWaiting(sqlite3 *db)
{
    return CountsWaiting(db, CountsFile());
}

std::optional<EngineFailure> UpgradeCountBalances(sqlite3 *db, const UpgradeProgress &progress)
{
    // Only a file whose rows keep their places has places to keep them at.
    const QString countsFile = CountsFile();
    if (!HasTable(db, "STK_LUGAR_FILA") || !CountsWaiting(db, countsFile))
        return std::nullopt;
    UpgradeWatch watch;
    watch.progress = &progress;
    // The table, its triggers and its figures in one transaction, before
    // any session writes: a file that cannot take them now keeps none (its
    // counts read the rows), or keeps the earlier triggers unchanged.
    if (std::optional<EngineFailure> busy = BeginUpgrade(db, watch, countsFile))
        return busy;
    // A file this station cannot write now waits, read as it stands; one
    // whose movements cannot take the objects (another shape than the
    // schema's) is read and written as it stands, its counts read from the
    // rows.
    return RunUpgrade(db, watch, countsFile, [&] {
        // Another opening may have made them meanwhile.
        if (CountsWaiting(db, countsFile)) {
            WatchUpgrade(db, watch, kStepsPerCountedRow);
            MakeCountBalances(db);
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
        }
    });
}

} // namespace sqlite

void SetSchemaCipher(SchemaCipher cipher)
{
    Cipher() = std::move(cipher);
}

void CreateEmbeddedDatabase(const QString &server, const QString &db, bool demo, const QString &extraSql)
{
    const QString s = server.trimmed();
    if (s.compare(QLatin1String("EMBEBIDO"), Qt::CaseInsensitive) != 0 && !s.startsWith(QLatin1String("EMBEBIDO."), Qt::CaseInsensitive))
        Fail(QStringLiteral("Only an embedded server (EMBEBIDO or EMBEBIDO.NAME) can be created here, not \"%1\".").arg(server));
    // The same names opening accepts: never a file outside the server's folder.
    if (!sqlite::IsPlainDatabaseName(server, db))
        Fail(QStringLiteral("Invalid database name \"%1\" of server \"%2\": a database is a name, not a path.").arg(db, server));
    const QString file = sqlite::DatabaseFile(server, db);
    if (QFileInfo::exists(file))
        Fail(QStringLiteral("The database file %1 already exists; it is not overwritten.").arg(file));
    const QString schema = SchemaFolder();
    if (!QFileInfo(schema).isDir())
        Fail(QStringLiteral("The schema folder %1 does not exist.").arg(schema));
    // Owner-only: the file holds the suite's mail passwords in clear; the
    // engine gives its journal files the rights of the database file.
    app::MakePrivateFolder(QFileInfo(file).absolutePath());
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        Fail(QStringLiteral("Cannot create %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);

    sqlite3 *h = nullptr;
    QString msg;
    if (sqlite::OpenEngine(file, &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &msg) != SQLITE_OK) {
        sqlite3_close_v2(h);
        QFile::remove(file);
        Fail(QStringLiteral("Cannot create %1: %2").arg(file, msg));
    }
    try {
        sqlite::RegisterExtensions(h);
        sqlite3_create_function(h, "CIFRA", 1, SQLITE_UTF8, nullptr, CifraSql, nullptr, nullptr);
        Run(h, QStringLiteral("PRAGMA journal_mode = WAL"), file);
        Run(h, QStringLiteral("BEGIN"), file);
        QStringList files = SqlFiles(schema);
        if (demo)
            files += SqlFiles(QDir(schema).filePath(QStringLiteral("demo")));
        for (const QString &f : files) {
            QFile in(f);
            if (!in.open(QIODevice::ReadOnly))
                Fail(QStringLiteral("Cannot read %1").arg(f));
            Run(h, QString::fromUtf8(in.readAll()), f);
        }
        if (!extraSql.trimmed().isEmpty())
            Run(h, extraSql, QStringLiteral("extra SQL"));
        // Stock balances start from the movements as loaded, whatever a script
        // wrote past the triggers that keep them.
        if (HasTable(h, "STK_RECALCULO_SALDOS"))
            Run(h, QStringLiteral("INSERT INTO STK_RECALCULO_SALDOS (Fecha) VALUES (datetime('now', 'localtime'))"), file);
        sqlite::InstallColumnChecks(h);
        Run(h, QStringLiteral("COMMIT"), file);
    } catch (...) {
        sqlite3_close_v2(h);
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        throw;
    }
    sqlite3_close_v2(h);
}

} // namespace ado
