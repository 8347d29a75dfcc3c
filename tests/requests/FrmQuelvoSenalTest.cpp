// The real program ended by the desktop logging out or a service stop: it
// shuts down as "Salir" does, so the access row gets its exit time.
#include "support/EmbeddedDb.h"
#include "support/TestGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class FinPorSenal : public testsupport::PanolTest {
protected:
    // The first value of a query on a connection of the test's own; null when none.
    QVariant Valor(const testsupport::EmbeddedDb &db, const QString &sql)
    {
        auto cnn = db.Open();
        auto rs = cnn->Execute(sql);
        return rs && !rs->EOF_() ? rs->Value(0) : QVariant();
    }
};

TEST_F(FinPorSenal, TermAndInterruptCloseTheProgramAsSalirDoes)
{
    const QString panol = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("panol"));
    ASSERT_TRUE(QFileInfo::exists(panol)) << "the program is built beside the tests";

    for (const int senal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(senal);
        testsupport::EmbeddedDb db(testsupport::EmbeddedDb::Options{.demo = true});
        db.CreateDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("QP_MARCOLINDERS"));

        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(panol, {QStringLiteral("@Server=EMBEBIDO;@DbName=PANOL;@Usuario=PANOL;@Password=almacen;"
                                       "@ParametroAdicional=0;@Caja=1;")});
        ASSERT_TRUE(p.waitForStarted(10000));

        // Running once its access row is written.
        QElapsedTimer reloj;
        reloj.start();
        QVariant id;
        while (reloj.elapsed() < 60000 && p.state() == QProcess::Running) {
            id = Valor(db, QStringLiteral("SELECT MAX(id) FROM Control_Acceso"));
            if (!id.isNull())
                break;
            QThread::msleep(100);
        }
        ASSERT_FALSE(id.isNull()) << "the program did not start";
        EXPECT_TRUE(Valor(db, QStringLiteral("SELECT EGRESO FROM Control_Acceso")).isNull());

        ::kill(pid_t(p.processId()), senal);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(Valor(db, QStringLiteral("SELECT EGRESO FROM Control_Acceso")).isNull());
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }
}

} // namespace
