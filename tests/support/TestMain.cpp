// Every test executable starts a Qt application on the offscreen platform so
// window tests drive real widgets.
#include "support/ScriptedOperator.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // No test may block on a real dialog or end the test program: a box
    // shown with nothing scripted fails the running test, and End throws.
    ui::install(std::make_shared<testsupport::ScriptedOperator>());
    app::setEndHook([](int code) { throw app::Ended{code}; });
    BriscaNet2::RegistraCifradoEsquema();
    // The build installs the skins beside the executables; tests see only
    // the files they install themselves.
    QTemporaryDir programa;
    app::setProgramFolder(programa.path());
    return RUN_ALL_TESTS();
}
