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
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLineaMala = QStringLiteral("@Server=EMBEBIDO;@DbName=PANOL;@Usuario=PANOL;@Password=mala;"
                                          "@ParametroAdicional=0;@Caja=1;");

QString Programa()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("panol"));
}

// The real program with a keyboard the test types on: Qt's evdev keyboard
// reads its key events from a pipe instead of a device, and they reach the
// window that has the focus, on the offscreen platform too.
class ProgramaConTeclado {
public:
    explicit ProgramaConTeclado(const QString &linea)
    {
        fifo_ = dir_.filePath(QStringLiteral("teclado"));
        ::mkfifo(QFile::encodeName(fifo_).constData(), 0600);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("evdevkeyboard:") + fifo_);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Programa(), {linea});
        QElapsedTimer reloj;
        reloj.start();
        // The writer's end opens once the program has opened its reading end.
        while (fd_ < 0 && reloj.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
            fd_ = ::open(QFile::encodeName(fifo_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd_ < 0)
                QThread::msleep(50);
        }
    }
    ~ProgramaConTeclado()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }
    bool Teclado() const { return fd_ >= 0; }

    // True once the program waits for the operator: asleep, with no processor
    // time spent for a second (a box or a dialog is up).
    bool EsperaQuieto(int limiteMs = 60000)
    {
        QElapsedTimer reloj;
        reloj.start();
        QString antes;
        int quieto = 0;
        while (reloj.elapsed() < limiteMs && p.state() == QProcess::Running) {
            QThread::msleep(100);
            const QString ahora = Estado();
            quieto = ahora == antes && ahora.startsWith(QLatin1Char('S')) ? quieto + 1 : 0;
            antes = ahora;
            if (quieto >= 10)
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
    }

    // Waits for the program to wait, then types each key; stops when it ends.
    void Teclea(std::initializer_list<int> teclas)
    {
        for (const int t : teclas) {
            if (!EsperaQuieto())
                return;
            Tecla(t);
        }
    }

    QProcess p;

private:
    // The process's state letter and processor time, from /proc.
    QString Estado() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(p.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray linea = f.readAll();
        const QList<QByteArray> campos = linea.mid(linea.lastIndexOf(')') + 2).split(' ');
        if (campos.size() < 13)
            return QString();
        return QString::fromLatin1(campos[0] + ' ' + campos[11] + ' ' + campos[12]);
    }
    void Evento(int tipo, int codigo, int valor)
    {
        input_event e{};
        e.type = quint16(tipo);
        e.code = quint16(codigo);
        e.value = valor;
        [[maybe_unused]] const ssize_t n = ::write(fd_, &e, sizeof e);
    }

    QTemporaryDir dir_;
    QString fifo_;
    int fd_ = -1;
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
    ASSERT_TRUE(panol.EsperaQuieto()) << "the box did not come up";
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
    ASSERT_TRUE(panol.Teclado());
    panol.Teclea({KEY_ENTER});  // "El usuario o clave en la base de datos es incorrecto!"
    for (int intento = 0; intento < 3; ++intento) {
        // The log-in dialog keeps the wrong password: Enter walks its boxes to
        // "Conectar", the space bar presses it, Enter answers "Usuario o Clave incorrecta".
        panol.Teclea({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_SPACE, KEY_ENTER});
    }
    panol.Teclea({KEY_ENTER});  // "Demasiados intentos para iniciar sesión!"
    ASSERT_TRUE(panol.p.waitForFinished(30000));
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
    ASSERT_TRUE(panol.Teclado());
    // " Error de Conexion a Base de Datos": Escape answers "No" (do not try another).
    panol.Teclea({KEY_ESC});
    ASSERT_TRUE(panol.p.waitForFinished(30000));
    EXPECT_EQ(panol.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panol.p.exitCode(), 1);
}

} // namespace
