// Peak memory of one long batch on the embedded engine: 100,000 INSERTs (a
// script, a bulk load) sent as one text in the suite's dialect. Prints the
// process's peak resident size above the size it had with the connection
// open and the batch not yet built (the batch text the caller builds is
// inside that figure), and the time the batch took. With "crudo" the floor:
// raw SQLite runs the same INSERTs (dates already in the stored form) as
// one script in one transaction on the same kind of database.
//   bench_batch_memory [STATEMENTS] [crudo]
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

long PeakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int statements = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir data, schema;
    qputenv("PANOL_DATOS", data.path().toUtf8());
    qputenv("PANOL_SCHEMA", schema.path().toUtf8());
    ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"), false,
                                QStringLiteral("CREATE TABLE T_MOV (ID integer PRIMARY KEY AUTOINCREMENT, TC varchar(4) COLLATE SUITE, "
                                               "NUMERO varchar(8) COLLATE SUITE, IDARTICULO varchar(25) COLLATE SUITE, CANTIDAD float, FECHA datetime);"));
    if (argc > 2 && std::strcmp(argv[2], "crudo") == 0) {
        sqlite3 *db = nullptr;
        const QString file = ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("BENCH"));
        ado::sqlite::OpenEngine(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE);
        ado::sqlite::RegisterExtensions(db);
        // The durability the program's connection writes with.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; SELECT COUNT(*) FROM T_MOV", nullptr, nullptr, nullptr);
        const long before = PeakKb();
        QElapsedTimer clock;
        clock.start();
        {
            QByteArray script = "BEGIN;";
            for (int i = 1; i <= statements; ++i)
                script += QStringLiteral("\rINSERT INTO T_MOV(TC,NUMERO,IDARTICULO,CANTIDAD,FECHA) VALUES ('SI','%1','A%2',%3,'2023-03-31 00:00:00');")
                              .arg(i, 8, 10, QLatin1Char('0'))
                              .arg(i % 997, 5, 10, QLatin1Char('0'))
                              .arg(i % 50)
                              .toUtf8();
            script += "\rCOMMIT;";
            sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
        }
        const qint64 ms = clock.elapsed();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM T_MOV", -1, &st, nullptr);
        const long rows = sqlite3_step(st) == SQLITE_ROW ? long(sqlite3_column_int64(st, 0)) : 0;
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        std::printf("raw: statements %d, rows written %ld, %lld ms, peak %.1f MB above the open connection\n", statements, rows,
                    static_cast<long long>(ms), (PeakKb() - before) / 1024.0);
        return rows == statements ? 0 : 1;
    }
    ado::Connection cnn;
    cnn.Open(QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=BENCH;UId=BENCH;Pwd=BENCH;"));
    cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_MOV"));
    const long before = PeakKb();

    QElapsedTimer clock;
    clock.start();
    double textMb = 0;
    {
        QString batch = QStringLiteral("BEGIN TRANSACTION");
        for (int i = 1; i <= statements; ++i)
            batch += QStringLiteral("\rINSERT INTO T_MOV(TC,NUMERO,IDARTICULO,CANTIDAD,FECHA) VALUES ('SI','%1','A%2',%3,'31/03/2023')")
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(i % 997, 5, 10, QLatin1Char('0'))
                         .arg(i % 50);
        batch += QStringLiteral("\rCOMMIT TRANSACTION");
        textMb = double(batch.size()) * 2 / (1024 * 1024);
        cnn.Execute(batch);
    }
    const qint64 ms = clock.elapsed();
    auto rs = cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_MOV"));
    const long rows = rs->Fields().Item(0).Value.toLongLong();
    const long peak = PeakKb();
    std::printf("statements %d, rows written %ld, %lld ms, peak %.1f MB above the open connection (%.1f MB before), "
                "of which the caller's batch text is %.1f MB\n",
                statements, rows, static_cast<long long>(ms), (peak - before) / 1024.0, before / 1024.0, textMb);
    return rows == statements ? 0 : 1;
}
