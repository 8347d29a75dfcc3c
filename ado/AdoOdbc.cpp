// The ODBC engine: every server that is not the embedded one, through the
// unixODBC driver manager.
// - SQL Server through FreeTDS (DSN-less string from Server, Database, UId,
//   Pwd, TDS_Version 7.4); each new connection first sets the session the
//   program's texts assume (DATEFORMAT dmy, ANSI settings, read uncommitted);
//   the program's texts go to the server unchanged.
// - Oracle (a server that begins with "#", or an OraOLEDB provider) through
//   the driver named by PANOL_ORACLE_DRIVER.
// - A string that names its own "Driver=" or "DSN=" goes to the driver
//   manager as it stands (other drivers; the tests use the SQLite driver).
// Every diagnostic record becomes an entry of Errors with the server's native
// number; SQLSTATE 08S01/08003/08007 are a lost link (native 11).
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"

#include <sql.h>
#include <sqlext.h>

#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cstring>

namespace ado {
namespace {

// W and Q below cast pointers between char16_t and SQLWCHAR without converting. With a driver
// manager built on a 4-byte SQLWCHAR those casts would misread the text, so such a build stops
// here.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC with UTF-16 SQLWCHAR expected");

// Lends the string's own UTF-16 buffer to ODBC, without a copy. The pointer is good only while the
// string lives and is not changed, so pass a variable that outlasts the call. The const_cast is
// there because the ODBC prototypes take non-const text even for input.
SQLWCHAR *W(const QString &s) { return reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(reinterpret_cast<const char16_t *>(s.utf16()))); }
// Copies driver text into a QString. A negative count reads up to the terminating zero, otherwise
// `chars` counts UTF-16 units, not bytes; callers holding a byte length divide it first.
QString Q(const SQLWCHAR *s, SQLLEN chars = -1)
{
    if (chars < 0)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(s));
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s), chars);
}

// SQL_NO_DATA is not Ok either, so loops that must tell the end of the data from a failure test
// for it first.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Set once in open and read afterwards to choose the provider name, the quoting of names and the
// way to find an inserted row. Other is what a raw ODBC string gets when its driver text names no
// SQL Server driver.
enum class Dialect { SqlServer, Oracle, Other };

// Works in two passes: the driver's SQL type gives a first answer, then the declared type name may
// replace it. A column reported as SQL_VARCHAR but declared "datetime" thus ends as a date type,
// which makes readResult parse its text.
int AdoTypeFromSql(SQLSMALLINT sqlType, const QString &typeName, SQLULEN size, long *definedSize)
{
    const QString tn = typeName.toLower();
    long sz = long(size);
    int type;
    switch (sqlType) {
    case SQL_CHAR: type = adChar; break;
    case SQL_VARCHAR: type = adVarChar; break;
    case SQL_LONGVARCHAR: type = adLongVarChar; sz = 2147483647L; break;
    case SQL_WCHAR: type = adWChar; break;
    case SQL_WVARCHAR: type = adVarWChar; break;
    case SQL_WLONGVARCHAR: type = adLongVarWChar; sz = 1073741823L; break;
    case SQL_INTEGER: type = adInteger; sz = 4; break;
    case SQL_SMALLINT: type = adSmallInt; sz = 2; break;
    // readResult has a case for this same bare number; change both together or these columns would
    // fall through to the text branch.
    case SQL_TINYINT: type = 17; sz = 1; break;
    case SQL_BIGINT: type = adBigInt; sz = 8; break;
    case SQL_BIT: type = adBoolean; sz = 2; break;
    case SQL_REAL: type = adSingle; sz = 4; break;
    case SQL_FLOAT:
    case SQL_DOUBLE: type = adDouble; sz = 8; break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // ODBC reports money as a plain decimal, so only the type name tells currency from
        // numeric. Both are read later as double.
        type = tn.contains(QLatin1String("money")) ? adCurrency : adNumeric;
        sz = type == adCurrency ? 8 : 19;
        break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: type = adDBTimeStamp; sz = 16; break;
    case SQL_TYPE_DATE:
    case SQL_DATE: type = adDBDate; sz = 6; break;
    case SQL_TYPE_TIME:
    case SQL_TIME: type = adDBTime; sz = 6; break;
    case SQL_BINARY: type = adBinary; break;
    case SQL_VARBINARY: type = adVarBinary; break;
    case SQL_LONGVARBINARY: type = adLongVarBinary; sz = 2147483647L; break;
    case SQL_GUID: type = adGUID; sz = 16; break;
    default:
        // Drivers that only know declared names (SQLite's) still say what the column is.
        type = AdoTypeFromDeclared(typeName, &sz);
        break;
    }
    // A declared name tells more than a generic SQL type (money, datetime in text drivers).
    if (!tn.isEmpty()) {
        long declSize = 0;
        const int declared = AdoTypeFromDeclared(typeName, &declSize);
        // Only currency, boolean and date names override the driver. A text or integer name leaves
        // its answer alone: a column reported as SQL_WVARCHAR and declared "varchar(10)" stays
        // adVarWChar.
        if (declared == adCurrency || declared == adBoolean || IsDateType(declared)) {
            type = declared;
            sz = declSize;
        }
    }
    if (definedSize)
        *definedSize = sz;
    return type;
}

// One ODBC connection with an environment handle of its own. Statements go through run, which
// executes, hands the statement to drain for the walk over its results, and raises the first real
// error; readResult turns one result into Rows. The catalogue calls and callProcedure allocate
// their own statement handles but share readResult and collect.
class OdbcEngine : public Engine {
public:
    // Harmless when open was never called or has already cleaned up after a failure, since close
    // tests each handle.
    ~OdbcEngine() override { close(); }

    // Only Oracle is told apart; a raw string with another driver reports the SQL Server provider
    // name too.
    QString provider() const override
    {
        return dialect_ == Dialect::Oracle ? QStringLiteral("OraOLEDB.Oracle.1") : QStringLiteral("SQLOLEDB");
    }

