#pragma once
// Internal interface between the ADO-shaped objects of ado.h and the engines
// behind them (embedded SQLite, ODBC). Callers of the program never include
// this header; tests and the database tool may.
#include "ado/ado.h"
#include "vb/VbError.h"

#include <QHash>
#include <functional>
#include <optional>
#include <utility>

namespace ado {

// The parts of an ADO connection string that the engines use. Keys are found
// without regard to case and blanks around them ("Database =" included).
struct ConnectionInfo {
    QString provider;
    QString server;
    QString database;
    QString user;
    QString password;
    QString driver;    // "Driver=" of a raw ODBC string
    QString dsn;       // "DSN=" of a raw ODBC string
    QString text;      // the whole string as given
    QHash<QString, QString> values;  // every key (lower case) and its value

    static ConnectionInfo Parse(const QString &connectionString);
    // True when the server names the embedded engine (EMBEBIDO or EMBEBIDO.NAME, any case).
    bool isEmbedded() const;
    // The NAME of EMBEBIDO.NAME, empty for plain EMBEBIDO.
    QString embeddedSubfolder() const;
    // A raw ODBC string (Driver= or DSN= given): sent to the driver manager unchanged.
    bool isRawOdbc() const;
    bool isOracle() const;
};

// Result column: the ADO metadata plus where it comes from, for editing.
struct Column {
    QString name;
    int type = adVarChar;
    long definedSize = 0;
    int precision = 0;
    int scale = 0;
    QString baseTable;   // table the value comes from, empty for expressions
    QString baseColumn;
    bool key = false;    // part of the base table's primary key
    bool identity = false;
};

// One materialised result set. The columns are shared between the results
// of one statement (copied only when changed): a wide row read again and
// again does not copy its column list each time.
struct Rows {
    QList<Column> columns;
    std::vector<std::vector<QVariant>> rows;
    QString table;  // the single base table of a one-table SELECT (editing), else empty
};

// The internals of a Recordset (client-side cursor).
struct Recordset::Data {
    Rows result;
    long pos = 0;            // 0-based; -1 = BOF, rows.size() = EOF
    int editMode = 0;        // 0 none, 1 in progress, 2 adding
    ado::Fields fields;
};

// Hooks of a stored procedure on the embedded engine: it receives the open
// connection and the command's parameters (outputs written back into them).
using Procedure = std::function<std::shared_ptr<Recordset>(Connection &, std::vector<Parameter> &)>;
void RegisterProcedure(const QString &name, Procedure proc);
const Procedure *FindProcedure(const QString &name);

// An engine runs one connection's work. Every method that fails appends the
// provider's errors to `errors` and raises vb::Error (E_FAIL with the first
// error's native number) unless it says otherwise.
class Engine {
public:
    virtual ~Engine() = default;
    virtual QString provider() const = 0;
    virtual void open(const ConnectionInfo &info, ado::Errors &errors) = 0;
    virtual void close() = 0;

    // Runs a batch in the SQL Server dialect. Statement errors that let the
    // batch go on are appended and the batch continues; when the call ends
    // with any new error it raises the first one (after every statement that
    // could run has run). Returns the last result set of the batch; `all`
    // receives every result set in order.
    virtual std::optional<Rows> execute(const QString &sql, long *affected, ado::Errors &errors,
                                        std::vector<Rows> *all = nullptr) = 0;

    // Runs one statement in the engine's own dialect with positional "?"
    // parameters (used by the recordset's editing). Never translated.
    virtual std::optional<Rows> runNative(const QString &sql, const QVariantList &params, long *affected,
                                          ado::Errors &errors) = 0;
    // The identity given to the last inserted row, null when unknown.
    virtual QVariant lastIdentity() = 0;
    // Reads back the row just inserted into `table` (identity and defaults), when the engine can.
    virtual std::optional<Rows> insertedRow(const QString &table, ado::Errors &errors) = 0;
    // Primary-key columns of a table (empty when none or unknown).
    virtual QStringList keyColumns(const QString &table) = 0;
    // Quotes a name for the engine's own dialect.
    virtual QString quoteName(const QString &name) const = 0;

    virtual long beginTrans(ado::Errors &errors) = 0;
    virtual void commitTrans(ado::Errors &errors) = 0;
    virtual void rollbackTrans(ado::Errors &errors) = 0;
    virtual int tranCount() const = 0;

    virtual QString currentDatabase() const = 0;
    virtual void useDatabase(const QString &db, ado::Errors &errors) = 0;

    // adSchemaTables / adSchemaColumns.
    virtual Rows openSchema(int schema, const QVariantList &criteria, ado::Errors &errors) = 0;

    // Whether `sql` is one statement that only reads, as compiled by the
    // engine (see Connection::IsReadOnly); nothing when it cannot tell.
    virtual std::optional<bool> readOnly(const QString &) { return std::nullopt; }

