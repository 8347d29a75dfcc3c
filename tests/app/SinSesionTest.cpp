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
    // The window system named, or left to Qt's own choice.
    for (const char *plataforma : {"xcb", ""}) {
        SCOPED_TRACE(plataforma);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (*plataforma)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(plataforma));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(panol, {});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        // The Spanish message is what a person reads, not the window
        // system's English lines ahead of it.
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.startsWith(QStringLiteral("El programa necesita una sesión gráfica"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("platform plugin"), Qt::CaseInsensitive)) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("could not connect"), Qt::CaseInsensitive)) << err.toStdString();
    }
}

} // namespace
