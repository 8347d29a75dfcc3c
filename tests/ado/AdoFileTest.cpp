// The embedded engine and its files: a damaged or unreadable file fails the
// open once and is left as it was; engine failures after the open keep their
// own numbers; another connection's lock is reported once after the busy time.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"
#include "ado/sqlite/FileChecks.h"
#include "ado/sqlite/FileWatch.h"
#include "vb/VbError.h"
#include "support/DiscoCasiLleno.h"
#include "support/EmbeddedDb.h"
#include "support/TocaArchivo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *kTables = R"(
CREATE TABLE T_DATO (ID integer PRIMARY KEY, TEXTO varchar(200) COLLATE SUITE);
CREATE INDEX IX_T_DATO_TEXTO ON T_DATO (TEXTO);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
INSERT INTO T_DATO SELECT i, printf('renglon %d de la tabla de prueba', i) FROM n;
)";

QByteArray Read(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The first page of a table's tree, read with the engine itself.
int RootPage(const QString &file, const char *table)
{
    sqlite3 *h = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    const int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
    return page;
}

class AdoFile : public ::testing::Test {
protected:
    testsupport::EmbeddedDb db{QString::fromUtf8(kTables)};
    QByteArray sound = Read(db.FilePath());

    QString FileOf(const QString &name) const { return ado::EmbeddedDatabasePath(db.Server(), name); }
    // The file as it was made, a session that wrote row 401 into it, then,
    // right after that write or well past it, `cambia` done to the file.
    std::unique_ptr<ado::Connection> SesionCambiada(const std::function<bool(const QByteArray &)> &cambia, bool asentado)
    {
        const QString file = db.FilePath();
        Write(file, sound);
        QFile::remove(file + QStringLiteral("-verificado"));
        auto cnn = db.Open();
        cnn->Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'antes')"));
        if (asentado)
            QThread::msleep(150);
        EXPECT_TRUE(cambia(QFile::encodeName(file)));
        return cnn;
    }
    QString Conn(const QString &name) const { return testsupport::EmbeddedDb::ConnectionStringFor(db.Server(), name); }
    // A disk of its own under the databases' folder, room for the file as
    // made and `masKb` more, taken away when the test ends; false (and
    // `porQue` said) where this process may not mount one.
    bool DiscoPropio(int masKb, std::string &porQue)
    {
        carpeta_ = QFile::encodeName(db.DataFolder());
        const QByteArray lugar = "size=" + QByteArray::number(sound.size() / 1024 + masKb) + "k,mode=0700";
        if (::mount("tmpfs", carpeta_.constData(), "tmpfs", 0, lugar.constData()) != 0) {
            porQue = std::string("mounting a file system needs root: ") + std::strerror(errno);
            return false;
        }
        montado_ = true;
        return true;
    }
    void TearDown() override
    {
        if (montado_)
            ::umount2(carpeta_.constData(), MNT_DETACH);
    }
    QByteArray carpeta_;
    bool montado_ = false;
};

TEST_F(AdoFile, ADamagedOrUnreadableFileFailsTheOpenOnceAndStaysAsItWas)
{
    ASSERT_GT(sound.size(), 8192);
    const int pageSize = 4096;
    ASSERT_EQ(sound.size() % pageSize, 0);
    QByteArray badHeader = sound;
    badHeader.replace(0, 16, QByteArray(16, 'X'));
    QByteArray badPage = sound;
    const int root = RootPage(db.FilePath(), "T_DATO");
    ASSERT_GT(root, 1);
    badPage.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, char(0xA5)));

    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        long native;
    };
    const Case cases[] = {
        {"TRUNCADA", [&](const QString &f) { Write(f, sound.left(sound.size() / 2)); }, 926},
        {"CORTITA", [&](const QString &f) { Write(f, sound.left(60)); }, 926},
        {"CABECERA", [&](const QString &f) { Write(f, badHeader); }, 926},
        {"TEXTO", [&](const QString &f) { Write(f, QByteArray("Esto no es una base de datos.\r\n").repeated(200)); }, 926},
        {"VACIA", [&](const QString &f) { Write(f, QByteArray()); }, 926},
        {"PAGINA", [&](const QString &f) { Write(f, badPage); }, 926},
        {"CARPETA", [&](const QString &f) { ASSERT_TRUE(QDir().mkpath(f)); }, 5120},
        {"ENLACE", [&](const QString &f) { ASSERT_TRUE(QFile::link(db.DataFolder() + QStringLiteral("/no/existe.sqlite"), f)); }, 5120},
        {"SINPERMISO",
         [&](const QString &f) {
             Write(f, sound);
             QFile(f).setPermissions(QFileDevice::Permissions());
         },
         5120},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        if (name == QLatin1String("SINPERMISO") && ::geteuid() == 0)
            continue;  // the superuser reads any file
        const QString file = FileOf(name);
        c.make(file);
        const QFileInfo before(file);
        const QByteArray bytes = before.isFile() ? Read(file) : QByteArray();

        ado::Connection cnn;
        try {
            cnn.Open(Conn(name));
            ADD_FAILURE() << "opened";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, vb::ErrProvider);
            EXPECT_EQ(e.NativeError, c.native);
        }
        EXPECT_EQ(cnn.State(), ado::adStateClosed);
        ASSERT_EQ(cnn.Errors().Count(), 1);
        const QString text = cnn.Errors()[0].Description;
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
        if (c.native == 926) {
            EXPECT_TRUE(text.contains(QStringLiteral("is damaged"))) << text.toStdString();
        }

        const QFileInfo after(file);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.exists(), before.exists());
        if (before.isFile()) {
            QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            EXPECT_EQ(Read(file), bytes);  // byte for byte, an empty file stays empty
        }
    }

    // The sound file beside them still opens.
    ado::Connection cnn;
    cnn.Open(db.ConnectionString());
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 400);
}

// The full check reads every page: it runs once per version of the file,
// and only a version a check passed is recorded sound. A file changed since,
// by the program or behind its back, is checked again when it is opened.
TEST_F(AdoFile, TheFileIsCheckedOncePerVersionAndAgainAfterAChangeBehindTheProgramsBack)
{
    const QString marca = db.FilePath() + QStringLiteral("-verificado");
    {
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'nuevo')"));
        cnn.Close();
    }
    ASSERT_TRUE(QFileInfo::exists(marca));
    const QByteArray dejada = Read(marca);
    EXPECT_FALSE(dejada.isEmpty());
    {
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 401);
    }

    // A page overwritten while the program was not running.
    const int root = RootPage(db.FilePath(), "T_DATO");
    {
        QFile f(db.FilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(root - 1) * 4096));
        f.write(QByteArray(4096, char(0xA5)));
    }
    ado::Connection cnn;
    try {
        cnn.Open(db.ConnectionString());
        ADD_FAILURE() << "opened a damaged file";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 926);
    }
}

