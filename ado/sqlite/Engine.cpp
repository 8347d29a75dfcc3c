#include "ado/sqlite/Engine.h"
#include "ado/sqlite/FileChecks.h"
#include "ado/sqlite/FileWatch.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

namespace ado::sqlite {

namespace {

// The size and modification time of a database file and its log.
QString FileStamp(const QString &file)
{
    QString stamp;
    for (const QString &f : {file, file + QStringLiteral("-wal")}) {
        struct stat sb {};
        if (::stat(QFile::encodeName(f).constData(), &sb) == 0)
            stamp += QStringLiteral("%1:%2.%3;").arg(qint64(sb.st_size)).arg(qint64(sb.st_mtim.tv_sec)).arg(qint64(sb.st_mtim.tv_nsec));
        else
            stamp += QLatin1Char(';');
    }
    return stamp;
}

} // namespace

namespace {

// The upgrades one opening makes told as one piece of work, from 0 to 100:
// each upgrade's own 0 to 100 is its share of the whole, the whole only
// goes forward, and its end is told once, after the last (a wait for
// another program is told as it comes).
class OpeningProgressTold {
public:
    OpeningProgressTold(QString database, int parts) : database_(std::move(database)), parts_(std::max(1, parts)) {}
    // The progress of the next upgrade that has work to do.
    UpgradeProgress Part()
    {
        const int part = std::min(next_++, parts_ - 1);
        return [this, part](int percent) { tell(part, percent); };
    }
    void End()
    {
        if (told_ >= 0 || waited_)
            NotifyOpeningProgress(database_, 100);
        told_ = -1;
        waited_ = false;
    }

private:
    void tell(int part, int percent)
    {
        if (percent < 0) {
            waited_ = true;
            NotifyOpeningProgress(database_, -1);
            return;
        }
        if (percent >= 100)
            return;
        const int whole = std::min(99, (part * 100 + percent) / parts_);
        if (whole > told_) {
            told_ = whole;
            NotifyOpeningProgress(database_, whole);
        }
    }
    QString database_;
    int parts_;
    int next_ = 0;
    int told_ = -1;
    bool waited_ = false;
};

} // namespace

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
    const tsql::Batch batch = tsql::Translate(sql, *catalog_, settings_);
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

void SqliteEngine::releaseMemory()
{
    // Compiled statements and their texts were made among a long job's
    // blocks and would keep the pages around them from going back. The
    // shared translations stay: finding a shape's again costs far more.
    stmts_.clear();
    statementBytes_.clear();
    batches_.clear();
    if (db_)
        sqlite3_db_release_memory(db_);
}

void SqliteEngine::forgetSchemaAnswers()
{
    rewritten_.clear();
    viewBases_.clear();
    numbersRows_.clear();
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
        static const QRegularExpression index(
            QStringLiteral("^\\s*CREATE\\s+UNIQUE\\s+(CLUSTERED\\s+|NONCLUSTERED\\s+)?INDEX\\s+(IF\\s+NOT\\s+EXISTS\\s+)?\\S+\\s+ON\\s+([\\[\"]?)([^\\s\\]\"(]+)"),
            QRegularExpression::CaseInsensitiveOption);
        const auto u = index.match(sql);
        if (u.hasMatch())
            InstallUniqueChecks(db_, u.captured(4));
    } else if (sql.contains(QLatin1String("INDEX"), Qt::CaseInsensitive)) {
        InstallUniqueChecks(db_);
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
        // A file found changed only now is left as it stands; one the
        // session opened sound and nobody else touched is recorded sound as
        // the close leaves it, so the next start need not read every page.
        const bool untouched = !fileGone_ && !changedOutside();
        if (!untouched && !fileGone_)
            abandonFile();
        if (untouched && !sqlite3_get_autocommit(db_)) {
            // a transaction left open ends undone, as the server ends it
            // when its connection closes: the IDENTITY numbers it took stay taken
            const auto taken = identityCounters();
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            keepIdentityCounters(taken);
            tranCount_ = 0;
        }
        const bool closed = sqlite3_close_v2(db_) == SQLITE_OK;
        if (closed && untouched && openedSound_)
            RecordClosedSound(file_);
        db_ = nullptr;
    }
    file_.clear();
    fileIdentity_.reset();
    fileSeen_.reset();
    EndWatch(fileWatch_);
    fileWatch_ = -1;
    fileWrites_ = -1;
    fileModified_ = -1;
    fileHead_.clear();
    fileMarks_.reset();
    fileSettled_ = false;
    fileGone_ = false;
    openedSound_ = false;
    logAside_.clear();
    tranCount_ = 0;
}

