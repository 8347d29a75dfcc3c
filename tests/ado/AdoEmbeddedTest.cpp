// The embedded engine through the ADO-shaped objects, on a real database
// built from schema/ plus each test's own tables.
#include "ado/AdoEngine.h"
#include "ado/ReadScope.h"
#include "ado/sqlite/Statements.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <atomic>
#include <cstring>
#include <set>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const char *kTables = R"(
CREATE TABLE T_KEY (ID varchar(10) COLLATE SUITE NOT NULL PRIMARY KEY, NOMBRE varchar(10) COLLATE SUITE, FECHA datetime, ACTIVO bit NOT NULL DEFAULT 0, IMPORTE money);
CREATE TABLE TA_CONFIG_FORM_T (ID integer primary key autoincrement, FORMULARIO varchar(100) COLLATE SUITE, USUARIO varchar(50) COLLATE SUITE, VALOR varchar(255) COLLATE SUITE);
)";

long Count(ado::Connection &cnn, const QString &sql)
{
    auto rs = cnn.Execute(sql);
    return rs->Fields().Item(0).Value.toInt();
}

TEST(AdoEmbedded, OpensOnlyAnExistingDatabase)
{
    testsupport::EmbeddedDb db(kTables);
    ado::Connection cnn;
    db.Open(cnn);
    EXPECT_EQ(cnn.State(), ado::adStateOpen);
    EXPECT_THROW(cnn.Open(db.ConnectionString()), vb::Error);  // 3705

    ado::Connection other;
    try {
        other.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("embebido"), QStringLiteral("NOPE")));
        FAIL() << "opened a missing database";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 4060);
        EXPECT_EQ(e.Number, vb::ErrProvider);
    }
    ASSERT_EQ(other.Errors().Count(), 1);
    EXPECT_EQ(other.Errors()[0].NativeError, 4060);
    EXPECT_EQ(other.State(), ado::adStateClosed);

    // a database name never reaches outside the server's folder
    db.CreateDatabase(QStringLiteral("EMBEBIDO.SUB"), QStringLiteral("OTRA"));
    const std::pair<const char *, const char *> outside[] = {
        {"EMBEBIDO.SUB", "../PANOL"}, {"EMBEBIDO", "SUB/OTRA"}, {"EMBEBIDO", "./PANOL"}};
    for (const auto &[server, name] : outside) {
        ado::Connection c;
        EXPECT_THROW(c.Open(testsupport::EmbeddedDb::ConnectionStringFor(QString::fromUtf8(server), QString::fromUtf8(name))), vb::Error) << name;
        EXPECT_EQ(c.State(), ado::adStateClosed);
    }
    ado::Connection inside;
    inside.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("EMBEBIDO.SUB"), QStringLiteral("OTRA")));
    EXPECT_EQ(inside.State(), ado::adStateOpen);
}

TEST(AdoEmbedded, ReadsTypedFields)
{
    testsupport::EmbeddedDb db(QString::fromUtf8(kTables) + QStringLiteral(
        "INSERT INTO T_KEY VALUES ('a1', 'uno', '2023-03-31 18:05:00', 1, 100.5);"));
    auto cnn = db.Open();
    auto rs = cnn->Execute(QStringLiteral("SELECT * FROM T_KEY"));
    ASSERT_EQ(rs->RecordCount(), 1);
    auto &f = rs->Fields();
    EXPECT_EQ(f["nombre"].Type, ado::adVarChar);
    EXPECT_EQ(f["NOMBRE"].DefinedSize, 10);
    EXPECT_EQ(f["fecha"].Type, ado::adDBTimeStamp);
    EXPECT_EQ(f["fecha"].Value.toDateTime(), QDateTime(QDate(2023, 3, 31), QTime(18, 5)));
    EXPECT_EQ(f["activo"].Type, ado::adBoolean);
    EXPECT_EQ(f["activo"].Value.toBool(), true);
    EXPECT_EQ(f["importe"].Type, ado::adCurrency);
    EXPECT_DOUBLE_EQ(f["importe"].Value.toDouble(), 100.5);
    EXPECT_THROW(f["missing"], vb::Error);
    try {
        f["missing"];
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 3265);
    }
}

