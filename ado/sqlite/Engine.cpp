#include "ado/sqlite/Engine.h"

#include <QFile>
#include <cstring>
#include <QRegularExpression>
#include <sys/stat.h>
#include <time.h>

namespace ado::sqlite {

namespace {

const QString kSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");

} // namespace

sqlite3_stmt *SqliteEngine::prepare(const QString &sql, Failure &f, bool *missingTable, QString *missingName)
{
    if (sqlite3_stmt *st = stmts_.take(sql))
        return st;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    gCompiles.fetch_add(1, std::memory_order_relaxed);
    const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        lastPrepareMessage_ = msg;
        if (missingTable && msg.startsWith(QLatin1String("no such table: "))) {
            *missingTable = true;
            if (missingName)
                *missingName = msg.mid(15);
        }
        // Compiling reads the schema: a damaged or locked file fails here too.
        f = (rc & 0xFF) == SQLITE_ERROR ? mapCompileError(msg) : mapEngineError(sqlite3_extended_errcode(db_), msg);
        if (st)
            sqlite3_finalize(st);
        return nullptr;
    }
    if (!st) {
        f = {0, QString(), QString(), false};  // blank text: nothing to run
        return nullptr;
    }
    return st;
}

std::optional<bool> SqliteEngine::readOnly(const QString &sql)
{
    if (!db_ || !catalog_)
        return std::nullopt;
    const tsql::Batch batch = tsql::Translate(sql, *catalog_);
    if (batch.error)
        return std::nullopt;
    QString text;
    int statements = 0;
    for (const tsql::Statement &st : batch.statements) {
        if (st.kind == tsql::Kind::Noop)
            continue;
        if (st.kind != tsql::Kind::Query)
            return false;
        ++statements;
        text = st.sqlite;
    }
    if (statements != 1)
        return false;
    // Compiled apart from the statement cache: nothing of it runs.
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, &tail) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    const bool readsOnly = sqlite3_stmt_readonly(st) != 0 && (!tail || QByteArray(tail).trimmed().isEmpty());
    sqlite3_finalize(st);
    return readsOnly;
}