QByteArray SqliteEngine::fileHeader() const
{
    sqlite3_file *f = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return QByteArray("SQLite format 3", 16);  // no file to look at: nothing to tell
    sqlite3_int64 size = 0;
    QByteArray header(100, '\0');
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || size < header.size() ||
        f->pMethods->xRead(f, header.data(), int(header.size()), 0) != SQLITE_OK)
        return QByteArray();
    return header;
}

std::optional<SqliteEngine::LogMarks> SqliteEngine::logMarks() const
{
    sqlite3_file *f = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
        f->pMethods->iVersion < 2 || !f->pMethods->xShmMap)
        return std::nullopt;
    // Mapped already when the connection reads through its log; a file not
    // in that mode has none, and asking would make one.
    if (!QFileInfo::exists(file_ + QStringLiteral("-shm")))
        return std::nullopt;
    void volatile *region = nullptr;
    if (f->pMethods->xShmMap(f, 0, 32 * 1024, 0, &region) != SQLITE_OK || !region)
        return std::nullopt;
    // The index's header is kept twice (48 bytes each) and written while
    // others read it: taken when both copies agree.
    const auto *bytes = static_cast<const volatile unsigned char *>(region);
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char copy[136];
        for (size_t i = 0; i < sizeof copy; ++i)
            copy[i] = bytes[i];
        if (std::memcmp(copy, copy + 48, 48) != 0)
            continue;
        const auto word = [&copy](int at) {
            quint32 v;
            std::memcpy(&v, copy + at, sizeof v);
            return v;
        };
        LogMarks marks;
        marks.salt = QByteArray(reinterpret_cast<const char *>(copy + 32), 8);
        marks.frames = word(16);
        marks.backfilled = word(96);
        marks.attempted = word(128);
        return marks;
    }
    return std::nullopt;
}

bool SqliteEngine::checkpointed(const LogMarks &was, const LogMarks &now) const
{
    // A checkpoint under way, or one that failed and is tried again over
    // the same pages.
    if (was.backfilled < was.attempted || now.backfilled < now.attempted)
        return true;
    if (was.salt == now.salt)
        return was.backfilled != now.backfilled || was.attempted != now.attempted;
    // The log started over since (only once every page was copied), or its
    // first writer drew new salts for an empty log. Pages left to copy then,
    // or copies since, show a checkpoint.
    if (was.backfilled < was.frames || now.attempted != 0)
        return true;
    if (was.frames == 0) {
        // An empty log written since: by its first writer (the log's
        // sequence still 0), or after starting over, which needs a
        // checkpoint of what was written before.
        if (now.frames == 0)
            return true;
        const int fd = ::open(QFile::encodeName(file_ + QStringLiteral("-wal")).constData(), O_RDONLY | O_CLOEXEC);
        unsigned char header[16] = {};
        const bool read = fd >= 0 && ::pread(fd, header, sizeof header, 0) == qint64(sizeof header);
        if (fd >= 0)
            ::close(fd);
        return !read || header[12] || header[13] || header[14] || header[15];
    }
    // Starting over once needs no copy (every page was copied when it was
    // last looked at); a second time does.
    const auto salt1 = [](const QByteArray &salt) {
        return quint32(quint8(salt[0])) << 24 | quint32(quint8(salt[1])) << 16 | quint32(quint8(salt[2])) << 8 | quint8(salt[3]);
    };
    return salt1(now.salt) - salt1(was.salt) != 1;
}