// A page damaged while the program has the file open is not taken for sound
// when the program closes it: the next open checks the file and refuses it.
TEST_F(AdoFile, APageDamagedWhileTheFileIsOpenIsFoundAtTheNextOpen)
{
    const int root = RootPage(db.FilePath(), "T_DATO");
    {
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 400);
        QFile f(db.FilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(root - 1) * 4096));
        f.write(QByteArray(4096, char(0xA5)));
        f.close();
        cnn.Close();
    }
    ado::Connection cnn;
    try {
        cnn.Open(db.ConnectionString());
        ADD_FAILURE() << "opened a file damaged while it was open";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 926);
    }
    EXPECT_NE(ado::sqlite::IntegrityCheck(db.FilePath()), QStringList{QStringLiteral("ok")});
}

// The file removed, replaced by another, emptied or overwritten in place
// while a connection has it open: the next call fails instead of writing
// nowhere, every later one too, and the program is told once; also when the
// connection last found the file whole well after it was written.
TEST_F(AdoFile, AFileRemovedReplacedOrEmptiedWhileOpenTakesNoMoreWrites)
{
    const struct {
        const char *nombre;
        std::function<void(const QString &)> cambia;
    } casos[] = {
        {"removed", [](const QString &file) { QFile::remove(file); }},
        {"replaced",
         [this](const QString &file) {
             const QString copia = file + QStringLiteral(".copia");
             Write(copia, sound);
             ASSERT_EQ(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(file).constData()), 0);
         }},
        {"emptied", [](const QString &file) { QFile(file).resize(0); }},
        {"overwritten in place",
         [](const QString &file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qint64 size = f.size();
             f.write(QByteArray(16, 'x'));
             f.close();
             ASSERT_EQ(QFileInfo(file).size(), size);
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        QStringList avisos;
        ado::SetFileChangedHandler([&](const QString &base, const QString &file) { avisos << base + "|" + file; });
        {
            auto cnn = db.Open();
            cnn->Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'antes')"));
            // Reads once the file's last write is well past: the connection
            // keeps what it found then instead of reading the file again.
            QThread::msleep(250);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 401);
            c.cambia(db.FilePath());
            for (const char *sql : {"INSERT INTO T_DATO (ID, TEXTO) VALUES (402, 'despues')", "SELECT COUNT(*) FROM T_DATO"}) {
                cnn->Errors().Clear();
                try {
                    cnn->Execute(QString::fromLatin1(sql));
                    ADD_FAILURE() << "ran on a file that is gone: " << sql;
                } catch (const vb::Error &e) {
                    EXPECT_EQ(e.NativeError, 5120);
                }
                ASSERT_EQ(cnn->Errors().Count(), 1);
                EXPECT_TRUE(cnn->Errors()[0].Description.contains(QStringLiteral("removed, replaced or truncated")))
                    << cnn->Errors()[0].Description.toStdString();
            }
            ASSERT_EQ(avisos.size(), 1);
            EXPECT_EQ(avisos[0], db.Database() + "|" + db.FilePath());
        }
        ado::SetFileChangedHandler(nullptr);
        // The file as it now stands holds nothing written after the change
        // (an emptied one does not even open).
        try {
            ado::Connection otra;
            otra.Open(db.ConnectionString());
            EXPECT_EQ(otra.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID = 402"))->Value(0).toInt(), 0);
        } catch (const vb::Error &e) {
            EXPECT_NE(std::string(c.nombre), "replaced") << e.Description.toStdString();
        }
        // The sound file back for the next case.
        QFile::remove(db.FilePath() + QStringLiteral("-wal"));
        QFile::remove(db.FilePath() + QStringLiteral("-shm"));
        Write(db.FilePath(), sound);
    }
}

// A page gone bad on the disk where no write of any program shows (the
// version the last close left is taken as sound): the read that meets it
// says so.
TEST_F(AdoFile, DamageFoundAfterTheOpenIsReportedAsDamageNotAsSyntax)
{
    const int root = RootPage(db.FilePath(), "T_DATO");
    {
        QFile f(db.FilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(root - 1) * 4096));
        f.write(QByteArray(4096, char(0xA5)));
    }
    ado::sqlite::RecordClosedSound(db.FilePath());
    auto cnn = db.Open();
    EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT 1"))->Value(0).toInt(), 1);
    try {
        cnn->Execute(QStringLiteral("SELECT TEXTO FROM T_DATO WHERE ID = 7"));
        ADD_FAILURE() << "read a damaged page";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 824);
    }
    ASSERT_EQ(cnn->Errors().Count(), 1);
    EXPECT_TRUE(cnn->Errors()[0].Description.contains(QStringLiteral("is damaged"))) << cnn->Errors()[0].Description.toStdString();
}

TEST_F(AdoFile, IntegrityCheckReadsTheProgramsCollations)
{
    EXPECT_EQ(ado::sqlite::IntegrityCheck(db.FilePath()), QStringList{QStringLiteral("ok")});
    const QString texto = FileOf(QStringLiteral("TEXTO"));
    Write(texto, "no es una base");
    const QStringList findings = ado::sqlite::IntegrityCheck(texto);
    ASSERT_EQ(findings.size(), 1);
    EXPECT_TRUE(findings[0].contains(QStringLiteral("is damaged"))) << findings[0].toStdString();
}

// Overwrites the first page of `table`'s tree in `file` with noise.
void DamagePage(const QString &file, const char *table)
{
    const int root = RootPage(file, table);
    ASSERT_GT(root, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(root - 1) * 4096));
    f.write(QByteArray(4096, char(0xA5)));
}

// The description of the error the open of database `name` fails with,
// empty when it opens.
QString OpenFailure(const QString &conn)
{
    ado::Connection cnn;
    try {
        cnn.Open(conn);
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 926);
        return cnn.Errors().Count() ? cnn.Errors()[0].Description : e.Description;
    }
    return QString();
}

