#pragma once
// A disk nearly full, in a test run as root: a file system of its own
// mounted over a folder, filled until a given room stays free.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace testsupport {

// Fills the disk holding `carpeta` with file `relleno` until `libre` bytes
// stay free; false when the disk will not come to exactly that.
inline bool LlenaDisco(const QString &carpeta, quint64 libre, const QString &relleno)
{
    struct statvfs sv {};
    if (::statvfs(QFile::encodeName(carpeta).constData(), &sv) != 0 || quint64(sv.f_bavail) * sv.f_frsize < libre)
        return false;
    QFile f(relleno);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bloque(4096, 'x');
    for (quint64 hay = quint64(sv.f_bavail) * sv.f_frsize; hay >= libre + 4096; hay -= 4096)
        if (f.write(bloque) != bloque.size() || !f.flush())
            break;
    f.close();
    return ::statvfs(QFile::encodeName(carpeta).constData(), &sv) == 0 && quint64(sv.f_bavail) * sv.f_frsize == libre;
}

// A file system of `kb` KiB mounted over `carpeta` while the object lives;
// Montado() false, and PorQue() said, where this process may not mount one.
class DiscoPropio {
public:
    DiscoPropio(const QString &carpeta, quint64 kb) : carpeta_(QFile::encodeName(carpeta))
    {
        const QByteArray lugar = "size=" + QByteArray::number(kb) + "k,mode=0700";
        montado_ = ::mount("tmpfs", carpeta_.constData(), "tmpfs", 0, lugar.constData()) == 0;
        if (!montado_)
            porQue_ = std::string("mounting a file system needs root: ") + std::strerror(errno);
    }
    ~DiscoPropio()
    {
        if (montado_)
            ::umount2(carpeta_.constData(), MNT_DETACH);
    }
    DiscoPropio(const DiscoPropio &) = delete;
    DiscoPropio &operator=(const DiscoPropio &) = delete;
    bool Montado() const { return montado_; }
    const std::string &PorQue() const { return porQue_; }

private:
    QByteArray carpeta_;
    bool montado_ = false;
    std::string porQue_;
};

} // namespace testsupport
