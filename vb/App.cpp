#include "vb/App.h"

#include <QCoreApplication>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {
std::function<void(int)> &EndHook()
{
    static std::function<void(int)> hook;
    return hook;
}

bool IsWritableFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray p = QFile::encodeName(path);
    return ::access(p.constData(), W_OK | X_OK) == 0;
}
} // namespace

namespace {
QString &ProgramFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!ProgramFolderOverride().isEmpty())
        return ProgramFolderOverride();
    return QCoreApplication::instance() ? QDir::cleanPath(QCoreApplication::applicationDirPath()) : QString();
}

void setProgramFolder(const QString &folder)
{
    ProgramFolderOverride() = folder;
}

void setEndHook(std::function<void(int)> hook)
{
    EndHook() = std::move(hook);
}

void End(int code)
{
    if (auto &hook = EndHook())
        hook(code);
    // "End" stops the program where it stands: no window events, no unload
    // handlers. Buffered output is flushed so the logs are complete.
    std::fflush(nullptr);
    std::_Exit(code);
}


void KeepFreedMemory()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);
    // Setting the two above fixes the size from which a block gets a mapping
    // of its own at 128 KiB: a long save's batch text and its copies would
    // be mapped, faulted in and unmapped again at every save.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

void ReturnFreedMemory(const std::function<void()> &antes)
{
#if defined(__GLIBC__)
    // A small job leaves little free: handing it back would only have the
    // next one fault the same pages in again.
    if (mallinfo2().fordblks < 16 * 1024 * 1024)
        return;
    if (antes)
        antes();
    malloc_trim(0);
#else
    (void)antes;
#endif
}


QString DataFolder()
{
    const QString home = qEnvironmentVariable("PANOL_HOME");
    if (!home.isEmpty()) {
        MakePrivateFolder(home);
        return QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    }
    const QString exeDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (IsWritableFolder(exeDir))
        return QDir::cleanPath(exeDir);
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = QDir::cleanPath(xdg + QStringLiteral("/panol"));
    MakePrivateFolder(folder);
    return folder;
}

bool MakePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (QString p = clean; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString &p : missing)
        ::mkdir(QFile::encodeName(p).constData(), 0700);
    return QFileInfo(clean).isDir();
}

QString TempFolder()
{
    // One folder per user under the system's temporary folder, owner-only.
    // A folder of that name that someone else owns or that others can enter
    // is not used: a private one with a unique name is made instead.
    const QString base = QDir::tempPath();
    const QString folder =
        QDir::cleanPath(base + QStringLiteral("/panol-%1").arg(static_cast<qulonglong>(::getuid())));
    const QByteArray p = QFile::encodeName(folder);
    ::mkdir(p.constData(), 0700);
    struct stat st {};
    if (::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
        if ((st.st_mode & 0077) != 0)
            ::chmod(p.constData(), 0700);
        if (::lstat(p.constData(), &st) == 0 && (st.st_mode & 0077) == 0)
            return folder;
    }
    static QString fallback;
    if (fallback.isEmpty()) {
        QByteArray templ = QFile::encodeName(base + QStringLiteral("/panol-XXXXXX"));
        if (char *made = ::mkdtemp(templ.data()))
            fallback = QFile::decodeName(made);
        else
            fallback = base;
    }
    return fallback;
}

} // namespace app