// The check started ahead of the open: the open takes its finding, the same
// refusal with the same message as the open's own check gives, and the file
// is read by the open only after it.
TEST_F(AdoFile, ACheckStartedAheadRefusesADamagedFileAsTheOpensOwnCheckDoes)
{
    for (const char *name : {"ROTA1", "ROTA2"}) {
        Write(FileOf(QString::fromLatin1(name)), sound);
        DamagePage(FileOf(QString::fromLatin1(name)), "T_DATO");
    }
    const QString own = OpenFailure(Conn(QStringLiteral("ROTA1")));
    EXPECT_TRUE(own.contains(QStringLiteral("is damaged"))) << own.toStdString();
    ado::sqlite::CheckDatabaseAhead(db.Server(), QStringLiteral("ROTA2"));
    const QString ahead = OpenFailure(Conn(QStringLiteral("ROTA2")));
    EXPECT_EQ(ahead, QString(own).replace(QStringLiteral("ROTA1"), QStringLiteral("ROTA2")));
    // The file is refused again at the next open, as it is without a check ahead.
    EXPECT_EQ(OpenFailure(Conn(QStringLiteral("ROTA2"))), ahead);
}

// A check ahead found the file sound; a page damaged after it, before the
// open, is a new version of the file: the open checks it again and refuses it.
TEST_F(AdoFile, AFileChangedAfterItsCheckAheadIsCheckedAgainAtTheOpen)
{
    const QString file = FileOf(QStringLiteral("SANA"));
    Write(file, sound);
    QFile::remove(file + QStringLiteral("-verificado"));
    ado::sqlite::CheckDatabaseAhead(db.Server(), QStringLiteral("SANA"));
    // The check passed when it records the version it found sound.
    for (int i = 0; i < 1000 && !QFileInfo::exists(file + QStringLiteral("-verificado")); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-verificado")));
    QThread::msleep(20);  // a later clock tick: the damage is a change of the file's time
    DamagePage(file, "T_DATO");
    const QString failure = OpenFailure(Conn(QStringLiteral("SANA")));
    EXPECT_TRUE(failure.contains(QStringLiteral("is damaged"))) << failure.toStdString();

    // A sound file checked ahead opens, reads and writes (the open goes on
    // with the check's own connection), and what it wrote is in the file.
    const QString otra = FileOf(QStringLiteral("SANA2"));
    Write(otra, sound);
    ado::sqlite::CheckDatabaseAhead(db.Server(), QStringLiteral("SANA2"));
    {
        ado::Connection cnn;
        cnn.Open(Conn(QStringLiteral("SANA2")));
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 400);
        cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'nuevo')"));
    }
    ado::Connection otraVez;
    otraVez.Open(Conn(QStringLiteral("SANA2")));
    EXPECT_EQ(otraVez.Execute(QStringLiteral("SELECT TEXTO FROM T_DATO WHERE ID = 401"))->Value(0).toString(), QStringLiteral("nuevo"));
}

// A checkpoint that could not grow the file (the disk full) wrote the first
// page, with the new page count, and not the pages past the old end: the
// log kept them, and the file opens whole through it, with every commit.
TEST_F(AdoFile, ACommitWhoseCheckpointCouldNotGrowTheFileOpensWithItsRows)
{
    const QString file = db.FilePath();
    const qint64 before = QFileInfo(file).size();
    sqlite3 *h = nullptr;
    ASSERT_EQ(ado::sqlite::OpenEngine(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE), SQLITE_OK);
    ado::sqlite::RegisterExtensions(h);
    ASSERT_EQ(sqlite3_exec(h,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "WITH RECURSIVE n(i) AS (SELECT 401 UNION ALL SELECT i + 1 FROM n WHERE i < 2400) "
                           "INSERT INTO T_DATO SELECT i, printf('vale %d %s', i, hex(zeroblob(60))) FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr), SQLITE_OK);
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(h);
    ASSERT_GT(QFileInfo(file).size(), before);
    ASSERT_TRUE(QFile::resize(file, before));
    ASSERT_TRUE(QFileInfo(file + QStringLiteral("-wal")).size() > 0);

    {
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 2400);
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT TEXTO FROM T_DATO WHERE ID = 2400"))->Value(0).toString().left(9),
                  QStringLiteral("vale 2400"));
        cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (2401, 'con espacio otra vez')"));
    }
    // Closed with room on the disk: the file took every page and is sound.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_EQ(ado::sqlite::IntegrityCheck(file), QStringList{QStringLiteral("ok")});
    ado::Connection cnn;
    cnn.Open(db.ConnectionString());
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 2401);
}

// Saves, each on a connection of its own as two stations make them, until
// the file system holding the database is full: each save that finds no
// room fails with 1105 and leaves none of its rows; every save that
// returned stays, through the checkpoints the full disk cut short (the file
// shorter than its header says, the log holding the rest), at every open
// while the disk is full and once there is room again.
TEST_F(AdoFile, ADiskThatFillsKeepsEverySaveThatReturned)
{
    // Room for the file as made and some 40 saves more.
    if (std::string porQue; !DiscoPropio(320, porQue))
        GTEST_SKIP() << porQue;
    const QByteArray &carpeta = carpeta_;
    const QString file = db.FilePath();
    Write(file, sound);
    ASSERT_EQ(Read(file), sound);
    const auto filas = [&](ado::Connection &cnn) {
        return cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID > 1000"))->Value(0).toInt();
    };

    int guardadas = 0, fallidas = 0;
    QList<int> nativos;
    for (int vale = 1; vale <= 200 && fallidas < 20; ++vale) {
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        EXPECT_EQ(filas(cnn), guardadas * 10) << "before save " << vale;
        try {
            cnn.BeginTrans();
            for (int k = 0; k < 10; ++k)
                cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (%1, '%2')")
                                .arg(vale * 1000 + 1 + k)
                                .arg(QStringLiteral("estacion %1 vale %2 ").arg(vale % 2 + 1).arg(vale).leftJustified(190, QLatin1Char('x'))));
            cnn.CommitTrans();
            ++guardadas;
        } catch (const vb::Error &e) {
            ++fallidas;
            nativos << int(e.NativeError);
            try {
                cnn.RollbackTrans();
            } catch (const vb::Error &) {
            }
        }
    }
    ASSERT_GT(guardadas, 0);
    ASSERT_GT(fallidas, 0) << "the disk never filled";
    EXPECT_EQ(nativos, QList<int>(nativos.size(), 1105));
    // A marker the full disk would not take leaves the one beside the file.
    EXPECT_FALSE(Read(file + QStringLiteral("-verificado")).trimmed().isEmpty());
    {
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        EXPECT_EQ(filas(cnn), guardadas * 10) << "with the disk full";
    }
    ASSERT_EQ(::mount("tmpfs", carpeta.constData(), "tmpfs", MS_REMOUNT, "size=16m,mode=0700"), 0) << std::strerror(errno);
    ado::Connection cnn;
    cnn.Open(db.ConnectionString());
    EXPECT_EQ(filas(cnn), guardadas * 10);
    // Whole saves only: each one's ten rows, or none of them.
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM (SELECT ID / 1000 FROM T_DATO WHERE ID > 1000 GROUP BY ID / 1000 "
                                         "HAVING COUNT(*) <> 10) AS partidos"))
                  ->Value(0)
                  .toInt(),
              0);
    cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (999, 'con lugar otra vez')"));
    cnn.Close();
    EXPECT_EQ(ado::sqlite::IntegrityCheck(file), QStringList{QStringLiteral("ok")});
}

