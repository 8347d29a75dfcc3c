#pragma once
// The run of a test executable: a Qt application on the given platform
// (the offscreen one, with its options), the program's interface prepared as
// its start-up does, a scripted operator and an End hook that throws.
#include <QByteArray>

namespace testsupport {

int CorrePruebas(int argc, char **argv, const QByteArray &plataforma = QByteArrayLiteral("offscreen"));

// The same on an offscreen screen of the size the storeroom's PCs have
// (1366 x 768 at 96 dots per inch), not the platform's default 800 x 600:
// for the windows that must fit that screen whole.
int CorrePruebasEnPantallaDelPanol(int argc, char **argv);

} // namespace testsupport
