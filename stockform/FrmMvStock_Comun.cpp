/*
 * Reads settings, makes stored paths local and builds the window's error handler.
 */
#include "FrmMvStock_Comun.h"

#include "briscanet2/BriscaNet2_Funciones.h"
#include "shell/ModGlobal_Cfg.h"
#include "vb/App.h"

#include <QDir>

namespace mvstock {

QString Config(const QString &Clave)
{
    return ModGlobal::Cfg(Clave).trimmed();
}

bool ConfigSi(const QString &Clave)
{
    return Config(Clave).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
}

QString RutaLocal(const QString &Ruta)
{
    QString r = Ruta.trimmed();
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path is returned empty; joined to the data folder it would name the folder itself.
    if (r.isEmpty() || QDir::isAbsolutePath(r))
        return r;
    return QDir(app::DataFolder()).filePath(r);
}

vb::Reporter Reporta(const QString &Rutina)
{
    // The routine name is captured by value, so the handler can outlive this call.
    return [Rutina](const vb::Error &e) -> int {
        if (e.Number == vb::ErrInvalidCall)
            return vb::RespIgnorar;
        return BriscaNet2::ClsFunciones().ManejaError(e, 18, Rutina);
    };
}

} // namespace mvstock