    void open(const ConnectionInfo &info, ado::Errors &errors) override;
    // The order is fixed by ODBC: disconnect, free the connection, then the environment, which
    // cannot be freed while a connection handle hangs on it. Handles are set to null so that a
    // second call does nothing.
    void close() override
    {
        if (dbc_) {
            SQLDisconnect(dbc_);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
            dbc_ = nullptr;
        }
        if (env_) {
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
            env_ = nullptr;
        }
        tranCount_ = 0;
    }

    std::optional<Rows> execute(const QString &sql, long *affected, ado::Errors &errors, std::vector<Rows> *all) override
    {
        return run(sql, {}, affected, errors, all, false);
    }
    std::optional<Rows> runNative(const QString &sql, const QVariantList &params, long *affected, ado::Errors &errors) override
    {
        return run(sql, params, affected, errors, nullptr, true);
    }
    // Both the Oracle and the Other dialect ask with SQLite's function. A driver without it
    // raises, the error is swallowed here and the caller gets a null value. Errors go to a local
    // list so that the caller's list does not grow from a mere question.
    QVariant lastIdentity() override
    {
        ado::Errors ignored;
        try {
            const QString q = dialect_ == Dialect::SqlServer ? QStringLiteral("SELECT @@IDENTITY")
                                                             : QStringLiteral("SELECT last_insert_rowid()");
            auto r = run(q, {}, nullptr, ignored, nullptr, true);
            if (r && !r->rows.empty())
                return r->rows.front().front();
        } catch (const vb::Error &) {
        }
        return QVariant();
    }
    std::optional<Rows> insertedRow(const QString &table, ado::Errors &) override
    {
        ado::Errors ignored;
        if (dialect_ == Dialect::SqlServer) {
            // The table's identity column finds the row the session inserted last.
            try {
                // The table name travels as a parameter, not inside the text. A table without an
                // identity column gives no row here, and the answer is then nothing.
                auto id = run(QStringLiteral("SELECT name FROM sys.identity_columns WHERE object_id = OBJECT_ID(?)"), {table}, nullptr,
                              ignored, nullptr, true);
                if (!id || id->rows.empty())
                    return std::nullopt;
                // @@IDENTITY is the session's last identity value, whatever table it came from, so
                // this must run directly after the insert, before another statement of the session
                // can create a new one.
                return run(QStringLiteral("SELECT * FROM %1 WHERE %2 = @@IDENTITY").arg(quoteName(table), quoteName(id->rows.front().front().toString())),
                           {}, nullptr, ignored, nullptr, true);
            } catch (const vb::Error &) {
                return std::nullopt;
            }
        }
        // Other drivers: only those with a row id can find the row again.
        if (!driverIsSqlite_)
            return std::nullopt;
        try {
            // last_insert_rowid() belongs to the connection, so other stations' inserts do not
            // disturb it. A table that has no rowid makes the statement fail, which ends as
            // nothing, not as an error.
            return run(QStringLiteral("SELECT * FROM %1 WHERE rowid = last_insert_rowid()").arg(quoteName(table)), {}, nullptr,
                       ignored, nullptr, true);
        } catch (const vb::Error &) {
            return std::nullopt;
        }
    }
    QStringList keyColumns(const QString &table) override;
    QString quoteName(const QString &name) const override
    {
        if (dialect_ == Dialect::SqlServer)
            return QLatin1Char('[') + name + QLatin1Char(']');
        // An embedded quote is doubled, as standard SQL wants: a"b becomes "a""b".
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }

    // ODBC has no begin call: turning autocommit off makes the next statement open the
    // transaction. Only the outermost level does this, deeper ones just count. When it fails,
    // raiseDiag throws before the count moves, so the depth stays 0. Returns the new depth, 1 for
    // the first call.
    long beginTrans(ado::Errors &errors) override
    {
        if (tranCount_ == 0) {
            SQLRETURN rc = SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
            if (!Ok(rc))
                raiseDiag(SQL_HANDLE_DBC, dbc_, errors);
        }
        return ++tranCount_;
    }
    void commitTrans(ado::Errors &errors) override { endTran(SQL_COMMIT, errors); }
    void rollbackTrans(ado::Errors &errors) override { endTran(SQL_ROLLBACK, errors); }
    int tranCount() const override { return tranCount_; }

    QString currentDatabase() const override { return database_; }
    // An empty name, or the current one in another case, is no change and costs no round trip.
    void useDatabase(const QString &db, ado::Errors &errors) override
    {
        if (db.trimmed().isEmpty() || db.compare(database_, Qt::CaseInsensitive) == 0)
            return;
        // The attribute's length is in bytes: a name of 6 characters is passed as 12.
        SQLRETURN rc = SQLSetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, W(db), SQLINTEGER(db.size() * sizeof(SQLWCHAR)));
        if (!Ok(rc))
            raiseDiag(SQL_HANDLE_DBC, dbc_, errors);
        // Reached only on success, as raiseDiag throws; a refused change keeps the old name.
        database_ = db;
    }

    Rows openSchema(int schema, const QVariantList &criteria, ado::Errors &errors) override;
    std::shared_ptr<Recordset> callProcedure(Connection &cnn, const QString &name, std::vector<Parameter> &params,
                                             ado::Errors &errors) override;

