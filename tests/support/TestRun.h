#pragma once
// The run of a test executable: a Qt application on the given platform
// (the offscreen one, with its options), the program's interface prepared as
// its start-up does, a scripted operator and an End hook that throws.
#include <QByteArray>

namespace testsupport {

int CorrePruebas(int argc, char **argv, const QByteArray &plataforma = QByteArrayLiteral("offscreen"));

} // namespace testsupport
