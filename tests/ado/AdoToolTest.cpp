// The database tool's contract, as scripts use it: create a database, run a
// batch, read TAB-separated result sets and "error NATIVE: DESCRIPTION" lines.
#include "ado/AdoSqlite.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Runs the panol-sql executable as a child process and checks what a calling script can see: the
// exit status, the standard output and the files left on disk. The fixture gives each test its own
// temporary data and schema folders, and run() passes both to the tool through environment
// variables. Most tests first make the database DEMO with --create, then send batches with the
// connection string in cs, on standard input or as a file. Status 0 goes with success, 1 with an
// error reported by SQL, by a creation or by a check, and 2 with a command line or batch that
// could not be run.
struct ToolRun {
    int exitCode = -1;
    QString out;
};

// googletest builds a new fixture object for each test, so the two temporary folders start empty
// every time and one test's DEMO never meets another's.
class PanolSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("panol-sql"));
        // A skip in SetUp also keeps the test body from running, so a build without the tool
        // reports skipped tests, not failed ones.
        if (!QFileInfo::exists(tool))
            GTEST_SKIP() << "panol-sql is not built beside the tests";
        QFile sql(schema.filePath(QStringLiteral("10-test.sql")));
        ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
        // The expected results lean on this table: the SUITE collation of the key makes 'X' find
        // 'x' and 'X ' a duplicate of it, and B's default lets the tests insert A alone.
        sql.write("CREATE TABLE T (A varchar(5) COLLATE SUITE PRIMARY KEY, F datetime, M money, B bit NOT NULL DEFAULT 0);\n");
        sql.close();
        // Scripts in the demo subfolder belong to --demo. A database created without that option
        // has the table T but not this row.
        QDir(schema.path()).mkdir(QStringLiteral("demo"));
        QFile demo(schema.filePath(QStringLiteral("demo/10-rows.sql")));
        ASSERT_TRUE(demo.open(QIODevice::WriteOnly));
        demo.write("INSERT INTO T VALUES ('x', '2023-03-31 18:05:00', 1.25, 1);\n");
        demo.close();
    }

    // Runs the tool to its end with the fixture's folders and returns status and output together.
    // The wait is capped at 30 seconds, so no test hangs on a tool that does not finish.
    ToolRun run(const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess p;
        // The child starts from a copy of the test's own environment, since setting an environment
        // replaces the inherited one as a whole.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PANOL_DATOS"), data.path());
        env.insert(QStringLiteral("PANOL_SCHEMA"), schema.path());
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.write(input);
        // Closing the channel is what gives the child an end of file; a tool reading its batch
        // from standard input would otherwise go on waiting for more.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

    QString tool;
    QTemporaryDir data, schema;
    // The Server and Database here must stay the same as the arguments the tests give to --create,
    // or every batch would fail with a connection error.
    const QString cs = QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=DEMO;UId=DEMO;Pwd=DEMO;");
};

TEST_F(PanolSql, CreatesRunsAndPrintsResultSetsAndErrors)
{
    EXPECT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO"), QStringLiteral("--demo")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("DEMO.sqlite"))));
    // never overwrites
    EXPECT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO")}).exitCode, 1);

    // The INSERT prints nothing; each SELECT prints a line of column names and then its rows. N is
    // 2, the demo row plus 'y', and a null value comes out as the word NULL.
    ToolRun r = run({cs}, "INSERT INTO T (A) VALUES ('y')\r\nSELECT A, F, M, B FROM T WHERE A = 'X'\r\nSELECT COUNT(*) AS N, NULL AS Z FROM T");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("A\tF\tM\tB\nx\t2023-03-31 18:05:00\t1.25\t1\nN\tZ\n2\tNULL\n"));

    // Case and the trailing blank do not count in the key, so 'X ' collides with the demo row 'x'.
    // The one failure gives two error lines, the violation first and the terminated statement
    // last.
    r = run({cs}, "INSERT INTO T (A) VALUES ('X ')");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("error 2627: Violation of PRIMARY KEY constraint"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("error 3621: The statement has been terminated.\n"))) << r.out.toStdString();

    // No database NADA was ever created, which makes this an error of the connection: it has the
    // same line format as an SQL error but status 2 instead of 1.
    r = run({QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=NADA;UId=a;Pwd=a;")}, "SELECT 1");
    EXPECT_EQ(r.exitCode, 2);  // the connection failed: nothing ran
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("error 4060: "))) << r.out.toStdString();
}