private:
    // Appends the handle's diagnostic records; returns how many were errors of a lost link.
    int collect(SQLSMALLINT type, SQLHANDLE h, ado::Errors &errors) const;
    // Raises the first entry this call adds, not the first in the list, because the caller's list
    // may already hold others. With 2 entries before and 3 new records, Item(2) is raised. When
    // the driver left no record a general one is added, so that Item(before) exists.
    [[noreturn]] void raiseDiag(SQLSMALLINT type, SQLHANDLE h, ado::Errors &errors) const
    {
        const int before = errors.Count();
        collect(type, h, errors);
        if (errors.Count() == before)
            errors.Add(ProviderError(0, QStringLiteral("Unspecified ODBC failure."), QStringLiteral("HY000")));
        const ado::Error &e = errors.Item(before);
        throw vb::Error(e.Number, e.Description, e.Source, e.NativeError, e.SQLState);
    }
    // Nested transactions follow SQL Server's counting. After two begins the first commit only
    // lowers the depth from 2 to 1, and the second one really commits. A rollback at any depth
    // undoes the whole transaction and sets the depth to 0.
    void endTran(SQLSMALLINT how, ado::Errors &errors)
    {
        if (tranCount_ == 0) {
            // Raised here without asking the driver, with SQL Server's own numbers and texts for
            // an unmatched commit or rollback, so callers see the same error whatever the driver.
            throw Raise(errors, ProviderError(how == SQL_COMMIT ? 3902 : 3903,
                                              how == SQL_COMMIT ? QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.")
                                                                : QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                                              QStringLiteral("25000")));
        }
        if (how == SQL_COMMIT && tranCount_ > 1) {
            --tranCount_;
            return;
        }
        // Cleared before the driver is asked: the depth is 0 afterwards even when the end fails,
        // and a new beginTrans turns autocommit off again.
        tranCount_ = 0;
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, how);
        SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (!Ok(rc))
            raiseDiag(SQL_HANDLE_DBC, dbc_, errors);
    }

    std::optional<Rows> run(const QString &sql, const QVariantList &params, long *affected, ado::Errors &errors,
                            std::vector<Rows> *all, bool native);
    // Reads every result of an executed statement handle.
    std::optional<Rows> drain(SQLHSTMT st, long *affected, ado::Errors &errors, std::vector<Rows> *all, bool &failed);
    // Returns false when a fetch fails midway; `rows` then still holds the columns and the rows
    // read so far, and the driver's errors are in the list.
    bool readResult(SQLHSTMT st, Rows &rows, ado::Errors &errors);
    // Catalogue functions answer with an ordinary result set, so the same reader serves. A fetch
    // that fails midway does not raise here: its errors are in the list and the rows read before
    // it are returned.
    Rows catalogRows(SQLHSTMT st, ado::Errors &errors)
    {
        Rows r;
        readResult(st, r, errors);
        return r;
    }

    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
    Dialect dialect_ = Dialect::Other;
    // Judged by the Driver= text of a raw string alone; it allows the rowid query of insertedRow.
    bool driverIsSqlite_ = false;
    // The name given at opening, or the driver's answer when none was given; useDatabase compares
    // against it.
    QString database_;
    // Nesting depth. Only the step from 0 to 1 and the final end reach the driver.
    int tranCount_ = 0;
};

// ODBC numbers the records from 1 and the loop stops at the first number that gives none. A
// handle's records are replaced by the next call on it, so this must run right after the call
// being examined.
int OdbcEngine::collect(SQLSMALLINT type, SQLHANDLE h, ado::Errors &errors) const
{
    // Strips the chain of bracketed origins that drivers put before the server's words:
    // "[unixODBC][FreeTDS][SQL Server]Invalid object name" becomes "Invalid object name".
    static const QRegularExpression prefix(QStringLiteral("^(\\[[^\\]]*\\])+\\s*"));
    int lost = 0;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLWCHAR text[2048];
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, h, i, state, &native, text, SQLSMALLINT(sizeof(text) / sizeof(SQLWCHAR)), &len);
        if (!Ok(rc))
            break;
        const QString sqlState = Q(state, 5);
        // `len` is the length of the whole message even when the buffer cut it. With room for 2048
        // units, one of them the terminator, a message of 5000 gives 2047.
        QString message = Q(text, std::min<SQLLEN>(len, SQLLEN(sizeof(text) / sizeof(SQLWCHAR)) - 1));
        message.remove(prefix);
        long nat = native;
        if (nat == 5701 || nat == 5703)  // database / language context changed: not errors
            continue;
        // Drivers give various native numbers for a broken connection; mapping these states to 11
        // lets callers test a single one.
        if (sqlState == QLatin1String("08S01") || sqlState == QLatin1String("08003") || sqlState == QLatin1String("08007")) {
            nat = 11;
            ++lost;
        }
        if (nat == 2628)  // newer servers' truncation: the program tests 8152
            nat = 8152;
        errors.Add(ProviderError(nat, message, sqlState));
    }
    return lost;
}


