// The program started without a graphical session: a Spanish message and the
// failure status, not Qt's abort.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(SinSesion, TheProgramSaysInSpanishThatItNeedsAGraphicalSessionAndEndsWithStatusOne)
{
    const QString panol = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("panol"));
    if (!QFileInfo::exists(panol))
        GTEST_SKIP() << "panol is not built beside the tests";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(panol, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("El programa necesita una sesión gráfica"))) << err.toStdString();
}

} // namespace