TEST(AdoEmbedded, TextsNestedBeyondTheParsersDepthAreRefusedWithoutACrash)
{
    testsupport::EmbeddedDb db(kTables);
    ado::Connection cnn;
    db.Open(cnn);
    const auto repeat = [](const char *piece, int n) { return QString::fromLatin1(piece).repeated(n); };
    struct Case {
        const char *name;
        QString sql;
    };
    const std::vector<Case> deep{
        {"5,000 nested parentheses", QStringLiteral("SELECT ") + repeat("(", 5000) + QStringLiteral("1") + repeat(")", 5000)},
        {"10,000 nested CASE", QStringLiteral("SELECT ") + repeat("CASE WHEN 1 = 1 THEN ", 10000) + QStringLiteral("1") +
                                   repeat(" END", 10000)},
        {"100,000 NOT", QStringLiteral("SELECT 1 WHERE ") + repeat("NOT ", 100000) + QStringLiteral("1 = 1")},
        {"100,000 signs", QStringLiteral("SELECT ") + repeat("- ", 100000) + QStringLiteral("1")},
        {"a chain of 100,000 additions", QStringLiteral("SELECT 1") + repeat(" + 1", 100000)},
        {"a chain of 100,000 OR", QStringLiteral("SELECT 1 WHERE 1 = 0") + repeat(" OR 1 = 0", 100000)},
        {"5,000 nested subqueries", QStringLiteral("SELECT ") + repeat("(SELECT ", 5000) + QStringLiteral("1") + repeat(")", 5000)},
        {"5,000 nested sources", QStringLiteral("SELECT * FROM ") + repeat("(", 5000) + QStringLiteral("T_KEY") + repeat(")", 5000)},
        // Deep enough for the engine's own parser, not for the translator's:
        // the same report.
        {"200 nested parentheses", QStringLiteral("SELECT ") + repeat("(", 200) + QStringLiteral("1") + repeat(")", 200)},
    };
    for (const Case &c : deep) {
        cnn.Errors().Clear();
        EXPECT_THROW(cnn.Execute(c.sql), vb::Error) << c.name;
        ASSERT_GE(cnn.Errors().Count(), 1) << c.name;
        EXPECT_TRUE(cnn.Errors()[0].Description.contains(QLatin1String("parser stack overflow")))
            << c.name << ": " << cnn.Errors()[0].Description.toStdString();
    }
    // The connection goes on, and ordinary nesting runs.
    EXPECT_EQ(Count(cnn, QStringLiteral("SELECT ") + repeat("(", 20) + QStringLiteral("3") + repeat(")", 20)), 3);
    EXPECT_EQ(Count(cnn, QStringLiteral("SELECT 1") + repeat(" + 1", 50)), 51);
}

// A file system layer over the engine's own that counts the syncs of the
// write-ahead log: a commit that returns before its log is synced can be lost
// by a power cut.
struct SyncCounter {
    static inline sqlite3_vfs *real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline std::atomic<int> walSyncs{0};
    struct File {
        sqlite3_file base;
        sqlite3_file *real;
        bool wal;
    };
    static sqlite3_file *R(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }
    static int Close(sqlite3_file *f)
    {
        const int rc = R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
        sqlite3_free(R(f));
        return rc;
    }
    static int Read(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
    static int Write(sqlite3_file *f, const void *b, int n, sqlite3_int64 o) { return R(f)->pMethods->xWrite(R(f), b, n, o); }
    static int Truncate(sqlite3_file *f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); }
    static int Sync(sqlite3_file *f, int flags)
    {
        if (reinterpret_cast<File *>(f)->wal)
            ++walSyncs;
        return R(f)->pMethods->xSync(R(f), flags);
    }
    static int FileSize(sqlite3_file *f, sqlite3_int64 *n) { return R(f)->pMethods->xFileSize(R(f), n); }
    static int Lock(sqlite3_file *f, int l) { return R(f)->pMethods->xLock(R(f), l); }
    static int Unlock(sqlite3_file *f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
    static int CheckReservedLock(sqlite3_file *f, int *r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); }
    static int FileControl(sqlite3_file *f, int op, void *a) { return R(f)->pMethods->xFileControl(R(f), op, a); }
    static int SectorSize(sqlite3_file *f) { return R(f)->pMethods->xSectorSize(R(f)); }
    static int DeviceCharacteristics(sqlite3_file *f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
    static int ShmMap(sqlite3_file *f, int i, int sz, int e, void volatile **p) { return R(f)->pMethods->xShmMap(R(f), i, sz, e, p); }
    static int ShmLock(sqlite3_file *f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); }
    static void ShmBarrier(sqlite3_file *f) { R(f)->pMethods->xShmBarrier(R(f)); }
    static int ShmUnmap(sqlite3_file *f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); }
    static int Fetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return R(f)->pMethods->xFetch(R(f), o, n, p); }
    static int Unfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }
    static inline const sqlite3_io_methods methods{3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
                                                   CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
                                                   ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
    static int Open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *out)
    {
        auto *file = reinterpret_cast<File *>(f);
        file->base.pMethods = nullptr;
        file->real = static_cast<sqlite3_file *>(sqlite3_malloc(real->szOsFile));
        std::memset(file->real, 0, size_t(real->szOsFile));
        file->wal = (flags & SQLITE_OPEN_WAL) != 0;
        const int rc = real->xOpen(real, name, file->real, flags, out);
        if (rc != SQLITE_OK) {
            sqlite3_free(file->real);
            return rc;
        }
        file->base.pMethods = &methods;
        return SQLITE_OK;
    }
    static void Install()
    {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "contador";
        vfs.szOsFile = int(sizeof(File));
        vfs.xOpen = Open;
        vfs.pNext = nullptr;
        sqlite3_vfs_register(&vfs, 1);
    }
    static void Remove()
    {
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }
};

