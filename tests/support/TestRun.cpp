#include "support/TestRun.h"

#include "support/ScriptedOperator.h"
#include "shell/Aplicacion.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

int CorrePruebas(int argc, char **argv, const QByteArray &plataforma)
{
    qputenv("QT_QPA_PLATFORM", plataforma);
    QApplication app(argc, argv);
    // The program's interface as its start-up prepares it: Qt in Spanish,
    // Enter pressing the focused button.
    aplicacion::PreparaInterfaz();
    ::testing::InitGoogleTest(&argc, argv);
    // No test may block on a real dialog or end the test program: a box
    // shown with nothing scripted fails the running test, and End throws.
    ui::install(std::make_shared<ScriptedOperator>());
    app::setEndHook([](int code) { throw app::Ended{code}; });
    BriscaNet2::RegistraCifradoEsquema();
    // The build installs the skins beside the executables; tests see only
    // the files they install themselves.
    QTemporaryDir programa;
    app::setProgramFolder(programa.path());
    return RUN_ALL_TESTS();
}

int CorrePruebasEnPantallaDelPanol(int argc, char **argv)
{
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("pantalla.json"));
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(R"({"screens": [{"name": "pantalla", "x": 0, "y": 0, "width": 1366, "height": 768,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    return CorrePruebas(argc, argv, "offscreen:configfile=" + archivo.toLocal8Bit());
}

} // namespace testsupport
