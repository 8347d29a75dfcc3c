// The database tool's contract, as scripts use it: create a database, run a
// batch, read TAB-separated result sets and "error NATIVE: DESCRIPTION" lines.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
};

class PanolSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("panol-sql"));
        if (!QFileInfo::exists(tool))
            GTEST_SKIP() << "panol-sql is not built beside the tests";
        QFile sql(schema.filePath(QStringLiteral("10-test.sql")));
        ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
        sql.write("CREATE TABLE T (A varchar(5) COLLATE SUITE PRIMARY KEY, F datetime, M money, B bit NOT NULL DEFAULT 0);\n");
        sql.close();
        QDir(schema.path()).mkdir(QStringLiteral("demo"));
        QFile demo(schema.filePath(QStringLiteral("demo/10-rows.sql")));
        ASSERT_TRUE(demo.open(QIODevice::WriteOnly));
        demo.write("INSERT INTO T VALUES ('x', '2023-03-31 18:05:00', 1.25, 1);\n");
        demo.close();
    }

    ToolRun run(const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PANOL_DATOS"), data.path());
        env.insert(QStringLiteral("PANOL_SCHEMA"), schema.path());
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

    QString tool;
    QTemporaryDir data, schema;
    const QString cs = QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=DEMO;UId=DEMO;Pwd=DEMO;");
};

TEST_F(PanolSql, CreatesRunsAndPrintsResultSetsAndErrors)
{
    EXPECT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO"), QStringLiteral("--demo")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("DEMO.sqlite"))));
    // never overwrites
    EXPECT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO")}).exitCode, 1);

    ToolRun r = run({cs}, "INSERT INTO T (A) VALUES ('y')\r\nSELECT A, F, M, B FROM T WHERE A = 'X'\r\nSELECT COUNT(*) AS N, NULL AS Z FROM T");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("A\tF\tM\tB\nx\t2023-03-31 18:05:00\t1.25\t1\nN\tZ\n2\tNULL\n"));

    r = run({cs}, "INSERT INTO T (A) VALUES ('X ')");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("error 2627: Violation of PRIMARY KEY constraint"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("error 3621: The statement has been terminated.\n"))) << r.out.toStdString();

    r = run({QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=NADA;UId=a;Pwd=a;")}, "SELECT 1");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("error 4060: "))) << r.out.toStdString();
}

TEST_F(PanolSql, HelpPrintsTheUsageWithoutReadingStandardInput)
{
    QProcess p;
    p.start(tool, {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(10000)) << "waited on standard input";  // its input is left open
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *use : {"--create SERVER DB", "--check SERVER DB", "\"CONNECTION STRING\" [FILE]"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(use))) << out.toStdString();
    EXPECT_EQ(run({QStringLiteral("--nada")}).exitCode, 2);
}

TEST_F(PanolSql, CreatesOnlyInsideTheDataFolder)
{
    QTemporaryDir fuera;
    const QStringList names{QStringLiteral("../FUERA"), QStringLiteral("sub/FUERA"), fuera.filePath(QStringLiteral("FUERA")),
                            QStringLiteral(".OCULTA")};
    for (const QString &name : names)
        EXPECT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), name}).exitCode, 1) << name.toStdString();
    EXPECT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO.."), QStringLiteral("FUERA")}).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(fuera.filePath(QStringLiteral("FUERA.sqlite"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(data.path()).filePath(QStringLiteral("../FUERA.sqlite"))));
    EXPECT_TRUE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(PanolSql, ChecksADatabaseWithTheProgramsCollations)
{
    ASSERT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO"), QStringLiteral("--demo")}).exitCode, 0);
    ToolRun r = run({QStringLiteral("--check"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("ok\n"));

    QFile texto(data.filePath(QStringLiteral("TEXTO.sqlite")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("esto no es una base de datos\n");
    texto.close();
    r = run({QStringLiteral("--check"), QStringLiteral("EMBEBIDO"), QStringLiteral("TEXTO")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("is damaged"))) << r.out.toStdString();
    EXPECT_EQ(run({QStringLiteral("--check"), QStringLiteral("EMBEBIDO"), QStringLiteral("NADA")}).exitCode, 1);
}

} // namespace
