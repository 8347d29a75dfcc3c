// A database file the build at 178ccfa left, whose places were kept by
// triggers that guessed a written row's place by its figures, opened by
// this build while another station holds the file's writing, or on a disk
// nearly full. The opening waits for the writer and then brings the
// triggers up to date; when it cannot (the writer past the wait, no room
// for the change or its COMMIT), nothing of it stays, no transaction is
// left open, and the file opens read-only, told: no session writes under
// the old triggers, and nothing is reported done that is not kept.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/sqlite/FileChecks.h"
#include "ado/ado.h"
#include "vb/VbError.h"
#include "support/DiscoCasiLleno.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/OtroPuestoEscribe.h"
#include "support/Version178ccfa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

namespace {

QByteArray Lee(const QString &archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using OtroPuesto = testsupport::OtroPuestoEscribe;

// A row as a save writes it.
const QString kFila = QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, "
                                     "CantidadUD, IdUnidadBase) VALUES ('IR', '000100000077X', '   1', 'A', 'UN', 3, 3, 'UN')");

int FilasDelComprobante(ado::Connection &cnn)
{
    return cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE IdComprobante = '000100000077X'"))
        ->Value(0)
        .toInt();
}

class Lugares178ccfa : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ComoLoDejo178ccfa(archivo);
        ado::SetReadOnlyHandler([this](const QString &, const ado::ReadOnlyState &e) { avisos.push_back(e); });
    }
    void TearDown() override
    {
        ado::SetReadOnlyHandler(nullptr);
        ado::SetOpeningProgressHandler(nullptr);
        qunsetenv("PANOL_ESPERA_ACTUALIZACION_MS");
    }
    // Opened by a station that may write, with nobody else at the file: the
    // triggers as this build makes them, the objects of that build gone.
    void SeActualiza()
    {
        ado::sqlite::ForgetCheckedVersions();
        avisos.clear();
        ado::Connection cnn;
        db.Open(cnn);
        EXPECT_TRUE(avisos.empty());
        EXPECT_FALSE(testsupport::TieneDisparadoresDe178ccfa(cnn));
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'STK_LUGAR_BORRA%' OR "
                                             "name = 'STK_MV_STOCK_LUGAR_CEDE'"))
                      ->Value(0)
                      .toInt(),
                  0);
        const int antes = FilasDelComprobante(cnn);
        cnn.Execute(kFila);
        EXPECT_EQ(FilasDelComprobante(cnn), antes + 1);
    }
    testsupport::EmbeddedDb db;
    QString archivo = db.FilePath();
    std::vector<ado::ReadOnlyState> avisos;
};

} // namespace

// The other station ends its save within the wait: the opening waits,
// told, then makes the upgrade; the session writes under this build's
// triggers.
TEST_F(Lugares178ccfa, AnOpeningWaitsForTheStationThatWritesAndThenUpgrades)
{
    OtroPuesto otro(archivo);
    ASSERT_TRUE(otro.Escribe());
    std::vector<int> vistos;
    ado::SetOpeningProgressHandler([&](const QString &, int porcentaje) { vistos.push_back(porcentaje); });
    std::thread termina([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        otro.Termina();
    });
    ado::Connection cnn;
    db.Open(cnn);
    termina.join();
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.front(), -1);
    EXPECT_EQ(vistos.back(), 100);
    EXPECT_TRUE(avisos.empty());
    EXPECT_FALSE(testsupport::TieneDisparadoresDe178ccfa(cnn));
    cnn.Execute(kFila);
    EXPECT_EQ(FilasDelComprobante(cnn), 1);
    // No place guessed for the row: it stands at its own ID.
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM STK_LUGAR_FILA p JOIN V_MV_STOCK m ON m.ID = p.ID WHERE "
                                         "m.IdComprobante = '000100000077X'"))
                  ->Value(0)
                  .toInt(),
              0);
}