// First builds the driver string in one of three ways, which also fixes the dialect, then connects
// and prepares the session. On a failed connection the handles are released before the error is
// raised, so the object can be opened again.
void OdbcEngine::open(const ConnectionInfo &info, ado::Errors &errors)
{
    QString text;
    if (info.isRawOdbc()) {
        text = info.text;
        const QString drv = info.driver.toLower();
        driverIsSqlite_ = drv.contains(QLatin1String("sqlite"));
        // A loose match on the driver's name: "FreeTDS" and "ODBC Driver for SQL Server" both
        // count. A string with only DSN= has no driver text to look at and gets Other.
        dialect_ = (drv.contains(QLatin1String("tds")) || drv.contains(QLatin1String("sql server"))) ? Dialect::SqlServer : Dialect::Other;
    } else if (info.isOracle()) {
        dialect_ = Dialect::Oracle;
        const QString driver = qEnvironmentVariable("PANOL_ORACLE_DRIVER");
        if (driver.isEmpty())
            throw Raise(errors, ProviderError(0, QStringLiteral("No Oracle ODBC driver is configured (PANOL_ORACLE_DRIVER)."),
                                              QStringLiteral("IM002")));
        // The database name wins, the server name is the fallback. The "#" that marks an Oracle
        // server is not part of its name: "#VENTAS" becomes "VENTAS".
        QString source = info.database.isEmpty() ? info.server : info.database;
        source.remove(QLatin1Char('#'));
        // All values go in with one arg call, which replaces the markers in a single pass; with
        // chained calls a "%2" inside a password would be replaced by the next value.
        text = QStringLiteral("Driver={%1};DBQ=%2;UID=%3;PWD=%4;")
                   .arg(driver, ConnectionValue(source), ConnectionValue(info.user), ConnectionValue(info.password));
    } else {
        dialect_ = Dialect::SqlServer;
        QString driver = qEnvironmentVariable("PANOL_SQLSERVER_DRIVER");
        if (driver.isEmpty())
            driver = QStringLiteral("FreeTDS");
        // "host,port" is SQL Server's way to give a port; FreeTDS takes it as its own key.
        QString server = info.server.trimmed(), port;
        // "host,1433" gives the server "host" and "Port=1433;". Without a comma, or with one at
        // the very start, the name stays whole and the port part of the string is empty.
        if (const int comma = int(server.indexOf(QLatin1Char(','))); comma > 0) {
            port = QStringLiteral("Port=%1;").arg(server.mid(comma + 1).trimmed());
            server = server.left(comma).trimmed();
        }
        text = QStringLiteral("Driver={%1};Server=%2;%3Database=%4;UID=%5;PWD=%6;TDS_Version=7.4;ClientCharset=UTF-8;")
                   .arg(driver, ConnectionValue(server), port, ConnectionValue(info.database), ConnectionValue(info.user),
                        ConnectionValue(info.password));
    }
    database_ = info.database;

    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    // Must come between the two allocations: ODBC refuses a connection handle on an environment
    // whose version is not set.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    // In seconds, and set before connecting because it governs the connection attempt itself.
    SQLSetConnectAttrW(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    SQLWCHAR outText[1024];
    SQLSMALLINT outLen = 0;
    // With NOPROMPT a driver that lacks a value fails instead of trying to show a dialog.
    const SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, W(text), SQLSMALLINT(text.size()), outText,
                                           SQLSMALLINT(sizeof(outText) / sizeof(SQLWCHAR)), &outLen, SQL_DRIVER_NOPROMPT);
    if (!Ok(rc)) {
        // The records live on the connection handle, so they are copied out before close() frees
        // it. The separate list also makes Item(0) the first error of this attempt, whatever the
        // caller's list held before.
        ado::Errors found;
        collect(SQL_HANDLE_DBC, dbc_, found);
        close();
        if (found.Count() == 0)
            found.Add(ProviderError(0, QStringLiteral("Cannot connect."), QStringLiteral("08001")));
        for (const auto &e : found)
            errors.Add(e);
        const ado::Error &first = found.Item(0);
        throw vb::Error(first.Number, first.Description, first.Source, first.NativeError, first.SQLState);
    }
    if (dialect_ == Dialect::SqlServer) {
        // The program's texts write dates day first and rely on the OLE DB provider's session settings.
        ado::Errors ignored;
        // One batch, so one round trip. With dmy the text "03/04" is read as 3 April. XACT_ABORT
        // OFF lets a batch go on after many statement errors, which is what drain expects when it
        // keeps reading. A failure here raises out of open.
        run(QStringLiteral("SET DATEFORMAT dmy SET ANSI_NULLS ON SET ANSI_PADDING ON SET ANSI_WARNINGS ON "
                           "SET CONCAT_NULL_YIELDS_NULL ON SET QUOTED_IDENTIFIER ON "
                           "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED SET XACT_ABORT OFF"),
            {}, nullptr, errors, nullptr, true);
    }
    // Without a name in the string the server chose the login's default database; the driver is
    // asked which one. If it cannot say, the name stays empty.
    if (database_.isEmpty()) {
        SQLWCHAR cat[256] = {0};
        SQLINTEGER len = 0;
        if (Ok(SQLGetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, cat, sizeof(cat), &len)))
            database_ = Q(cat);
    }
}

// ODBC stores the addresses given here and reads them only at SQLExecute. `buffers` and `lens`
// must therefore have their full size before the first call and stay untouched until the statement
// has run. `i` counts from 1, as ODBC does, hence the i - 1.
void BindParam(SQLHSTMT st, SQLUSMALLINT i, const QVariant &v, std::vector<std::vector<char>> &buffers, std::vector<SQLLEN> &lens)
{
    SQLLEN &ind = lens[i - 1];
    std::vector<char> &buf = buffers[i - 1];
    if (!v.isValid() || v.isNull()) {
        ind = SQL_NULL_DATA;
        // Only the indicator matters for a null; the type and the size of 1 are there because the
        // call demands some.
        SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0, &ind);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short: {
        buf.resize(sizeof(SQLBIGINT));
        // All whole-number kinds are widened to 64 bits so that one binding serves them; a Bool
        // goes as 1 or 0.
        const SQLBIGINT x = v.metaType().id() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : SQLBIGINT(v.toLongLong());
        std::memcpy(buf.data(), &x, sizeof x);
        ind = 0;
        SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, buf.data(), 0, &ind);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        buf.resize(sizeof(double));
        const double x = v.toDouble();
        std::memcpy(buf.data(), &x, sizeof x);
        ind = 0;
        SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, buf.data(), 0, &ind);
        return;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A date without a time is sent as midnight of that day.
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        SQL_TIMESTAMP_STRUCT ts{};
        ts.year = SQLSMALLINT(dt.date().year());
        ts.month = SQLUSMALLINT(dt.date().month());
        ts.day = SQLUSMALLINT(dt.date().day());
        ts.hour = SQLUSMALLINT(dt.time().hour());
        ts.minute = SQLUSMALLINT(dt.time().minute());
        ts.second = SQLUSMALLINT(dt.time().second());
        // ODBC counts the fraction in nanoseconds: 250 ms becomes 250000000. readResult divides by
        // the same factor on the way back.
        ts.fraction = SQLUINTEGER(dt.time().msec()) * 1000000u;
        buf.resize(sizeof ts);
        std::memcpy(buf.data(), &ts, sizeof ts);
        ind = sizeof ts;
        SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, buf.data(), 0, &ind);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        buf.assign(b.begin(), b.end());
        ind = SQLLEN(b.size());
        // An empty array still declares a size of 1, as a column size of 0 is refused by drivers;
        // the length 0 in `ind` says that it is empty and not null.
        SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, SQLULEN(std::max<qsizetype>(1, b.size())), 0,
                         buf.data(), ind, &ind);
        return;
    }
    default: {
        const QString s = v.toString();
        // The buffer includes the terminator, the indicator does not: "abc" takes 8 bytes here,
        // with 6 in `ind` and a column size of 3.
        buf.resize(size_t(s.size() + 1) * sizeof(SQLWCHAR));
        std::memcpy(buf.data(), s.utf16(), size_t(s.size() + 1) * sizeof(SQLWCHAR));
        ind = SQLLEN(s.size() * sizeof(SQLWCHAR));
        SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, SQLULEN(std::max<qsizetype>(1, s.size())), 0,
                         buf.data(), SQLLEN(buf.size()), &ind);
        return;
    }
    }
}

