// Both programs ended by the desktop logging out, a launcher or a service
// stop in every state a person can leave them in: at the log-in dialog, at
// panol-stock's mode words ("/?"), at the box of a database that does not
// open, with the window open and with a box over the start-up. Each ends
// with status 0 within seconds, and a database not yet opened is left as it
// was (nothing saved into it, no file made for one that does not exist).
#include "support/EmbeddedDb.h"
#include "support/TestGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// What the offscreen platform writes on the error output when a window is
// raised (a log-in dialog, the main window) and when a box (a fixed-size
// dialog) is shown.
const QByteArray kVentana = "support raise()";
const QByteArray kCuadro = "propagateSizeHints";

enum class Estado { Dialogo, Ayuda, SinBase, Ventana, Cuadro };

struct Caso {
    const char *nombre;
    Estado estado;
};

QString Linea(const QString &base, const QString &clave)
{
    return QStringLiteral("@Server=EMBEBIDO;@DbName=") + base + QStringLiteral(";@Usuario=PANOL;@Password=") + clave +
           QStringLiteral(";@ParametroAdicional=;@Caja=1;");
}

class FinPorSenalEnCadaEstado : public testsupport::PanolTest {
protected:
    QVariant Valor(const testsupport::EmbeddedDb &db, const QString &sql)
    {
        auto cnn = db.Open();
        auto rs = cnn->Execute(sql);
        return rs && !rs->EOF_() ? rs->Value(0) : QVariant();
    }
    static QByteArray Lee(const QString &archivo)
    {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FinPorSenalEnCadaEstado, EveryProgramEndsWithZeroInEveryStateAndLeavesAnUnopenedDatabaseAlone)
{
    const Caso casos[] = {
        {"log-in dialog", Estado::Dialogo},       {"/? box", Estado::Ayuda},
        {"database not opened", Estado::SinBase}, {"window open", Estado::Ventana},
        {"a box open", Estado::Cuadro},
    };
    for (const char *nombre : {"panol", "panol-stock"}) {
        const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nombre));
        ASSERT_TRUE(QFileInfo::exists(programa)) << nombre;
        const bool stock = QByteArray(nombre) == "panol-stock";
        for (const Caso &c : casos) {
            for (const int senal : {SIGTERM, SIGINT}) {
                SCOPED_TRACE(std::string(nombre) + ", " + c.nombre + (senal == SIGTERM ? ", SIGTERM" : ", SIGINT"));
                testsupport::EmbeddedDb db(testsupport::EmbeddedDb::Options{.demo = true});
                db.CreateDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("QP_MARCOLINDERS"));
                const QByteArray antes = Lee(db.FilePath());
                const QString otra = QDir(db.DataFolder()).filePath(QStringLiteral("NOEXISTE.sqlite"));

                QStringList argumentos;
                QByteArray senial = kCuadro;
                switch (c.estado) {
                case Estado::Dialogo:
                    senial = kVentana;
                    break;
                case Estado::Ayuda:
                    argumentos << QStringLiteral("/?");
                    // panol knows no mode words: the line names no one, so it asks the log-in.
                    senial = stock ? kCuadro : kVentana;
                    break;
                case Estado::SinBase:
                    argumentos << Linea(QStringLiteral("NOEXISTE"), QStringLiteral("almacen"));
                    break;
                case Estado::Ventana:
                    argumentos << Linea(QStringLiteral("PANOL"), QStringLiteral("almacen"));
                    senial = kVentana;
                    break;
                case Estado::Cuadro:
                    argumentos << Linea(QStringLiteral("PANOL"), QStringLiteral("mala"));
                    break;
                }

                QProcess p;
                p.start(programa, argumentos);
                ASSERT_TRUE(p.waitForStarted(30000));
                const auto mata = qScopeGuard([&] {
                    if (p.state() != QProcess::NotRunning) {
                        p.kill();
                        p.waitForFinished();
                    }
                });
                // The state reached: what it shows told on the error output,
                // and for the open window its access row written.
                QByteArray errores;
                QElapsedTimer reloj;
                reloj.start();
                bool listo = false;
                while (!listo && reloj.elapsed() < 90000 && p.state() == QProcess::Running) {
                    p.waitForReadyRead(100);
                    errores += p.readAllStandardError();
                    listo = errores.contains(senial) &&
                            (c.estado != Estado::Ventana ||
                             !Valor(db, QStringLiteral("SELECT MAX(id) FROM Control_Acceso")).isNull());
                }
                ASSERT_TRUE(listo) << errores.toStdString();
                if (c.estado == Estado::Ventana)
                    QThread::msleep(300);  // the window's deferred work under way

                ::kill(pid_t(p.processId()), senal);
                reloj.restart();
                ASSERT_TRUE(p.waitForFinished(15000)) << "still running after the signal";
                EXPECT_LT(reloj.elapsed(), 15000);
                EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(p.exitCode(), 0) << (errores + p.readAllStandardError()).toStdString();

                switch (c.estado) {
                case Estado::Dialogo:
                case Estado::Ayuda:
                    EXPECT_EQ(Lee(db.FilePath()), antes) << "the unopened database was written";
                    break;
                case Estado::SinBase:
                    EXPECT_FALSE(QFileInfo::exists(otra)) << "opening made a database file";
                    EXPECT_EQ(Lee(db.FilePath()), antes);
                    break;
                case Estado::Ventana:
                    // Ended as "Salir" does: the access row has its exit time.
                    EXPECT_FALSE(Valor(db, QStringLiteral("SELECT EGRESO FROM Control_Acceso")).isNull());
                    break;
                case Estado::Cuadro:
                    EXPECT_EQ(Valor(db, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(), 0);
                    break;
                }
            }
        }
    }
}

} // namespace
