// Starting sibling programs with this run's parameter line.
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "support/TestGlobals.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Checks how a menu entry's text becomes a started program: SetUp fills the globals that the
// parameter line is built from and installs a hook that records each start instead of running
// anything. Programa creates the executable to be found, MenuExes or MenuExes2 resolves the text
// and calls the hook, and the test compares the recorded path and arguments with Linea. Failures
// are followed through the scripted answers in ops, which must be queued before the call. The last
// test removes the hook and starts a real script.
class MenuExesTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        gBaseDatos().gServidor = QStringLiteral("SRV1");
        gBaseDatos().gDBName = QStringLiteral("VENTAS");
        ModGlobal::gUsuarioSistema = QStringLiteral("ANA");
        ModGlobal::gClaveUsuario = QStringLiteral("s3creta");
        ModGlobal::gCaja = QStringLiteral("2");
        // The hook reads pid when it is called, not when it is installed, so a test can set it to
        // 0 afterwards to play a program that does not start.
        ModGlobal::setIniciaProcesoHook([this](const QString &programa, const QStringList &argumentos) {
            iniciados.push_back({programa, argumentos});
            return pid;
        });
    }
    // An executable file in the program folder.
    QString Programa(const QString &nombre, const QByteArray &contenido = "#!/bin/sh\n")
    {
        const QString ruta = home() + QLatin1Char('/') + nombre;
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        f.close();
        // A newly written file has no execute permission, so it is added here to make the file
        // count as a program.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return QFileInfo(ruta).absoluteFilePath();
    }
    // The expected line is spelled out by hand, blanks and semicolons included, so that any change
    // in what sibling programs receive fails here. It holds the values given in SetUp, and only
    // modo varies.
    QString Linea(const QString &modo) const
    {
        return QStringLiteral(" ; @server=SRV1; @dbname=VENTAS; @usuario=ANA; @Password=s3creta; "
                              "@ParametroAdicional=") +
               modo + QStringLiteral("; VDPNL ; @UsuarioLogeado = ANA; @Caja=2;");
    }

    struct Inicio {
        QString programa;
        QStringList argumentos;
    };
    std::vector<Inicio> iniciados;
    long pid = 4242;
};

TEST_F(MenuExesTest, StartsTheProgramWithTheParameterLineAndShortensTheMode)
{
    const QString stockcard = Programa(QStringLiteral("STOCKCARD"));
    // MenuExes drops what stands before the "@" and writes the shortened mode back: "x
    // @IDARTICULO=5" becomes "@IDARTICULO=5". The line sent to the program carries the shortened
    // form as well.
    QString modo = QStringLiteral("x @IDARTICULO=5");
    long id = 0;
    ModGlobal::MenuExes(QStringLiteral("SHELL:STOCKCARD"), modo, id);
    EXPECT_EQ(modo, QStringLiteral("@IDARTICULO=5"));
    EXPECT_EQ(id, 4242);
    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(iniciados[0].programa, stockcard);
    EXPECT_EQ(iniciados[0].argumentos, QStringList{Linea(QStringLiteral("@IDARTICULO=5"))});
    EXPECT_EQ(ModGlobal::LineaParametros(QStringLiteral("@IDARTICULO=5")), Linea(QStringLiteral("@IDARTICULO=5")));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(MenuExesTest, FormsOfTheProgramText)
{
    const QString stockcard = Programa(QStringLiteral("STOCKCARD"));
    // The blank in the folder name checks that a full path is not cut at its first blank: the text
    // ending in "Posiciones 3" must give this program and the single item "3".
    const QString otro = Programa(QStringLiteral("sub dir/Posiciones"));
    struct Caso {
        QString texto;
        QString programa;
        QStringList items;
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("shell:stockcard"), stockcard, {}},               // any case, found without regard to case
        {QStringLiteral("SHELL:STOCKCARD.exe"), stockcard, {}},           // a Windows extension
        {QStringLiteral("SHELL:STOCKCARD -r  7"), stockcard, {"-r", "7"}}, // its own items
        {QStringLiteral("STOCKCARD"), stockcard, {}},                     // no "SHELL": its whole text
        {QStringLiteral("SHELL:") + home() + QStringLiteral("/sub dir/Posiciones 3"), otro, {"3"}},  // a full path
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        iniciados.clear();
        QString modo = QStringLiteral("0");
        long id = 0;
        ModGlobal::MenuExes(c.texto, modo, id);
        ASSERT_EQ(iniciados.size(), 1u);
        EXPECT_EQ(iniciados[0].programa, c.programa);
        // The program's own items come first and the parameter line is always the last argument.
        EXPECT_EQ(iniciados[0].argumentos, QStringList(c.items) << Linea(QStringLiteral("0")));
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(MenuExesTest, MenuExes2KeepsTheWholeMode)
{
    Programa(QStringLiteral("ETIQUETAS"));
    QString modo = QStringLiteral("x @IDARTICULO=5");
    long id = 0;
    // Same input as the MenuExes test, but here the text before the "@" stays, both in the
    // caller's variable and in the line.
    ModGlobal::MenuExes2(QStringLiteral("SHELL:ETIQUETAS"), modo, id);
    EXPECT_EQ(modo, QStringLiteral("x @IDARTICULO=5"));
    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(iniciados[0].argumentos, QStringList{Linea(QStringLiteral("x @IDARTICULO=5"))});
}

TEST_F(MenuExesTest, AMissingProgramIsReportedAndIgnoreSaysItIsNotImplemented)
{
    // Retry looks for the program again and fails with the same box, Ignore moves on to the "not
    // implemented" message, and OK closes it. That makes the three boxes counted below.
    ops->answerMsg(ui::vbRetry).answerMsg(ui::vbIgnore).answerMsg(ui::vbOK);
    QString modo = QStringLiteral("0");
    long id = 0;
    ModGlobal::MenuExes(QStringLiteral("SHELL:NOESTA"), modo, id);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(iniciados.empty());
    ASSERT_EQ(ops->boxes.size(), 3u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("MenuExes"))) << ops->boxes[0].title.toStdString();
    // The box names the missing program and the folder it was looked for in.
    EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("(53) No se encontró el archivo NOESTA (en ")))
        << ops->boxes[0].prompt.toStdString();
    EXPECT_TRUE(ops->boxes[0].prompt.contains(home())) << ops->boxes[0].prompt.toStdString();
    EXPECT_EQ(ops->boxes[1].prompt, ops->boxes[0].prompt);  // retried, failed again
    EXPECT_EQ(ops->boxes[2].prompt, QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
    EXPECT_EQ(ops->boxes[2].title, QStringLiteral("Atención"));
    EXPECT_EQ(ops->boxes[2].style, int(ui::vbCritical));
}