// The common path of execute, runNative and the engine's own questions; `native` changes nothing
// here, because no text is translated for ODBC. Errors are appended as they come and raised once
// at the end, after every result was read and the statement handle was freed.
std::optional<Rows> OdbcEngine::run(const QString &sql, const QVariantList &params, long *affected, ado::Errors &errors,
                                    std::vector<Rows> *all, bool native)
{
    (void)native;
    if (affected)
        *affected = 0;
    SQLHSTMT st = nullptr;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st)))
        raiseDiag(SQL_HANDLE_DBC, dbc_, errors);
    // Marks where this call's entries begin; the code that picks the error to raise looks only
    // from here on.
    const int before = errors.Count();
    std::vector<std::vector<char>> buffers(size_t(params.size()));
    std::vector<SQLLEN> lens(size_t(params.size()), 0);
    SQLRETURN rc;
    if (params.isEmpty()) {
        // Without parameters the text is sent directly, unprepared, so that a batch of several
        // statements reaches the server as one.
        rc = SQLExecDirectW(st, W(sql), SQLINTEGER(sql.size()));
    } else {
        rc = SQLPrepareW(st, W(sql), SQLINTEGER(sql.size()));
        if (Ok(rc)) {
            for (int i = 0; i < params.size(); ++i)
                BindParam(st, SQLUSMALLINT(i + 1), params[i], buffers, lens);
            rc = SQLExecute(st);
        }
    }
    bool failed = rc == SQL_ERROR;
    // Also after success, so informational messages enter the list. It has to come before drain,
    // whose first call on the handle would discard the records.
    collect(SQL_HANDLE_STMT, st, errors);
    std::optional<Rows> last;
    // SQL_NO_DATA passes too: it is what an UPDATE or DELETE that touched no row returns, and
    // later statements of the batch may still have results.
    if (rc != SQL_ERROR && rc != SQL_INVALID_HANDLE)
        last = drain(st, affected, errors, all, failed);
    // Freed before the throw below, so a failed statement leaves no handle behind.
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (failed || rc == SQL_INVALID_HANDLE) {
        if (errors.Count() == before)
            errors.Add(ProviderError(0, QStringLiteral("Unspecified ODBC failure."), QStringLiteral("HY000")));
        // The first real error is raised; informational entries (3621) stay in the list only.
        const ado::Error *first = &errors.Item(before);
        // Looks past general messages for the error itself: with states 01000 and then 23000 the
        // second is raised. If the new entries are all 01000, the first of them is.
        for (int i = before; i < errors.Count(); ++i)
            if (errors.Item(i).SQLState != QLatin1String("01000")) {
                first = &errors.Item(i);
                break;
            }
        throw vb::Error(first->Number, first->Description, first->Source, first->NativeError, first->SQLState);
    }
    return last;
}

// The statement stands on its first result at entry, so each turn handles the current one and then
// moves on. A result with columns is read as rows, one without adds to the count. A statement
// without rows does not clear `last`, so a SELECT followed by an UPDATE still returns the SELECT's
// rows.
std::optional<Rows> OdbcEngine::drain(SQLHSTMT st, long *affected, ado::Errors &errors, std::vector<Rows> *all, bool &failed)
{
    std::optional<Rows> last;
    long total = 0;
    for (;;) {
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st, &cols);
        if (cols > 0) {
            Rows rows;
            // A result that broke off midway is still kept and handed on, but the call as a whole
            // counts as failed.
            if (!readResult(st, rows, errors))
                failed = true;
            if (all)
                all->push_back(rows);
            last = std::move(rows);
        } else {
            SQLLEN n = 0;
            // Drivers give -1 when they do not know the count, which must not lower the sum. An
            // UPDATE of 3 rows and an INSERT of 1 in one batch give 4; result sets add nothing.
            if (Ok(SQLRowCount(st, &n)) && n > 0)
                total += long(n);
        }
        const SQLRETURN rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA || rc == SQL_INVALID_HANDLE)
            break;
        collect(SQL_HANDLE_STMT, st, errors);
        if (rc == SQL_ERROR) {
            failed = true;
            // keep draining: the statements after a failed one may still have run
            continue;
        }
    }
    if (affected)
        *affected = total;
    return last;
}

