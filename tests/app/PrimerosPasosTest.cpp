// A newcomer's first steps: the demo database made by panol-sql with only
// PANOL_DATOS set, then the program started as scripts/run starts it, logs
// in: the tool and the program find the same key (beside themselves).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// `name` of the build's programs, put in `folder` (its own folder is the
// program data folder when nothing says otherwise).
bool Instala(const QString &name, const QString &folder)
{
    const QString from = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    const QString to = QDir(folder).filePath(name);
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

struct Corrida {
    int status = -1;
    QString salida;
};

Corrida Corre(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &entorno)
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(PrimerosPasos, TheDemoDatabaseMadeByTheToolWithOnlyItsFolderSetLogsTheProgramIn)
{
    const QString bin = QCoreApplication::applicationDirPath();
    if (!QFileInfo::exists(QDir(bin).filePath(QStringLiteral("panol"))) ||
        !QFileInfo::exists(QDir(bin).filePath(QStringLiteral("panol-sql"))))
        GTEST_SKIP() << "panol and panol-sql are not built beside the tests";
    QTemporaryDir arbol;
    ASSERT_TRUE(arbol.isValid());
    const QString programas = arbol.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(programas));
    ASSERT_TRUE(Instala(QStringLiteral("panol"), programas));
    ASSERT_TRUE(Instala(QStringLiteral("panol-sql"), programas));

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("PANOL_HOME"));
    entorno.remove(QStringLiteral("PANOL_KEY"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The README's tool command, with only the databases' folder set.
    QProcessEnvironment herramienta = entorno;
    herramienta.insert(QStringLiteral("PANOL_DATOS"), QDir(programas).filePath(QStringLiteral("datos")));
    const QString sql = QDir(programas).filePath(QStringLiteral("panol-sql"));
    ASSERT_EQ(Corre(sql, {QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("PANOL"), QStringLiteral("--demo")}, herramienta).status, 0);
    ASSERT_EQ(Corre(sql, {QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("QP_MARCOLINDERS")}, herramienta).status, 0);

    // The program as scripts/run starts it: nothing set, the launcher's line.
    QProcessEnvironment programa = entorno;
    programa.remove(QStringLiteral("PANOL_DATOS"));
    programa.insert(QStringLiteral("PANOL_MIDE_ARRANQUE"), QStringLiteral("1"));
    const Corrida c = Corre(QDir(programas).filePath(QStringLiteral("panol")),
                            {QStringLiteral("@Server=EMBEBIDO;@DbName=PANOL;@Usuario=PANOL;@Password=almacen;@ParametroAdicional=0;@Caja=1;")},
                            programa);
    EXPECT_EQ(c.status, 0) << c.salida.toStdString();
    bool numero = false;
    c.salida.section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&numero);
    EXPECT_TRUE(numero) << "the request list was not shown: " << c.salida.toStdString();
    // One key, beside both.
    EXPECT_TRUE(QFileInfo::exists(QDir(programas).filePath(QStringLiteral("panol.key"))));

    // On a window system that maximizes nothing (no window manager), the main
    // window still opens over the screen's whole free area.
    QProcessEnvironment sinGestor = programa;
    sinGestor.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    const Corrida m = Corre(QDir(programas).filePath(QStringLiteral("panol")),
                            {QStringLiteral("@Server=EMBEBIDO;@DbName=PANOL;@Usuario=PANOL;@Password=almacen;@ParametroAdicional=0;@Caja=1;")},
                            sinGestor);
    ASSERT_EQ(m.status, 0) << m.salida.toStdString();
    const QStringList tamanos = m.salida.section(QLatin1Char('\n'), 1, 1).split(QLatin1Char(' '));
    ASSERT_EQ(tamanos.size(), 2) << m.salida.toStdString();
    EXPECT_EQ(tamanos[0], tamanos[1]) << "window, screen's free area";
}

} // namespace
