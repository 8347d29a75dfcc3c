// A database file an earlier build made, its stock balance triggers from
// before their last change, opened by this one: the opening brings them up
// to date and recomputes every balance, at a size whose recount passes any
// journal limit; and when that cannot be done the opening says so and
// changes nothing, instead of going on with the old triggers.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"
#include "ado/sqlite/FileChecks.h"
#include "ado/ado.h"
#include "vb/VbError.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "MovimientosGrandes.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

constexpr int kArticulos = 400;
constexpr int kFilas = 24000;  // each row a lot of its own


double Stock(int a)
{
    double s = 0;
    for (int i = a; i <= kFilas; i += kArticulos)
        s += i % 11 + 1;
    return s;
}

// The first value of a query read on the file past the program.
QString Lee(const QString &archivo, const char *sql)
{
    sqlite3 *h = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY);
    ado::sqlite::RegisterExtensions(h);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    const QString valor = sqlite3_step(st) == SQLITE_ROW
                              ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                              : QString();
    sqlite3_finalize(st);
    sqlite3_close(h);
    return valor;
}

bool TieneTrigger(const QString &archivo, const char *nombre)
{
    return !Lee(archivo, QByteArray("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = '") + nombre + "'")
                .isEmpty();
}


// The earlier build: an insert trigger that kept no factor per row, no
// update trigger for the lots, no table of factors, and balances that
// disagree with the rows.
void Envejece(const QString &archivo)
{
    testsupport::EjecutaEnArchivo(archivo, testsupport::kSinSaldosDeConteo);
    testsupport::EjecutaEnArchivo(archivo, "DROP TRIGGER STK_MV_STOCK_AU_LOTES; DROP TRIGGER STK_MV_STOCK_AI;"
                       "CREATE TRIGGER STK_MV_STOCK_AI AFTER INSERT ON V_MV_STOCK BEGIN "
                       "UPDATE STK_SALDOS SET STOCK = STOCK + NEW.CantidadUD WHERE IDARTICULO = NEW.IdArticulo; END;"
                       "DROP TABLE STK_SERIES_Y_LOTES_MOV; UPDATE STK_SALDOS SET STOCK = 0;"
                       "UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 0;");
}

class SaldosViejos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written past the program, each statement committed on its own: the
        // earlier build wrote its rows over many saves.
        const QByteArray filas =
            "PRAGMA synchronous = OFF;" + testsupport::MovimientosGrandes(kArticulos, kFilas, "'L' || i", 11).toUtf8();
        testsupport::EjecutaEnArchivo(archivo, filas.constData());
    }
    testsupport::EmbeddedDb db;
    QString archivo = db.FilePath();
};

TEST_F(SaldosViejos, TheOpeningBringsThemUpToDateAndRecountsEveryBalance)
{
    Envejece(archivo);
    ASSERT_FALSE(TieneTrigger(archivo, "STK_MV_STOCK_AU_LOTES"));
    ado::Connection cnn;
    db.Open(cnn);
    EXPECT_TRUE(TieneTrigger(archivo, "STK_MV_STOCK_AU_LOTES"));
    const QStringList saldos = testsupport::FilasDe(
        cnn, QStringLiteral("SELECT IDARTICULO, STOCK FROM STK_SALDOS WHERE IDDEPOSITO = '   1' AND UNIDAD = 'UN' "
                            "ORDER BY IDARTICULO"));
    ASSERT_EQ(saldos.size(), kArticulos);
    for (int a = 1; a <= kArticulos; ++a)
        EXPECT_EQ(saldos[a - 1], QStringLiteral("ART%1|%2").arg(a, 6, 10, QLatin1Char('0')).arg(Stock(a)));
    // Every lot holds its row's quantity.
    EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT COUNT(*), SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES")),
              QStringList{QStringLiteral("%1|%2").arg(kFilas).arg([] {
                  double s = 0;
                  for (int a = 1; a <= kArticulos; ++a)
                      s += Stock(a);
                  return s;
              }())});
    EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE NroLote = 'L777'")),
              QStringList{QString::number(777 % 11 + 1)});
    // The triggers of this build keep them from here on: a row changed moves
    // its lot.
    cnn.Execute(QStringLiteral("UPDATE V_MV_STOCK SET Cantidad = 100, CantidadUD = 100 WHERE NroLote = 'L777'"));
    EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE NroLote = 'L777'")),
              QStringList{QStringLiteral("100")});
    EXPECT_EQ(ado::sqlite::IntegrityCheck(archivo), QStringList{QStringLiteral("ok")});
}