// Describes the columns first, then fetches row by row, choosing the C type for each value by the
// ADO type just found.
bool OdbcEngine::readResult(SQLHSTMT st, Rows &rows, ado::Errors &errors)
{
    SQLSMALLINT n = 0;
    SQLNumResultCols(st, &n);
    // The driver's own types are kept next to c.type, because a declared name may have turned a
    // text column into a date one and the date branch has to know how the value really arrives.
    std::vector<SQLSMALLINT> sqlTypes(static_cast<size_t>(n));
    for (SQLSMALLINT i = 1; i <= n; ++i) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLen = 0, dataType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(st, i, name, 256, &nameLen, &dataType, &size, &digits, &nullable);
        SQLWCHAR typeName[128] = {0};
        SQLSMALLINT tnLen = 0;
        // This call takes its buffer size in bytes, while SQLDescribeColW above takes characters,
        // hence sizeof here and 256 there.
        SQLColAttributeW(st, i, SQL_DESC_TYPE_NAME, typeName, sizeof(typeName), &tnLen, nullptr);
        Column c;
        c.name = Q(name, std::min<SQLSMALLINT>(nameLen, 255));
        c.type = AdoTypeFromSql(dataType, Q(typeName), size, &c.definedSize);
        c.scale = digits;
        c.precision = int(size);
        SQLWCHAR base[256] = {0};
        SQLSMALLINT bLen = 0;
        // Drivers may not support these attributes; the names then stay empty, as they do for an
        // expression.
        if (Ok(SQLColAttributeW(st, i, SQL_DESC_BASE_TABLE_NAME, base, sizeof(base), &bLen, nullptr)))
            c.baseTable = Q(base);
        SQLWCHAR baseCol[256] = {0};
        if (Ok(SQLColAttributeW(st, i, SQL_DESC_BASE_COLUMN_NAME, baseCol, sizeof(baseCol), &bLen, nullptr)))
            c.baseColumn = Q(baseCol);
        sqlTypes[size_t(i - 1)] = dataType;
        rows.columns.push_back(c);
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA)
            break;
        if (!Ok(rc)) {
            collect(SQL_HANDLE_STMT, st, errors);
            return false;
        }
        std::vector<QVariant> row(static_cast<size_t>(n));
        // Strictly from left to right: many drivers let SQLGetData read columns only in rising
        // order. A null leaves `v` invalid, which is how callers recognise it.
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            const Column &c = rows.columns[size_t(i - 1)];
            SQLLEN ind = 0;
            QVariant v;
            switch (c.type) {
            case adInteger:
            case adSmallInt:
            case 17:
            case adBigInt: {
                SQLBIGINT x = 0;
                SQLGetData(st, i, SQL_C_SBIGINT, &x, sizeof x, &ind);
                // A value that fits 32 bits is given as int, a larger one as qlonglong: 3000000000
                // is not cut even in a column typed adInteger. A bigint column gives qlonglong for
                // small values too, so its type does not vary from row to row.
                if (ind != SQL_NULL_DATA)
                    v = (c.type == adBigInt || x < INT_MIN || x > INT_MAX) ? QVariant(qlonglong(x)) : QVariant(int(x));
                break;
            }
            case adBoolean: {
                // Read as a number and not as a bit, so that any value but 0 counts as true, -1 as
                // well as 1.
                SQLBIGINT x = 0;
                SQLGetData(st, i, SQL_C_SBIGINT, &x, sizeof x, &ind);
                if (ind != SQL_NULL_DATA)
                    v = QVariant(x != 0);
                break;
            }
            case adDouble:
            case adSingle:
            case adCurrency:
            case adNumeric: {
                double x = 0;
                SQLGetData(st, i, SQL_C_DOUBLE, &x, sizeof x, &ind);
                if (ind != SQL_NULL_DATA)
                    v = x;
                break;
            }
            case adDBTimeStamp:
            case adDBDate:
            case adDBTime:
            case adDate: {
                // True date columns are read as a structure. A column that is a date only by its
                // declared name arrives as text and falls through to the text branch, where it is
                // parsed.
                if (sqlTypes[size_t(i - 1)] == SQL_TYPE_TIMESTAMP || sqlTypes[size_t(i - 1)] == SQL_TYPE_DATE
                    || sqlTypes[size_t(i - 1)] == SQL_TIMESTAMP || sqlTypes[size_t(i - 1)] == SQL_TYPE_TIME) {
                    SQL_TIMESTAMP_STRUCT ts{};
                    SQLGetData(st, i, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind);
                    if (ind != SQL_NULL_DATA)
                        v = QDateTime(QDate(ts.year, ts.month, ts.day), QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000u)));
                    break;
                }
                [[fallthrough]];  // a text driver: read the text and parse it
            }
            default: {
                if (c.type == adBinary || c.type == adVarBinary || c.type == adLongVarBinary) {
                    QByteArray out;
                    char chunk[4096];
                    for (;;) {
                        // Repeated calls continue where the last one stopped, and `ind` gives what
                        // was left before the call. For 10000 bytes the pieces are 4096, 4096 and
                        // 1808; the last one returns SQL_SUCCESS and ends the loop.
                        const SQLRETURN g = SQLGetData(st, i, SQL_C_BINARY, chunk, sizeof chunk, &ind);
                        if (g == SQL_NO_DATA || ind == SQL_NULL_DATA || !Ok(g))
                            break;
                        const SQLLEN got = (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof chunk)) ? SQLLEN(sizeof chunk) : ind;
                        out.append(chunk, int(got));
                        if (g == SQL_SUCCESS)
                            break;
                    }
                    if (ind != SQL_NULL_DATA)
                        v = out;
                    break;
                }
                QString out;
                SQLWCHAR chunk[2048];
                bool isNull = false;
                for (;;) {
                    const SQLRETURN g = SQLGetData(st, i, SQL_C_WCHAR, chunk, sizeof chunk, &ind);
                    if (g == SQL_NO_DATA || !Ok(g))
                        break;
                    if (ind == SQL_NULL_DATA) {
                        isNull = true;
                        break;
                    }
                    // Each piece loses one unit to the terminator, so 2048 units carry 2047
                    // characters, and `ind` is in bytes. A text of 5000 characters comes as 2047,
                    // 2047 and 906.
                    const SQLLEN maxChars = SQLLEN(sizeof chunk / sizeof(SQLWCHAR)) - 1;
                    const SQLLEN got = (ind == SQL_NO_TOTAL || ind / SQLLEN(sizeof(SQLWCHAR)) > maxChars) ? maxChars : ind / SQLLEN(sizeof(SQLWCHAR));
                    out += Q(chunk, got);
                    if (g == SQL_SUCCESS)
                        break;
                }
                // Leaves the switch with `v` still invalid, so a null is not mistaken for an empty
                // text.
                if (isNull)
                    break;
                if (IsDateType(c.type)) {
                    QDateTime dt;
                    // Text that does not parse as a date is kept as text, so the value is not
                    // lost.
                    v = sqlite::ParseDate(out, dt) ? QVariant(dt) : QVariant(out);
                } else if ((c.type == adChar || c.type == adWChar) && out.size() < c.definedSize) {
                    // Fixed-length columns are padded to their declared size, as SQL Server
                    // returns them: "AB" in a char(5) becomes "AB" and three blanks.
                    v = out.leftJustified(int(c.definedSize), QLatin1Char(' '));
                } else {
                    v = out;
                }
                break;
            }
            }
            row[size_t(i - 1)] = v;
        }
        rows.rows.push_back(std::move(row));
    }
    return true;
}