// A sound file on a disk with no byte free is no damaged file: the open
// reads it read-only, every row there; a write is refused as the full disk
// it is (1105), nothing reaches the file, and the check's words name the
// full disk. Once there is room again, the file takes writes as before.
TEST_F(AdoFile, ASoundFileOnAFullDiskOpensReadOnlyAndSaysTheDiskIsFull)
{
    if (std::string porQue; !DiscoPropio(256, porQue))
        GTEST_SKIP() << porQue;
    const QByteArray &carpeta = carpeta_;
    const QString file = db.FilePath();
    Write(file, sound);
    {
        // Everything else the disk holds fills it to the last byte.
        QFile relleno(db.DataFolder() + QStringLiteral("/relleno"));
        ASSERT_TRUE(relleno.open(QIODevice::WriteOnly));
        const QByteArray bloque(4096, 'x');
        while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
        }
        relleno.close();
        struct statvfs sv {};
        ASSERT_EQ(::statvfs(carpeta.constData(), &sv), 0);
        ASSERT_EQ(sv.f_bavail, 0u);
    }
    // As a new process finds it: the file's full check runs too.
    ado::sqlite::ForgetCheckedVersions();

    const QStringList palabras = ado::sqlite::IntegrityCheck(file);
    ASSERT_EQ(palabras.size(), 1);
    EXPECT_TRUE(palabras[0].contains(QStringLiteral("because the disk is full"))) << palabras[0].toStdString();
    EXPECT_FALSE(palabras[0].contains(QStringLiteral("damaged"))) << palabras[0].toStdString();

    for (int vez = 1; vez <= 2; ++vez) {  // the open that checks the file, and one after it
        SCOPED_TRACE(vez);
        ado::Connection cnn;
        ASSERT_NO_THROW(cnn.Open(db.ConnectionString()));
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 400);
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT TEXTO FROM T_DATO WHERE ID = 7"))->Value(0).toString(),
                  QStringLiteral("renglon 7 de la tabla de prueba"));
        try {
            cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'sin lugar')"));
            ADD_FAILURE() << "a write on a full disk went through";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.NativeError, 1105);
            EXPECT_TRUE(e.Description.contains(QStringLiteral("because the disk is full"))) << e.Description.toStdString();
        }
    }
    EXPECT_EQ(Read(file), sound);

    // Room again: the same file opens for writing.
    ASSERT_EQ(::mount("tmpfs", carpeta.constData(), "tmpfs", MS_REMOUNT, "size=16m,mode=0700"), 0) << std::strerror(errno);
    ado::Connection cnn;
    cnn.Open(db.ConnectionString());
    cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'con lugar')"));
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 401);
    cnn.Close();
    EXPECT_EQ(ado::sqlite::IntegrityCheck(file), QStringList{QStringLiteral("ok")});
}