    // Scopes of ado::ReadScope opened (+1) or closed (-1). While one is open
    // the engine may keep one read snapshot across calls; while a remembering
    // one is open it may also hand a reading statement that comes again the
    // rows it gave the first time. A write, a transaction's start or end, and
    // the last scope's end drop both.
    virtual void addReadScope(int reads, int memos) { (void)reads, (void)memos; }

    // Lets go of what the engine keeps only to be faster (compiled statements
    // not in use, translations by text, its page cache); everything works as
    // before, compiling and reading again as needed.
    virtual void releaseMemory() {}
    // A site's own scripts (the database tool): a function the server does
    // not know is refused as the server refuses it, though the engine has
    // one of that name. The program's connections are left as they were.
    virtual void serverFunctionsOnly() {}

    // The most rows a read gives (the record set's MaxRecords), 0 for all:
    // set by Recordset::Open around its one call. An engine may stop reading
    // there; the record set keeps no more than that in any case.
    long swapRowLimit(long n)
    {
        std::swap(n, rowLimit_);
        return n;
    }

    // Runs a stored procedure; output parameters written back.
    virtual std::shared_ptr<Recordset> callProcedure(Connection &cnn, const QString &name,
                                                     std::vector<Parameter> &params, ado::Errors &errors) = 0;

protected:
    long rowLimit_ = 0;
};

std::unique_ptr<Engine> MakeSqliteEngine();
std::unique_ptr<Engine> MakeOdbcEngine();

// Appends `e` to errors and returns the vb::Error to raise for it.
vb::Error Raise(ado::Errors &errors, const ado::Error &e);
// Builds a provider error with ADO's E_FAIL number.
ado::Error ProviderError(long native, const QString &description, const QString &sqlState = QString(),
                         const QString &source = QString());

// ADO type number, size, precision and scale from a declared SQL type
// ("varchar(10)", "money", "decimal(18,4)", "datetime" ...).
int AdoTypeFromDeclared(const QString &declared, long *size = nullptr, int *precision = nullptr,
                        int *scale = nullptr);
bool IsDateType(int adoType);

// Fault injection for tests: the next `calls` calls of Execute / Recordset.Open
// (and the next `opens` Connection.Open calls) on any connection fail as a lost
// link (E_FAIL, native 11, SQLSTATE 08S01). Process-wide.
void SimulateLostLink(int calls, int opens = 0);
// Consumes one injected failure of the kind; true when the call must fail.
bool TakeLostLinkCall();
bool TakeLostLinkOpen();
ado::Error LostLinkError();

// Called once per connection when the embedded database file it works on was
// removed, replaced or truncated behind it: whatever it wrote since is lost
// and it takes no more statements. The program shows its box and ends there;
// without a handler (the database tool) the calls only fail.
using FileChangedHandler = std::function<void(const QString &database, const QString &file)>;
void SetFileChangedHandler(FileChangedHandler handler);
void NotifyFileChanged(const QString &database, const QString &file);

// Why a connection reads an embedded database without writing to it.
enum class ReadOnlyCause {
    None,
    FullDisk,      // its disk has no room
    NoWriteRight,  // this station may only read it (the file's or its folder's rights, a read-only disk)
    WriterBusy,    // another station held its writing past the wait of an upgrade the opening had to make
};
struct ReadOnlyState {
    bool readOnly = false;
    ReadOnlyCause cause = ReadOnlyCause::None;
    // The upgrade this build makes at an opening (the stock balances, the
    // places in time or the table of the lines request vouchers took, of a
    // database an earlier build made) could not be made
    // here: it waits for the next opening by a station that can write, the
    // file left as it was.
    bool upgradeWaits = false;
};
// Called when a connection opens an embedded database read-only (its disk
// has no room, or this station may only read it), and when a later call
// opens it for writing again (readOnly false): the program shows the state
// on its window and says why.
using ReadOnlyHandler = std::function<void(const QString &database, const ReadOnlyState &state)>;
void SetReadOnlyHandler(ReadOnlyHandler handler);
void NotifyReadOnly(const QString &database, const ReadOnlyState &state);
// Whether the last state told for embedded database `database` (its name,
// case aside) was read-only: nothing this station writes there can be stored.
bool IsReadOnlyDatabase(const QString &database);
// An opening that may write: the database no longer counts as read-only
// (nothing is told: the program's title shows only what was told).
void ForgetReadOnlyDatabase(const QString &database);

// Long work at an opening (the stock balances of a database an earlier
// build made, recounted from its movements), told on the opening's thread as
// it goes: `percent` 0 to 99 while it works, 100 when it ended (done or
// given up), -1 while the opening waits for another program that holds the
// file's writing (doing that work itself, or saving). The program shows it
// in a window before its main window opens.
using OpeningProgressHandler = std::function<void(const QString &database, int percent)>;
void SetOpeningProgressHandler(OpeningProgressHandler handler);
void NotifyOpeningProgress(const QString &database, int percent);

} // namespace ado