// Failures are not raised: no handle, an unsupported call or an unknown table all give an empty
// list, which callers read as no known key. The sort puts the columns in key order, which need not
// be the order the driver sends.
QStringList OdbcEngine::keyColumns(const QString &table)
{
    QStringList out;
    SQLHSTMT st = nullptr;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st)))
        return out;
    if (Ok(SQLPrimaryKeysW(st, nullptr, 0, nullptr, 0, W(table), SQLSMALLINT(table.size())))) {
        ado::Errors ignored;
        Rows r = catalogRows(st, ignored);
        // COLUMN_NAME is the fourth column, KEY_SEQ the fifth
        std::sort(r.rows.begin(), r.rows.end(), [](const auto &a, const auto &b) { return a[4].toInt() < b[4].toInt(); });
        for (const auto &row : r.rows)
            out << row[3].toString();
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
}

// Translates ODBC's catalogue results into ADO's schema rowsets. Of the criteria, position 2 is
// the table and position 3 the table type or the column, depending on the schema asked for.
Rows OdbcEngine::openSchema(int schema, const QVariantList &criteria, ado::Errors &errors)
{
    // A criterion that is missing, invalid or null becomes an empty string, which below means no
    // restriction.
    auto crit = [&](int i) { return i < criteria.size() && criteria[i].isValid() && !criteria[i].isNull() ? criteria[i].toString() : QString(); };
    SQLHSTMT st = nullptr;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st)))
        raiseDiag(SQL_HANDLE_DBC, dbc_, errors);
    const QString table = crit(2);
    SQLRETURN rc;
    Rows out;
    auto textCol = [](const QString &name) {
        Column c;
        c.name = name;
        c.type = adVarWChar;
        c.definedSize = 128;
        return c;
    };
    auto intCol = [](const QString &name, int type = adInteger) {
        Column c;
        c.name = name;
        c.type = type;
        c.definedSize = 4;
        return c;
    };
    if (schema == adSchemaTables) {
        const QString types = QStringLiteral("TABLE,VIEW");
        rc = SQLTablesW(st, nullptr, 0, nullptr, 0, table.isEmpty() ? nullptr : W(table), SQLSMALLINT(table.size()), W(types),
                        SQLSMALLINT(types.size()));
        if (!Ok(rc)) {
            // The records are copied before the handle is freed, and the handle is freed before
            // the throw. Unlike elsewhere, the exception carries vb::ErrProvider and only the
            // first description.
            ado::Errors local;
            collect(SQL_HANDLE_STMT, st, local);
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            for (const auto &e : local)
                errors.Add(e);
            throw vb::Error(vb::ErrProvider, local.Count() ? local.Item(0).Description : QString());
        }
        Rows r = catalogRows(st, errors);
        out.columns = {textCol(QStringLiteral("TABLE_CATALOG")), textCol(QStringLiteral("TABLE_SCHEMA")), textCol(QStringLiteral("TABLE_NAME")),
                       textCol(QStringLiteral("TABLE_TYPE"))};
        // Filtered here without regard to case. The driver was asked only for tables and views, so
        // another type gives no rows.
        const QString type = crit(3);
        for (const auto &row : r.rows) {
            if (!type.isEmpty() && row[3].toString().compare(type, Qt::CaseInsensitive) != 0)
                continue;
            out.rows.push_back({row[0], row[1], row[2], row[3]});
        }
    } else if (schema == adSchemaColumns) {
        const QString column = crit(3);
        rc = SQLColumnsW(st, nullptr, 0, nullptr, 0, table.isEmpty() ? nullptr : W(table), SQLSMALLINT(table.size()),
                         column.isEmpty() ? nullptr : W(column), SQLSMALLINT(column.size()));
        if (!Ok(rc)) {
            ado::Errors local;
            collect(SQL_HANDLE_STMT, st, local);
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            for (const auto &e : local)
                errors.Add(e);
            throw vb::Error(vb::ErrProvider, local.Count() ? local.Item(0).Description : QString());
        }
        Rows r = catalogRows(st, errors);
        out.columns = {textCol(QStringLiteral("TABLE_CATALOG")), textCol(QStringLiteral("TABLE_SCHEMA")), textCol(QStringLiteral("TABLE_NAME")),
                       textCol(QStringLiteral("COLUMN_NAME")), intCol(QStringLiteral("ORDINAL_POSITION")),
                       intCol(QStringLiteral("IS_NULLABLE"), adBoolean), intCol(QStringLiteral("DATA_TYPE"), 18),
                       intCol(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"))};
        // A fallback for drivers that return no ORDINAL_POSITION: it counts the rows and starts
        // again when the table name changes. This relies on the rows of one table arriving
        // together, in column order.
        int ordinal = 0;
        QString lastTable;
        for (const auto &row : r.rows) {
            // SQLColumns: 3 TABLE_NAME, 4 COLUMN_NAME, 5 DATA_TYPE, 6 TYPE_NAME, 7 COLUMN_SIZE, 11 NULLABLE, 17 ORDINAL_POSITION
            if (row[2].toString() != lastTable) {
                lastTable = row[2].toString();
                ordinal = 0;
            }
            ++ordinal;
            long size = 0;
            int type = AdoTypeFromSql(SQLSMALLINT(row[4].toInt()), row[5].toString(), SQLULEN(row[6].toLongLong()), &size);
            QVariant maxLen;
            // The schema tells only narrow from wide text, not fixed from varying: a varchar(10)
            // is listed as adChar with length 10. Other types keep their number and have a null
            // length.
            if (type == adVarChar || type == adChar || type == adLongVarChar) {
                type = adChar;
                maxLen = int(size);
            } else if (type == adVarWChar || type == adWChar || type == adLongVarWChar) {
                type = adWChar;
                maxLen = int(size);
            }
            // The driver's own position is preferred to the counted one. NULLABLE has a third
            // value, 2 for unknown, which counts as nullable here.
            out.rows.push_back({row[0], row[1], row[2], row[3], row.size() > 16 && row[16].isValid() ? row[16].toInt() : ordinal,
                                QVariant(row[10].toInt() != 0), type, maxLen});
        }
    } else {
        // The handle was allocated before the schema was known, so this branch has to free it too.
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw Raise(errors, ProviderError(0, QStringLiteral("Object or provider is not capable of performing requested operation."),
                                          QStringLiteral("HY000"), QStringLiteral("ADODB.Connection")));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
}

// Calls through ODBC's {CALL name(?,?)} form, with one mark for each parameter except a return
// value, which is neither bound nor written back. Outputs are copied back only when the call
// succeeded.
std::shared_ptr<Recordset> OdbcEngine::callProcedure(Connection &cnn, const QString &name, std::vector<Parameter> &params,
                                                     ado::Errors &errors)
{
    QStringList marks;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].Direction != adParamReturnValue)
            marks << QStringLiteral("?");
    const QString call = QStringLiteral("{CALL %1(%2)}").arg(name, marks.join(QLatin1Char(',')));
    SQLHSTMT st = nullptr;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st)))
        raiseDiag(SQL_HANDLE_DBC, dbc_, errors);
    // Every parameter travels as text in a buffer large enough for its declared size.
    std::vector<std::vector<SQLWCHAR>> buffers;
    // Sized for all parameters at once, because ODBC keeps the address of each element; growing it
    // later would leave those addresses dangling.
    std::vector<SQLLEN> lens(params.size(), 0);
    SQLUSMALLINT k = 0;
    // Leads from a bound buffer back to its parameter. With a return value at 0 and two others,
    // `index` is {1, 2}: buffer 0 belongs to parameter 1, while `lens` goes by the parameter's own
    // position.
    std::vector<size_t> index;
    for (size_t i = 0; i < params.size(); ++i) {
        const Parameter &p = params[i];
        if (p.Direction == adParamReturnValue)
            continue;
        const long size = std::max<long>(p.Size, 1);
        // Room for the larger of declared size and present value, plus the terminator: size 10
        // with "abc" gives 11 units, with a text of 20 it gives 21.
        std::vector<SQLWCHAR> buf(size_t(std::max<qsizetype>(size, p.Value.toString().size())) + 1, 0);
        const QString text = p.Value.toString();
        std::memcpy(buf.data(), text.utf16(), size_t(text.size()) * sizeof(SQLWCHAR));
        // When the outer vector grows it moves the inner ones, which keep their memory, so
        // addresses bound in earlier turns stay valid.
        buffers.push_back(std::move(buf));
        index.push_back(i);
        SQLLEN &ind = lens[i];
        ind = (!p.Value.isValid() || p.Value.isNull()) ? SQL_NULL_DATA : SQLLEN(text.size() * sizeof(SQLWCHAR));
        // A pure output sends nothing in; the driver overwrites the indicator with the length of
        // what comes back.
        if (p.Direction == adParamOutput)
            ind = SQL_NULL_DATA;
        const SQLSMALLINT io = p.Direction == adParamInput ? SQL_PARAM_INPUT
                               : p.Direction == adParamOutput ? SQL_PARAM_OUTPUT : SQL_PARAM_INPUT_OUTPUT;
        // ODBC's number of the mark, counted from 1 over the bound parameters only, so it can
        // differ from i + 1.
        ++k;
        SQLBindParameter(st, k, io, SQL_C_WCHAR, SQL_WVARCHAR, SQLULEN(size), 0, buffers.back().data(),
                         SQLLEN(buffers.back().size() * sizeof(SQLWCHAR)), &ind);
    }
    SQLRETURN rc = SQLExecDirectW(st, W(call), SQLINTEGER(call.size()));
    bool failed = rc == SQL_ERROR;
    const int before = errors.Count();
    collect(SQL_HANDLE_STMT, st, errors);
    std::optional<Rows> last;
    if (!failed)
        last = drain(st, nullptr, errors, nullptr, failed);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (failed) {
        if (errors.Count() == before)
            errors.Add(ProviderError(0, QStringLiteral("Unspecified ODBC failure."), QStringLiteral("HY000")));
        const ado::Error &e = errors.Item(before);
        throw vb::Error(e.Number, e.Description, e.Source, e.NativeError, e.SQLState);
    }
    for (size_t j = 0; j < index.size(); ++j) {
        Parameter &p = params[index[j]];
        if (p.Direction == adParamInput)
            continue;
        const SQLLEN ind = lens[index[j]];
        // The indicator is in bytes, so 6 means 3 characters. Outputs come back as text whatever
        // type the parameter declares, or as an invalid value for null.
        p.Value = ind == SQL_NULL_DATA ? QVariant() : QVariant(Q(buffers[j].data(), ind / SQLLEN(sizeof(SQLWCHAR))));
    }
    // A procedure without a result set still gives a Recordset object, only not opened on any
    // data; callers never get a null pointer from here.
    auto rs = std::make_shared<Recordset>();
    if (last) {
        rs->data().result = std::move(*last);
        rs->OpenOnData(&cnn, adLockReadOnly);
    }
    return rs;
}

} // namespace

// The class is local to this file, so this is the way to get one. The engine comes unconnected:
// its handles are made in open.
std::unique_ptr<Engine> MakeOdbcEngine()
{
    return std::make_unique<OdbcEngine>();
}

} // namespace ado
