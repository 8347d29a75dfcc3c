// The engine's settings as the program runs under them: made by the engine
// layer itself, so this test program has them as the program does. A
// statement inside a transaction that changes more than any journal limit
// succeeds, and one that fails at its last row undoes itself alone: the
// transaction stays open with the earlier statements' work, which COMMIT
// keeps. Every figure is compared with a sum worked out here.
#include "ado/AdoSqlite.h"
#include "ado/ado.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "MovimientosGrandes.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kArticulos = 500;
constexpr int kFilasPorArticulo = 50;  // 25,000 movement rows
constexpr int kFilas = kArticulos * kFilasPorArticulo;


// The stock of article a (1..kArticulos) as the rows above give it, plus
// `extra` on each of its rows.
double Stock(int a, double extra)
{
    double s = 0;
    for (int i = a; i <= kFilas; i += kArticulos)
        s += i % 13 + 1 + extra;
    return s;
}

double Numero(ado::Connection &cnn, const QString &sql)
{
    return testsupport::FilasDe(cnn, sql).value(0).toDouble();
}

// Every article's kept balance against the figure worked out here.
void SaldosSon(ado::Connection &cnn, double extra)
{
    const QStringList filas =
        testsupport::FilasDe(cnn, QStringLiteral("SELECT IDARTICULO, STOCK FROM STK_SALDOS WHERE IDDEPOSITO = '   1' "
                                                 "AND UNIDAD = 'UN' ORDER BY IDARTICULO"));
    ASSERT_EQ(filas.size(), kArticulos);
    for (int a = 1; a <= kArticulos; ++a) {
        const QStringList f = filas[a - 1].split(QLatin1Char('|'));
        ASSERT_EQ(f[0], QStringLiteral("ART%1").arg(a, 6, 10, QLatin1Char('0')));
        ASSERT_DOUBLE_EQ(f[1].toDouble(), Stock(a, extra)) << f[0].toStdString();
    }
}