TEST_F(PanolSql, ExitStatusTellsAnEmptyResultAnErrorAndABatchThatCouldNotRun)
{
    ASSERT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO"), QStringLiteral("--demo")}).exitCode, 0);
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("carpeta"));
    QDir().mkdir(carpeta);
    // A file larger than a batch may be, refused by its size before it is read.
    const QString enorme = dir.filePath(QStringLiteral("enorme.sql"));
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(300LL * 1024 * 1024));  // sparse
    }
    struct Caso {
        const char *name;
        QStringList args;
        QByteArray input;
        int status;
        QString out;
    };
    // An empty result still prints its column line, which sets it apart from a batch with no
    // statement. /dev/zero has no end, so the tool has to refuse it without trying to read it
    // whole; otherwise the wait in run() would run out.
    const std::vector<Caso> casos{
        {"empty result", {cs}, "SELECT A FROM T WHERE A = 'nada'", 0, QStringLiteral("A\n")},
        {"no statement", {cs}, "", 0, QString()},
        {"an error", {cs}, "SELECT Nada FROM T", 1, QStringLiteral("error 207: Invalid column name 'Nada'.\n")},
        {"no such database", {QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=NADA;UId=a;Pwd=a;")}, "SELECT 1", 2, {}},
        {"a name no file may have", {QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=../DEMO;UId=a;Pwd=a;")}, "SELECT 1", 2, {}},
        {"a device that never ends", {cs, QStringLiteral("/dev/zero")}, {}, 2, QString()},
        {"a folder", {cs, carpeta}, {}, 2, QString()},
        {"a missing file", {cs, dir.filePath(QStringLiteral("nada.sql"))}, {}, 2, QString()},
        {"a file over the batch cap", {cs, enorme}, {}, 2, QString()},
    };
    for (const Caso &c : casos) {
        const ToolRun r = run(c.args, c.input);
        EXPECT_EQ(r.exitCode, c.status) << c.name << ": " << r.out.toStdString();
        // QString() and {} are both null and mean that the output is not compared. Only the cases
        // with a literal text, the empty result and error 207, check it.
        if (!c.out.isNull())
            EXPECT_EQ(r.out, c.out) << c.name;
    }
}

// A script's GO lines end its batches, as the server's tools read them: an
// error that ends one batch (245, a conversion) leaves the next to run, a
// transaction goes on across them, "GO 2" runs its batch twice.
TEST_F(PanolSql, AScriptRunsBatchByBatchBetweenItsGoLines)
{
    ASSERT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO"), QStringLiteral("--demo")}).exitCode, 0);
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("cierre.sql"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // In the first batch 'a1' goes in, the CAST raises 245 and the INSERT of 'a2' is not
        // reached. The second batch adds 'a3' and lists the rows. The UPDATE then runs twice,
        // taking M from null to 1 and from 1 to 2. The separators vary on purpose in case,
        // surrounding blanks, count and trailing comment, and the last batch ends with the file.
        f.write("BEGIN TRANSACTION\r\nINSERT INTO T (A) VALUES ('a1')\r\nSELECT CAST('x' AS int) AS N\r\nINSERT INTO T (A) VALUES ('a2')\r\n"
                "go\r\nINSERT INTO T (A) VALUES ('a3')\r\nSELECT A FROM T WHERE A LIKE 'a%' ORDER BY A\r\n  GO  \r\n"
                "UPDATE T SET M = ISNULL(M, 0) + 1 WHERE A = 'a3'\r\nGO 2 -- dos veces\r\n"
                "COMMIT TRANSACTION\r\nSELECT M FROM T WHERE A = 'a3'\r\n");
    }
    ToolRun r = run({cs, script});
    // One failed batch is enough for status 1, even though the batches after it ran.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("error 245: "))) << r.out.toStdString();
    // 'a1' is still there because the transaction outlived the error, and 'a2' is missing because
    // its batch stopped before it.
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\nA\na1\na3\nM\n2\n"))) << r.out.toStdString();
    // without a GO line the batch ends at its error, as before
    r = run({cs}, "SELECT CAST('x' AS int) AS N\r\nSELECT 1 AS U");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("error 245: "))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("U\n"))) << r.out.toStdString();
}