// The other station holds the writing past the wait: the file opens
// read-only, the person told why and that the upgrade waits; a write is
// refused by name and nothing of it or of the upgrade stays. The next
// opening with nobody else writing makes the upgrade.
TEST_F(Lugares178ccfa, AWriterPastTheWaitLeavesTheFileReadOnlyAndTold)
{
    qputenv("PANOL_ESPERA_ACTUALIZACION_MS", "300");
    {
        OtroPuesto otro(archivo);
        ASSERT_TRUE(otro.Escribe());
        ado::Connection cnn;
        ASSERT_NO_THROW(db.Open(cnn));
        ASSERT_EQ(avisos.size(), 1u);
        EXPECT_TRUE(avisos[0].readOnly);
        EXPECT_EQ(avisos[0].cause, ado::ReadOnlyCause::WriterBusy);
        EXPECT_TRUE(avisos[0].upgradeWaits);
        EXPECT_TRUE(ado::IsReadOnlyDatabase(db.Database()));
        EXPECT_TRUE(testsupport::TieneDisparadoresDe178ccfa(cnn));
        // The other station is done, but this session stays as it opened:
        // its writes would run under the old triggers.
        otro.Termina();
        try {
            cnn.Execute(kFila);
            ADD_FAILURE() << "a row was written under the earlier build's triggers";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.NativeError, 3906) << e.Description.toStdString();
            EXPECT_TRUE(e.Description.contains(QStringLiteral("another station held its writing")))
                << e.Description.toStdString();
        }
        EXPECT_EQ(FilasDelComprobante(cnn), 0);
        EXPECT_EQ(avisos.size(), 1u);  // told once
    }
    qunsetenv("PANOL_ESPERA_ACTUALIZACION_MS");
    SeActualiza();
}

// The database tool on that file while the other station writes past the
// wait: its write is an error (status 1), never reported done, and the row
// is not in the file.
TEST_F(Lugares178ccfa, TheToolReportsAWriteItCouldNotKeepAsAnError)
{
    const QString herramienta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("panol-sql"));
    if (!QFileInfo::exists(herramienta))
        GTEST_SKIP() << "panol-sql is not built beside the tests";
    const auto corre = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PANOL_DATOS"), db.DataFolder());
        env.insert(QStringLiteral("PANOL_ESPERA_ACTUALIZACION_MS"), QStringLiteral("300"));
        p.setProcessEnvironment(env);
        p.start(herramienta, {db.ConnectionString()});
        p.write((kFila + QStringLiteral("\nSELECT COUNT(*) AS N FROM V_MV_STOCK WHERE IdComprobante = '000100000077X'"))
                    .toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
    };
    {
        OtroPuesto otro(archivo);
        ASSERT_TRUE(otro.Escribe());
        const auto [estado, salida] = corre();
        EXPECT_EQ(estado, 1) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("error 3906: "))) << salida.toStdString();
    }
    ado::Connection cnn;
    ado::sqlite::ForgetCheckedVersions();
    db.Open(cnn);
    EXPECT_EQ(FilasDelComprobante(cnn), 0);
    cnn.Close();
    // With nobody else writing, the tool's opening makes the upgrade and
    // its row is kept.
    const auto [estado, salida] = corre();
    EXPECT_EQ(estado, 0) << salida.toStdString();
    EXPECT_TRUE(salida.endsWith(QStringLiteral("N\n1\n"))) << salida.toStdString();
}

namespace {

struct Lugar {
    const char *nombre;
    quint64 libre;  // bytes left on the disk
};

class Lugares178ccfaDisco : public Lugares178ccfa, public ::testing::WithParamInterface<Lugar> {};

} // namespace

// On a disk nearly full: the opening either makes the whole upgrade or none
// of it and opens read-only, told; it never writes under the old triggers
// and never goes on inside a transaction it could not commit: what a write
// reports done is in the file when it is opened again, and what it reports
// refused is not. Freed, the disk takes the upgrade.
TEST_P(Lugares178ccfaDisco, ADiskNearlyFullNeverLeavesASessionUnderTheOldTriggers)
{
    const Lugar lugar = GetParam();
    const QByteArray bytes = Lee(archivo);
    testsupport::DiscoPropio disco(db.DataFolder(), quint64(bytes.size()) / 1024 + 16384);
    if (!disco.Montado())
        GTEST_SKIP() << disco.PorQue();
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const QString relleno = db.DataFolder() + QStringLiteral("/relleno");
    ASSERT_TRUE(testsupport::LlenaDisco(db.DataFolder(), lugar.libre, relleno));
    ado::sqlite::ForgetCheckedVersions();  // as a new process finds it
    bool hecho = false;
    {
        ado::Connection cnn;
        ASSERT_NO_THROW(db.Open(cnn));
        const bool viejos = testsupport::TieneDisparadoresDe178ccfa(cnn);
        if (viejos) {
            ASSERT_EQ(avisos.size(), 1u);
            EXPECT_EQ(avisos[0].cause, ado::ReadOnlyCause::FullDisk);
            EXPECT_TRUE(avisos[0].upgradeWaits);
        }
        try {
            cnn.Execute(kFila);
            hecho = true;
            EXPECT_FALSE(viejos) << "a row was written under the earlier build's triggers";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.NativeError, 1105) << e.Description.toStdString();
        }
    }
    ASSERT_TRUE(QFile::remove(relleno));
    ado::sqlite::ForgetCheckedVersions();
    {
        ado::Connection cnn;
        db.Open(cnn);
        EXPECT_EQ(FilasDelComprobante(cnn), hecho ? 1 : 0);
    }
    SeActualiza();
}

