// The windows are checked on a screen of the size the storeroom's PCs have
// (1366 x 768 at 96 dots per inch), not on the offscreen platform's default
// 800 x 600.
#include "support/TestRun.h"

#include <QFile>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("pantalla.json"));
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(R"({"screens": [{"name": "pantalla", "x": 0, "y": 0, "width": 1366, "height": 768,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    return testsupport::CorrePruebas(argc, argv, "offscreen:configfile=" + archivo.toLocal8Bit());
}