// A file that is no longer what the connection opened (another database
// copied over it, another file renamed over it, removed and restored from a
// copy, cut partway): the next call fails and the program is told once;
// nothing of the session reaches the file now there, not even at the close,
// and the session's log is set aside instead of applied to it.
TEST_F(AdoFile, AFileChangedUnderTheConnectionIsToldOnceAndGetsNoneOfItsPages)
{
    const QString file = db.FilePath();
    // Another database of the same tables, other rows.
    const QString otraArchivo = FileOf(QStringLiteral("OTRA"));
    Write(otraArchivo, sound);
    {
        ado::Connection otra;
        otra.Open(Conn(QStringLiteral("OTRA")));
        otra.Execute(QStringLiteral("UPDATE T_DATO SET TEXTO = 'de la otra base'"));
    }
    const QByteArray otra = Read(otraArchivo);
    ASSERT_FALSE(otra.isEmpty());
    ASSERT_NE(otra, sound);

    const struct {
        const char *nombre;
        std::function<QByteArray(const QString &)> cambia;  // what the file holds after the change
        bool abre;
    } casos[] = {
        {"copied over",
         [&](const QString &f) {
             const auto antes = ado::sqlite::FileIdentity(f);
             QFile destino(f);
             EXPECT_TRUE(destino.open(QIODevice::WriteOnly | QIODevice::Truncate));
             destino.write(otra);
             destino.close();
             EXPECT_EQ(ado::sqlite::FileIdentity(f), antes);  // the same file on the disk
             return otra;
         },
         true},
        {"renamed over",
         [&](const QString &f) {
             Write(f + QStringLiteral(".nueva"), otra);
             EXPECT_EQ(::rename(QFile::encodeName(f + QStringLiteral(".nueva")).constData(), QFile::encodeName(f).constData()), 0);
             return otra;
         },
         true},
        {"removed and restored",
         [&](const QString &f) {
             QFile::remove(f);
             Write(f, sound);
             return sound;
         },
         true},
        {"cut partway",
         [&](const QString &f) {
             QFile::resize(f, QFileInfo(f).size() / 2);
             return Read(f);
         },
         false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Write(file, sound);
        QStringList avisos;
        ado::SetFileChangedHandler([&](const QString &base, const QString &) { avisos << base; });
        QByteArray queda;
        {
            auto cnn = db.Open();
            cnn->Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'de esta sesion')"));
            queda = c.cambia(file);
            for (const char *sql : {"INSERT INTO T_DATO (ID, TEXTO) VALUES (402, 'despues')", "SELECT COUNT(*) FROM T_DATO"}) {
                cnn->Errors().Clear();
                try {
                    cnn->Execute(QString::fromLatin1(sql));
                    ADD_FAILURE() << "ran on a file changed from outside: " << sql;
                } catch (const vb::Error &e) {
                    EXPECT_EQ(e.NativeError, 5120);
                }
            }
            EXPECT_EQ(avisos, QStringList{db.Database()});
        }
        ado::SetFileChangedHandler(nullptr);
        // As the change left it, after the program's end.
        EXPECT_EQ(Read(file), queda);
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
        const QStringList apartados = QDir(db.DataFolder()).entryList({QFileInfo(file).fileName() + QStringLiteral("-wal-apartado-*")});
        ASSERT_EQ(apartados.size(), 1);
        EXPECT_GT(QFileInfo(QDir(db.DataFolder()).filePath(apartados[0])).size(), 0);
        QFile::remove(QDir(db.DataFolder()).filePath(apartados[0]));
        if (c.abre) {
            ado::Connection despues;
            despues.Open(db.ConnectionString());
            EXPECT_EQ(despues.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID >= 401"))->Value(0).toInt(), 0);
            EXPECT_EQ(despues.Execute(QStringLiteral("SELECT TEXTO FROM T_DATO WHERE ID = 1"))->Value(0).toString(),
                      QString::fromLatin1(queda == otra ? "de la otra base" : "renglon 1 de la tabla de prueba"));
        } else {
            EXPECT_FALSE(OpenFailure(db.ConnectionString()).isEmpty());
        }
    }
}

// A touch, a chmod or a modification time set back changes the open file's
// times or rights, not a byte of it: the connection goes on writing, with
// no word to the program, and every row is there at the next open; a write
// of its bytes afterwards is still told.
TEST_F(AdoFile, AChangeOfTheOpenFilesTimesOrRightsAloneIsNoChange)
{
    const QString file = db.FilePath();
    const QByteArray ruta = QFile::encodeName(file);
    for (const auto &c : testsupport::ToquesSinEscritura()) {
        for (const bool asentado : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (asentado ? ", well after the last write" : ", right after a write"));
            QStringList avisos;
            ado::SetFileChangedHandler([&](const QString &base, const QString &) { avisos << base; });
            {
                auto cnn = SesionCambiada(c.toca, asentado);
                cnn->Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (402, 'despues')"));
                EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID >= 401"))->Value(0).toInt(), 2);
                ASSERT_TRUE(c.toca(ruta));  // again, with the file as the connection last saw it
                cnn->Execute(QStringLiteral("UPDATE T_DATO SET TEXTO = 'otra vez' WHERE ID = 401"));
                EXPECT_TRUE(avisos.isEmpty());
            }
            EXPECT_TRUE(avisos.isEmpty());
            EXPECT_TRUE(QDir(db.DataFolder()).entryList({QFileInfo(file).fileName() + QStringLiteral("-wal-apartado-*")}).isEmpty());
            {
                ado::Connection cnn;
                cnn.Open(db.ConnectionString());
                EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID >= 401"))->Value(0).toInt(), 2);
                EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT TEXTO FROM T_DATO WHERE ID = 401"))->Value(0).toString(),
                          QStringLiteral("otra vez"));
                // Its own bytes written over it after the change: told.
                ASSERT_TRUE(c.toca(ruta));
                const QByteArray mismos = Read(file);
                QFile encima(file);
                ASSERT_TRUE(encima.open(QIODevice::WriteOnly | QIODevice::Truncate));
                encima.write(mismos);
                encima.close();
                try {
                    cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (403, 'encima')"));
                    ADD_FAILURE() << "wrote to a file written over from outside";
                } catch (const vb::Error &e) {
                    EXPECT_EQ(e.NativeError, 5120);
                }
                EXPECT_EQ(avisos, QStringList{db.Database()});
            }
            ado::SetFileChangedHandler(nullptr);
            for (const QString &f : QDir(db.DataFolder()).entryList({QFileInfo(file).fileName() + QStringLiteral("-wal-apartado-*")}))
                QFile::remove(QDir(db.DataFolder()).filePath(f));
        }
    }
}

// Where the system's watch cannot tell the writes (a network file system;
// here a memory file system the program does not watch either), the file's
// modification time tells them: a change of its rights leaves it, so the
// connection goes on and every row is there at the next open; a touch, a
// time set back and a write all move it, and are told once, the session's
// log set aside.
TEST_F(AdoFile, WithoutTheWriteWatchTheModificationTimeTellsTheWrites)
{
    const QByteArray carpeta = QFile::encodeName(db.DataFolder());
    if (::mount("ramfs", carpeta.constData(), "ramfs", 0, "mode=0700") != 0)
        GTEST_SKIP() << "mounting a file system needs root: " << std::strerror(errno);
    const auto desmonta = qScopeGuard([&] { ::umount2(carpeta.constData(), MNT_DETACH); });
    const QString file = db.FilePath();
    Write(file, sound);
    ASSERT_EQ(ado::sqlite::WatchWrites(file), -1);

    struct Caso {
        std::string nombre;
        std::function<bool(const QByteArray &)> cambia;
        bool contado;
    };
    std::vector<Caso> casos;
    for (const auto &t : testsupport::ToquesSinEscritura())
        casos.push_back({t.nombre, t.toca, std::string(t.nombre) != "chmod"});
    casos.push_back({"its own bytes written over it",
                     [&](const QByteArray &) {
                         const QByteArray mismos = Read(file);
                         QFile encima(file);
                         return encima.open(QIODevice::WriteOnly | QIODevice::Truncate) && encima.write(mismos) == mismos.size();
                     },
                     true});
    for (const auto &c : casos) {
        for (const bool asentado : {false, true}) {
            SCOPED_TRACE(c.nombre + (asentado ? ", well after the last write" : ", right after a write"));
            QStringList avisos;
            ado::SetFileChangedHandler([&](const QString &base, const QString &) { avisos << base; });
            {
                auto cnn = SesionCambiada(c.cambia, asentado);
                try {
                    cnn->Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (402, 'despues')"));
                    EXPECT_FALSE(c.contado) << "wrote to a file changed from outside";
                } catch (const vb::Error &e) {
                    EXPECT_TRUE(c.contado) << e.Description.toStdString();
                    EXPECT_EQ(e.NativeError, 5120);
                }
            }
            ado::SetFileChangedHandler(nullptr);
            EXPECT_EQ(avisos, c.contado ? QStringList{db.Database()} : QStringList{});
            const QStringList apartados = QDir(db.DataFolder()).entryList({QFileInfo(file).fileName() + QStringLiteral("-wal-apartado-*")});
            EXPECT_EQ(apartados.size(), c.contado ? 1 : 0);
            for (const QString &f : apartados)
                QFile::remove(QDir(db.DataFolder()).filePath(f));
            ado::Connection cnn;
            cnn.Open(db.ConnectionString());
            EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID >= 401"))->Value(0).toInt(), c.contado ? 0 : 2);
            EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), c.contado ? 400 : 402);
        }
    }
}

