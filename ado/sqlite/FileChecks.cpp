// Looking at a database file before the engine opens it, and the integrity
// check once per version of a file, also started ahead of the open.
#include "ado/sqlite/FileChecks.h"
#include "ado/AdoSqlite.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace ado::sqlite {

// ------------------------------------------------------------ damaged files

namespace {

FileProblem Unreadable(const QString &file, int err)
{
    return {5120, QStringLiteral("Unable to open the physical file \"%1\". Operating system error %2: \"%3\".")
                      .arg(file)
                      .arg(err)
                      .arg(QString::fromLocal8Bit(std::strerror(err)))};
}

FileProblem Damaged(const QString &file, const QString &db, const QString &why)
{
    return {926, QStringLiteral("Database '%1' cannot be opened. The file \"%2\" is damaged: %3.").arg(db, file, why)};
}

quint32 BigEndian(const unsigned char *p, int n)
{
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Opens `file` with the program's collations and functions (the schema and
// the indexes name them): read-only, or as the engine's own connection opens
// it. Null and `why` filled when it cannot.
sqlite3 *OpenChecking(const QString &file, QString *why, bool readOnly = true)
{
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h,
                                   (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *why = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        sqlite3_close_v2(h);
        return nullptr;
    }
    sqlite3_extended_result_codes(h, 1);
    RegisterExtensions(h);
    return h;
}

// The rows of a one-column statement; false and `why` filled when it fails.
bool Column0(sqlite3 *h, const char *sql, QStringList &out, QString *why, bool *locked = nullptr)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        *why = QString::fromUtf8(sqlite3_errmsg(h));
    if (locked)
        *locked = (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || rc == SQLITE_OK;
}

// A file's version: where it lives on the disk, its size and its last change.
QString FileVersion(const QString &file)
{
    struct stat sb {};
    if (::stat(QFile::encodeName(file).constData(), &sb) != 0)
        return QString();
    return QStringLiteral("%1|%2|%3|%4.%5")
        .arg(quint64(sb.st_dev))
        .arg(quint64(sb.st_ino))
        .arg(qint64(sb.st_size))
        .arg(qint64(sb.st_mtim.tv_sec))
        .arg(qint64(sb.st_mtim.tv_nsec));
}

// Never destroyed: a check started ahead may still run while the process
// ends.
std::mutex &CheckedMutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

QSet<QString> &CheckedVersions()
{
    static auto *checked = new QSet<QString>;
    return *checked;
}

// The version of the file last found sound or left by the program, kept
// beside it so the next start need not read every page again.
QString VouchFile(const QString &file)
{
    return file + QStringLiteral("-verificado");
}

QString ReadVouch(const QString &file)
{
    QFile f(VouchFile(file));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.read(256)).trimmed();
}

void WriteVouch(const QString &file, const QString &version)
{
    if (version.isEmpty())
        return;
    QFile f(VouchFile(file));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(version.toUtf8());
    }
}

// Closes a connection of a check that is not handed on. One that may look at
// a damaged file leaves it as it is: no checkpoint of its journal into it.
void CloseChecking(sqlite3 *h, bool mayBeDamaged)
{
    if (!h)
        return;
    if (mayBeDamaged)
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(h);
}