TEST_F(PanolSql, ADatabaseFileRemovedWhileTheBatchRunsIsAFailureToRun)
{
    ASSERT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO"), QStringLiteral("--demo")}).exitCode, 0);
    const QString file = data.filePath(QStringLiteral("DEMO.sqlite"));
    // The test holds the write lock, so the tool's INSERT waits on it with
    // the file open; the file is removed meanwhile.
    sqlite3 *h = nullptr;
    ASSERT_EQ(ado::sqlite::OpenEngine(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first write,
    // and the tool's INSERT could get in first.
    ASSERT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PANOL_DATOS"), data.path());
    // A minute is longer than the poll of up to 30 seconds and the pause that follow, so a lock
    // wait of this length does not run out before the ROLLBACK.
    env.insert(QStringLiteral("PANOL_ESPERA_BLOQUEO_MS"), QStringLiteral("60000"));
    p.setProcessEnvironment(env);
    QTemporaryDir dir;
    const QString lote = dir.filePath(QStringLiteral("lote.sql"));
    {
        QFile f(lote);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("INSERT INTO T (A) VALUES ('nuevo')\nSELECT COUNT(*) AS N FROM T");
    }
    p.start(tool, {cs, lote});
    ASSERT_TRUE(p.waitForStarted());
    // Opened once the process holds the file.
    QElapsedTimer reloj;
    reloj.start();
    bool abierto = false;
    // The loop also ends if the tool exits early; the assertion after it then fails, instead of
    // the test removing a file nobody holds.
    while (!abierto && reloj.elapsed() < 30000 && p.state() == QProcess::Running) {
        // On Linux each entry here is a link to what the process has open. The kernel gives the
        // resolved path, so the comparison needs the canonical one in case the temporary folder is
        // itself reached through a link.
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(p.processId()));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            abierto = abierto || fd.symLinkTarget() == QFileInfo(file).canonicalFilePath();
        if (!abierto)
            QThread::msleep(20);
    }
    ASSERT_TRUE(abierto);
    QThread::msleep(300);  // waiting on the lock
    // Removing the name leaves open handles working, so the waiting INSERT could still succeed in
    // a file that no path leads to. The removal must come before the ROLLBACK: with the lock freed
    // first, the tool could finish normally before the file is gone.
    ASSERT_TRUE(QFile::remove(file));
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);

    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 2) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("removed while the batch ran"))) << out.toStdString();
}