// A session that ended without its close left its log beside the file; the
// file is then replaced by a copy (a new file at the same name). The log is
// that session's, not the copy's: the next open sets it aside and says so,
// once, and the copy opens as it was. Left beside the file it belongs to,
// the same log is applied: every commit of that session is there.
TEST_F(AdoFile, ALogLeftByAnUncleanEndIsAppliedOnlyToItsOwnFile)
{
    const QString file = db.FilePath();
    for (const bool reemplazado : {false, true}) {
        SCOPED_TRACE(reemplazado ? "replaced" : "its own");
        Write(file, sound);
        QByteArray diario, indice, marca;
        {
            auto cnn = db.Open();
            cnn->Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'antes del corte')"));
            // What an end without the close leaves on the disk: the log
            // itself (kept by a second name), its index, the marker.
            diario = Read(file + QStringLiteral("-wal"));
            ASSERT_EQ(::link(QFile::encodeName(file + QStringLiteral("-wal")).constData(),
                             QFile::encodeName(file + QStringLiteral("-wal.queda")).constData()),
                      0);
            indice = Read(file + QStringLiteral("-shm"));
            marca = Read(file + QStringLiteral("-verificado"));
        }
        ASSERT_FALSE(diario.isEmpty());
        if (reemplazado) {
            QFile::remove(file);
            Write(file, sound);
        }
        ASSERT_EQ(::rename(QFile::encodeName(file + QStringLiteral("-wal.queda")).constData(),
                           QFile::encodeName(file + QStringLiteral("-wal")).constData()),
                  0);
        Write(file + QStringLiteral("-wal"), diario);
        Write(file + QStringLiteral("-shm"), indice);
        Write(file + QStringLiteral("-verificado"), marca);
        const QByteArray antes = Read(file);
        if (reemplazado) {
            ado::Connection cnn;
            try {
                cnn.Open(db.ConnectionString());
                ADD_FAILURE() << "opened with another file's log";
            } catch (const vb::Error &e) {
                EXPECT_EQ(e.NativeError, 5120);
                EXPECT_TRUE(e.Description.contains(QStringLiteral("set aside as"))) << e.Description.toStdString();
            }
            EXPECT_EQ(Read(file), antes);
            EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
        }
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID = 401"))->Value(0).toInt(), reemplazado ? 0 : 1);
        cnn.Close();
        for (const QString &f : QDir(db.DataFolder()).entryList({QFileInfo(file).fileName() + QStringLiteral("-wal-apartado-*")}))
            QFile::remove(QDir(db.DataFolder()).filePath(f));
    }
}