TEST(AdoEngineSettings, TheProcessRunsUnderTheEnginesOwnSettings)
{
    testsupport::EmbeddedDb db;
    ado::Connection cnn;
    db.Open(cnn);
    // The engine counts no memory: set by the engine layer before this
    // process's first connection, as the program's.
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

// A process that reached the engine past its layer before any connection
// (the engine started on its defaults) opens nothing: neither a database
// made nor one opened nor a direct open through the layer's door, each
// saying why. Run in a process of its own, this test program started again
// for that case alone.
TEST(AdoEngineSettings, AnEngineStartedPastItsLayerOpensNothing)
{
    if (qEnvironmentVariableIsSet("PANOL_PRUEBA_MOTOR_ANTES")) {
        ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
        const QString porQue = QStringLiteral("started before its settings were made");
        try {
            testsupport::EmbeddedDb db;
            ADD_FAILURE() << "a database was made under the engine's defaults";
        } catch (const vb::Error &e) {
            EXPECT_TRUE(e.Description.contains(porQue)) << e.Description.toStdString();
        }
        sqlite3 *h = nullptr;
        QString why;
        EXPECT_EQ(ado::sqlite::OpenEngine(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &why), SQLITE_MISUSE);
        EXPECT_EQ(h, nullptr);
        EXPECT_TRUE(why.contains(porQue)) << why.toStdString();
        return;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PANOL_PRUEBA_MOTOR_ANTES"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=AdoEngineSettings.AnEngineStartedPastItsLayerOpensNothing")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString salida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
}

TEST(AdoEngineSettings, ALargeStatementSucceedsAndAFailingOneRollsBackAlone)
{
    testsupport::EmbeddedDb db(testsupport::MovimientosGrandes(kArticulos, kFilas, "'L' || (i % 7)", 13));
    ado::Connection cnn;
    db.Open(cnn);
    cnn.BeginTrans();
    // An earlier statement of the same transaction.
    cnn.Execute(QStringLiteral("UPDATE V_MA_ARTICULOS SET Descripcion = 'ANTES' WHERE IdArticulo = 'ART000001'"));
    // One sound statement over every row, its indexes and balance triggers:
    // its journal holds far more than a megabyte of pages.
    long cambiadas = 0;
    cnn.Execute(QStringLiteral("UPDATE V_MV_STOCK SET Cantidad = Cantidad + 1, CantidadUD = CantidadUD + 1, "
                               "NroLote = NroLote + 'X'"),
                &cambiadas);
    EXPECT_EQ(cambiadas, kFilas);
    ASSERT_EQ(Numero(cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1);
    SaldosSon(cnn, 1);
    // The same over every row again, failing on the last one.
    try {
        cnn.Execute(QStringLiteral("UPDATE V_MV_STOCK SET CantidadUD = CantidadUD * 2, NroLote = NroLote + 'Y', "
                                   "Cantidad = CASE WHEN Secuencia = %1 THEN NULL ELSE Cantidad * 2 END")
                        .arg(kFilas));
        FAIL() << "a NULL was stored into Cantidad";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.NativeError, 515) << e.Description.toStdString();
    }
    // It undid itself alone: the transaction is open, the rows and balances
    // are what the sound statement left.
    ASSERT_EQ(Numero(cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1);
    double suma = 0;
    for (int a = 1; a <= kArticulos; ++a)
        suma += Stock(a, 1);
    EXPECT_DOUBLE_EQ(Numero(cnn, QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK")), suma);
    EXPECT_EQ(Numero(cnn, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE NroLote LIKE '%X'")), kFilas);
    SaldosSon(cnn, 1);
    cnn.CommitTrans();

    // Committed: both statements' work is on the file, seen by a new connection.
    ado::Connection otra;
    db.Open(otra);
    EXPECT_EQ(testsupport::FilasDe(otra, QStringLiteral("SELECT Descripcion FROM V_MA_ARTICULOS WHERE IdArticulo = "
                                                        "'ART000001'")),
              QStringList{QStringLiteral("ANTES")});
    EXPECT_DOUBLE_EQ(Numero(otra, QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK")), suma);
    EXPECT_EQ(Numero(otra, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE NroLote LIKE '%Y'")), 0);
    SaldosSon(otra, 1);
}

} // namespace

// Seeded rounds of large statements inside transactions, sound and failing
// at a row drawn at random, committed or rolled back: after each round the
// rows and every balance are those of a model kept here. MOTOR_SEMILLA
// repeats a run.
TEST(AdoEngineSettings, SeededLargeStatementsKeepOrUndoExactlyTheirOwnWork)
{
    constexpr int kArt = 60, kMov = 3000;
    unsigned semilla = 20261216;
    if (const char *dada = std::getenv("MOTOR_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("MOTOR_SEMILLA=" + std::to_string(semilla));
    std::mt19937 azar(semilla);
    const auto entre = [&azar](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };

    testsupport::EmbeddedDb db(testsupport::MovimientosGrandes(kArt, kMov, "'L' || (i % 5)", 13));
    ado::Connection cnn;
    db.Open(cnn);
    // Secuencia -> article number and quantity.
    // A copy adds its own power of two times 10,000, so every number stays
    // one row's.
    std::map<qint64, std::pair<int, double>> filas, pendientes;
    for (int i = 1; i <= kMov; ++i)
        filas[i] = {1 + (i - 1) % kArt, double(i % 13 + 1)};
    constexpr qint64 kCopia = 10000;
    int nuevas = 0;
    for (int ronda = 0; ronda < 8; ++ronda) {
        SCOPED_TRACE("round " + std::to_string(ronda));
        pendientes = filas;
        cnn.BeginTrans();
        for (int paso = entre(2, 4); paso > 0; --paso) {
            const int m = entre(1, 3), r = entre(0, m - 1), d = entre(-5, 5);
            std::vector<qint64> elegidas;
            for (const auto &[s, f] : pendientes)
                if (s % m == r)
                    elegidas.push_back(s);
            if (elegidas.empty())
                continue;
            const bool falla = entre(0, 2) == 0;
            const qint64 mala = elegidas[size_t(entre(0, int(elegidas.size()) - 1))];
            const QString donde = QStringLiteral("CAST(Secuencia AS bigint) % %1 = %2").arg(m).arg(r);
            QString sql;
            switch (entre(0, 2)) {
            case 0:  // every chosen row moved
                sql = QStringLiteral("UPDATE V_MV_STOCK SET CantidadUD = CantidadUD + %1, Cantidad = %2 WHERE %3")
                          .arg(d)
                          .arg(falla ? QStringLiteral("CASE WHEN Secuencia = %1 THEN NULL ELSE Cantidad + %2 END")
                                           .arg(mala)
                                           .arg(d)
                                     : QStringLiteral("Cantidad + %1").arg(d))
                          .arg(donde);
                if (!falla)
                    for (qint64 s : elegidas)
                        pendientes[s].second += d;
                break;
            case 1:  // every chosen row copied under a new number
                ++nuevas;
                sql = QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, NroLote, IdUnidad, "
                                     "IdDeposito, Cantidad, CantidadUD, IdUnidadBase, IdPosicion, Descripcion) SELECT TC, "
                                     "IdComprobante, Secuencia + %1, IdArticulo, NroLote, IdUnidad, IdDeposito, %2, "
                                     "CantidadUD, IdUnidadBase, IdPosicion, Descripcion FROM V_MV_STOCK WHERE %3")
                          .arg(kCopia << nuevas)
                          .arg(falla ? QStringLiteral("CASE WHEN Secuencia = %1 THEN NULL ELSE Cantidad END").arg(mala)
                                     : QStringLiteral("Cantidad"))
                          .arg(donde);
                if (!falla)
                    for (qint64 s : elegidas)
                        pendientes[s + (kCopia << nuevas)] = pendientes[s];
                break;
            default:  // every chosen row removed; failing, one of them is first made to fail
                if (falla) {
                    sql = QStringLiteral("UPDATE V_MV_STOCK SET Descripcion = 'BORRADA', Cantidad = CASE WHEN "
                                         "Secuencia = %1 THEN NULL ELSE Cantidad END WHERE %2")
                              .arg(mala)
                              .arg(donde);
                } else {
                    sql = QStringLiteral("DELETE FROM V_MV_STOCK WHERE %1").arg(donde);
                    for (qint64 s : elegidas)
                        pendientes.erase(s);
                }
            }
            try {
                cnn.Execute(sql);
                EXPECT_FALSE(falla) << sql.toStdString();
            } catch (const vb::Error &e) {
                EXPECT_TRUE(falla) << sql.toStdString() << ": " << e.Description.toStdString();
                EXPECT_EQ(e.NativeError, 515) << e.Description.toStdString();
            }
            ASSERT_EQ(Numero(cnn, QStringLiteral("SELECT @@TRANCOUNT")), 1) << sql.toStdString();
        }
        if (entre(0, 3) == 0)
            cnn.RollbackTrans();
        else {
            cnn.CommitTrans();
            filas = pendientes;
        }
        // The rows and every balance are the model's.
        double suma = 0;
        std::map<QString, double> saldos;
        for (const auto &[s, f] : filas) {
            suma += f.second;
            saldos[QStringLiteral("ART%1").arg(f.first, 6, 10, QLatin1Char('0'))] += f.second;
        }
        ASSERT_EQ(Numero(cnn, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), double(filas.size()));
        ASSERT_NEAR(Numero(cnn, QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK")), suma, 1e-6);
        ASSERT_EQ(Numero(cnn, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE Descripcion = 'BORRADA'")), 0);
        std::map<QString, double> guardados;
        for (const QString &f : testsupport::FilasDe(cnn, QStringLiteral("SELECT IDARTICULO, STOCK FROM STK_SALDOS "
                                                                         "WHERE STOCK <> 0")))
            guardados[f.section(QLatin1Char('|'), 0, 0)] = f.section(QLatin1Char('|'), 1, 1).toDouble();
        std::erase_if(saldos, [](const auto &s) { return s.second == 0; });
        ASSERT_EQ(guardados, saldos);
    }
}
