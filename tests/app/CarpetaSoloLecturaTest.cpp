// A shared installation: the program data folder (PANOL_HOME, holding the
// key) is one this station may only read, the databases' folder its own.
// Both programs log in and show what a station with a folder of its own
// shows; what they write beside their data goes to the user's folder, and
// the program data folder is left as it was.
#include "support/EmbeddedDb.h"
#include "support/TestGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Corrida {
    int status = -1;
    QString salida, errores;
};

class CarpetaSoloLectura : public testsupport::PanolTest {
protected:
    // The program started as a station whose user may not write past the
    // folders' rights: as root, without the right to override them.
    Corrida Corre(const QString &programa, const QString &home, const QString &usuario)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("PANOL_HOME"), home);
        entorno.insert(QStringLiteral("XDG_DATA_HOME"), usuario);
        entorno.insert(QStringLiteral("PANOL_MIDE_ARRANQUE"), QStringLiteral("1"));
        QStringList argumentos{QStringLiteral("@Server=EMBEBIDO;@DbName=PANOL;@Usuario=PANOL;@Password=almacen;"
                                              "@ParametroAdicional=;@Caja=1;")};
        QString ejecutable = programa;
        if (::geteuid() == 0) {
            ejecutable = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            argumentos.prepend(programa);
            argumentos.prepend(QStringLiteral("--bounding-set=-dac_override,-dac_read_search"));
            argumentos.prepend(QStringLiteral("--inh-caps=-dac_override,-dac_read_search"));
        }
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(ejecutable, argumentos);
        if (!p.waitForFinished(120000))
            p.kill();
        p.waitForFinished();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    static QStringList Contenido(const QString &carpeta)
    {
        return QDir(carpeta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(CarpetaSoloLectura, AStationThatMayOnlyReadTheProgramFolderLogsInAndShowsItsList)
{
    if (::geteuid() == 0)
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) << "setpriv (util-linux)";
    testsupport::EmbeddedDb db(testsupport::EmbeddedDb::Options{.demo = true});
    db.CreateDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("QP_MARCOLINDERS"));
    const QString llave = QDir(home()).filePath(QStringLiteral("panol.key"));
    ASSERT_TRUE(QFileInfo::exists(llave)) << "the demo's passwords are stored with the folder's key";

    for (const char *nombre : {"panol", "panol-stock"}) {
        SCOPED_TRACE(nombre);
        const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nombre));
        // The same installation twice: a folder the station writes, and one it may only read.
        QTemporaryDir propia, compartida, usuario;
        ASSERT_TRUE(QFile::copy(llave, QDir(propia.path()).filePath(QStringLiteral("panol.key"))));
        ASSERT_TRUE(QFile::copy(llave, QDir(compartida.path()).filePath(QStringLiteral("panol.key"))));
        const QByteArray carpeta = QFile::encodeName(compartida.path());
        ASSERT_EQ(::chmod(carpeta.constData(), 0555), 0);

        const Corrida escribe = Corre(programa, propia.path(), usuario.path());
        ASSERT_EQ(escribe.status, 0) << escribe.errores.toStdString();
        const Corrida lee = Corre(programa, compartida.path(), usuario.path());
        ::chmod(carpeta.constData(), 0700);
        EXPECT_EQ(lee.status, 0) << lee.errores.toStdString();
        // What it shows: the request list's rows, the stock window's types.
        const QString lista = escribe.salida.section(QLatin1Char('\n'), 0, 0).trimmed();
        EXPECT_FALSE(lista.isEmpty());
        EXPECT_EQ(lee.salida.section(QLatin1Char('\n'), 0, 0).trimmed(), lista) << lee.errores.toStdString();
        EXPECT_FALSE(lee.errores.contains(QStringLiteral("propagateSizeHints"))) << "a box was shown";
        EXPECT_EQ(Contenido(compartida.path()), QStringList{QStringLiteral("panol.key")});
        // The lookup definitions the start-up writes went to the user's folder.
        EXPECT_TRUE(Contenido(QDir(usuario.path()).filePath(QStringLiteral("panol"))).contains(QStringLiteral("consultas.vdr")))
            << Contenido(usuario.path()).join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