INSTANTIATE_TEST_SUITE_P(Discos, Lugares178ccfaDisco,
                         ::testing::Values(Lugar{"Quedan48KB", 48 * 1024}, Lugar{"Quedan64KB", 64 * 1024},
                                           Lugar{"Quedan72KB", 72 * 1024}, Lugar{"Quedan80KB", 80 * 1024},
                                           Lugar{"Quedan96KB", 96 * 1024}, Lugar{"Quedan160KB", 160 * 1024},
                                           Lugar{"Quedan400KB", 400 * 1024}),
                         [](const ::testing::TestParamInfo<Lugar> &i) { return std::string(i.param.nombre); });

namespace {

// What a file an earlier build left lacks or holds, as drawn: that build's
// place triggers, no places at all, places of vouchers only; the balances'
// package triggers of an earlier build too, or not.
const char *const kSinLugares = "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD; "
                                "DROP TABLE STK_LUGAR_CPTE; DROP TABLE STK_LUGAR_FILA;";
const char *const kSinLugaresDeFilas =
    "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD; DROP TABLE STK_LUGAR_FILA;";
const char *const kSinBultos = "DROP TRIGGER STK_MV_STOCK_BULTOS_AI; DROP TRIGGER STK_MV_STOCK_BULTOS_AD; "
                               "DROP TRIGGER STK_MV_STOCK_BULTOS_AU; DROP TABLE STK_SALDOS_BULTOS;";

// A value read on the file past the program, which upgrades nothing.
int CuentaEnArchivo(const QString &archivo, const char *sql)
{
    sqlite3 *h = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY);
    ado::sqlite::RegisterExtensions(h);
    sqlite3_stmt *st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return n;
}

// Whether the session's file holds every object this build makes at an
// opening, and nothing of an earlier build's.
bool AlDia(ado::Connection &cnn)
{
    auto rs = cnn.Execute(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name IN ('STK_MV_STOCK_LUGAR_CEDE', 'STK_LUGAR_BORRADA', "
        "'STK_LUGAR_BORRANDO')), (SELECT COUNT(*) FROM sqlite_master WHERE name IN ('STK_MV_STOCK_LUGAR_AD', "
        "'STK_MV_STOCK_BULTOS_AI', 'IX_STK_LUGAR_FILA_LUGAR'))"));
    return rs->Value(0).toInt() == 0 && rs->Value(1).toInt() == 3;
}

} // namespace

