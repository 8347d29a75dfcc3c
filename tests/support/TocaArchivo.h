#pragma once
// Changes of a file's times or rights that write none of its bytes: a
// touch, a chmod, a modification time set back (as a backup tool restoring
// dates does). Each returns whether the system made it.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace testsupport {

struct ToqueDeArchivo {
    const char *nombre;
    bool (*toca)(const QByteArray &ruta);
};

inline const std::vector<ToqueDeArchivo> &ToquesSinEscritura()
{
    static const std::vector<ToqueDeArchivo> toques = {
        {"touch", [](const QByteArray &ruta) { return ::utimensat(AT_FDCWD, ruta.constData(), nullptr, 0) == 0; }},
        {"chmod",
         [](const QByteArray &ruta) {
             struct stat sb {};
             return ::stat(ruta.constData(), &sb) == 0 && ::chmod(ruta.constData(), (sb.st_mode & 07777) ^ S_IROTH) == 0;
         }},
        {"modification time set back",
         [](const QByteArray &ruta) {
             const struct timespec antes[2] = {{1262304000, 0}, {1262304000, 0}};  // 2010-01-01
             return ::utimensat(AT_FDCWD, ruta.constData(), antes, 0) == 0;
         }},
    };
    return toques;
}

} // namespace testsupport