bool SqliteEngine::changedOutside()
{
    struct stat sb {};
    if (!fileIdentity_ || ::stat(QFile::encodeName(file_).constData(), &sb) != 0 ||
        std::make_pair(quint64(sb.st_dev), quint64(sb.st_ino)) != *fileIdentity_)
        return true;
    const qint64 changed = qint64(sb.st_ctim.tv_sec) * 1000000000 + sb.st_ctim.tv_nsec;
    const qint64 modified = qint64(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    const std::pair<qint64, qint64> seen{qint64(sb.st_size), changed};
    // Every write, truncation included, moves the change time, which no
    // program can set back; so do a touch and a chmod, which write nothing:
    // the system's watch tells the writes. Without it (a network file
    // system) the modification time does, which a write moves too and a
    // change of rights or owner leaves; a touch moves it and counts as one.
    const qint64 writes = WritesSeen(fileWatch_);
    const bool written = writes >= 0 && fileWrites_ >= 0
                             ? writes != fileWrites_
                             : !fileSeen_ || fileSeen_->first != seen.first || modified != fileModified_;
    if (fileSettled_ && fileSeen_ == seen && !written)
        return false;
    // A write within the clock's last tick may share the change time, so
    // until it is well past the first bytes are compared too. A write of the
    // file between two looks is a checkpoint's when the log's marks moved.
    const QByteArray header = fileHeader();
    if (header.size() < 16 || std::memcmp(header.constData(), "SQLite format 3", 16) != 0)
        return true;
    const std::optional<LogMarks> marks = logMarks();
    if (fileSeen_ && fileMarks_ && marks && !checkpointed(*fileMarks_, *marks) &&
        (fileSeen_->first != seen.first || written || header != fileHead_))
        return true;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    // A session that opened the file sound vouches for each version it
    // finds the engine left (a start meanwhile need not read every page);
    // not for one it could not judge.
    const bool vouch = openedSound_ && fileSeen_ != seen && (!fileSeen_ || (fileMarks_ && marks));
    fileSeen_ = seen;
    fileWrites_ = writes;
    fileModified_ = modified;
    fileHead_ = header;
    fileMarks_ = marks;
    fileSettled_ = nowNs - changed > 100 * 1000000;
    if (vouch)
        RecordSeenSound(file_, seen.first, seen.second);
    return false;
}

std::vector<std::pair<QByteArray, sqlite3_int64>> SqliteEngine::identityCounters() const
{
    std::vector<std::pair<QByteArray, sqlite3_int64>> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, seq FROM sqlite_sequence", -1, &st, nullptr) != SQLITE_OK)
        return out;  // no table numbers its rows yet
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0)),
                         sqlite3_column_int64(st, 1));
    sqlite3_finalize(st);
    return out;
}

