#include "items/Rt_ImgThumbs.h"

#include "vb/App.h"

#include <QDir>

namespace Rt_ImgThumbs {

QString RutaAbsoluta(const QString &Ruta)
{
    if (Ruta.size() < 3)
        return QString();
    const bool absoluta = Ruta.startsWith(QLatin1String("\\\\")) || Ruta.at(1) == QLatin1Char(':') ||
                          Ruta.startsWith(QLatin1Char('/'));
    // A dot from the second character on names a file; a leading dot (the
    // current folder) or none names a folder.
    const int punto = Ruta.indexOf(QLatin1Char('.'));
    const bool archivo = punto >= 1;
    QString r = Ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!absoluta) {
        QString base = app::DataFolder();
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        r = base + r;
    }
    if (!archivo && !r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r;
}

} // namespace Rt_ImgThumbs
