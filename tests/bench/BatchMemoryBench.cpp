// Peak memory of one long batch on the embedded engine: 100,000 INSERTs (a
// script, a bulk load) sent as one text in the suite's dialect. Prints the
// process's peak resident size above the size it had with the connection
// open and the batch not yet built (the batch text the caller builds is
// inside that figure), and the time the batch took.
//   bench_batch_memory [STATEMENTS]
#include "ado/AdoEngine.h"
#include "ado/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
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
