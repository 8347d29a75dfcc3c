#include "Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace testsupport {

void InstalaEstilos(const QString &folder)
{
    const QString origen = QDir::cleanPath(QStringLiteral(PANOL_SCHEMA_DIR) + QStringLiteral("/../app/Styles"));
    QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString destino = folder + QStringLiteral("/Styles/") + QDir(origen).relativeFilePath(file);
        QDir().mkpath(QFileInfo(destino).path());
        QFile::remove(destino);
        QFile::copy(file, destino);
    }
}

QString CarpetaCapturas()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QImage GuardaCaptura(QWidget *w, const QString &name)
{
    QApplication::processEvents();
    const QImage img = w->grab().toImage();
    if (!img.save(CarpetaCapturas() + QStringLiteral("/") + name))
        return QImage();
    return img;
}

} // namespace testsupport