QString SqliteEngine::resolveThreePart(const QString &sql, const QString &missing)
{
    const int dot = int(missing.indexOf(QLatin1Char('.')));
    if (dot <= 0)
        return QString();
    const QString schema = missing.left(dot);
    if (schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 || schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
        return QString();
    if (schema.compare(database_, Qt::CaseInsensitive) == 0) {
        // This database: drop the qualifier wherever it stands outside literals.
        QString out;
        out.reserve(sql.size());
        const int n = int(sql.size());
        for (int i = 0; i < n;) {
            const QChar c = sql[i];
            if (c == QLatin1Char('\'')) {
                int j = i + 1;
                while (j < n) {
                    if (sql[j] == QLatin1Char('\'')) {
                        if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                out += sql.mid(i, j - i + 1);
                i = j + 1;
                continue;
            }
            // a name of the database, bare, bracketed or quoted, followed by "."
            for (const auto &form : {schema, QLatin1Char('[') + schema + QLatin1Char(']'), QLatin1Char('"') + schema + QLatin1Char('"')}) {
                if (sql.mid(i, form.size()).compare(form, Qt::CaseInsensitive) == 0 && i + form.size() < n
                    && sql[i + form.size()] == QLatin1Char('.')
                    && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_') || sql[i - 1] == QLatin1Char('.')))) {
                    i += int(form.size()) + 1;
                    goto next;
                }
            }
            out += c;
            ++i;
        next:;
        }
        return out == sql ? QString() : out;
    }
    if (attached_.contains(schema.toLower()) || !IsPlainDatabaseName(server_, schema)
        || !QFileInfo::exists(DatabaseFile(server_, schema)))
        return QString();
    attach(schema);
    return attached_.contains(schema.toLower()) ? sql : QString();
}

void SqliteEngine::forgetSchemaAnswers()
{
    rewritten_.clear();
    viewBases_.clear();
    editTables_.clear();
    keyColumns_.clear();
    statementBytes_.clear();
}

qint64 SqliteEngine::statementBytes(const QString &text, sqlite3_stmt *st)
{
    if (auto it = statementBytes_.constFind(text); it != statementBytes_.constEnd())
        return *it;
    const qint64 bytes = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_MEMUSED, 0);
    if (statementBytes_.size() >= 4096)
        statementBytes_.clear();  // texts with their literals in them come and go
    statementBytes_.insert(text, bytes);
    return bytes;
}

void SqliteEngine::afterDdl(const QString &sql)
{
    const QString verb = FirstWord(sql);
    if (verb != QLatin1String("CREATE") && verb != QLatin1String("ALTER") && verb != QLatin1String("DROP"))
        return;
    catalog_->clear();
    batches_.clear();
    forgetSchemaAnswers();
    if (verb == QLatin1String("CREATE") || verb == QLatin1String("ALTER")) {
        static const QRegularExpression table(QStringLiteral("^\\s*(CREATE\\s+TABLE(\\s+IF\\s+NOT\\s+EXISTS)?|ALTER\\s+TABLE)\\s+([\\[\"]?)([^\\s\\]\"(]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto m = table.match(sql);
        if (m.hasMatch())
            InstallColumnChecks(db_, m.captured(4));
    }
}

void SqliteEngine::close()
{
    stmts_.clear();
    batches_.clear();
    shapes_.clear();
    lastKnown_ = {};
    catalog_.reset();
    if (schemaVersion_) {
        sqlite3_finalize(schemaVersion_);
        schemaHeld_ = false;
        schemaVersion_ = nullptr;
    }
    lastSchemaVersion_ = -1;
    memo_.clear();
    attached_.clear();
    forgetSchemaAnswers();
    if (db_) {
        // The version left is recorded sound only by the check of the next
        // open: a page damaged meanwhile is found there.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    file_.clear();
    fileIdentity_.reset();
    fileSeenWhole_.reset();
    fileGone_ = false;
    tranCount_ = 0;
}

bool SqliteEngine::startsAsDatabase() const
{
    // Read through the engine's own handle: opening and closing another
    // descriptor on the file would drop the process's locks on it.
    sqlite3_file *f = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return true;
    sqlite3_int64 size = 0;
    char header[16] = {};
    return f->pMethods->xFileSize(f, &size) == SQLITE_OK && size >= qint64(sizeof header) &&
           f->pMethods->xRead(f, header, int(sizeof header), 0) == SQLITE_OK &&
           std::memcmp(header, "SQLite format 3", sizeof header) == 0;
}

void SqliteEngine::checkFile(ado::Errors &errors)
{
    if (!db_)
        return;
    if (!fileGone_) {
        struct stat sb {};
        if (fileIdentity_ && ::stat(QFile::encodeName(file_).constData(), &sb) == 0 &&
            std::make_pair(quint64(sb.st_dev), quint64(sb.st_ino)) == *fileIdentity_) {
            // Every write, truncation included, moves the change time, which
            // no program can set back: the same size and change time mean the
            // beginning read last is still there. A change time within the
            // clock's last tick may yet be shared by a write to come, so the
            // file is read again until it is older.
            const qint64 changed = qint64(sb.st_ctim.tv_sec) * 1000000000 + sb.st_ctim.tv_nsec;
            const std::pair<qint64, qint64> seen{qint64(sb.st_size), changed};
            if (fileSeenWhole_ == seen)
                return;
            if (startsAsDatabase()) {
                struct timespec now {};
                ::clock_gettime(CLOCK_REALTIME, &now);
                const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
                fileSeenWhole_.reset();
                if (nowNs - changed > 100 * 1000000)
                    fileSeenWhole_ = seen;
                return;
            }
        }
        fileGone_ = true;
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        tranCount_ = 0;
        NotifyFileChanged(database_, file_);
    }
    throw Raise(errors, ProviderError(5120,
                                      QStringLiteral("The file of database '%1' was removed, replaced or truncated while it was open (%2): "
                                                     "what was written since is lost.").arg(database_, file_),
                                      QStringLiteral("HY000")));
}

void SqliteEngine::openFile(const QString &db, ado::Errors &errors)
{
    const QString file = DatabaseFile(server_, db);
    // A database name is a name, never a path out of the server's folder.
    if (!IsPlainDatabaseName(server_, db) || (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())) {
        throw Raise(errors, ProviderError(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(db),
                                          QStringLiteral("42000")));
    }
    // A damaged file fails here, once, instead of failing every statement
    // later; the engine would also rewrite an empty file as a new database.
    // The connection of the file's full check, when one ran, is this one:
    // the schema is not read twice.
    sqlite3 *h = nullptr;
    if (auto problem = InspectDatabaseFile(file, db, &h))
        throw Raise(errors, ProviderError(problem->native, problem->description, QStringLiteral("42000")));
    // A connection handed over by the check has read the schema already.
    const bool schemaRead = h != nullptr;
    if (!h) {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
            if (h)
                sqlite3_close_v2(h);
            throw Raise(errors, ProviderError(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed. (%2)").arg(db, msg),
                                              QStringLiteral("42000")));
        }
        sqlite3_extended_result_codes(h, 1);
        RegisterExtensions(h);
    }
    if (auto problem = schemaRead ? std::nullopt : SchemaProblem(h, file, db)) {
        sqlite3_close_v2(h);
        throw Raise(errors, ProviderError(problem->native, problem->description, QStringLiteral("42000")));
    }
    db_ = h;
    file_ = file;
    database_ = db;
    fileIdentity_ = FileIdentity(file_);
    busyMs_ = BusyMs();
    sqlite3_busy_handler(db_, &SqliteEngine::OnBusy, this);
    startCall();
    // The full-text engine's tokenizer function hands out (and takes) the
    // process's addresses; nothing of the program uses it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    Exec(db_, QStringLiteral("PRAGMA foreign_keys = ON"));
    Exec(db_, QStringLiteral("PRAGMA journal_mode = WAL"));
    // A commit is on the disk when it returns: a voucher the operator saw
    // saved survives a power cut (NORMAL could lose the last commits).
    Exec(db_, QStringLiteral("PRAGMA synchronous = FULL"));
    UpgradeStockBalances(db_);
    catalog_ = std::make_unique<SqliteCatalog>(db_);
    catalog_->setCurrentDatabase(database_);
    catalog_->setAttacher([this](const QString &name) { return attach(name); });
}

QString SqliteEngine::attach(const QString &name)
{
    if (attached_.contains(name.toLower()))
        return name;
    if (!IsPlainDatabaseName(server_, name))
        return name;  // not a database of this server
    const QString file = DatabaseFile(server_, name);
    if (!QFileInfo::exists(file))
        return name;
    endSchemaHold();  // no attaching inside a read transaction
    const QString sql = QStringLiteral("ATTACH DATABASE '%1' AS \"%2\"")
                            .arg(QString(file).replace(QLatin1Char('\''), QStringLiteral("''")), QString(name).replace(QLatin1Char('"'), QString()));
    if (Exec(db_, sql)) {
        attached_.insert(name.toLower());
        stmts_.clear();
    }
    return name;
}

void SqliteEngine::noticeSchemaChanges(ado::Errors &errors)
{
    if (schemaHeld_)
        return;  // a call within a call: the held transaction still stands
    if (!schemaVersion_ && sqlite3_prepare_v3(db_, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &schemaVersion_, nullptr) != SQLITE_OK)
        return;
    qint64 version = -1;
    const int rc = sqlite3_step(schemaVersion_);
    if (rc == SQLITE_ROW) {
        version = sqlite3_column_int64(schemaVersion_, 0);
        schemaHeld_ = true;
    } else {
        sqlite3_reset(schemaVersion_);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db_);
        if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED)
            throw Raise(errors, toError(mapEngineError(code, QString::fromUtf8(sqlite3_errmsg(db_)))));
        return;
    }
    if (version != lastSchemaVersion_) {
        if (lastSchemaVersion_ != -1) {
            catalog_->clear();
            batches_.clear();
            shapes_.clear();
            lastKnown_ = {};
            forgetSchemaAnswers();
        }
        lastSchemaVersion_ = version;
    }
}

} // namespace ado::sqlite

namespace ado {

std::unique_ptr<Engine> MakeSqliteEngine()
{
    return std::make_unique<sqlite::SqliteEngine>();
}

} // namespace ado
