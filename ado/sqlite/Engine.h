#pragma once
// The embedded engine's connection: the suite's SQL Server dialect on SQLite.
//
// The dialect is translated by tsql::Translate (ado/tsql) against a
// catalog of the live schema; this file runs the translated statements with
// SQL Server's batch semantics:
// - a parse error anywhere in the batch runs nothing;
// - every statement is compiled before the first one runs; a compile error
//   (unknown column, syntax) runs nothing, an unknown table is left for run
//   time (SQL Server resolves names late) and aborts the batch there;
// - a statement that breaks a constraint (2627, 515, 547, 8152) is undone
//   alone, followed by 3621, and the batch goes on;
// - transaction statements keep SQL Server's nesting count (only 0 -> 1 sends
//   BEGIN, as a writer, only 1 -> 0 COMMIT, ROLLBACK ends everything).
// Texts compare as on the server through the collation SUITE declared on the
// text columns; widths, dates and flags are kept right by triggers that the
// schema loader installs on every table.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/sqlite/Batch.h"
#include "ado/sqlite/Catalog.h"
#include "ado/sqlite/Exec.h"
#include "ado/sqlite/ShapeMemo.h"
#include "ado/sqlite/Statements.h"
#include "ado/tsql/Tsql.h"
#include "ado/tsql/TsqlShape.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

namespace ado::sqlite {

class SqliteEngine : public Engine {
public:
    ~SqliteEngine() override { close(); }

    QString provider() const override { return QStringLiteral("SQLOLEDB"); }

    void serverFunctionsOnly() override
    {
        const tsql::Settings was = settings_;
        settings_.serverFunctionsOnly = true;
        settingsChanged(was);
    }

    void open(const ConnectionInfo &info, ado::Errors &errors) override
    {
        server_ = info.server.trimmed();
        const bool own = settings_.serverFunctionsOnly;
        settings_ = tsql::Settings();  // a new session starts from the server's defaults
        settings_.serverFunctionsOnly = own;
        openFile(info.database.trimmed(), errors);
    }

    void close() override;

    QString currentDatabase() const override { return database_; }

    void useDatabase(const QString &db, ado::Errors &errors) override
    {
        if (db.trimmed().isEmpty() || db.trimmed().compare(database_, Qt::CaseInsensitive) == 0)
            return;
        close();
        openFile(db.trimmed(), errors);
    }

    std::optional<Rows> execute(const QString &sql, long *affected, ado::Errors &errors,
                                std::vector<Rows> *all = nullptr) override;
    std::optional<Rows> runNative(const QString &sql, const QVariantList &params, long *affected,
                                  ado::Errors &errors) override;
    QVariant lastIdentity() override { return QVariant(qlonglong(sqlite3_last_insert_rowid(db_))); }
    std::optional<Rows> insertedRow(const QString &table, ado::Errors &) override
    {
        // Reading back is a courtesy (identity, defaults): a table without row ids just skips it.
        ado::Errors ignored;
        try {
            return runNative(QStringLiteral("SELECT * FROM %1 WHERE rowid = last_insert_rowid()").arg(quoteName(table)), {},
                             nullptr, ignored);
        } catch (const vb::Error &) {
            return std::nullopt;
        }
    }
    QStringList keyColumns(const QString &table) override;
    QString quoteName(const QString &name) const override
    {
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }

    long beginTrans(ado::Errors &errors) override
    {
        startCall();
        followFullDisk(errors);
        checkFile(errors);
        endSchemaHold();
        Failure f;
        if (!begin(f))
            throw Raise(errors, toError(f));
        return tranCount_;
    }
    void commitTrans(ado::Errors &errors) override
    {
        startCall();
        checkFile(errors);
        endSchemaHold();
        Failure f;
        if (!commit(f))
            throw Raise(errors, toError(f));
    }
    void rollbackTrans(ado::Errors &errors) override
    {
        startCall();
        endSchemaHold();
        Failure f;
        if (!rollback(f))
            throw Raise(errors, toError(f));
    }
    int tranCount() const override { return tranCount_; }

    Rows openSchema(int schema, const QVariantList &criteria, ado::Errors &errors) override;
    std::shared_ptr<Recordset> callProcedure(Connection &cnn, const QString &name, std::vector<Parameter> &params,
                                             ado::Errors &errors) override
    {
        const Procedure *p = FindProcedure(name);
        if (!p)
            throw Raise(errors, ProviderError(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(name),
                                              QStringLiteral("42000")));
        return (*p)(cnn, params);
    }