// The full check reads every page: a start after a clean close of a file
// nobody changed since does not run it; a start after an end without the
// close, or after a change from outside, does.
TEST_F(AdoFile, AStartAfterACleanCloseOfAnUnchangedFileReadsNotEveryPage)
{
    const QString file = db.FilePath();
    const struct {
        const char *nombre;
        std::function<void()> entre;  // between the close and the next start
        bool revisa;
    } casos[] = {
        {"clean close", [] {}, false},
        {"end without the close",
         [&] {
             sqlite3 *h = nullptr;
             ASSERT_EQ(ado::sqlite::OpenEngine(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE), SQLITE_OK);
             ado::sqlite::RegisterExtensions(h);
             ASSERT_EQ(sqlite3_exec(h, "INSERT INTO T_DATO VALUES (402, 'sin cerrar')", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
             sqlite3_close_v2(h);
         },
         true},
        {"changed from outside",
         [&] {
             QThread::msleep(20);
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(f.size());
             f.write(QByteArray(4096, '\0'));  // a page at the end nothing refers to
         },
         true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Write(file, sound);
        QFile::remove(file + QStringLiteral("-verificado"));
        {
            ado::Connection cnn;
            cnn.Open(db.ConnectionString());
            cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (401, 'acceso')"));
        }
        c.entre();
        ado::sqlite::ForgetCheckedVersions();  // a new start
        const long antes = ado::sqlite::FullChecks();
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        EXPECT_EQ(ado::sqlite::FullChecks() - antes, c.revisa ? 1 : 0);
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID = 401"))->Value(0).toInt(), 1);
    }
}

// Another station: a process of its own that opens the database, saves a
// row (its log holds it) and keeps the file open until told to close it, or
// to end as a killed program does, without its close.
class OtraEstacion {
public:
    explicit OtraEstacion(const QString &conn)
    {
        int listo[2], fin[2];
        if (::pipe(listo) != 0 || ::pipe(fin) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(listo[0]);
            ::close(fin[1]);
            char orden = 'e';
            {
                ado::Connection cnn;
                try {
                    cnn.Open(conn);
                    cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (500, 'otra estacion')"));
                    orden = 'l';
                } catch (...) {
                }
                (void)!::write(listo[1], &orden, 1);
                if (orden != 'l' || ::read(fin[0], &orden, 1) != 1 || orden == 'k')
                    ::_exit(orden == 'k' ? 0 : 1);
            }
            ::_exit(0);
        }
        ::close(listo[1]);
        ::close(fin[0]);
        fin_ = fin[1];
        char respuesta = 0;
        abierta_ = pid_ > 0 && ::read(listo[0], &respuesta, 1) == 1 && respuesta == 'l';
        ::close(listo[0]);
    }
    ~OtraEstacion() { Termina('c'); }
    bool Abierta() const { return abierta_; }
    // 'c': closes the database and ends; 'k': ends without the close.
    void Termina(char orden)
    {
        if (pid_ <= 0)
            return;
        (void)!::write(fin_, &orden, 1);
        ::close(fin_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int fin_ = -1;
    bool abierta_ = false;
};

// The pages a log beside `file` holds.
QSet<int> PagesInTheLog(const QString &file)
{
    const QByteArray log = Read(file + QStringLiteral("-wal"));
    QSet<int> pages;
    for (qsizetype at = 32; at + 24 + 4096 <= log.size(); at += 24 + 4096)
        pages << int(qFromBigEndian<quint32>(log.constData() + at));
    return pages;
}

// A start while another station has the file open, after that station
// found it sound: the file and its log are the ones that station keeps, so
// no page is read for the check, and the start sees what it saved. A page
// damaged from outside meanwhile, or a station that ended without its
// close, brings the full check back.
TEST_F(AdoFile, AStartWhileAnotherStationHasTheFileOpenReadsNotEveryPage)
{
    const QString file = db.FilePath();
    ASSERT_EQ(qFromBigEndian<quint32>(sound.constData() + 36), 0u);  // no free page: a damaged one is always read
    enum class Otra { Proceso, ConexionPropia, SinCerrar, PaginaDanada };
    const struct {
        const char *nombre;
        Otra otra;
        bool revisa;
    } casos[] = {
        {"another process has it open", Otra::Proceso, false},
        {"another connection of this program has it open", Otra::ConexionPropia, false},
        {"the other process ended without its close", Otra::SinCerrar, true},
        {"a page damaged while the other process has it open", Otra::PaginaDanada, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Write(file, sound);
        QFile::remove(file + QStringLiteral("-verificado"));
        ado::sqlite::ForgetCheckedVersions();
        std::unique_ptr<OtraEstacion> otra;
        std::unique_ptr<ado::Connection> propia;
        if (c.otra == Otra::ConexionPropia) {
            propia = db.Open();
            propia->Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (500, 'otra estacion')"));
        } else {
            otra = std::make_unique<OtraEstacion>(db.ConnectionString());
            ASSERT_TRUE(otra->Abierta());
        }
        ASSERT_FALSE(PagesInTheLog(file).isEmpty());
        if (c.otra == Otra::SinCerrar)
            otra->Termina('k');
        if (c.otra == Otra::PaginaDanada) {
            const QSet<int> enElDiario = PagesInTheLog(file);
            int pagina = 0;
            for (const char *arbol : {"T_DATO", "IX_T_DATO_TEXTO"})
                if (!pagina && !enElDiario.contains(RootPage(file, arbol)))
                    pagina = RootPage(file, arbol);
            ASSERT_GT(pagina, 1);
            QThread::msleep(20);
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(qint64(pagina - 1) * 4096));
            f.write(QByteArray(4096, char(0xA5)));
        }
        ado::sqlite::ForgetCheckedVersions();  // a new start
        const long antes = ado::sqlite::FullChecks();
        if (c.otra == Otra::PaginaDanada) {
            EXPECT_TRUE(OpenFailure(db.ConnectionString()).contains(QStringLiteral("damaged")));
            EXPECT_EQ(ado::sqlite::FullChecks() - antes, 1);
            continue;
        }
        ado::Connection cnn;
        cnn.Open(db.ConnectionString());
        EXPECT_EQ(ado::sqlite::FullChecks() - antes, c.revisa ? 1 : 0);
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT TEXTO FROM T_DATO WHERE ID = 500"))->Value(0).toString(),
                  QStringLiteral("otra estacion"));
        cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (501, 'esta estacion')"));
        cnn.Close();
        propia.reset();
        otra.reset();
        // Both stations' rows, read back by a start after both closed.
        ado::sqlite::ForgetCheckedVersions();
        const long despues = ado::sqlite::FullChecks();
        ado::Connection ultima;
        ultima.Open(db.ConnectionString());
        EXPECT_EQ(ado::sqlite::FullChecks() - despues, 0);
        EXPECT_EQ(ultima.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO WHERE ID IN (500, 501)"))->Value(0).toInt(), 2);
    }
}

// Whether another process could take the file for its own: no connection
// holds its share of the file's locks.
bool OtroProcesoPuedeTomarlo(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(path.constData(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0x40000000 + 2;  // the engine's shared bytes
        fl.l_len = 510;
        const bool libre = fd >= 0 && ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type == F_UNLCK;
        ::_exit(libre ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A second connection of the program to an open file looks at it before its
// open without dropping the first one's locks (another program would then
// take the file as if nobody had it open, end its log and delete it).
TEST_F(AdoFile, OpeningTheFileAgainKeepsTheFirstConnectionsHoldOnIt)
{
    auto primera = db.Open();
    EXPECT_EQ(primera->Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 400);
    EXPECT_FALSE(OtroProcesoPuedeTomarlo(db.FilePath()));
    ado::sqlite::ForgetCheckedVersions();  // the second open looks at the file again
    auto segunda = db.Open();
    EXPECT_FALSE(OtroProcesoPuedeTomarlo(db.FilePath()));
    segunda.reset();
    EXPECT_FALSE(OtroProcesoPuedeTomarlo(db.FilePath()));
    primera.reset();
    EXPECT_TRUE(OtroProcesoPuedeTomarlo(db.FilePath()));
}

// Runs `sql` expecting the lock error: one error, after one wait of the busy time.
void ExpectOneLockError(ado::Connection &cnn, const QString &sql)
{
    SCOPED_TRACE(sql.toStdString());
    QElapsedTimer clock;
    clock.start();
    try {
        cnn.Execute(sql);
        ADD_FAILURE() << "went through another program's lock";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 1222);
    }
    const qint64 waited = clock.elapsed();
    ASSERT_EQ(cnn.Errors().Count(), 1);
    EXPECT_EQ(cnn.Errors()[0].NativeError, 1222);
    // One wait of the busy time (400 ms here), not one per step of the call.
    EXPECT_GE(waited, 350);
    EXPECT_LT(waited, 1200);
}

TEST_F(AdoFile, AnotherProgramsLockIsReportedOnceAfterTheBusyTime)
{
    qputenv("PANOL_ESPERA_BLOQUEO_MS", "400");
    auto cnn = db.Open();
    sqlite3 *other = nullptr;
    ASSERT_EQ(ado::sqlite::OpenEngine(QFile::encodeName(db.FilePath()).constData(), &other, SQLITE_OPEN_READWRITE), SQLITE_OK);
    ado::sqlite::RegisterExtensions(other);

    // Another program writing: readers go on, a writer waits once.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO T_DATO VALUES (401, 'otro programa');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 400);
    ExpectOneLockError(*cnn, QStringLiteral("UPDATE T_DATO SET TEXTO = 'x' WHERE ID = 1"));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    cnn.reset();

    // Another program holding the whole file: a reader is locked out, and
    // what it could not read then reads right once the lock is gone.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "INSERT INTO T_DATO VALUES (402, 'otro programa');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    cnn = db.Open();
    qunsetenv("PANOL_ESPERA_BLOQUEO_MS");
    ExpectOneLockError(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_DATO"));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(other);
    EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 402);
}

TEST(ConnectionValue, NoTypedValueAddsOrReplacesAKey)
{
    const char *values[] = {"PANOL", "a;Database=OTRA", "x=y", "{llave", "llave}", "{a}}b;c}", "com\"illa", "ap'ostrofe",
                            " blanco ", "", "Ñandú;Pwd=1"};
    for (const char *v : values) {
        const QString value = QString::fromUtf8(v);
        SCOPED_TRACE(v);
        const QString text = QStringLiteral("Provider=SQLOLEDB;Server=%1;Database=%1;UId=%1;Pwd=%1;").arg(ado::ConnectionValue(value));
        const ado::ConnectionInfo info = ado::ConnectionInfo::Parse(text);
        EXPECT_EQ(info.server, value);
        EXPECT_EQ(info.database, value);
        EXPECT_EQ(info.user, value);
        EXPECT_EQ(info.password, value);
        QStringList keys = info.values.keys();
        keys.sort();
        EXPECT_EQ(keys, (QStringList{"database", "provider", "pwd", "server", "uid"}));
    }
    // Plain values stay as they are, so the strings the program always built do not change.
    EXPECT_EQ(ado::ConnectionValue(QStringLiteral("EMBEBIDO.SUC1")), QStringLiteral("EMBEBIDO.SUC1"));
    EXPECT_EQ(ado::ConnectionValue(QStringLiteral("a;b}")), QStringLiteral("{a;b}}}"));
}

TEST_F(AdoFile, ADatabaseNamedWithConnectionStringMarksOpensThatDatabase)
{
    const QString name = QStringLiteral("A;B={x}}'\"=");
    db.CreateDatabase(db.Server(), name, QStringLiteral("CREATE TABLE T_SOLO (A int); INSERT INTO T_SOLO VALUES (7);"));
    ado::Connection cnn;
    cnn.Open(Conn(name));
    EXPECT_EQ(cnn.DefaultDatabase(), name);
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT A FROM T_SOLO"))->Value(0).toInt(), 7);
}

} // namespace

namespace {

using testsupport::LlenaDisco;

} // namespace

// A disk with little room left (32 KiB, the log's index, and less): the
// check of a file the last session closed sound reads every page and says
// "ok", or says the disk is full (1105) as the open does, never a bare I/O
// error; the open reads the file either way.
TEST_F(AdoFile, TheCheckOnADiskWithLittleRoomSaysTheDiskIsFull)
{
    if (std::string porQue; !DiscoPropio(256, porQue))
        GTEST_SKIP() << porQue;
    const QString file = db.FilePath();
    const QString relleno = db.DataFolder() + QStringLiteral("/relleno");
    for (const quint64 libre : {quint64(32 * 1024), quint64(16 * 1024), quint64(4096), quint64(0)}) {
        SCOPED_TRACE(libre);
        QFile::remove(relleno);
        Write(file, sound);
        {
            // a session that closes cleanly vouches for the version it leaves
            ado::Connection cnn;
            cnn.Open(db.ConnectionString());
            EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 400);
        }
        const QByteArray cerrado = Read(file);
        ASSERT_TRUE(LlenaDisco(db.DataFolder(), libre, relleno));
        ado::sqlite::ForgetCheckedVersions();  // as a new process finds it
        const QStringList palabras = ado::sqlite::IntegrityCheck(file);
        ASSERT_EQ(palabras.size(), 1);
        EXPECT_TRUE(palabras[0] == QLatin1String("ok") || palabras[0].contains(QStringLiteral("because the disk is full")))
            << palabras[0].toStdString();
        ado::Connection cnn;
        ASSERT_NO_THROW(cnn.Open(db.ConnectionString()));
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 400);
        cnn.Close();
        EXPECT_EQ(Read(file), cerrado);
    }
}

// A station that opened read-only on a full disk is told so, and once there
// is room again it reads what other stations commit (before and after a
// checkpoint) and writes itself, told again.
TEST_F(AdoFile, AStationReadOnlyOnAFullDiskSeesOthersCommitsAndWritesOnceThereIsRoom)
{
    if (std::string porQue; !DiscoPropio(256, porQue))
        GTEST_SKIP() << porQue;
    const QString file = db.FilePath();
    Write(file, sound);
    const QString relleno = db.DataFolder() + QStringLiteral("/relleno");
    ASSERT_TRUE(LlenaDisco(db.DataFolder(), 0, relleno));
    ado::sqlite::ForgetCheckedVersions();
    QList<bool> avisos;
    ado::SetReadOnlyHandler([&](const QString &base, const ado::ReadOnlyState &estado) {
        EXPECT_FALSE(base.isEmpty());
        EXPECT_EQ(estado.cause, estado.readOnly ? ado::ReadOnlyCause::FullDisk : ado::ReadOnlyCause::None);
        EXPECT_FALSE(estado.upgradeWaits);
        avisos << estado.readOnly;
    });
    const auto sinAviso = qScopeGuard([] { ado::SetReadOnlyHandler(nullptr); });
    const auto filas = [](ado::Connection &cnn) { return cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(); };
    const auto inserta = [](ado::Connection &cnn, int desde, int cuantas) {
        cnn.BeginTrans();
        for (int i = desde; i < desde + cuantas; ++i)
            cnn.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (%1, 'otra estacion')").arg(i));
        cnn.CommitTrans();
    };

    ado::Connection estacion;
    ASSERT_NO_THROW(estacion.Open(db.ConnectionString()));
    EXPECT_EQ(avisos, QList<bool>{true});
    EXPECT_EQ(filas(estacion), 400);
    EXPECT_EQ(filas(estacion), 400);  // still full: still read-only, nothing told again
    EXPECT_EQ(avisos, QList<bool>{true});

    // Room again: another station writes.
    ASSERT_TRUE(QFile::remove(relleno));
    {
        ado::Connection otra;
        otra.Open(db.ConnectionString());
        inserta(otra, 1001, 20);
        EXPECT_EQ(filas(estacion), 420);
        EXPECT_EQ(avisos, (QList<bool>{true, false}));
        inserta(otra, 2001, 30);
        EXPECT_EQ(filas(estacion), 450);
    }  // its close checkpoints the log into the file
    EXPECT_EQ(filas(estacion), 450);
    estacion.Execute(QStringLiteral("INSERT INTO T_DATO (ID, TEXTO) VALUES (3001, 'esta estacion')"));
    estacion.Close();
    ado::Connection despues;
    despues.Open(db.ConnectionString());
    EXPECT_EQ(filas(despues), 451);
    despues.Close();
    EXPECT_EQ(ado::sqlite::IntegrityCheck(file), QStringList{QStringLiteral("ok")});
}