// `keep`, when given, receives the connection of a full check the file
// passed, opened as the engine opens its own with the schema already read:
// the open takes it instead of reading the schema a second time.
std::optional<FileProblem> Inspect(const QString &file, const QString &db, sqlite3 **keep = nullptr)
{
    const QFileInfo fi(file);
    if (fi.isSymLink() && !fi.exists())
        return Unreadable(file, ENOENT);
    if (fi.isDir())
        return Unreadable(file, EISDIR);
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Unreadable(file, errno);
    struct stat sb {};
    unsigned char header[100] = {};
    const bool statted = ::fstat(fd, &sb) == 0;
    const ssize_t got = statted && sb.st_size > 0 ? ::pread(fd, header, sizeof header, 0) : 0;
    const int readErr = errno;
    ::close(fd);
    if (!statted || got < 0)
        return Unreadable(file, readErr);
    if (sb.st_size == 0)
        return Damaged(file, db, QStringLiteral("the file is empty"));
    if (got < qint64(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
        return Damaged(file, db, QStringLiteral("it is not a database file (wrong header)"));
    quint32 pageSize = BigEndian(header + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return Damaged(file, db, QStringLiteral("its header gives no valid page size"));
    // The page count in the header is current when the change counter matches
    // the one it was written with.
    const quint32 pages = BigEndian(header + 28, 4);
    if (pages > 0 && BigEndian(header + 24, 4) == BigEndian(header + 92, 4) && quint64(sb.st_size) < quint64(pages) * pageSize)
        return Damaged(file, db, QStringLiteral("it is shorter than its header says (%1 of %2 bytes)").arg(qint64(sb.st_size)).arg(quint64(pages) * pageSize));

    // Once per file and version of it: the quick check reads every page.
    // A version this process or an earlier one found sound is not checked
    // again (a version the program left when it closed the file is: a page
    // damaged behind its back while it was open is found so); the engine's own
    // connection then reads the schema when it opens, so no other
    // connection parses it.
    const QString version = FileVersion(file);
    bool deep = false;
    {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        deep = !CheckedVersions().contains(version);
    }
    if (deep && ReadVouch(file) == version) {
        deep = false;
        std::lock_guard<std::mutex> lock(CheckedMutex());
        CheckedVersions().insert(version);
    }
    if (!deep)
        return std::nullopt;
    QString why;
    sqlite3 *h = OpenChecking(file, &why, keep == nullptr);
    if (!h)
        return Damaged(file, db, why);
    // Another program holding the file locked is no damage: the check waits
    // for another open, the connection reports the lock when it reads.
    sqlite3_busy_timeout(h, 100);
    QStringList rows;
    bool locked = false;
    bool sound = Column0(h, "SELECT count(*) FROM sqlite_master", rows, &why, &locked);
    if (sound) {
        rows.clear();
        sound = Column0(h, "PRAGMA quick_check", rows, &why, &locked);
        if (sound && rows != QStringList{QStringLiteral("ok")}) {
            sound = false;
            why = rows.value(0);
        }
    }
    if (sound && !locked && keep) {
        // The pages the check read are not kept: the connection reads what
        // the file holds when it is used, as a fresh one would.
        sqlite3_db_release_memory(h);
        *keep = h;
    } else
        CloseChecking(h, !sound);
    if (locked)
        return std::nullopt;
    if (!sound)
        return Damaged(file, db, QStringLiteral("the engine reports \"%1\"").arg(why));
    {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        CheckedVersions().insert(version);
    }
    WriteVouch(file, version);
    return std::nullopt;
}

// A check started ahead of the open: the file's version when it started and
// what it found.
struct Ahead {
    QString file;
    QString db;
    QString version;
    std::optional<FileProblem> finding;
    sqlite3 *connection = nullptr;  // of a full check the file passed
    bool done = false;
};

struct AheadState {
    std::mutex mutex;
    std::condition_variable done;
    std::shared_ptr<Ahead> running;  // the one the open has not taken yet
};

AheadState &AheadChecks()
{
    static auto *state = new AheadState;
    return *state;
}

} // namespace

void CheckDatabaseAhead(const QString &server, const QString &db)
{
    if (!IsPlainDatabaseName(server, db))
        return;
    auto ahead = std::make_shared<Ahead>();
    ahead->file = DatabaseFile(server, db.trimmed());
    ahead->db = db.trimmed();
    if (!QFileInfo(ahead->file).isFile())
        return;
    AheadState &state = AheadChecks();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.running)
            return;
        state.running = ahead;
    }
    std::thread([ahead] {
        const QString version = FileVersion(ahead->file);
        sqlite3 *connection = nullptr;
        std::optional<FileProblem> finding = Inspect(ahead->file, ahead->db, &connection);
        AheadState &state = AheadChecks();
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            ahead->version = version;
            ahead->finding = std::move(finding);
            ahead->connection = connection;
            ahead->done = true;
        }
        state.done.notify_all();
    }).detach();
}

std::optional<FileProblem> InspectDatabaseFile(const QString &file, const QString &db, sqlite3 **connection)
{
    // Nothing is read from the file before its check ends: a check of it
    // under way is waited for, and its finding stands for the version it
    // looked at.
    std::shared_ptr<Ahead> ahead;
    {
        AheadState &state = AheadChecks();
        std::unique_lock<std::mutex> lock(state.mutex);
        if (state.running && state.running->file == file) {
            ahead = std::move(state.running);
            state.done.wait(lock, [&] { return ahead->done; });
        }
    }
    sqlite3 *checked = ahead ? std::exchange(ahead->connection, nullptr) : nullptr;
    if (ahead && ahead->db == db && !ahead->version.isEmpty() && FileVersion(file) == ahead->version) {
        if (connection)
            *connection = checked;
        else
            CloseChecking(checked, false);
        return ahead->finding;
    }
    // The file changed since that check: what its connection read may not
    // be what the file holds now.
    CloseChecking(checked, true);
    return Inspect(file, db, connection);
}

std::optional<FileProblem> SchemaProblem(sqlite3 *h, const QString &file, const QString &db)
{
    QStringList rows;
    QString why;
    bool locked = false;
    if (Column0(h, "SELECT count(*) FROM sqlite_master", rows, &why, &locked) || locked)
        return std::nullopt;
    return Damaged(file, db, QStringLiteral("the engine reports \"%1\"").arg(why));
}

std::optional<std::pair<quint64, quint64>> FileIdentity(const QString &file)
{
    struct stat sb {};
    if (::stat(QFile::encodeName(file).constData(), &sb) != 0)
        return std::nullopt;
    return std::make_pair(quint64(sb.st_dev), quint64(sb.st_ino));
}

QStringList IntegrityCheck(const QString &file)
{
    if (!QFileInfo(file).isSymLink() && !QFileInfo::exists(file))
        return {Unreadable(file, ENOENT).description};
    if (auto problem = InspectDatabaseFile(file, QFileInfo(file).completeBaseName()))
        return {problem->description};
    QString why;
    sqlite3 *h = OpenChecking(file, &why);
    if (!h)
        return {why};
    QStringList rows;
    if (!Column0(h, "PRAGMA integrity_check", rows, &why))
        rows = {why};
    sqlite3_close_v2(h);
    return rows;
}

} // namespace ado::sqlite
