#include "support/TestRun.h"

#include "support/ScriptedOperator.h"
#include "shell/Aplicacion.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"

#include <QApplication>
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

} // namespace testsupport
