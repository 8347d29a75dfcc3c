// panol-stock started with each parameter line of the README, on a demo
// database made by panol-sql as the README says: the log-in comes from the
// line, the window offers the mode's voucher types with no box shown, and its
// unload (the start-up hook closes it once shown) ends the process with 0.
#include "support/LineasReadme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

namespace {

bool Instala(const QString &name, const QString &folder)
{
    const QString from = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    const QString to = QDir(folder).filePath(name);
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

struct Corrida {
    int status = -1;
    QString salida, errores;
};

Corrida Corre(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &entorno,
              const QByteArray &entrada = QByteArray())
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, argumentos);
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(PanolStock, EveryReadmeLineStartsTheWindowInItsModeAndClosingItEndsTheProgram)
{
    const QString bin = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(QFileInfo::exists(QDir(bin).filePath(QStringLiteral("panol-stock"))));
    ASSERT_TRUE(QFileInfo::exists(QDir(bin).filePath(QStringLiteral("panol-sql"))));
    QTemporaryDir arbol;
    ASSERT_TRUE(arbol.isValid());
    const QString programas = arbol.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(programas));
    ASSERT_TRUE(Instala(QStringLiteral("panol-stock"), programas));
    ASSERT_TRUE(Instala(QStringLiteral("panol-sql"), programas));

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("PANOL_HOME"));
    entorno.remove(QStringLiteral("PANOL_KEY"));
    entorno.remove(QStringLiteral("PANOL_DATOS"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString sql = QDir(programas).filePath(QStringLiteral("panol-sql"));
    ASSERT_EQ(Corre(sql, {QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("PANOL"), QStringLiteral("--demo")}, entorno).status, 0);
    ASSERT_EQ(Corre(sql, {QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("QP_MARCOLINDERS")}, entorno).status, 0);
    // What each mode offers, in the list's order.
    const std::map<QString, QString> esperado = {
        {QString(), QStringLiteral("AJN AJP IR SI SPNL VS FCC FPC")},
        {QStringLiteral("1"), QStringLiteral("TR")},
        {QStringLiteral("SOLO_MOVIMIENTOS"), QStringLiteral("IR SI SPNL VS FCC FPC")},
        {QStringLiteral("SOLO_AJUSTES"), QStringLiteral("AJN AJP")},
        {QStringLiteral("ANULA_PARTE"), QStringLiteral("DVPE")},
        {QStringLiteral("IR"), QStringLiteral("IR")},
        {QStringLiteral("VS"), QStringLiteral("VS")},
        // The demo's model: its own type alone.
        {QStringLiteral("MODELO_SEMANAL"), QStringLiteral("VS")},
    };
    QProcessEnvironment programa = entorno;
    programa.insert(QStringLiteral("PANOL_MIDE_ARRANQUE"), QStringLiteral("1"));
    const QStringList lineas = testsupport::LineasPanolStock();
    std::map<QString, bool> vistos;
    for (const QString &linea : lineas) {
        // The help box waits for a person: it is the window's load that shows it.
        if (linea == QStringLiteral("/?"))
            continue;
        const QString modo = testsupport::ModoDeLinea(linea);
        SCOPED_TRACE(linea.toStdString());
        ASSERT_EQ(esperado.count(modo), 1u) << "a mode word the README shows and this test does not know";
        vistos[modo] = true;
        const Corrida c = Corre(QDir(programas).filePath(QStringLiteral("panol-stock")), {linea}, programa);
        EXPECT_EQ(c.status, 0) << c.salida.toStdString() << c.errores.toStdString();
        EXPECT_EQ(c.salida.section(QLatin1Char('\n'), 0, 0).trimmed(), esperado.at(modo)) << c.errores.toStdString();
        // The offscreen platform tells a box (a fixed-size dialog) on the error output.
        EXPECT_FALSE(c.errores.contains(QStringLiteral("propagateSizeHints"))) << "a box was shown";
    }
    for (const auto &[modo, tipo] : esperado)
        EXPECT_TRUE(vistos[modo]) << "the README shows no line for the mode word '" << modo.toStdString() << "'";
    // Each run recorded its access and, at its unload, the exit time.
    const Corrida accesos =
        Corre(sql, {QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=PANOL;UId=PANOL;Pwd=PANOL;")}, entorno,
              "SELECT COUNT(*), COUNT(EGRESO) FROM Control_Acceso\n");
    ASSERT_EQ(accesos.status, 0) << accesos.salida.toStdString();
    const QString n = QString::number(vistos.size());
    EXPECT_EQ(accesos.salida.section(QLatin1Char('\n'), 1, 1).trimmed(), n + QLatin1Char('\t') + n)
        << accesos.salida.toStdString();
}

} // namespace