TEST_F(SaldosViejos, AnUpgradeThatFailsIsToldAndChangesNothing)
{
    Envejece(archivo);
    // The schema's balance file of this build, its last statement failing.
    QTemporaryDir esquema;
    QFile original(QDir(ado::SchemaFolder()).filePath(QStringLiteral("43-stock-saldos.sql")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QFile roto(esquema.filePath(QStringLiteral("43-stock-saldos.sql")));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    roto.write(original.readAll() + "\nINSERT INTO NO_EXISTE (A) VALUES (1);\n");
    roto.close();
    const QByteArray antes = qgetenv("PANOL_SCHEMA");
    qputenv("PANOL_SCHEMA", esquema.path().toUtf8());
    ado::Connection cnn;
    try {
        db.Open(cnn);
        FAIL() << "opened with the balances of the earlier build";
    } catch (const vb::Error &e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("stock balances"))) << e.Description.toStdString();
        EXPECT_TRUE(e.Description.contains(QStringLiteral("NO_EXISTE"))) << e.Description.toStdString();
    }
    qputenv("PANOL_SCHEMA", antes);
    EXPECT_EQ(cnn.State(), ado::adStateClosed);
    // Nothing of it stayed: the earlier build's triggers and balances.
    EXPECT_FALSE(TieneTrigger(archivo, "STK_MV_STOCK_AU_LOTES"));
    EXPECT_EQ(Lee(archivo, "SELECT SUM(STOCK) FROM STK_SALDOS").toDouble(), 0);
    // With the schema's own file it opens, brought up to date.
    db.Open(cnn);
    EXPECT_TRUE(TieneTrigger(archivo, "STK_MV_STOCK_AU_LOTES"));
    EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT STOCK FROM STK_SALDOS WHERE IDARTICULO = 'ART000001'")),
              QStringList{QString::number(Stock(1))});
}

// Two programs open the file at once: the second waits for the first's
// recount (told as a wait, never as work of its own) and finds it done; the
// balances are recounted once, and read right by both.
TEST_F(SaldosViejos, ASecondProgramOpeningMeanwhileWaitsAndNeverRecountsAgain)
{
    Envejece(archivo);
    const int recuentos = Lee(archivo, "SELECT COUNT(*) FROM STK_RECALCULO_SALDOS").toInt();
    int listo[2];
    ASSERT_EQ(::pipe(listo), 0);
    const pid_t primero = ::fork();
    if (primero == 0) {
        ::close(listo[0]);
        // Told as it starts, then slowed so the second opening meets it at work.
        ado::SetOpeningProgressHandler([&](const QString &, int porcentaje) {
            if (porcentaje == 0)
                (void)!::write(listo[1], "y", 1);
            else if (porcentaje < 100)
                ::usleep(20000);
        });
        int estado = 1;
        try {
            ado::Connection cnn;
            db.Open(cnn);
            estado = 0;
        } catch (...) {
        }
        ::_exit(estado);
    }
    ::close(listo[1]);
    char c = 0;
    ASSERT_EQ(::read(listo[0], &c, 1), 1) << "the first program did not start the recount";
    ::close(listo[0]);
    std::vector<int> vistos;
    ado::SetOpeningProgressHandler([&](const QString &, int porcentaje) { vistos.push_back(porcentaje); });
    const auto sinProgreso = qScopeGuard([] { ado::SetOpeningProgressHandler(nullptr); });
    ado::sqlite::ForgetCheckedVersions();
    ado::Connection cnn;
    db.Open(cnn);
    int estado = 0;
    ASSERT_EQ(::waitpid(primero, &estado, 0), primero);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    // It waited, told, and did none of the work.
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.front(), -1);
    EXPECT_EQ(vistos.back(), 100);
    for (size_t i = 0; i + 1 < vistos.size(); ++i)
        EXPECT_EQ(vistos[i], -1);
    EXPECT_EQ(Lee(archivo, "SELECT COUNT(*) FROM STK_RECALCULO_SALDOS").toInt(), recuentos + 1);
    EXPECT_TRUE(TieneTrigger(archivo, "STK_MV_STOCK_BULTOS_AI"));
    const QStringList saldos = testsupport::FilasDe(
        cnn, QStringLiteral("SELECT IDARTICULO, STOCK FROM STK_SALDOS WHERE IDDEPOSITO = '   1' AND UNIDAD = 'UN' "
                            "ORDER BY IDARTICULO"));
    ASSERT_EQ(saldos.size(), kArticulos);
    for (int a = 1; a <= kArticulos; ++a)
        EXPECT_EQ(saldos[a - 1], QStringLiteral("ART%1|%2").arg(a, 6, 10, QLatin1Char('0')).arg(Stock(a)));
}

} // namespace
