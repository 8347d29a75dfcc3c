#pragma once
// Pieces of the embedded engine shared with the schema loader, the database
// tool and the benchmark.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

struct sqlite3;

namespace ado::sqlite {

// The one door to the engine: every connection of the program, its tools,
// its benchmarks and its tests opens here. The engine's process-wide
// settings (no memory count, a statement's journal kept wholly in memory)
// are made first, once; when they cannot be made (something reached the
// engine before this layer) this open fails with SQLITE_MISUSE, and so does
// every later one, `why` saying so: nothing runs under the engine's
// defaults. Otherwise as sqlite3_open_v2 (`name` a path, ":memory:" or,
// with SQLITE_OPEN_URI, a URI; on failure *h may hold a handle to close),
// `why` given the engine's words when it fails.
int OpenEngine(const char *name, sqlite3 **h, int flags, QString *why = nullptr);
int OpenEngine(const QString &file, sqlite3 **h, int flags, QString *why = nullptr);

// Folder of an embedded server: $PANOL_DATOS, else <program data folder>/datos;
// the subfolder NAME for "EMBEBIDO.NAME".
QString ServerFolder(const QString &server);
// The file of database `db` of `server` (found without regard to case when it exists).
QString DatabaseFile(const QString &server, const QString &db);

// True when database `db` of `server` is a name for a file inside the
// server's folder: neither holds a path separator, the name does not start
// with "." (nor ".."), the server holds no "..", and neither holds a
// control character (a line break). Opening, attaching and creating refuse
// any other name.
bool IsPlainDatabaseName(const QString &server, const QString &db);

// Registers on a connection what the translated dialect needs: the collations
// SUITE and Latin1_General_CI_AI, the functions getdate, len, charindex,
// fn_solo_fecha, panol_fecha, panol_isodate and a LIKE with the suite's rules.
void RegisterExtensions(sqlite3 *db);

// Statements that differ only in their literals share one translation and
// one compiled statement, the literals bound as parameters. With the
// environment variable PANOL_SIN_PARAMETROS=1 when a connection opens, that
// connection translates every text on its own (to compare, or to rule the
// sharing out when a result is in doubt).
// How many statements ran through a shared translation in this process.
long SharedTranslationRuns();
// How many statements the engine's connections compiled in this process.
long CompiledStatements();

// (Re)creates the checks every table gets: declared text widths (8152), and
// date / bit columns brought to their canonical form after a write. `table`
// empty: every table of the main database.
void InstallColumnChecks(sqlite3 *db, const QString &table = QString());
// Whether `table` is there with every check InstallColumnChecks gives it,
// each in the form it gives (nothing written).
bool HasColumnChecks(sqlite3 *db, const QString &table);
// (Re)creates the checks that let a unique index or UNIQUE constraint take
// one NULL, as the server's, on `table`; empty: on every table holding them
// (after an index is dropped).
void InstallUniqueChecks(sqlite3 *db, const QString &table = QString());

// What the engine answered when a step failed: its extended result code and
// words that name what failed.
struct EngineFailure {
    int code = 0;
    QString words;
};

// How far an upgrade at an opening got: 0 to 99 as it goes, 100 at its end;
// -1 while it waits for another program that holds the file's writing.
using UpgradeProgress = std::function<void(int percent)>;

// Whether the file open on `db` has the stock balance triggers and views of
// an earlier build, which UpgradeStockBalances brings up to date.
bool StockBalancesWaiting(sqlite3 *db);

// Brings the stock balance triggers and views of an embedded database file
// made before their last change up to the schema folder's
// "43-stock-saldos.sql" and recomputes every balance from the movements, once:
// a file whose objects are current, or that has none, is left alone. Runs in
// a transaction of its own, told to `progress` as it goes; another program
// holding the file's writing (it may be doing the same upgrade) is waited
// for, told too, and a file it brought up to date meanwhile is left alone.
// When the schema file is missing it changes nothing and the next opening
// tries again. When the wait runs out, or the upgrade runs and fails (a
// read-only file, a full disk, a COMMIT refused included), nothing of it is
// kept, no transaction is left open and the failure is returned: the file
// still has the earlier build's triggers, and no session may write under
// them. The caller opens the file read-only instead, or not at all. A file
// whose rows keep their places and that lacks the count objects
// (UpgradeCountBalances) takes them in the same transaction.
std::optional<EngineFailure> UpgradeStockBalances(sqlite3 *db, const UpgradeProgress &progress = {});

// On a connection to a file whose package balance (STK_SALDOS_BULTOS) is
// not kept by triggers (an earlier build's, not upgraded: read-only), that
// name reads the movement rows the balance sums (not annulled, holding
// packages), one per row: a view of the connection's own, nothing written.
// A reader that sums a key's rows reads the balance right on either shape.
void ReadPackagesFromRows(sqlite3 *db);

// Gives an embedded database file made before it kept its own mark one, by
// the schema folder's "87-stockform-marca.sql", at its opening and never
// inside a save (a rollback would take it from the copies it marked). Runs
// in a transaction of its own with the table's checks; a file that has its
// mark, or keeps no stock movements, is left alone, and when the file is
// busy, read-only or the schema file is missing it changes nothing and the
// next opening tries again (a save that sends a copy makes the mark then).
void UpgradeDatabaseMark(sqlite3 *db);

// Whether the file open on `db` keeps stock movements without the table
// of the lines request vouchers took, or has it without its checks.
bool TakenLinesWaiting(sqlite3 *db);

// Gives an embedded database file of stock movements made before request
// vouchers kept the lines they took the table of the schema folder's
// "87-stockform-tomadas.sql" and its column checks, one unit, at its
// opening: its vouchers take their lines from their rows at their next
// save. A file left with the table but without its checks takes them. A
// file that has both, keeps no stock movements, or whose schema file is
// missing is left alone. Another program holding the file's writing is
// waited for, told, as UpgradeStockBalances waits; when the wait runs out,
// or the table cannot be made, nothing of it is kept, no transaction is
// left open and the failure is returned: no request voucher can be saved
// without the table, so the caller opens the file read-only, told, or not
// at all.
std::optional<EngineFailure> UpgradeTakenLines(sqlite3 *db, const UpgradeProgress &progress = {});

// Gives an embedded database file made before its stock rows kept their
// place in time the tables and triggers of the schema folder's
// "44-stock-lugares.sql" at its opening: a file an earlier build made, which
// kept no places, gets each voucher placed at its lowest row and each row
// placed as that build read it for its counts (by the rows' IDs and dates);
// a file that kept voucher places only gets each row of a voucher written
// again placed where its voucher stood. Every index the schema folder makes
// that the file lacks is made too. Runs in a transaction of its own, told
// to `progress` as it goes; a file that keeps row places, or no stock
// movements, is left alone. A file whose places are kept by an earlier
// form of the triggers (which guessed a written row's place by its figures,
// over the place the save carries) gets them as the schema makes them, and
// loses the objects the schema no longer makes, in one transaction. Another
// program holding the file's writing is waited for as UpgradeStockBalances
// waits; when the wait runs out or a step or the COMMIT fails, nothing of it
// is kept, no transaction is left open and the failure is returned: no
// session may write under the earlier triggers (the caller opens the file
// read-only instead). A file that keeps no places and whose movements'
// table cannot take them (another shape than the schema's) is left as it
// was, read and written as the earlier build did, without the failure. An
// index missing alone changes no figure: it is made told to `progress`,
// and a file busy or without room for it is left as it stands. When the schema file is
// missing it changes nothing. A file given its row places takes the count
// objects (UpgradeCountBalances) in the same transaction.
std::optional<EngineFailure> UpgradeVoucherPlaces(sqlite3 *db, const UpgradeProgress &progress = {});

// Whether the file open on `db` keeps stock movements without the places'
// objects UpgradeVoucherPlaces makes, or with some in an earlier form.
bool VoucherPlacesWaiting(sqlite3 *db);

// Whether the file open on `db` keeps stock movements and lacks an index
// the schema folder makes, which UpgradeVoucherPlaces makes (told to its
// progress) even where the places are current. No upgrade waits for it: a
// file that cannot take it now is used as it stands.
bool IndexesWaiting(sqlite3 *db);

// Whether the file open on `db` keeps stock movements without the count
// objects UpgradeCountBalances makes, or with some in an earlier form.
bool CountBalancesWaiting(sqlite3 *db);

// Gives an embedded database file whose rows keep their places, made before
// each count row's balance was kept at its place, the tables, view, index
// and triggers of the schema folder's "46-stock-conteos.sql", its figures
// built from the rows in one ordered pass (a running sum a balance, growing
// with the rows, not with counts times history); a file that has them in an
// earlier form takes the triggers as the schema makes them and its figures
// built anew (an earlier form could keep a count off by its own row). All
// in one transaction of its own, before any session writes, told to
// `progress` as it goes; another program holding the file's writing is
// waited for as UpgradeStockBalances waits. When the wait runs out, or the
// file cannot be written (read-only, full), nothing of it is kept and the
// failure is returned: the caller opens the file read-only. A file whose
// movements cannot take the objects (another shape than the schema's), or
// a schema file missing, is left as it stands, its counts read from the
// rows.
std::optional<EngineFailure> UpgradeCountBalances(sqlite3 *db, const UpgradeProgress &progress = {});

// Why a database file cannot be used: SQL Server's number of the kind (5120
// the file cannot be read at all, 926 the file is damaged, 1105 the disk has
// no room for the open) and words that name the file.
struct FileProblem {
    long native = 0;
    QString description;
};
// Looks at an existing file before the engine opens it, never writing to it:
// a directory, an unreadable file or a link to nowhere; an empty file, a
// wrong header, a file shorter than its header says; a schema the engine
// cannot read; and, once per file and version of it in this process, a quick
// integrity check. `db` is the database's name for the words. Nothing when
// the file looks sound. `connection`, when given, receives the read-write
// connection the integrity check used (its schema read, the program's
// collations and functions registered) when the file passed one and has not
// changed since; it stays null when no such check ran.
std::optional<FileProblem> InspectDatabaseFile(const QString &file, const QString &db, sqlite3 **connection = nullptr);

// Whether the engine can read the schema of the file open on `h`: the
// problem when it cannot (a file another program holds locked is none).
std::optional<FileProblem> SchemaProblem(sqlite3 *h, const QString &file, const QString &db);

// A database whose disk has no room left (`problem` 1105 from the two
// above): opened read-only when every commit is in the file itself (no log
// left beside it), the file taken as it stands (no locks, nothing made
// beside it). Null when it cannot be read so; `problem` then becomes the
// damage found, when the file is damaged.
// Through the log's shared index when other connections keep one (each read
// then sees what they commit); else, and then `immutable` is set, as the
// file stands.
sqlite3 *OpenReadOnlyOnFullDisk(const QString &file, const QString &db, std::optional<FileProblem> &problem,
                                bool *immutable = nullptr);

// Whether the file system holding `file` has room for what an open makes
// beside it (the log's index and the log's first page).
bool RoomBeside(const QString &file);

// Whether this process may write `file` and make files beside it (the log
// and its index): the file's and its folder's rights as this process holds
// them, and a disk mounted read-only.
bool MayWriteBeside(const QString &file);

// The full integrity check of a database file, with the program's collations
// (index order depends on them): the engine's findings, {"ok"} when sound.
// Raises nothing; a file that cannot be inspected gives its problem's words.
QStringList IntegrityCheck(const QString &file);

// Where a file lives on the disk (device and inode); nothing when there is
// no such file.
std::optional<std::pair<quint64, quint64>> FileIdentity(const QString &file);

// Reads a date in one of the forms the program writes: ISO ("yyyy-mm-dd[ hh:mm[:ss[.fff]]]",
// also with "T"), "yyyymmdd[ hh:mm[:ss]]", day first "d/m/yy[yy][ h:mm[:ss]]"
// (two-digit years 00-49 are 20xx); the empty text is 1900-01-01.
bool ParseDate(const QString &text, QDateTime &out);
// The canonical stored form: "yyyy-MM-dd HH:mm:ss" (".zzz" only when there are milliseconds).
QString CanonicalDate(const QDateTime &dt);

} // namespace ado::sqlite