void SqliteEngine::keepIdentityCounters(const std::vector<std::pair<QByteArray, sqlite3_int64>> &taken)
{
    if (taken.empty())
        return;
    std::vector<std::pair<QByteArray, sqlite3_int64>> after = identityCounters();
    std::vector<const std::pair<QByteArray, sqlite3_int64> *> behind;
    for (const auto &t : taken) {
        const auto was = std::find_if(after.begin(), after.end(), [&](const auto &a) { return a.first == t.first; });
        if (was == after.end() || was->second < t.second)
            behind.push_back(&t);
    }
    if (behind.empty())
        return;  // the transaction took no number
    // A counter the rollback took back (or a table's first, which it removed)
    // is set again; a table the transaction made is gone, and so is its.
    sqlite3_stmt *up = nullptr, *add = nullptr;
    sqlite3_prepare_v2(db_, "UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2", -1, &up, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence"
                       " WHERE name = ?1) AND EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)",
                       -1, &add, nullptr);
    if (up && add) {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto *t : behind)
            for (sqlite3_stmt *st : {up, add}) {
                sqlite3_bind_text(st, 1, t->first.constData(), int(t->first.size()), SQLITE_STATIC);
                sqlite3_bind_int64(st, 2, t->second);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        // a file that takes no write (read-only, full) keeps the engine's own numbering
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(up);
    sqlite3_finalize(add);
}

void SqliteEngine::keepFailedIdentity(const QString &table, sqlite3_int64 before)
{
    if (table.isEmpty())
        return;
    // the number of the last row the statement wrote before it failed, if any
    const sqlite3_int64 last = sqlite3_last_insert_rowid(db_);
    const sqlite3_int64 wrote = last != before ? last : 0;
    sqlite3_stmt *st = nullptr;
    // the table's counter, or its first one when the table numbers its rows
    // and has none yet
    if (sqlite3_prepare_v2(db_,
                           "INSERT OR REPLACE INTO sqlite_sequence (rowid, name, seq) SELECT s.rowid, m.name,"
                           " max(coalesce(s.seq, 0) + 1, ?2 + 1) FROM sqlite_master AS m LEFT JOIN sqlite_sequence AS s"
                           " ON s.name = m.name WHERE m.type = 'table' AND m.name = ?1 COLLATE NOCASE"
                           " AND m.sql LIKE '%AUTOINCREMENT%'",
                           -1, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        return;  // no table numbers its rows yet
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, wrote);
    sqlite3_step(st);  // a file that takes no write keeps the engine's own numbering
    sqlite3_finalize(st);
    sqlite3_set_last_insert_rowid(db_, before);
}

bool SqliteEngine::numbersRows(const QString &table)
{
    if (table.isEmpty() || !catalog_)
        return true;  // a table it cannot tell: the number the engine gave
    // Kept with the other schema answers: a voucher's save inserts into the
    // same few tables thousands of times.
    const QString key = table.toLower();
    if (auto it = numbersRows_.constFind(key); it != numbersRows_.constEnd())
        return *it;
    const ViewBase base = viewBase(table);
    std::vector<tsql::ColumnInfo> cols;
    bool numbers = true;
    if (!catalog_->columns(base.table.isEmpty() ? table : base.table, cols))
        numbers = true;
    else if (base.table.isEmpty() && catalog_->isView(table))
        numbers = true;  // a view over more than one table
    else
        numbers = std::any_of(cols.begin(), cols.end(), [](const tsql::ColumnInfo &c) { return c.identity; });
    numbersRows_.insert(key, numbers);
    return numbers;
}

void SqliteEngine::abandonFile()
{
    fileGone_ = true;
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    tranCount_ = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A session read-only wrote nothing: the log is others'.
    if (readOnly_ == ReadOnlyCause::None)
        logAside_ = SetLogAside(file_);
}

void SqliteEngine::checkFile(ado::Errors &errors)
{
    if (!db_)
        return;
    if (!fileGone_) {
        if (!changedOutside())
            return;
        abandonFile();
        NotifyFileChanged(database_, file_);
    }
    QString text = QStringLiteral("The file of database '%1' was removed, replaced or truncated while it was open (%2): "
                                  "nothing more is written to it.").arg(database_, file_);
    if (!logAside_.isEmpty())
        text += QStringLiteral(" What this session wrote and the file had not taken yet is in \"%1\".").arg(logAside_);
    throw Raise(errors, ProviderError(5120, text, QStringLiteral("HY000")));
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
    // A station that may only read the file (its rights, its folder's, a
    // read-only disk) opens it read-only as it stands: no check of it takes
    // a connection that would write.
    const bool mayWrite = MayWriteBeside(file);
    sqlite3 *h = nullptr;
    std::optional<FileProblem> problem = InspectDatabaseFile(file, db, mayWrite ? &h : nullptr);
    ReadOnlyCause cause = ReadOnlyCause::None;
    bool immutable = false;
    // No room on the disk, or no right to write there, is no damage: the
    // file is read where it can be.
    const auto asItStands = [&](ReadOnlyCause why) {
        if (h)
            sqlite3_close_v2(h);
        // A check that could not write beside the file may have failed for
        // that alone: the read-only open checks the file itself.
        const std::optional<FileProblem> inspected = problem;
        if (why == ReadOnlyCause::NoWriteRight)
            problem.reset();
        h = OpenReadOnlyOnFullDisk(file, db, problem, &immutable);
        if (h) {
            cause = why;
            return;
        }
        if (!problem && inspected && inspected->native == 5120)  // not even readable
            problem = inspected;
        if (!problem)
            problem = FileProblem{5120, QStringLiteral("Database '%1' cannot be opened: this station may not write its file "
                                                       "\"%2\" or its folder, and the log beside it holds changes only a "
                                                       "station that may write can apply.").arg(db, file)};
        throw Raise(errors, ProviderError(problem->native, problem->description, QStringLiteral("42000")));
    };
    if (!mayWrite)
        asItStands(ReadOnlyCause::NoWriteRight);
    else if (problem && problem->native == 1105)
        asItStands(ReadOnlyCause::FullDisk);
    if (problem && cause == ReadOnlyCause::None)
        throw Raise(errors, ProviderError(problem->native, problem->description, QStringLiteral("42000")));
    const bool openedSound = FoundSound(file);
    // A connection handed over by the check has read the schema already.
    const bool schemaRead = h != nullptr;
    if (!h) {
        QString msg;
        const int rc = OpenEngine(file, &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &msg);
        if (rc != SQLITE_OK) {
            if (h)
                sqlite3_close_v2(h);
            throw Raise(errors, ProviderError(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed. (%2)").arg(db, msg),
                                              QStringLiteral("42000")));
        }
        sqlite3_extended_result_codes(h, 1);
        RegisterExtensions(h);
    }
    if (!schemaRead)
        problem = SchemaProblem(h, file, db);
    if (problem && problem->native == 1105)
        asItStands(ReadOnlyCause::FullDisk);
    if (problem && cause == ReadOnlyCause::None) {
        sqlite3_close_v2(h);
        throw Raise(errors, ProviderError(problem->native, problem->description, QStringLiteral("42000")));
    }
    // The engine opens a file it may not write read-only on its own.
    if (cause == ReadOnlyCause::None && sqlite3_db_readonly(h, "main") == 1)
        asItStands(ReadOnlyCause::NoWriteRight);
    database_ = db;
    bool upgradeWaits = false;
    if (cause == ReadOnlyCause::None) {
        Exec(h, QStringLiteral("PRAGMA journal_mode = WAL"));
        // A commit is on the disk when it returns: a voucher the operator saw
        // saved survives a power cut (NORMAL could lose the last commits).
        Exec(h, QStringLiteral("PRAGMA synchronous = FULL"));
        // An upgrade this station could not make stays for the program's
        // next opening: a reopening to read what others wrote does not
        // recount every balance again.
        // The balances first, then the places in time: each in a
        // transaction of its own, the second only over the first made.
        // The count balances last, over the places made (in the
        // transaction of either upgrade before them, where one runs). The
        // table of the lines request vouchers took after them, with its
        // checks: no request voucher is saved without it.
        const bool waiting[] = {StockBalancesWaiting(h), VoucherPlacesWaiting(h), CountBalancesWaiting(h),
                                TakenLinesWaiting(h)};
        // Indexes the file lacks are made with the places, told as a part
        // of the opening's work, though no upgrade waits for them alone.
        const bool places = waiting[1] || IndexesWaiting(h);
        OpeningProgressTold told(db, int(waiting[0]) + int(places) + int(waiting[2] && !waiting[0] && !waiting[1]));
        const UpgradeProgress none;
        std::optional<EngineFailure> failed;
        bool placesFailed = false, countsFailed = false, takenFailed = false;
        if (holdUpgrade_ != ReadOnlyCause::None && (waiting[0] || waiting[1] || waiting[2] || waiting[3])) {
            failed = EngineFailure{holdUpgrade_ == ReadOnlyCause::FullDisk     ? SQLITE_FULL
                                   : holdUpgrade_ == ReadOnlyCause::WriterBusy ? SQLITE_BUSY
                                                                               : SQLITE_READONLY,
                                   QString()};
        } else if (!(failed = UpgradeStockBalances(h, waiting[0] ? told.Part() : none))) {
            placesFailed = (failed = UpgradeVoucherPlaces(h, places ? told.Part() : none)).has_value();
            if (!failed)
                countsFailed = (failed = UpgradeCountBalances(h, waiting[2] ? told.Part() : none)).has_value();
            // Quick work: only its wait for another program is told.
            if (!failed)
                takenFailed = (failed = UpgradeTakenLines(h, waiting[3] ? told.Part() : none)).has_value();
        }
        told.End();
        if (failed) {
            const int kind = failed->code & 0xFF;
            // A file this station cannot write now (a disk without room for the
            // recount, a file the engine took read-only, another station writing
            // past the wait): read as it stands, the upgrade left whole for a
            // station that can.
            const bool noRoom = kind == SQLITE_FULL || (kind == SQLITE_IOERR && !RoomBeside(file));
            const bool busy = kind == SQLITE_BUSY || kind == SQLITE_LOCKED;
            if (noRoom || busy || kind == SQLITE_READONLY || kind == SQLITE_CANTOPEN) {
                asItStands(noRoom ? ReadOnlyCause::FullDisk : busy ? ReadOnlyCause::WriterBusy : ReadOnlyCause::NoWriteRight);
                upgradeWaits = h != nullptr;
            }
            if (!h || !upgradeWaits) {
                // Going on would post under the earlier build's triggers.
                const Failure why = mapEngineError(failed->code, failed->words);
                if (h)
                    sqlite3_close_v2(h);
                const QString what = placesFailed   ? QStringLiteral("The places in time of the stock movements")
                                     : countsFailed ? QStringLiteral("The balances kept at the stock counts")
                                     : takenFailed  ? QStringLiteral("The lines taken by request vouchers")
                                                    : QStringLiteral("The stock balances");
                throw Raise(errors, ProviderError(why.native ? why.native : 4060,
                                                  QStringLiteral("%1 of database '%2' could not be brought up to date at its "
                                                                 "opening, so it was not opened; nothing was changed: %3")
                                                      .arg(what, db, why.description),
                                                  QStringLiteral("42000")));
            }
        }
    }
    db_ = h;
    // @@ROWCOUNT and @@TRANCOUNT read the session's counts
    sqlite3_create_function(db_, "panol_rowcount", 0, SQLITE_UTF8, &rowCount_,
                            [](sqlite3_context *ctx, int, sqlite3_value **) {
                                sqlite3_result_int64(ctx, *static_cast<const qint64 *>(sqlite3_user_data(ctx)));
                            },
                            nullptr, nullptr);
    // @@IDENTITY: NULL until the session inserts a row (the open's own
    // upkeep may have inserted some)
    inserted_ = false;
    sqlite3_create_function(db_, "panol_identity", 0, SQLITE_UTF8, this,
                            [](sqlite3_context *ctx, int, sqlite3_value **) {
                                const auto *self = static_cast<const SqliteEngine *>(sqlite3_user_data(ctx));
                                if (self->inserted_)
                                    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(self->db_));
                                else
                                    sqlite3_result_null(ctx);
                            },
                            nullptr, nullptr);
    sqlite3_create_function(db_, "panol_trancount", 0, SQLITE_UTF8, &tranCount_,
                            [](sqlite3_context *ctx, int, sqlite3_value **) {
                                sqlite3_result_int(ctx, *static_cast<const int *>(sqlite3_user_data(ctx)));
                            },
                            nullptr, nullptr);
    readOnly_ = cause;
    upgradeWaits_ = upgradeWaits || (cause != ReadOnlyCause::None &&
                                      (StockBalancesWaiting(db_) || VoucherPlacesWaiting(db_) || CountBalancesWaiting(db_) ||
                                       TakenLinesWaiting(db_)));
    immutable_ = cause != ReadOnlyCause::None && immutable;
    readOnlyStamp_ = cause != ReadOnlyCause::None ? FileStamp(file) : QString();
    file_ = file;
    fileIdentity_ = FileIdentity(file_);
    busyMs_ = BusyMs();
    sqlite3_busy_handler(db_, &SqliteEngine::OnBusy, this);
    startCall();
    // The full-text engine's tokenizer function hands out (and takes) the
    // process's addresses; nothing of the program uses it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    Exec(db_, QStringLiteral("PRAGMA foreign_keys = ON"));
    // Read-only, the file is taken as it stands: nothing to set, upgrade or
    // record beside it.
    if (readOnly_ == ReadOnlyCause::None) {
        UpgradeDatabaseMark(db_);
        openedSound_ = openedSound;
        RecordLogOwner(file_);
    }
    // An earlier build's file not brought up to date here is read right.
    ReadPackagesFromRows(db_);
    fileWatch_ = WatchWrites(file_);
    changedOutside();  // the file as the open leaves it
    catalog_ = std::make_unique<SqliteCatalog>(db_);
    catalog_->setCurrentDatabase(database_);
    catalog_->setAttacher([this](const QString &name) { return attach(name); });
    if (readOnly_ != ReadOnlyCause::None)
        NotifyReadOnly(database_, {true, readOnly_, upgradeWaits_ && reopening_.isEmpty()});  // the wait told once
    else
        ForgetReadOnlyDatabase(database_);  // writable now, whatever an earlier opening here found
}

void SqliteEngine::followFullDisk(ado::Errors &errors)
{
    if (!db_ && !reopening_.isEmpty()) {
        openFile(reopening_, errors);  // an open again that failed: tried at each call
        reopening_.clear();
        holdUpgrade_ = ReadOnlyCause::None;
        if (readOnly_ == ReadOnlyCause::None)
            NotifyReadOnly(database_, {});
        return;
    }
    if (!db_ || readOnly_ == ReadOnlyCause::None || tranCount_ > 0 || schemaHeld_)
        return;
    // A handle that reads the file as it stood is opened again when the file
    // changed. The file opens for writing again once the disk has room or
    // the station the right to write, unless an upgrade waits: that is the
    // next opening's to make, not every call's.
    const bool writable = !upgradeWaits_ &&
                          (readOnly_ == ReadOnlyCause::FullDisk ? RoomBeside(file_) : MayWriteBeside(file_));
    if (!writable && (!immutable_ || FileStamp(file_) == readOnlyStamp_))
        return;
    reopening_ = database_;
    holdUpgrade_ = upgradeWaits_ ? readOnly_ : ReadOnlyCause::None;
    close();
    openFile(reopening_, errors);
    reopening_.clear();
    holdUpgrade_ = ReadOnlyCause::None;
    if (readOnly_ == ReadOnlyCause::None)
        NotifyReadOnly(database_, {});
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