    std::optional<bool> readOnly(const QString &sql) override;

    void releaseMemory() override;
    void addReadScope(int reads, int memos) override
    {
        readScopes_ = std::max(0, readScopes_ + reads);
        memoScopes_ = std::max(0, memoScopes_ + memos);
        if (readScopes_ <= 0)
            endSchemaHold();
        if (memoScopes_ <= 0)
            memo_.clear();
    }

    sqlite3 *handle() const { return db_; }

private:
    void openFile(const QString &db, ado::Errors &errors);
    // Before each call: the file must still be the one opened, whole. One
    // removed, replaced by another or emptied would take the call's writes
    // (the commit included) nowhere, so the call fails, as does every later
    // one, and the program is told once (ado::NotifyFileChanged).
    void checkFile(ado::Errors &errors);
    // Whether the file was changed since it was last looked at by anything
    // but a checkpoint of its log (this connection's or another's): removed,
    // replaced, emptied, cut or written over. What it finds unchanged is
    // remembered, so a file nobody wrote costs one stat.
    bool changedOutside();
    // The first bytes of the open file, read through the engine's own handle
    // (another descriptor's close would drop the process's locks on it);
    // empty when it holds fewer.
    QByteArray fileHeader() const;
    // The file is no longer the one opened: nothing more reaches it, not even
    // the checkpoint at the close, and the log is set aside so that no later
    // open applies it to the file now at its name.
    void abandonFile();
    // Where the checkpoints of the file's log stand, read from the log's
    // shared index: each checkpoint moves them before it writes the file.
    struct LogMarks {
        QByteArray salt;            // changes when the log starts over
        quint32 frames = 0;         // pages in the log
        quint32 backfilled = 0;     // of them, copied into the file
        quint32 attempted = 0;      // set by a checkpoint before it writes
    };
    std::optional<LogMarks> logMarks() const;
    // Whether the log's marks moved as a checkpoint moves them.
    bool checkpointed(const LogMarks &was, const LogMarks &now) const;

    ado::Error toError(const Failure &f) const
    {
        return ProviderError(f.native, f.description, f.sqlState);
    }

    // A transaction begins as a writer: it waits (the busy time) for
    // another connection's write to end, then holds the file's write lock
    // until its end, so what it reads stays true until it commits, as the
    // server's update locks keep it. Begun as a reader, a read followed by a
    // write would be refused at once whenever another connection had
    // committed meanwhile. A file opened for reading only (a full disk)
    // begins as a reader, and its first write is refused as before.
    bool begin(Failure &f)
    {
        if (tranCount_ == 0 && sqlite3_get_autocommit(db_)) {
            if (!simple(sqlite3_db_readonly(db_, "main") == 1 ? "BEGIN" : "BEGIN IMMEDIATE", f))
                return false;
        }
        ++tranCount_;
        return true;
    }