TEST(AdoEmbedded, ACommitIsOnTheDiskWhenItReturns)
{
    testsupport::EmbeddedDb db(kTables);
    SyncCounter::Install();
    {
        ado::Connection cnn;
        db.Open(cnn);
        cnn.Execute(QStringLiteral("INSERT INTO T_KEY (ID) VALUES ('antes')"));
        const int antes = SyncCounter::walSyncs;
        cnn.BeginTrans();
        cnn.Execute(QStringLiteral("INSERT INTO T_KEY (ID, NOMBRE) VALUES ('V1', 'vale')"));
        cnn.CommitTrans();
        EXPECT_GT(SyncCounter::walSyncs, antes) << "the commit returned before its log reached the disk";
        const int despues = SyncCounter::walSyncs;
        cnn.Execute(QStringLiteral("UPDATE T_KEY SET NOMBRE = 'otro' WHERE ID = 'V1'"));  // a statement's own commit too
        EXPECT_GT(SyncCounter::walSyncs, despues);
    }
    SyncCounter::Remove();
}

// Within a read scope the connection's reads share one snapshot: another
// connection's commit shows only after the scope, or after the connection's
// own write, which also drops every remembered read.
TEST(AdoEmbedded, AReadScopeKeepsOneSnapshotUntilAWriteOrItsEnd)
{
    testsupport::EmbeddedDb db(QString::fromUtf8(kTables) + QStringLiteral("INSERT INTO T_KEY (ID, NOMBRE) VALUES ('a', 'uno');"));
    auto lector = db.Open();
    auto escritor = db.Open();
    const QString nombre = QStringLiteral("SELECT NOMBRE FROM T_KEY WHERE ID = 'a'");
    auto leeNombre = [&] { return lector->Execute(nombre)->Fields().Item(0).Value.toString(); };
    for (const bool recuerda : {false, true}) {
        SCOPED_TRACE(recuerda ? "remembering" : "snapshot only");
        escritor->Execute(QStringLiteral("DELETE FROM T_KEY WHERE ID <> 'a'"));
        escritor->Execute(QStringLiteral("UPDATE T_KEY SET NOMBRE = 'uno' WHERE ID = 'a'"));
        {
            const ado::ReadScope scope(*lector, recuerda);
            EXPECT_EQ(Count(*lector, QStringLiteral("SELECT COUNT(*) FROM T_KEY")), 1);
            EXPECT_EQ(leeNombre(), QStringLiteral("uno"));
            escritor->Execute(QStringLiteral("INSERT INTO T_KEY (ID) VALUES ('b')"));
            escritor->Execute(QStringLiteral("UPDATE T_KEY SET NOMBRE = 'dos' WHERE ID = 'a'"));
            EXPECT_EQ(Count(*lector, QStringLiteral("SELECT COUNT(*) FROM T_KEY")), 1);
            EXPECT_EQ(leeNombre(), QStringLiteral("uno"));
            // The connection's own write: the next read sees everything committed.
            lector->Execute(QStringLiteral("INSERT INTO T_KEY (ID) VALUES ('c')"));
            EXPECT_EQ(Count(*lector, QStringLiteral("SELECT COUNT(*) FROM T_KEY")), 3);
            EXPECT_EQ(leeNombre(), QStringLiteral("dos"));
            // Within a transaction a read sees the transaction's own writes, and
            // after the rollback the rows as they stand.
            lector->BeginTrans();
            EXPECT_EQ(leeNombre(), QStringLiteral("dos"));
            lector->Execute(QStringLiteral("UPDATE T_KEY SET NOMBRE = 'tres' WHERE ID = 'a'"));
            EXPECT_EQ(leeNombre(), QStringLiteral("tres"));
            lector->RollbackTrans();
            EXPECT_EQ(leeNombre(), QStringLiteral("dos"));
            escritor->Execute(QStringLiteral("UPDATE T_KEY SET NOMBRE = 'cuatro' WHERE ID = 'a'"));
            EXPECT_EQ(leeNombre(), QStringLiteral("dos"));
            // A write of the other connection is not refused for the snapshot held.
            escritor->Execute(QStringLiteral("INSERT INTO T_KEY (ID) VALUES ('d')"));
        }
        EXPECT_EQ(leeNombre(), QStringLiteral("cuatro"));
        EXPECT_EQ(Count(*lector, QStringLiteral("SELECT COUNT(*) FROM T_KEY")), 4);
        // A recordset's editing writes as well.
        {
            const ado::ReadScope scope(*lector, recuerda);
            EXPECT_EQ(leeNombre(), QStringLiteral("cuatro"));
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT * FROM T_KEY WHERE ID = 'a'"), *lector, ado::adOpenKeyset, ado::adLockOptimistic);
            rs.Fields().Item(QStringLiteral("NOMBRE")).Value = QStringLiteral("cinco");
            rs.Update();
            EXPECT_EQ(leeNombre(), QStringLiteral("cinco"));
        }
    }
}