// Seeded rounds of shapes the cases above leave out: a file of each earlier
// shape (that build's triggers, no places, places of vouchers only), with
// the balances of an earlier build too or not, opened in a drawn order by
// stations that meet a writer past the wait, a writer that ends within it,
// a disk with little room (where a file system can be mounted) or nothing
// in the way. Each session writes a row: a session that may write holds
// every object this build makes; what it reports written is in the file
// afterwards and what it reports refused is not; the first station with
// nothing in the way brings the file up to date. LUGARES_SEMILLA repeats a
// run.
TEST(Lugares178ccfaAlAzar, NoSessionWritesUnderAHalfMadeUpgradeAndEveryReportedWriteIsKept)
{
    unsigned semilla = 20261217u;
    if (const char *dada = std::getenv("LUGARES_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    std::mt19937 azar(semilla);
    qputenv("PANOL_ESPERA_ACTUALIZACION_MS", "250");
    std::vector<ado::ReadOnlyState> avisos;
    ado::SetReadOnlyHandler([&](const QString &, const ado::ReadOnlyState &e) { avisos.push_back(e); });
    const auto restituye = qScopeGuard([] {
        ado::SetReadOnlyHandler(nullptr);
        qunsetenv("PANOL_ESPERA_ACTUALIZACION_MS");
    });
    for (int ronda = 0; ronda < 4; ++ronda) {
        SCOPED_TRACE(testing::Message() << "seed " << semilla << " round " << ronda);
        testsupport::EmbeddedDb db;
        const QString archivo = db.FilePath();
        const int forma = int(azar() % 3);
        if (forma == 0)
            testsupport::ComoLoDejo178ccfa(archivo);
        else
            testsupport::EjecutaEnArchivo(
                archivo, (QByteArray(testsupport::kSinSaldosDeConteo) + (forma == 1 ? kSinLugares : kSinLugaresDeFilas)).constData());
        if (azar() % 2)
            testsupport::EjecutaEnArchivo(archivo, kSinBultos);
        // The file on a disk of its own, so a turn can leave it little room.
        const QByteArray bytes = Lee(archivo);
        testsupport::DiscoPropio disco(db.DataFolder(), quint64(bytes.size()) / 1024 + 16384);
        if (disco.Montado()) {
            QFile f(archivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        enum Turno { PasadaLaEspera, DentroDeLaEspera, PocoLugar, Libre };
        std::vector<Turno> turnos{PasadaLaEspera, DentroDeLaEspera, Libre, PasadaLaEspera};
        if (disco.Montado())
            turnos.push_back(PocoLugar);
        std::shuffle(turnos.begin(), turnos.end(), azar);
        int escritas = 0;
        bool alDia = false;
        for (size_t t = 0; t < turnos.size(); ++t) {
            const Turno turno = turnos[t];
            SCOPED_TRACE(testing::Message() << "turn " << t << " kind " << int(turno));
            ado::sqlite::ForgetCheckedVersions();
            avisos.clear();
            std::optional<testsupport::OtroPuestoEscribe> otro;
            std::thread termina;
            if (turno == PasadaLaEspera || turno == DentroDeLaEspera) {
                otro.emplace(archivo);
                ASSERT_TRUE(otro->Escribe());
                if (turno == DentroDeLaEspera)
                    termina = std::thread([&] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        otro->Termina();
                    });
            }
            const QString relleno = db.DataFolder() + QStringLiteral("/relleno");
            if (turno == PocoLugar) {
                ASSERT_TRUE(testsupport::LlenaDisco(db.DataFolder(), (40 + 4 * (azar() % 30)) * 1024, relleno));
            }
            bool escrita = false;
            {
                ado::Connection cnn;
                ASSERT_NO_THROW(db.Open(cnn));
                if (termina.joinable())
                    termina.join();
                if (otro)
                    otro->Termina();
                const bool soloLectura = ado::IsReadOnlyDatabase(db.Database());
                if (!soloLectura) {
                    EXPECT_TRUE(AlDia(cnn)) << "a session may write under an earlier build's objects";
                }
                if (soloLectura && !alDia) {
                    ASSERT_EQ(avisos.size(), 1u);
                    EXPECT_TRUE(avisos[0].upgradeWaits);
                }
                try {
                    cnn.Execute(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, "
                                               "Cantidad, CantidadUD, IdUnidadBase) VALUES ('IR', '0009%1X', '   1', "
                                               "'A', 'UN', 1, 1, 'UN')")
                                    .arg(ronda * 100 + int(t), 8, 10, QLatin1Char('0')));
                    escrita = true;
                    EXPECT_FALSE(soloLectura);
                } catch (const vb::Error &e) {
                    EXPECT_TRUE(e.NativeError == 3906 || e.NativeError == 1105) << e.Description.toStdString();
                }
                alDia = alDia || (!soloLectura && AlDia(cnn));
            }
            if (turno == PocoLugar) {
                ASSERT_TRUE(QFile::remove(relleno));
            }
            escritas += escrita ? 1 : 0;
            EXPECT_EQ(CuentaEnArchivo(archivo, "SELECT COUNT(*) FROM V_MV_STOCK WHERE IdComprobante LIKE '0009%'"), escritas);
            if (turno == Libre) {
                EXPECT_TRUE(alDia);
            }
        }
    }
}
