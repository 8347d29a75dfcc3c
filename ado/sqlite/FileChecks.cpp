// Looking at a database file before the engine opens it, and the integrity
// check once per version of a file, also started ahead of the open.
#include "ado/sqlite/FileChecks.h"
#include "ado/AdoSqlite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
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

// Whether the file system holding `file` has no room for what an open makes
// beside it (the log's index takes 32 KiB, the log a page more): a read that
// fails there failed for want of room, not for damage.
bool NoRoomBeside(const QString &file)
{
    struct statvfs sv {};
    if (::statvfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &sv) != 0)
        return false;
    return quint64(sv.f_bavail) * quint64(sv.f_frsize) < 64 * 1024;
}

// The server's word for a full disk: the file is not damaged, there is no room.
FileProblem FullDisk(const QString &file, const QString &db, const QString &why)
{
    return {1105, QStringLiteral("Could not allocate space in database '%1' because the disk is full: the file \"%2\" cannot "
                                 "be opened for writing (%3). Make room on the disk and open it again.")
                      .arg(db, file, why)};
}

// A read that failed: for want of room on the disk, or damage.
FileProblem ReadFailed(const QString &file, const QString &db, const QString &why)
{
    return NoRoomBeside(file) ? FullDisk(file, db, why) : Damaged(file, db, why);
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
    const int rc = OpenEngine(file, &h, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, why);
    if (rc != SQLITE_OK) {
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

QString Identity(const struct stat &sb)
{
    return QStringLiteral("%1|%2").arg(quint64(sb.st_dev)).arg(quint64(sb.st_ino));
}

// Where a file lives on the disk and when it was made there: a file removed
// and made again may get the same inode number, never the same birth.
QString Birth(const QString &path)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &sx) != 0)
        return QString();
    const QString where = QStringLiteral("%1:%2|%3").arg(sx.stx_dev_major).arg(sx.stx_dev_minor).arg(quint64(sx.stx_ino));
    if (!(sx.stx_mask & STATX_BTIME))
        return where;
    return where + QStringLiteral("|%1.%2").arg(qint64(sx.stx_btime.tv_sec)).arg(sx.stx_btime.tv_nsec);
}

// A file's version: where it lives on the disk, its size, its last change
// and the time of that change (which no program can set back).
QString FileVersion(const QString &file)
{
    struct stat sb {};
    if (::stat(QFile::encodeName(file).constData(), &sb) != 0)
        return QString();
    return QStringLiteral("%1|%2|%3.%4|%5.%6")
        .arg(Identity(sb))
        .arg(qint64(sb.st_size))
        .arg(qint64(sb.st_mtim.tv_sec))
        .arg(qint64(sb.st_mtim.tv_nsec))
        .arg(qint64(sb.st_ctim.tv_sec))
        .arg(qint64(sb.st_ctim.tv_nsec));
}

QString LogFile(const QString &file)
{
    return file + QStringLiteral("-wal");
}