TEST_F(MenuExesTest, AbortLeavesWithoutFurtherMessage)
{
    ops->answerMsg(ui::vbAbort);
    QString modo = QStringLiteral("0");
    long id = 0;
    ModGlobal::MenuExes(QStringLiteral("SHELL:NOESTA"), modo, id);
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(MenuExesTest, AProgramThatDoesNotStartIsNotImplemented)
{
    Programa(QStringLiteral("ROTO"));
    // The file exists, so there is no "not found" report; a process id of 0 alone leads to the
    // "not implemented" message.
    pid = 0;
    ops->answerMsg(ui::vbOK);
    QString modo = QStringLiteral("0");
    long id = 0;
    ModGlobal::MenuExes(QStringLiteral("SHELL:ROTO"), modo, id);
    EXPECT_EQ(ops->prompts(), QStringList{QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas")});
}

// The real start: the line reaches the program as one argument and nothing
// in it is run by a shell.
TEST_F(MenuExesTest, TheProgramGetsTheLineAsOneArgumentWithoutAShell)
{
    ModGlobal::setIniciaProcesoHook(nullptr);
    // The script writes the argument count and the arguments to a temporary name and then renames
    // it, so the waiting loop below can never read a half-written args.txt.
    Programa(QStringLiteral("eco"), "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                    "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    // Both command substitution forms are in the mode. If a shell interpreted the line, the files
    // pwned and pwned2 would appear in home().
    QString modo = QStringLiteral("$(touch ") + home() + QStringLiteral("/pwned) `touch ") + home() +
                   QStringLiteral("/pwned2`");
    long id = 0;
    ModGlobal::MenuExes2(QStringLiteral("SHELL:eco"), modo, id);
    EXPECT_GT(id, 0);
    const QString salida = home() + QStringLiteral("/args.txt");
    // The program runs on its own after MenuExes2 returns, so the test polls for its output for at
    // most ten seconds.
    QDeadlineTimer plazo(10000);
    while (!QFile::exists(salida) && !plazo.hasExpired())
        QThread::msleep(20);
    QFile f(salida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_EQ(texto, QStringLiteral("1\n") + ModGlobal::LineaParametros(modo) + QStringLiteral("\n"));
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/pwned2")));
}

} // namespace
