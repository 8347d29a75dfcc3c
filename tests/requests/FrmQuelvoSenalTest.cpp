// The real program ended by the desktop logging out or a service stop: it
// shuts down as "Salir" does, so the access row gets its exit time. And its
// exit status: 0 for "Salir" and an end signal, a failure's status when it
// ends because the log-in or the database failed.
#include "support/EmbeddedDb.h"
#include "support/TestGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <linux/input.h>

namespace {

const QString kLineaMala = QStringLiteral("@Server=EMBEBIDO;@DbName=PANOL;@Usuario=PANOL;@Password=mala;"
                                          "@ParametroAdicional=0;@Caja=1;");

QString Programa()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("panol"));
}

// The real program with a keyboard the test types on: Qt's evdev keyboard
// reads its key events from the program's standard input instead of a
// device, and they reach the window that has the focus (offscreen too).
class ProgramaConTeclado {
public:
    explicit ProgramaConTeclado(const QString &linea)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("evdevkeyboard:/dev/stdin"));
        p.setProcessEnvironment(env);
        p.start(Programa(), {linea});
        p.waitForStarted(30000);
    }
    ~ProgramaConTeclado()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }

    // True once a box is up: the offscreen platform says so on the error
    // output when a fixed-size dialog (a message box) is shown.
    bool EsperaCuadro(int limiteMs = 90000)
    {
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < limiteMs && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            salida_ += p.readAllStandardError();
            if (salida_.contains("propagateSizeHints"))
                return true;
        }
        return false;
    }

    void Tecla(int codigo)
    {
        Evento(EV_KEY, codigo, 1);
        Evento(EV_SYN, SYN_REPORT, 0);
        Evento(EV_KEY, codigo, 0);
        Evento(EV_SYN, SYN_REPORT, 0);
        p.waitForBytesWritten(1000);
    }

    // Types the keys over and over, one every 400 ms, until the program ends.
    bool TecleaHastaQueTermine(const std::vector<int> &teclas, int limiteMs = 120000)
    {
        QElapsedTimer reloj;
        reloj.start();
        for (size_t i = 0; reloj.elapsed() < limiteMs; ++i) {
            if (p.waitForFinished(400) || p.state() == QProcess::NotRunning)
                return true;
            Tecla(teclas[i % teclas.size()]);
        }
        return false;
    }

    QProcess p;

private:
    void Evento(int tipo, int codigo, int valor)
    {
        input_event e{};
        e.type = quint16(tipo);
        e.code = quint16(codigo);
        e.value = valor;
        p.write(reinterpret_cast<const char *>(&e), sizeof e);
    }

    QByteArray salida_;
};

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
    const QString panol = Programa();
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

TEST_F(FinPorSenal, TermWhileAStartUpBoxIsOpenEndsCleanly)
{
    ASSERT_TRUE(QFileInfo::exists(Programa()));
    testsupport::EmbeddedDb db(testsupport::EmbeddedDb::Options{.demo = true});
    db.CreateDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("QP_MARCOLINDERS"));

    // A wrong password: the start-up shows its box over the "Conectando" notice.
    ProgramaConTeclado panol(kLineaMala);
    ASSERT_TRUE(panol.EsperaCuadro()) << "the box did not come up";
    ::kill(pid_t(panol.p.processId()), SIGTERM);
    ASSERT_TRUE(panol.p.waitForFinished(30000));
    EXPECT_EQ(panol.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panol.p.exitCode(), 0);
}

TEST_F(FinPorSenal, ThreeWrongPasswordsEndWithAFailureStatus)
{
    ASSERT_TRUE(QFileInfo::exists(Programa()));
    testsupport::EmbeddedDb db(testsupport::EmbeddedDb::Options{.demo = true});
    db.CreateDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("QP_MARCOLINDERS"));

    ProgramaConTeclado panol(kLineaMala);
    ASSERT_TRUE(panol.EsperaCuadro()) << "El usuario o clave en la base de datos es incorrecto!";
    // Each round: the log-in dialog keeps the wrong password, Enter walks its
    // boxes to "Conectar" and the space bar presses it; a key answers any
    // box ("Usuario o Clave incorrecta", "Demasiados intentos...").
    ASSERT_TRUE(panol.TecleaHastaQueTermine({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_SPACE}));
    EXPECT_EQ(panol.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panol.p.exitCode(), 1);
    EXPECT_EQ(Valor(db, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES "
                                       "WHERE SYSTEMUSER = 'Intento de inicio de sesion fallido'")).toInt(),
              3)
        << "the three rounds were typed";
}

TEST_F(FinPorSenal, ADatabaseThatDoesNotOpenEndsWithAFailureStatus)
{
    ASSERT_TRUE(QFileInfo::exists(Programa()));
    testsupport::EmbeddedDb db(testsupport::EmbeddedDb::Options{.demo = true});

    ProgramaConTeclado panol(QStringLiteral("@Server=EMBEBIDO;@DbName=NOEXISTE;@Usuario=PANOL;@Password=almacen;"
                                            "@ParametroAdicional=0;@Caja=1;"));
    ASSERT_TRUE(panol.EsperaCuadro()) << " Error de Conexion a Base de Datos";
    // Escape answers "No" (do not try other connection data).
    ASSERT_TRUE(panol.TecleaHastaQueTermine({KEY_ESC}));
    EXPECT_EQ(panol.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panol.p.exitCode(), 1);
}

} // namespace