    bool commit(Failure &f)
    {
        if (tranCount_ == 0) {
            f = {3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."), QStringLiteral("25000"), false};
            return false;
        }
        if (tranCount_ == 1 && !sqlite3_get_autocommit(db_)) {
            if (!simple("COMMIT", f))
                return false;
        }
        --tranCount_;
        return true;
    }

    bool rollback(Failure &f)
    {
        if (tranCount_ == 0) {
            f = {3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."), QStringLiteral("25000"), false};
            return false;
        }
        tranCount_ = 0;
        if (!sqlite3_get_autocommit(db_)) {
            // an IDENTITY number once taken is not given again, as the
            // server's: the rollback leaves the counters where they got to
            const auto taken = identityCounters();
            if (!simple("ROLLBACK", f))
                return false;
            keepIdentityCounters(taken);
        }
        return true;
    }
    // The engine's IDENTITY counters (its AUTOINCREMENT sequence), by table.
    std::vector<std::pair<QByteArray, sqlite3_int64>> identityCounters() const;
    void keepIdentityCounters(const std::vector<std::pair<QByteArray, sqlite3_int64>> &taken);
    // An insert into `table` that failed (a duplicate key, a NULL, a
    // reference): the IDENTITY number its failed row took is not given
    // again, nor those of the rows it wrote before (the session's last
    // number was `before` when it began).
    void keepFailedIdentity(const QString &table, sqlite3_int64 before);
    // Whether a row inserted into `table` (or into the table under a view of
    // it) is numbered by an IDENTITY column: after it @@IDENTITY answers the
    // number, after an insert into any other table NULL, as the server's.
    bool numbersRows(const QString &table);

    bool simple(const char *sql, Failure &f)
    {
        char *msg = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc == SQLITE_OK)
            return true;
        f = mapRunError(rc, QString::fromUtf8(sqlite3_errmsg(db_)), QString::fromLatin1(sql));
        return false;
    }

    // A failed step: SQL Server's number and words for it.
    Failure mapRunError(int rc, const QString &msg, const QString &sql) const;
    Failure mapCompileError(const QString &msg) const;
    Failure mapEngineError(int rc, const QString &msg) const;
    // The name of the CREATE UNIQUE INDEX index of `table` over exactly
    // `cols`, if any, and what its text notes it is (a constraint ALTER
    // TABLE added, or an index).
    QString createdUniqueIndex(const QString &table, const QStringList &cols, tsql::KeyNote *note = nullptr) const;

    // An UPDATE the engine refused by a key of its table (2627, 2601) as it
    // wrote its rows one by one, given with its values in its text: the
    // server checks the key once the statement is done, so one that moves
    // a key over several rows (Secuencia = Secuencia + 1) is written again
    // in an order where no row meets another. Returns the rows changed, or
    // nothing when the first answer stands; `f` is filled when the answer
    // is another (rows trading their keys: refused, the batch ends).
    std::optional<long> shiftKeys(const QString &update, Failure &f);
    // Whether the rows of `copy` would hold a unique key of `table` twice:
    // the server's error for the first such key in f.
    bool duplicatesIn(const QString &copy, const QString &table, Failure &f);

    // Compiles one statement (using the cache). On failure fills f and returns null.
    sqlite3_stmt *prepare(const QString &sql, Failure &f, bool *missingTable = nullptr, QString *missingName = nullptr);
    void release(const QString &sql, sqlite3_stmt *st) { stmts_.give(sql, st); }

    // SQL Server writes through a view that only projects one table; the
    // engine refuses any view. This finds the table under such a view (also
    // through nested ones): empty for tables and for views with joins,
    // filters, grouping, DISTINCT, unions or computed columns.
    struct ViewBase {
        QString table;           // the one table under the view, empty when not writable through
        bool sameNames = false;  // every column keeps its table's name
    };
    ViewBase viewBase(const QString &name);
    // The table a recordset's editing writes to for `table` of its SELECT.
    QString editTable(const QString &table)
    {
        if (table.isEmpty())
            return table;
        if (auto it = editTables_.constFind(table); it != editTables_.constEnd())
            return *it;
        const ViewBase v = viewBase(table);
        return *editTables_.insert(table, v.table.isEmpty() ? table : v.table);
    }
    // After a compile refused to modify a view: the statement with its target
    // moved to the view's table (keeping the view's name as the alias), when
    // the view passes its columns through unchanged. Empty otherwise.
    QString writeThroughView(const QString &sql);

    // Makes a three-part name reachable: attaches the other database of the
    // server, or drops the qualifier when it names this database. Returns the
    // text to compile again (empty when nothing could be done).
    QString resolveThreePart(const QString &sql, const QString &missing);

    // Attaches database `name` of this server under its own name when its
    // file exists; returns the schema name to use.
    QString attach(const QString &name);

    // What the catalog and the translations know is dropped when the schema
    // changed, also through another connection to the same file.
    // A file another connection keeps locked fails the call here, after the
    // one wait, before a translation could read the catalog of a locked file.
    // The check's read transaction is kept open (its statement not reset) for
    // the call's reading statements, so a lookup takes the file locks once;
    // it ends before anything that writes, attaches or ends a transaction,
    // and when the call returns.
    void noticeSchemaChanges(ado::Errors &errors);

    // Within a read scope the hold outlives the call: the scope's reads share
    // its snapshot, and the schema is checked once for all of them. What the
    // scope remembered was read in that snapshot and goes with it.
    void endSchemaHold()
    {
        if (schemaHeld_) {
            sqlite3_reset(schemaVersion_);
            schemaHeld_ = false;
        }
        if (!memo_.empty())  // every write of a batch comes here: clearing an empty table still wipes its buckets
            memo_.clear();
    }
    struct SchemaHold {
        SqliteEngine *engine;  // null: an outer call ends the hold
        ~SchemaHold()
        {
            if (engine && engine->readScopes_ <= 0)
                engine->endSchemaHold();
        }
    };
    int readScopes_ = 0;
    int memoScopes_ = 0;
    // The rows of the reading statements a remembering scope ran, by text.
    std::unordered_map<QString, Rows> memo_;
    // Whether `sql` reads the same rows each time within one snapshot (no
    // clock, random value or count of the connection's own changes).
    static bool Repeatable(const QString &sql);

    void readRows(sqlite3_stmt *st, Rows &rows, bool &done, Failure &f, int &rc);
    void afterDdl(const QString &sql);
    // Drops what was found out about tables and views (rewrites, view bases,
    // edit tables, keys, compiled statements' sizes): the schema changed or
    // the file closed.
    void forgetSchemaAnswers();

    // Every wait for another connection's lock within one call shares one
    // budget, the busy time, so a call reports the lock once after it instead
    // of waiting again at each step (schema, catalog, compile, run).
    void startCall() { callClock_.start(); }
    static int OnBusy(void *self, int count)
    {
        auto *engine = static_cast<SqliteEngine *>(self);
        if (!engine->callClock_.isValid())
            engine->callClock_.start();
        const qint64 left = engine->busyMs_ - engine->callClock_.elapsed();
        if (left <= 0)
            return 0;
        static const int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        const int step = steps[std::min<int>(count, int(std::size(steps)) - 1)];
        sqlite3_sleep(int(std::min<qint64>(step, left)));
        return 1;
    }
    // The busy time: PANOL_ESPERA_BLOQUEO_MS, else 5 seconds.
    static int BusyMs()
    {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("PANOL_ESPERA_BLOQUEO_MS", &ok);
        return ok && ms >= 0 ? ms : 5000;
    }
    QElapsedTimer callClock_;
    int busyMs_ = 5000;

    sqlite3 *db_ = nullptr;
    QString file_;
    // The file as opened, to tell when it is removed, replaced or emptied.
    std::optional<std::pair<quint64, quint64>> fileIdentity_;
    // The size and change time the file had when it was last found
    // unchanged, its first bytes and its log's marks then: while size and
    // change time stay so, it was not written since. `fileSettled_`: that
    // change time was well past, so a write to come cannot share it.
    std::optional<std::pair<qint64, qint64>> fileSeen_;
    // The system's watch of writes to the file's bytes, and how many it had
    // told at that look: a change time moved by no write is a change of the
    // file's times or rights alone (touch, chmod), which leaves it whole.
    int fileWatch_ = -1;
    qint64 fileWrites_ = -1;
    // Its modification time then, which tells the writes where no watch does.
    qint64 fileModified_ = -1;
    QByteArray fileHead_;
    std::optional<LogMarks> fileMarks_;
    bool fileSettled_ = false;
    bool fileGone_ = false;
    // The file opened as a version found sound: a clean close records the
    // version it leaves as sound too.
    bool openedSound_ = false;
    // Opened read-only because the disk had no room or this station may only
    // read the file: a write is refused as what it is.
    ReadOnlyCause readOnly_ = ReadOnlyCause::None;
    // The upgrade at the opening could not be made here and waits for the
    // program's next opening (a reopening while this session runs holds it,
    // `holdUpgrade_` the cause it keeps).
    bool upgradeWaits_ = false;
    ReadOnlyCause holdUpgrade_ = ReadOnlyCause::None;
    // That handle reads the file as it stood (no log index to share): it is
    // opened again when the file's size or time (`readOnlyStamp_`) moves.
    bool immutable_ = false;
    QString readOnlyStamp_;
    QString reopening_;  // the database being opened again, until it opens
    // Before a call of a read-only session, outside any transaction: once
    // there is room (or the right to write) the file opens for writing again
    // (the program is told); meanwhile a handle that reads the file as it
    // stood is opened again when the file changed.
    void followFullDisk(ado::Errors &errors);
    QString logAside_;  // where the log went when the file was given up
    QString server_;
    QString database_;
    int tranCount_ = 0;
    // @@ROWCOUNT: the rows the session's last statement read or changed
    // (panol_rowcount() reads it while the next one runs).
    qint64 rowCount_ = 0;
    bool inserted_ = false;  // the session inserted a row: @@IDENTITY is no longer NULL
    // The session's SET options. Translations are made under them, so a
    // change forgets the translations kept (SET is rare: a session that
    // sets nothing pays nothing).
    tsql::Settings settings_;
    void applySetting(const QString &option, const QString &value)
    {
        const tsql::Settings was = settings_;
        tsql::ApplySetting(settings_, option, value);
        settingsChanged(was);
    }
    void settingsChanged(const tsql::Settings &was)
    {
        if (settings_ == was)
            return;
        batches_.clear();
        shapes_.clear();
        lastKnown_ = {};
    }
    std::unique_ptr<SqliteCatalog> catalog_;
    StatementCache stmts_;
    // Translations by text, for the program's own texts that come again; a long
    // batch (a script, a bulk load) is translated for its one run only.
    static constexpr qsizetype kCachedBatchChars = 16 * 1024;
    ByText<std::shared_ptr<const tsql::Batch>> batches_;
    std::unordered_map<QString, QString> rewritten_;  // texts whose three-part names or view targets were resolved
    QHash<QString, ViewBase> viewBases_;  // by lower-case view name
    QHash<QString, bool> numbersRows_;    // by lower-case table name (numbersRows)
    QHash<QString, QString> editTables_;  // editTable's answers, by the name as the statement wrote it
    QHash<QString, QStringList> keyColumns_;  // keyColumns' answers, dropped with the others at a schema change
    // What a batch's statement takes compiled, by its text: measuring walks
    // its whole program (a write with triggers: thousands of operations),
    // and the same text compiles to the same program until the schema
    // changes.
    QHash<QString, qint64> statementBytes_;
    qint64 statementBytes(const QString &text, sqlite3_stmt *st);
    using Bind = ado::sqlite::Bind;
    using Shared = ado::sqlite::Shared;
    // The shared translations of a shape, each for the values of the literals it keeps.
    struct Variants {
        std::vector<std::shared_ptr<const Shared>> list;
        bool refused = false;  // the shape cannot be shared
        QSet<size_t> refusedTypes;  // nor for numbers of these precisions and scales (by hash)
    };
    std::unordered_map<QString, Variants> shapes_;  // by shape key
    // Fills `batch` statement by statement, each from the translation its
    // shape shares or translated alone. False when the batch must be
    // translated whole (a variable, DDL or another word that rules shaping
    // out, or a lexical error); `error` set when a statement cannot be translated.
    bool shareStatements(const QString &sql, const tsql::Shape &whole, StatementList &batch,
                         std::optional<tsql::ParseError> &error);
    std::shared_ptr<const Shared> knownShared(const tsql::Shape &shape) const
    {
        // The last translations found: a list's rows run a few shapes in turn,
        // and their long keys are compared rather than hashed. A translation
        // dropped from shapes_ (a schema change, the cache's bound) is gone
        // from here with it.
        for (const auto &[key, known] : lastKnown_)
            if (key.size() == shape.key.size() && key == shape.key)
                if (auto v = known.lock(); v && v->fits(shape))
                    return v;
        auto it = shapes_.find(shape.key);
        if (it == shapes_.end())
            return nullptr;
        for (const auto &v : it->second.list)
            if (v->fits(shape)) {
                lastKnown_[nextKnown_] = {shape.key, v};
                nextKnown_ = (nextKnown_ + 1) % lastKnown_.size();
                return v;
            }
        return nullptr;
    }
    mutable std::array<std::pair<QString, std::weak_ptr<const Shared>>, 4> lastKnown_;
    mutable size_t nextKnown_ = 0;
    bool shareShapes_ = qEnvironmentVariable("PANOL_SIN_PARAMETROS") != QLatin1String("1");
    std::shared_ptr<const Shared> shared(const QString &sql, const tsql::Shape &shape, bool eager = true);
    QSet<size_t> seenOnce_;  // shapes a long batch met once, by hash
    // The batch's shape; read from an earlier text shaped when only its
    // values changed (a list's rows run a few statements in turn).
    tsql::Shape shapeOf(const QString &sql) { return shapeMemo_.of(sql); }
    ShapeMemo shapeMemo_;
    std::shared_ptr<const Shared> proveShape(const QString &sql, const tsql::Shape &shape);
    std::shared_ptr<const Shared> proveWith(const QString &sql, const tsql::Shape &shape, const std::vector<bool> &pinned,
                                            const std::vector<std::optional<tsql::NumberType>> &exact,
                                            std::vector<bool> &unused);
    // Binds the shape's literals; plain ASCII texts are written into `texts`,
    // which the caller keeps until the statement is given back (reset).
    static void bindShared(sqlite3_stmt *st, const std::vector<Bind> &binds, const tsql::Shape &shape,
                           QVarLengthArray<char, 256> &texts);
    QString lastPrepareMessage_;          // the engine's own text of the last failed compile
    QSet<QString> attached_;
    sqlite3_stmt *schemaVersion_ = nullptr;
    bool schemaHeld_ = false;  // schemaVersion_ stepped, not reset: its read transaction is open
    qint64 lastSchemaVersion_ = -1;
};

} // namespace ado::sqlite