TEST_F(PanolSql, ReadsAWindows1252BatchAsTheSuiteWritesIt)
{
    ASSERT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO")}).exitCode, 0);
    QTemporaryDir dir;
    struct Caso {
        const char *name;
        QByteArray bytes;
    };
    // The three byte forms hold the same text. In the first, F1 followed by a plain letter is not
    // valid UTF-8, which is how the encodings can be told apart. When changing these literals,
    // note that a hex escape swallows every hex digit after it, so a letter from a to f must not
    // follow one directly.
    for (const Caso &c : {Caso{"Windows-1252", QByteArray("SELECT 'Pa\xF1ol \xE1\xE9' AS N")},
                          Caso{"UTF-8", QByteArray("SELECT 'Pa\xC3\xB1ol \xC3\xA1\xC3\xA9' AS N")},
                          Caso{"UTF-8 with its mark", QByteArray("\xEF\xBB\xBFSELECT 'Pa\xC3\xB1ol \xC3\xA1\xC3\xA9' AS N")}}) {
        const QString path = dir.filePath(QStringLiteral("lote.sql"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing writes out the buffered bytes before the tool opens the same path.
        f.close();
        const ToolRun r = run({cs, path});
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_EQ(r.out, QStringLiteral("N\nPañol áé\n")) << c.name;
        // Standard input is read the same way.
        EXPECT_EQ(run({cs}, c.bytes).out, QStringLiteral("N\nPañol áé\n")) << c.name;
    }
}

TEST_F(PanolSql, TheTokenizerFunctionGivesNoProcessAddress)
{
    ASSERT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO")}).exitCode, 0);
    // SQLite can answer this function with a pointer, as a blob. Only a 0x in the output is looked
    // for, so an error line passes as well as a harmless value.
    const ToolRun r = run({cs}, "SELECT fts3_tokenizer('simple') AS T");
    EXPECT_FALSE(r.out.contains(QStringLiteral("0x"))) << r.out.toStdString();
}

TEST_F(PanolSql, NewDatabaseFilesAndFoldersAreTheOwnersOnly)
{
    // The databases hold the suite's mail passwords in clear.
    const QString datos = data.filePath(QStringLiteral("nueva/datos"));
    // run() is not used because it points the tool at the fixture's folder, which exists already.
    // Here two levels of the data path are missing, so the tool has to make them and their rights
    // can be checked.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PANOL_DATOS"), datos);
    env.insert(QStringLiteral("PANOL_SCHEMA"), schema.path());
    p.setProcessEnvironment(env);
    p.start(tool, {QStringLiteral("--create"), QStringLiteral("EMBEBIDO.SUCURSAL"), QStringLiteral("DEMO"), QStringLiteral("--demo")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    const QString file = datos + QStringLiteral("/SUCURSAL/DEMO.sqlite");
    for (const QString &path : {data.filePath(QStringLiteral("nueva")), datos, datos + QStringLiteral("/SUCURSAL"), file}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // The mask keeps the bits of group and others: 0600 gives 0 and passes, while 0644 leaves
        // 0044 and fails.
        EXPECT_EQ(st.st_mode & 0077, 0u) << path.toStdString();
    }
    // The engine's journal files take the database file's rights.
    sqlite3 *h = nullptr;
    ASSERT_EQ(ado::sqlite::OpenEngine(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE W (X); INSERT INTO W VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    // The files are looked at while h is still open, because SQLite normally deletes them when the
    // last connection closes.
    for (const char *sufijo : {"-wal", "-shm"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file + QLatin1String(sufijo)).constData(), &st), 0) << sufijo;
        EXPECT_EQ(st.st_mode & 0077, 0u) << sufijo;
    }
    sqlite3_close(h);
}

TEST_F(PanolSql, HelpPrintsTheUsageWithoutReadingStandardInput)
{
    // Started directly because run() closes the input, which would hide a tool that reads it
    // before printing the help.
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
    // Nor a name no connection string can name.
    const QStringList names{QStringLiteral("../FUERA"), QStringLiteral("sub/FUERA"), fuera.filePath(QStringLiteral("FUERA")),
                            QStringLiteral(".OCULTA"), QStringLiteral("DOS\nLINEAS"), QStringLiteral("A;B"), QStringLiteral("A*")};
    // Each is a refused command line (status 2), not a failed creation.
    for (const QString &name : names)
        EXPECT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), name}).exitCode, 2) << name.toStdString();
    // The server argument is held to the same rule, as the part after its dot becomes a folder
    // name.
    EXPECT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO.."), QStringLiteral("FUERA")}).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(fuera.filePath(QStringLiteral("FUERA.sqlite"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(data.path()).filePath(QStringLiteral("../FUERA.sqlite"))));
    // Hidden entries are listed too, or a file made for the name .OCULTA would go unnoticed.
    EXPECT_TRUE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(PanolSql, ChecksADatabaseWithTheProgramsCollations)
{
    ASSERT_EQ(run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO"), QStringLiteral("--demo")}).exitCode, 0);
    // The key of T is ordered by SUITE, a collation SQLite does not have by itself, so its index
    // can only be checked by a program that registers it.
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
    // For --check a missing database is status 1, whereas a batch sent to one ends with 2.
    EXPECT_EQ(run({QStringLiteral("--check"), QStringLiteral("EMBEBIDO"), QStringLiteral("NADA")}).exitCode, 1);
}

} // namespace