// Whether the log beside `file` holds at least one page of `pageSize`
// written after its header: committed pages a checkpoint has not yet copied
// into the file may be among them.
bool LogHoldsFrames(const QString &file, quint32 pageSize)
{
    const int fd = ::open(QFile::encodeName(LogFile(file)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat sb {};
    unsigned char header[32] = {};
    const bool read = ::fstat(fd, &sb) == 0 && ::pread(fd, header, sizeof header, 0) == qint64(sizeof header);
    ::close(fd);
    const quint32 magic = BigEndian(header, 4);
    return read && (magic == 0x377f0682 || magic == 0x377f0683) && BigEndian(header + 8, 4) == pageSize
           && quint64(sb.st_size) >= sizeof header + 24 + pageSize;
}

// Whether a log of some content lies beside `file`: the last session did
// not end with the file closed (or another one has it open now).
bool LogLeft(const QString &file)
{
    struct stat sb {};
    return ::stat(QFile::encodeName(LogFile(file)).constData(), &sb) == 0 && sb.st_size > 0;
}

// Whether a connection, of this process or another, has the file open now:
// while it does, it holds its share of the lock the engine keeps on a byte
// of its log's index (the one past the eight it locks for its readers and
// writers), and the system drops it when that process ends. Read from the
// system's list of locks, not through a descriptor of the index: closing
// one would drop this process's own locks on it.
bool HeldOpen(const QString &file)
{
    constexpr qint64 kOpenByte = 128;
    struct stat sb {};
    if (::stat(QFile::encodeName(file + QStringLiteral("-shm")).constData(), &sb) != 0)
        return false;
    const QByteArray where = QString::asprintf("%02x:%02x:%llu", major(sb.st_dev), minor(sb.st_dev),
                                               static_cast<unsigned long long>(sb.st_ino)).toLatin1();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (;;) {
        const QByteArray line = locks.readLine(512);
        if (line.isEmpty())
            return false;
        // "N: POSIX ADVISORY READ PID DEV:INO START END"; a waiter's line has "->" and holds nothing.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() != 8 || f[5] != where)
            continue;
        bool okStart = false, okEnd = false;
        const qint64 start = f[6].toLongLong(&okStart);
        const qint64 end = f[7] == "EOF" ? kOpenByte : f[7].toLongLong(&okEnd);
        if (okStart && (okEnd || f[7] == "EOF") && start <= kOpenByte && kOpenByte <= end)
            return true;
    }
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

std::atomic<long> gFullChecks{0};

// The version of the file last found sound or left by the program, kept
// beside it so the next start need not read every page again.
QString VouchFile(const QString &file)
{
    return file + QStringLiteral("-verificado");
}

// Its lines: the version found sound (may be empty), then, while a session
// has the file open, "diario FILE LOG": where the file and its log lived on
// the disk when that session opened them, so that the log is never applied
// to another file put in its place.
QStringList ReadMarker(const QString &file)
{
    QFile f(VouchFile(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(512)).split(QLatin1Char('\n'));
}

QString ReadVouch(const QString &file)
{
    return ReadMarker(file).value(0).trimmed();
}

void WriteMarker(const QString &file, const QString &text)
{
    // Written whole under another name and renamed over: a reader never
    // meets half a marker.
    const QString name = VouchFile(file);
    const QString temp = name + QStringLiteral(".tmp%1").arg(qint64(::getpid()));
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The bytes go to the disk at the flush: a full disk fails it, and an
    // empty marker must not take the place of the one there.
    const bool written = f.write(text.toUtf8()) == text.toUtf8().size() && f.flush();
    f.close();
    if (!written || ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(name).constData()) != 0)
        QFile::remove(temp);
}

void WriteVouch(const QString &file, const QString &version)
{
    if (version.isEmpty())
        return;
    WriteMarker(file, version);
}

// The log's owner as the marker records it, empty when none is recorded.
std::pair<QString, QString> LogOwner(const QString &file)
{
    const QStringList parts = ReadMarker(file).value(1).trimmed().split(QLatin1Char(' '));
    if (parts.size() != 3 || parts[0] != QLatin1String("diario"))
        return {};
    return {parts[1], parts[2]};
}

// Whether the log beside `file` is this file's own, as the session that
// opened them recorded, and a connection has them open now.
bool HeldBySession(const QString &file)
{
    const auto [owner, ownLog] = LogOwner(file);
    return !owner.isEmpty() && owner == Birth(file) && ownLog == Birth(LogFile(file)) && HeldOpen(file);
}

// A log left beside `file` by a session of another file that stood at the
// same path (renamed over, removed and restored) is moved aside, with the
// shared memory that indexes it, before the engine could apply it to this
// file: the problem that tells where it went. Nothing when the log is this
// file's own or its owner is not known.
std::optional<FileProblem> SetForeignLogAside(const QString &file, const QString &db)
{
    const QString log = LogFile(file);
    if (!LogLeft(file))
        return std::nullopt;
    const auto [owner, ownLog] = LogOwner(file);
    const QString now = Birth(file);
    if (owner.isEmpty() || now.isEmpty() || ownLog != Birth(log) || owner == now)
        return std::nullopt;
    const QString aside = SetLogAside(file);
    if (aside.isEmpty())
        return FileProblem{5120, QStringLiteral("The log \"%1\" of database '%2' belongs to the file that was at \"%3\" before it was "
                                                "replaced, and it cannot be set aside: it was not applied to the file now there.")
                                     .arg(log, db, file)};
    return FileProblem{5120, QStringLiteral("The log of database '%1' belonged to the file that was at \"%2\" before it was replaced: "
                                            "it was set aside as \"%3\", not applied to the file now there. Open the database again.")
                                 .arg(db, file, aside)};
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
    // Read through the engine's own file layer: a descriptor of ours closed
    // on a file another connection of this process has open would drop that
    // connection's locks on it, and another program could then take the
    // file for its own and end the log that connection still writes.
    sqlite3 *peek = nullptr;
    QString refused;
    if (OpenEngine(file, &peek, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &refused) != SQLITE_OK) {
        if (!peek)
            return FileProblem{5120, refused};
        const int err = sqlite3_system_errno(peek);
        sqlite3_close_v2(peek);
        return Unreadable(file, err ? err : EACCES);
    }
    sqlite3_file *pf = nullptr;
    sqlite3_int64 size = -1;
    unsigned char header[100] = {};
    qint64 got = -1;
    if (sqlite3_file_control(peek, "main", SQLITE_FCNTL_FILE_POINTER, &pf) == SQLITE_OK && pf && pf->pMethods &&
        pf->pMethods->xFileSize(pf, &size) == SQLITE_OK) {
        const int rc = size > 0 ? pf->pMethods->xRead(pf, header, int(sizeof header), 0) : SQLITE_OK;
        if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ)
            got = std::min<qint64>(size, qint64(sizeof header));
    }
    sqlite3_close_v2(peek);
    if (got < 0)
        return Unreadable(file, EIO);
    struct stat sb {};
    sb.st_size = size;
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
    // the one it was written with. A checkpoint that could not grow the file
    // (a full disk) may have written the first page, with the new count, and
    // not the last ones: the log still holds them, and the file opens whole
    // through it (the full check reads it so).
    const quint32 pages = BigEndian(header + 28, 4);
    const bool shorter =
        pages > 0 && BigEndian(header + 24, 4) == BigEndian(header + 92, 4) && quint64(sb.st_size) < quint64(pages) * pageSize;
    if (shorter && !LogHoldsFrames(file, pageSize))
        return Damaged(file, db, QStringLiteral("it is shorter than its header says (%1 of %2 bytes)").arg(qint64(sb.st_size)).arg(quint64(pages) * pageSize));
    if (auto problem = SetForeignLogAside(file, db))
        return problem;

    // Once per file and version of it: the quick check reads every page.
    // A version this process found sound, or the one the last session left
    // when it closed the file, is not checked again; a log another process
    // left beside the file (an end without its close, or a session still
    // running) is checked through. The engine's own connection then reads
    // the schema when it opens, so no other connection parses it.
    const QString version = FileVersion(file);
    bool deep = shorter;
    if (!deep) {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        deep = !CheckedVersions().contains(version);
    }
    // So is the version a session that found it sound recorded last, with
    // nothing left in its log or the log still in the hands of a session
    // running now: its own file's log, kept by that session's connection.
    if (deep && !shorter && ReadVouch(file) == version && (!LogLeft(file) || HeldBySession(file))) {
        deep = false;
        std::lock_guard<std::mutex> lock(CheckedMutex());
        CheckedVersions().insert(version);
    }
    if (!deep) {
        // No page needs reading, but a check started ahead still reads the
        // schema on its own thread and hands its connection to the open, as
        // a full check does: the window is built meanwhile, and the open
        // does not parse the schema on the main thread.
        if (keep) {
            QString why;
            if (sqlite3 *h = OpenChecking(file, &why, false)) {
                sqlite3_busy_timeout(h, 100);
                QStringList rows;
                bool locked = false;
                if (Column0(h, "SELECT count(*) FROM sqlite_master", rows, &why, &locked) && !locked)
                    *keep = h;
                else
                    CloseChecking(h, true);  // the open finds what is wrong itself
            }
        }
        return std::nullopt;
    }
    gFullChecks.fetch_add(1, std::memory_order_relaxed);
    QString why;
    sqlite3 *h = OpenChecking(file, &why, keep == nullptr);
    if (!h)
        return ReadFailed(file, db, why);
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
        return ReadFailed(file, db, QStringLiteral("the engine reports \"%1\"").arg(why));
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
    return ReadFailed(file, db, QStringLiteral("the engine reports \"%1\"").arg(why));
}

bool RoomBeside(const QString &file)
{
    return !NoRoomBeside(file);
}

bool MayWriteBeside(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

sqlite3 *OpenReadOnlyOnFullDisk(const QString &file, const QString &db, std::optional<FileProblem> &problem, bool *immutable)
{
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded());
    const auto open = [](const QString &u) -> sqlite3 * {
        sqlite3 *h = nullptr;
        if (OpenEngine(u.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX) != SQLITE_OK) {
            sqlite3_close_v2(h);
            return nullptr;
        }
        sqlite3_extended_result_codes(h, 1);
        RegisterExtensions(h);
        return h;
    };
    // Read through the log's index when one is there to share (other
    // stations have the file open): each read sees what they commit.
    sqlite3 *h = nullptr;
    QStringList rows;
    QString why;
    if (QFileInfo::exists(file + QStringLiteral("-shm")) && (h = open(uri + QStringLiteral("?mode=ro")))
        && !Column0(h, "SELECT count(*) FROM sqlite_master", rows, &why)) {
        sqlite3_close_v2(h);
        h = nullptr;
    }
    if (immutable)
        *immutable = !h;
    // Otherwise the file as it stands, when it holds every commit: those a
    // log holds are read only through its index, which needs room.
    if (!h && LogLeft(file))
        return nullptr;
    if (!h && !(h = open(uri + QStringLiteral("?mode=ro&immutable=1"))))
        return nullptr;
    // Once per version, as any open: every page read.
    const QString version = FileVersion(file);
    bool checked = false;
    {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        checked = CheckedVersions().contains(version);
    }
    rows.clear();
    bool sound = Column0(h, "SELECT count(*) FROM sqlite_master", rows, &why);
    if (sound && !checked && ReadVouch(file) != version) {
        rows.clear();
        sound = Column0(h, "PRAGMA quick_check", rows, &why);
        if (sound && rows != QStringList{QStringLiteral("ok")}) {
            sound = false;
            why = rows.value(0);
        }
    }
    if (!sound) {
        sqlite3_close_v2(h);
        problem = Damaged(file, db, QStringLiteral("the engine reports \"%1\"").arg(why));
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        CheckedVersions().insert(version);
    }
    return h;
}

std::optional<std::pair<quint64, quint64>> FileIdentity(const QString &file)
{
    struct stat sb {};
    if (::stat(QFile::encodeName(file).constData(), &sb) != 0)
        return std::nullopt;
    return std::make_pair(quint64(sb.st_dev), quint64(sb.st_ino));
}

QString SetLogAside(const QString &file)
{
    const QString log = LogFile(file);
    if (!QFileInfo::exists(log))
        return QString();
    const QString aside = QStringLiteral("%1-apartado-%2").arg(log, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    if (::rename(QFile::encodeName(log).constData(), QFile::encodeName(aside).constData()) != 0)
        return QString();
    // The index of the log is made again from the log itself.
    QFile::remove(file + QStringLiteral("-shm"));
    return aside;
}

void RecordLogOwner(const QString &file)
{
    const QString owner = Birth(file), log = Birth(LogFile(file));
    if (owner.isEmpty() || log.isEmpty())
        return;
    const QString line = QStringLiteral("diario %1 %2").arg(owner, log);
    const QStringList marker = ReadMarker(file);
    if (marker.value(1).trimmed() != line)
        WriteMarker(file, marker.value(0).trimmed() + QLatin1Char('\n') + line + QLatin1Char('\n'));
}

bool FoundSound(const QString &file)
{
    const QString version = FileVersion(file);
    std::lock_guard<std::mutex> lock(CheckedMutex());
    return !version.isEmpty() && CheckedVersions().contains(version);
}

void RecordSeenSound(const QString &file, qint64 size, qint64 changed)
{
    // Only the version looked at: a write since may be another's.
    struct stat sb {};
    if (::stat(QFile::encodeName(file).constData(), &sb) != 0 || qint64(sb.st_size) != size ||
        qint64(sb.st_ctim.tv_sec) * 1000000000 + sb.st_ctim.tv_nsec != changed)
        return;
    const QString version = FileVersion(file);
    if (version.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        CheckedVersions().insert(version);
    }
    const QStringList marker = ReadMarker(file);
    if (marker.value(0).trimmed() != version)
        WriteMarker(file, version + QLatin1Char('\n') + marker.mid(1).join(QLatin1Char('\n')));
}

void RecordClosedSound(const QString &file)
{
    if (LogLeft(file))
        return;  // another connection still has it open, or the close could not end its log
    const QString version = FileVersion(file);
    if (version.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        CheckedVersions().insert(version);
    }
    WriteVouch(file, version);
}

long FullChecks()
{
    return gFullChecks.load(std::memory_order_relaxed);
}

void ForgetCheckedVersions()
{
    std::lock_guard<std::mutex> lock(CheckedMutex());
    CheckedVersions().clear();
}

QStringList IntegrityCheck(const QString &file)
{
    if (!QFileInfo(file).isSymLink() && !QFileInfo::exists(file))
        return {Unreadable(file, ENOENT).description};
    if (auto problem = InspectDatabaseFile(file, QFileInfo(file).completeBaseName()))
        return {problem->description};
    // A check that cannot read for want of room on the disk says so, as the
    // open says it: no damage is found or ruled out.
    const auto failed = [&](const QString &why) {
        return NoRoomBeside(file) ? FullDisk(file, QFileInfo(file).completeBaseName(), why).description : why;
    };
    QString why;
    sqlite3 *h = OpenChecking(file, &why);
    if (!h)
        return {failed(why)};
    QStringList rows;
    if (!Column0(h, "PRAGMA integrity_check", rows, &why))
        rows = {failed(why)};
    sqlite3_close_v2(h);
    return rows;
}

} // namespace ado::sqlite