// A remembering scope gives a read its first rows again only when the text
// reads the same rows each time: a random value, whatever its case, is read
// anew.
TEST(AdoEmbedded, ARememberingScopeReadsARandomValueAnew)
{
    testsupport::EmbeddedDb db(QString::fromUtf8(kTables) + QStringLiteral("INSERT INTO T_KEY (ID, NOMBRE) VALUES ('a', 'uno');"));
    auto cnn = db.Open();
    const ado::ReadScope scope(*cnn, true);
    for (const QString &sql : {QStringLiteral("SELECT ABS(RANDOM()) FROM T_KEY"),
                               QStringLiteral("select abs(rAnDoM()) from T_KEY"),
                               QStringLiteral("SELECT NOMBRE, ABS(RANDOM()) AS N FROM T_KEY WHERE ID = 'a'")}) {
        SCOPED_TRACE(sql.toStdString());
        std::set<qint64> vistos;
        for (int i = 0; i < 4; ++i) {
            auto rs = cnn->Execute(sql);
            vistos.insert(rs->Fields().Item(rs->Fields().Count() - 1).Value.toLongLong());
        }
        EXPECT_GT(vistos.size(), 1u);
    }
}

} // namespace

namespace {

// Letting go of what the engine keeps changes no answer: a record set open
// across it reads on to its end, texts compiled and translated before read
// and write as before, and a text of the same shape still shares its
// translation.
TEST(AdoEmbedded, ReleasingKeptMemoryChangesNoAnswer)
{
    testsupport::EmbeddedDb db(QString::fromUtf8(kTables));
    auto cnn = db.Open();
    auto inserta = [&](int desde, int hasta) {
        QString lote = QStringLiteral("BEGIN TRANSACTION\r");
        for (int i = desde; i < hasta; ++i)
            lote += QStringLiteral("INSERT INTO T_KEY (ID, NOMBRE, IMPORTE) VALUES ('k%1', 'n''%1', %2)\r")
                        .arg(i, 3, 10, QLatin1Char('0'))
                        .arg(i * 1.25);
        cnn->Execute(lote + QStringLiteral("COMMIT TRANSACTION"));
    };
    auto lee = [&](const QString &id) {
        auto rs = cnn->Execute(QStringLiteral("SELECT NOMBRE, IMPORTE FROM T_KEY WHERE ID = '") + id +
                               QStringLiteral("'"));
        return rs->EOF_() ? QString()
                          : rs->Fields().Item(0).Value.toString() + QLatin1Char('|') +
                                QString::number(rs->Fields().Item(1).Value.toDouble());
    };
    inserta(0, 40);
    QStringList antes;
    for (int i = 0; i < 45; ++i)
        antes << lee(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')));

    ado::Recordset abierto;
    abierto.Open(QStringLiteral("SELECT ID FROM T_KEY ORDER BY ID"), *cnn);
    ASSERT_FALSE(abierto.EOF_());
    QStringList recorridos{abierto.Fields().Item(0).Value.toString()};
    abierto.MoveNext();

    const long compartidasAntes = ado::sqlite::gSharedRuns.load();
    cnn->ReleaseMemory();
    while (!abierto.EOF_()) {
        recorridos << abierto.Fields().Item(0).Value.toString();
        abierto.MoveNext();
    }
    abierto.Close();
    ASSERT_EQ(recorridos.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(recorridos[i], QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')));

    QStringList despues;
    for (int i = 0; i < 45; ++i)
        despues << lee(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(antes[7], QStringLiteral("n'007|8.75"));
    EXPECT_TRUE(antes[44].isEmpty());
    EXPECT_GT(ado::sqlite::gSharedRuns.load(), compartidasAntes);

    inserta(40, 45);
    cnn->ReleaseMemory();
    EXPECT_EQ(lee(QStringLiteral("k044")), QStringLiteral("n'044|55"));
    EXPECT_EQ(Count(*cnn, QStringLiteral("SELECT COUNT(*) FROM T_KEY")), 45);
}

} // namespace

// Texts that differ only by trailing blanks are equal under the suite's
// collation in every way a statement looks them up: a join over enough rows
// for the engine to filter its look-ups, and a clean-up through a UNION's
// texts in an IN, find every row the server finds.
TEST(AdoEmbedded, TextsEqualButForTrailingBlanksMeetInJoinsAndLookUps)
{
    testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    QStringList fill{QStringLiteral("CREATE TABLE Claves1 (Codigo varchar(10), N int)\r\nCREATE TABLE Claves2 (Codigo varchar(10), M int)\r\n"
                                    "CREATE TABLE Cifras (D int)")};
    for (int i = 0; i <= 9; ++i)
        fill << QStringLiteral("INSERT INTO Cifras VALUES (%1)").arg(i);
    fill << QStringLiteral("INSERT INTO Claves1 SELECT 'k' + CAST(a.D * 100 + b.D * 10 + c.D + 1 AS varchar(5)), a.D * 100 + b.D * 10 + c.D + 1"
                           " FROM Cifras a, Cifras b, Cifras c");
    for (int i = 1; i <= 50; ++i)
        fill << QStringLiteral("INSERT INTO Claves2 VALUES ('K%1 ', %1)").arg(i * 7);
    cnn->Execute(fill.join(QStringLiteral("\r\n")));
    cnn->Execute(QStringLiteral("CREATE INDEX IX_Claves2 ON Claves2 (M)"));
    EXPECT_EQ(Count(*cnn, QStringLiteral("SELECT COUNT(*) FROM Claves1 a JOIN Claves2 b ON a.Codigo = b.Codigo WHERE b.M > 0")), 50);
    EXPECT_EQ(Count(*cnn, QStringLiteral("SELECT COUNT(*) FROM Claves1 WHERE N IN (SELECT K FROM (SELECT NULL AS X, 0 AS K UNION ALL"
                                         " SELECT Codigo, N FROM Claves1) d WHERE X = 'K7 ')")),
              1);
    cnn->Execute(QStringLiteral("DELETE FROM Claves1 WHERE N IN (SELECT K FROM (SELECT Codigo AS X, N AS K FROM Claves1 WHERE N < 10"
                                " UNION ALL SELECT 'k12', 12) d WHERE X = 'K3  ' OR X = 'K12 ')"));
    EXPECT_EQ(Count(*cnn, QStringLiteral("SELECT COUNT(*) FROM Claves1 WHERE N IN (3, 12)")), 0);
}
