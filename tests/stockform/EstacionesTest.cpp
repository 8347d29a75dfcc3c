// Two workstations saving at the same moment, and a workstation that dies in
// the middle of a save, each a real process of this test program on one
// embedded database.
#include "GrabacionFixture.h"

#include "vb/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

const char *const kCarpeta = "PANOL_PRUEBA_ESTACION";  // where the stations meet
const char *const kModo = "PANOL_PRUEBA_MODO";         // "grabar" or "morir"
const char *const kNombre = "PANOL_PRUEBA_NOMBRE";
const char *const kTipo = "PANOL_PRUEBA_TIPO";          // the voucher type saved; "IR" unless told

bool Espera(const QString &archivo, int ms)
{
    return testsupport::EsperaArchivo(archivo, ms);
}

void Marca(const QString &archivo, const QByteArray &contenido = QByteArray())
{
    testsupport::MarcaArchivo(archivo, contenido);
}

// The operator of a station: says yes to saving or annulling, no to
// everything after it, and writes down every box.
class OperadorEstacion : public ui::Operator {
public:
    QStringList vistos;
    int MsgBox(const QString &prompt, int, const QString &) override
    {
        vistos << prompt;
        if (prompt.contains(QStringLiteral("Confirma la Grabación")) || prompt.contains(QStringLiteral("Confirma la baja")) ||
            prompt.contains(QStringLiteral("Realmente desea anular")))
            return ui::vbYes;
        return prompt.contains(QStringLiteral("??")) ? ui::vbNo : ui::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &) override { return QString(); }
    QString OpenFile(const ui::FileFilter &) override { return QString(); }
    QString SaveFile(const ui::FileFilter &) override { return QString(); }
    int ShowModal(QDialog *) override { return 0; }
};

class EstacionesTest : public GrabacionTest {
protected:
    // A receipt type outside the proposal's own checks: its number is
    // checked against the reservation register only.
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES
    ('EX', 0, 'ENTRADA EXTERNA', 'STOCK', 'D', 'E', 1, 'X', '0001', 1, 99999999, 1);
)");
    }
    // Starts a station of this program on the test's database.
    std::unique_ptr<QProcess> Estacion(const QString &nombre, const char *modo, const char *tipo = "IR")
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PANOL_DATOS"), db_->DataFolder());
        env.insert(QString::fromLatin1(kCarpeta), cita_.path());
        env.insert(QString::fromLatin1(kModo), QString::fromLatin1(modo));
        env.insert(QString::fromLatin1(kNombre), nombre);
        env.insert(QString::fromLatin1(kTipo), QString::fromLatin1(tipo));
        env.insert(QStringLiteral("PANOL_ESPERA_BLOQUEO_MS"), QStringLiteral("20000"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=Estacion.DISABLED_GrabaUnIngreso")});
        return p;
    }
    // Both stations at their batch's door: let them in together.
    void Juntos(QProcess &a, QProcess &b)
    {
        ASSERT_TRUE(Espera(En(L("en-puerta-A")), 30000)) << a.readAll().toStdString();
        ASSERT_TRUE(Espera(En(L("en-puerta-B")), 30000)) << b.readAll().toStdString();
        Marca(En(L("pasen")));
    }
    QString En(const QString &archivo) const { return cita_.path() + QLatin1Char('/') + archivo; }
    QTemporaryDir cita_;
};

TEST_F(EstacionesTest, TwoStationsSavingTheSameNumberBothSucceedUnderDifferentNumbers)
{
    auto a = Estacion(L("A"), "grabar");
    auto b = Estacion(L("B"), "grabar");
    ASSERT_TRUE(Espera(En(L("listo-A")), 30000)) << a->readAll().toStdString();
    ASSERT_TRUE(Espera(En(L("listo-B")), 30000)) << b->readAll().toStdString();
    Marca(En(L("ya")));
    ASSERT_NO_FATAL_FAILURE(Juntos(*a, *b));
    ASSERT_TRUE(a->waitForFinished(60000));
    ASSERT_TRUE(b->waitForFinished(60000));
    EXPECT_EQ(a->exitCode(), 0) << a->readAll().toStdString();
    EXPECT_EQ(b->exitCode(), 0) << b->readAll().toStdString();

    // Both vouchers whole, each under its own number.
    EXPECT_EQ(Filas(L("SELECT IdComprobante, COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' GROUP BY IdComprobante "
                      "ORDER BY IdComprobante")),
              (QStringList{L("000100000001X|2"), L("000100000002X|2")}));
    EXPECT_EQ(Filas(L("SELECT NUMERO FROM V_MV_CTROL_CPTE ORDER BY NUMERO")),
              (QStringList{L("00000001"), L("00000002")}));
    EXPECT_EQ(Filas(L("SELECT IdComprobante FROM V_MV_CPTEACCIONES ORDER BY IdComprobante")),
              (QStringList{L("000100000001X"), L("000100000002X")}));
    // One of them met the taken number and was renumbered.
    QFile va(En(L("vistos-A"))), vb(En(L("vistos-B")));
    ASSERT_TRUE(va.open(QIODevice::ReadOnly) && vb.open(QIODevice::ReadOnly));
    const QString vistos = QString::fromUtf8(va.readAll() + vb.readAll());
    EXPECT_EQ(vistos.count(L("El numero asignado es: 0001 00000002X")), 1) << vistos.toStdString();
    // The save holds the write lock before it looks at its number: the
    // second station finds it taken before it sends anything, so no batch
    // failed.
    EXPECT_TRUE(Filas(L("SELECT Error FROM AUX_ERR")).isEmpty());
}

TEST_F(EstacionesTest, ANumberClashKeepsEveryReservationAndGivesTwoNumbers)
{
    // A third station holds number 2 of the type while it saves.
    Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('EX', '0001', '00000002', 'X')"));
    auto a = Estacion(L("A"), "grabar", "EX");
    auto b = Estacion(L("B"), "grabar", "EX");
    ASSERT_TRUE(Espera(En(L("listo-A")), 30000)) << a->readAll().toStdString();
    ASSERT_TRUE(Espera(En(L("listo-B")), 30000)) << b->readAll().toStdString();
    Marca(En(L("ya")));
    ASSERT_NO_FATAL_FAILURE(Juntos(*a, *b));
    ASSERT_TRUE(a->waitForFinished(60000));
    ASSERT_TRUE(b->waitForFinished(60000));
    EXPECT_EQ(a->exitCode(), 0) << a->readAll().toStdString();
    EXPECT_EQ(b->exitCode(), 0) << b->readAll().toStdString();

    // Two vouchers, two numbers, and the third station's reservation kept.
    EXPECT_EQ(Filas(L("SELECT IdComprobante, COUNT(*) FROM V_MV_STOCK WHERE TC = 'EX' GROUP BY IdComprobante "
                      "ORDER BY IdComprobante")),
              (QStringList{L("000100000001X|2"), L("000100000003X|2")}));
    EXPECT_EQ(Filas(L("SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = 'EX' ORDER BY NUMERO")),
              (QStringList{L("00000001"), L("00000002"), L("00000003")}));
    QFile va(En(L("vistos-A"))), vb(En(L("vistos-B")));
    ASSERT_TRUE(va.open(QIODevice::ReadOnly) && vb.open(QIODevice::ReadOnly));
    const QString vistos = QString::fromUtf8(va.readAll() + vb.readAll());
    EXPECT_EQ(vistos.count(L("El numero asignado es: 0001 00000003X")), 1) << vistos.toStdString();
    EXPECT_EQ(vistos.count(L("El numero asignado es")), 1) << vistos.toStdString();
}

TEST_F(EstacionesTest, StationKilledBeforeItsCommitLeavesNoPartOfTheVoucher)
{
    auto a = Estacion(L("A"), "morir");
    ASSERT_TRUE(Espera(En(L("listo-A")), 30000)) << a->readAll().toStdString();
    Marca(En(L("ya")));
    ASSERT_TRUE(Espera(En(L("en-lote-A")), 30000)) << a->readAll().toStdString();
    a->kill();
    ASSERT_TRUE(a->waitForFinished(10000));

    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).isEmpty());
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_CPTEACCIONES")).isEmpty());
    // The database is whole and takes the next save.
    Comprobante(L("IR"), L("00000001"), {Art("TORN", "1")});
    f->lEsAlta = true;
    f->ActualizarDatos();
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK")), L("1"));
}

// One station: the window on the shared database, a new receipt under the
// number the book proposes, saved from the toolbar when the test says so.
// Run only as a process started by the tests above.
TEST(Estacion, DISABLED_GrabaUnIngreso)
{
    const QString cita = qEnvironmentVariable(kCarpeta);
    ASSERT_FALSE(cita.isEmpty());
    const QString nombre = qEnvironmentVariable(kNombre);
    const bool morir = qEnvironmentVariable(kModo) == QLatin1String("morir");
    auto operador = std::make_shared<OperadorEstacion>();
    auto anterior = ui::install(operador);
    QTemporaryDir hogar;
    qputenv("PANOL_HOME", hogar.path().toUtf8());

    ConectaEstacion(QStringLiteral("ESTACION") + nombre);
    if (morir)
        dbtext::gTrace = [&](const QString &sql) {
            if (sql == QLatin1String("COMMIT TRANSACTION")) {
                Marca(cita + QStringLiteral("/en-lote-") + nombre);
                QThread::sleep(60);  // the test kills the station here
            }
        };
    else
        // The first batch waits at the door until the test lets both in, so
        // both have read the number as free and their batches meet in the
        // database, however slowly either station ran until then.
        dbtext::gTrace = [&, primero = true](const QString &sql) mutable {
            if (!primero || !sql.startsWith(QLatin1String("BEGIN TRANSACTION")))
                return;
            primero = false;
            Marca(cita + QStringLiteral("/en-puerta-") + nombre);
            EXPECT_TRUE(Espera(cita + QStringLiteral("/pasen"), 30000));
        };

    {
        VentanaGrabacion f;
        f.NombreTabla = QStringLiteral("V_MV_Stock");
        const QString tipo = qEnvironmentVariable(kTipo, QStringLiteral("IR"));
        f.CmbLista->addItem(QStringLiteral("%1 - COMPROBANTE").arg(tipo, 4));
        f.CmbLista->setCurrentIndex(0);
        f.AsignarNumeroComprobante();
        f.Campo(QStringLiteral("FECHA"))->setText(QStringLiteral("13/12/2026"));
        f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
        f.Campo(QStringLiteral("IdMotivoStock"))->setText(QStringLiteral("1"));
        f.MSFlexGrid2->SetCols(117);
        f.MSFlexGrid2->SetRows(3);
        int fila = 1;
        for (const char *art : {"TORN", "TUERCA"}) {
            f.MSFlexGrid2->SetTextMatrix(fila, 0, QString::fromLatin1(art));
            f.MSFlexGrid2->SetTextMatrix(fila, 5, QStringLiteral("UN"));
            f.MSFlexGrid2->SetTextMatrix(fila, 6, QStringLiteral("1"));
            f.MSFlexGrid2->SetTextMatrix(fila, 8, QStringLiteral("4"));
            ++fila;
        }
        f.lEsAlta = true;
        Marca(cita + QStringLiteral("/listo-") + nombre, f.Campo(QStringLiteral("NUMERO"))->text().toUtf8());
        ASSERT_TRUE(Espera(cita + QStringLiteral("/ya"), 30000));
        QString clave = QStringLiteral("GRABAR");
        f.Toolvex1_Event9(clave);
        EXPECT_FALSE(f.lHayError);
    }
    Marca(cita + QStringLiteral("/vistos-") + nombre, operador->vistos.join(QStringLiteral("\n")).toUtf8());
    dbtext::gTrace = nullptr;
    ui::install(anterior);
}

// Two stations taking the last units of one lot and the one piece of one
// serial at the same moment: each station is a process of this program that
// saves once a round, both let into their save together at its first
// statement. In every round one voucher is stored and the other refused,
// nothing of it half written, and the balances are what the test writes.
class EstacionesSaldosTest : public EstacionesTest {
protected:
    QString Datos() const override
    {
        return EstacionesTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES
    ('CO', 0, 'CONSUMO INTERNO', 'STOCK', 'H', 'S', -1, 'X', '0001', 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('PINTURA', 'PINTURA', 'UN', 10, 0, 1, 0), ('TALADRO', 'TALADRO', 'UN', 10, 1, 0, 0);
)");
    }
    // The stations of one run, each with its own voucher (see the station
    // below), or one given by the round.
    std::unique_ptr<QProcess> Estacion(const QString &nombre, const QString &comprobante)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PANOL_DATOS"), db_->DataFolder());
        env.insert(QString::fromLatin1(kCarpeta), cita_.path());
        env.insert(QString::fromLatin1(kNombre), nombre);
        env.insert(QString::fromLatin1(kTipo), comprobante);
        env.insert(QStringLiteral("PANOL_ESPERA_BLOQUEO_MS"), QStringLiteral("20000"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=Estacion.DISABLED_TomaLoteYSerie")});
        return p;
    }
    // The round's stock: lot C000 of PINTURA holds `lote`, serial S000 of
    // TALADRO its one piece when `serie`; with `salida1`, exit VS 1 saved on
    // this window has taken that much of the lot.
    void Existencias(int salida1, int lote = 5, bool serie = true)
    {
        for (const char *t : {"V_MV_STOCK", "V_MV_CTROL_CPTE", "V_MV_CPTEACCIONES", "MV_ASIENTOS"})
            Ejecuta(L("DELETE FROM ") + L(t));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, IdDeposito, "
                  "Cantidad, CantidadUD, IdUnidadBase) VALUES "
                  "('AJP', '000100000001X', 'PINTURA', 'C000', NULL, 'UN', '   1', %1, %1, 'UN')")
                    .arg(lote));
        if (serie)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, "
                      "IdDeposito, Cantidad, CantidadUD, IdUnidadBase) VALUES "
                      "('AJP', '000100000001X', 'TALADRO', NULL, 'S000', 'UN', '   1', 1, 1, 'UN')"));
        if (salida1 == 0)
            return;
        Comprobante(L("VS"), L("00000001"), {LineaLote(QString::number(salida1))});
        f->lEsAlta = true;
        f->lEsModificacion = false;
        ops->clear();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    }
    static Linea LineaLote(const QString &cantidad)
    {
        return {{0, L("PINTURA")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, cantidad}, {76, cantidad},
                {21, L("0")}, {22, L("-1")}, {23, L("|C000|")}, {24, L("|") + cantidad + L("|")}};
    }
    double Saldo(const char *articulo, const char *cual)
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + L(articulo) +
                   L("' AND (NroLote = '") + L(cual) + L("' OR NroSerie = '") + L(cual) + L("')"))
            .toDouble();
    }
    QString Resultado(const QString &nombre, int ronda)
    {
        QFile r(En(L("hecho-%1-%2").arg(nombre).arg(ronda)));
        return r.open(QIODevice::ReadOnly) ? QString::fromUtf8(r.readAll()) : QString();
    }
    // One round: both stations ready on their voucher, let into the save
    // together, both done.
    void Ronda(int ronda, QProcess &a, QProcess &b)
    {
        Marca(En(L("ronda-%1").arg(ronda)));
        ASSERT_TRUE(Espera(En(L("listo-A-%1").arg(ronda)), 60000)) << a.readAll().toStdString();
        ASSERT_TRUE(Espera(En(L("listo-B-%1").arg(ronda)), 60000)) << b.readAll().toStdString();
        Marca(En(L("ya-%1").arg(ronda)));
        ASSERT_TRUE(Espera(En(L("puerta-A-%1").arg(ronda)), 60000)) << a.readAll().toStdString();
        ASSERT_TRUE(Espera(En(L("puerta-B-%1").arg(ronda)), 60000)) << b.readAll().toStdString();
        Marca(En(L("pasen-%1").arg(ronda)));
        ASSERT_TRUE(Espera(En(L("hecho-A-%1").arg(ronda)), 60000)) << a.readAll().toStdString();
        ASSERT_TRUE(Espera(En(L("hecho-B-%1").arg(ronda)), 60000)) << b.readAll().toStdString();
    }
    void Termina(QProcess &a, QProcess &b, int rondas)
    {
        Marca(En(L("fin-%1").arg(rondas)));  // no voucher: the stations end
        Marca(En(L("ronda-%1").arg(rondas)));
        ASSERT_TRUE(a.waitForFinished(60000));
        ASSERT_TRUE(b.waitForFinished(60000));
        EXPECT_EQ(a.exitCode(), 0) << a.readAll().toStdString();
        EXPECT_EQ(b.exitCode(), 0) << b.readAll().toStdString();
    }
    static constexpr int kRondas = 20;
};

// An exit and an exit of another type, each under its own numbering, both
// taking lot C000 whole and serial S000.
TEST_F(EstacionesSaldosTest, TwoExitTypesTakingTheLastOfALotAndASerialStoreOne)
{
    auto a = Estacion(L("A"), L("VS 1 5 1"));
    auto b = Estacion(L("B"), L("CO 1 5 1"));
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        SCOPED_TRACE(ronda);
        ASSERT_NO_FATAL_FAILURE(Existencias(0));
        ASSERT_NO_FATAL_FAILURE(Ronda(ronda, *a, *b));
        const QString ra = Resultado(L("A"), ronda), rb = Resultado(L("B"), ronda);
        // One stored, the other refused by the guard, with its reason.
        EXPECT_NE(ra.startsWith(L("grabado")), rb.startsWith(L("grabado"))) << ra.toStdString() << " / " << rb.toStdString();
        const QString rechazo = ra.startsWith(L("grabado")) ? rb : ra;
        EXPECT_TRUE(rechazo.startsWith(L("rechazado"))) << rechazo.toStdString();
        const QString tc = ra.startsWith(L("grabado")) ? L("VS") : L("CO");
        EXPECT_EQ(Filas(L("SELECT TC, IdArticulo, NroLote, NroSerie, Cantidad FROM V_MV_STOCK WHERE TC <> 'AJP' "
                          "ORDER BY IdArticulo")),
                  (QStringList{tc + L("|PINTURA|C000|<null>|-5"), tc + L("|TALADRO|<null>|S000|-1")}));
        EXPECT_EQ(Filas(L("SELECT TC, IdComprobante FROM V_MV_CPTEACCIONES")), QStringList{tc + L("|000100000001X")});
        EXPECT_EQ(Saldo("PINTURA", "C000"), 0);
        EXPECT_EQ(Saldo("TALADRO", "S000"), 0);
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE CANTIDAD < 0")), L("0"));
    }
    Termina(*a, *b, kRondas);
}

// Exit 1, which took 2 of the lot, called up and changed to take the whole
// lot, against another station's new exit of the same type taking the 3
// the lot still holds.
TEST_F(EstacionesSaldosTest, ACalledUpExitChangedAgainstANewExitStoresOne)
{
    auto a = Estacion(L("A"), L("VS 1 5 0 M"));
    auto b = Estacion(L("B"), L("VS 2 3 0"));
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        SCOPED_TRACE(ronda);
        ASSERT_NO_FATAL_FAILURE(Existencias(2));
        ASSERT_NO_FATAL_FAILURE(Ronda(ronda, *a, *b));
        const QString ra = Resultado(L("A"), ronda), rb = Resultado(L("B"), ronda);
        EXPECT_NE(ra.startsWith(L("grabado")), rb.startsWith(L("grabado"))) << ra.toStdString() << " / " << rb.toStdString();
        EXPECT_TRUE((ra.startsWith(L("grabado")) ? rb : ra).startsWith(L("rechazado"))) << ra.toStdString() << " / " << rb.toStdString();
        // By hand: the change stored leaves exit 1 at 5 and no exit 2; the
        // new exit stored leaves exit 1 at its 2 and exit 2 at 3.
        const QStringList esperadas = ra.startsWith(L("grabado"))
                                          ? QStringList{L("000100000001X|C000|-5")}
                                          : QStringList{L("000100000001X|C000|-2"), L("000100000002X|C000|-3")};
        EXPECT_EQ(Filas(L("SELECT IdComprobante, NroLote, Cantidad FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0 "
                          "ORDER BY IdComprobante")),
                  esperadas);
        EXPECT_EQ(Saldo("PINTURA", "C000"), 0);
    }
    Termina(*a, *b, kRondas);
}

// Pairs of saves drawn at random, at once on one lot and one serial: new
// exits of two types, a receipt into the lot, exit 1 called up and changed
// or annulled;
// the lot and the serial seeded with random figures. Whatever the two
// stations did, the outcome is one of the two orders in which one save
// follows the other whole: each stored or refused as it would be in that
// order, and the balances what that order leaves.
TEST_F(EstacionesSaldosTest, PairsOfSavesDrawnAtRandomEndAsOneAfterTheOther)
{
    const unsigned semilla = 91091;
    std::printf("semilla %u\n", semilla);
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    // What a voucher does: kind 0 a new exit (VS or CO), 1 a receipt, 2 exit
    // 1 changed to `cantidad`, 3 exit 1 annulled.
    struct Orden {
        QString texto;
        int tipo;
        int cantidad;
        bool serie;
        bool esSalida1 = false;  // a new exit under number 1 of VS
    };
    struct Estado {
        int lote, serie, salida1;
    };
    // One save after the other: whether it is stored, and what it leaves.
    const auto aplica = [](Estado &e, const Orden &o) {
        if (o.tipo == 1) {
            e.lote += o.cantidad;
            return true;
        }
        if (o.tipo == 3) {
            e.lote += e.salida1;
            e.salida1 = 0;
            return true;
        }
        if (o.tipo == 2) {
            if (o.cantidad > e.lote + e.salida1)
                return false;
            e.lote += e.salida1 - o.cantidad;
            e.salida1 = o.cantidad;
            return true;
        }
        if (o.cantidad > e.lote || (o.serie && e.serie < 1))
            return false;
        e.lote -= o.cantidad;
        e.serie -= o.serie ? 1 : 0;
        if (o.esSalida1)
            e.salida1 = o.cantidad;
        return true;
    };
    auto a = Estacion(L("A"), L("VS 1 1 0"));
    auto b = Estacion(L("B"), L("CO 1 1 0"));
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        const Estado inicio{entre(1, 6), entre(0, 1), 0};
        Estado antes = inicio;
        const bool conSalida1 = entre(0, 1) == 1;
        if (conSalida1) {
            antes.salida1 = entre(1, inicio.lote);
            antes.lote -= antes.salida1;
        }
        // A's and B's vouchers, of different kinds (each type its own number).
        QList<int> clases{0, 1};
        if (conSalida1)
            clases << entre(2, 3);
        std::shuffle(clases.begin(), clases.end(), azar);
        Orden ordenes[2];
        for (int k = 0; k < 2; ++k) {
            Orden &o = ordenes[k];
            o.tipo = clases[k];
            o.cantidad = entre(1, 6);
            o.serie = o.tipo == 0 && entre(0, 1) == 1;
            o.esSalida1 = o.tipo == 0 && k == 0 && !conSalida1;
            if (o.tipo == 0)
                o.texto = (k == 0 ? L("VS %1").arg(conSalida1 ? 2 : 1) : L("CO 1")) +
                          L(" %1 %2").arg(o.cantidad).arg(o.serie ? 1 : 0);
            else if (o.tipo == 1)
                o.texto = L("IR 1 %1 0").arg(o.cantidad);
            else if (o.tipo == 2)
                o.texto = L("VS 1 %1 0 M").arg(o.cantidad);
            else
                o.texto = L("VS 1 0 0 A");
        }
        SCOPED_TRACE(QStringLiteral("ronda %1: C000 %2, S000 %3, salida 1 %4; A %5; B %6")
                         .arg(ronda)
                         .arg(inicio.lote)
                         .arg(inicio.serie)
                         .arg(antes.salida1)
                         .arg(ordenes[0].texto, ordenes[1].texto)
                         .toStdString());
        ASSERT_NO_FATAL_FAILURE(Existencias(antes.salida1, inicio.lote, inicio.serie == 1));
        Marca(En(L("orden-A-%1").arg(ronda)), ordenes[0].texto.toUtf8());
        Marca(En(L("orden-B-%1").arg(ronda)), ordenes[1].texto.toUtf8());
        ASSERT_NO_FATAL_FAILURE(Ronda(ronda, *a, *b));
        const bool grabadoA = Resultado(L("A"), ronda).startsWith(L("grabado"));
        const bool grabadoB = Resultado(L("B"), ronda).startsWith(L("grabado"));
        const Estado ahora{int(Saldo("PINTURA", "C000")), int(Saldo("TALADRO", "S000")),
                           -Uno(L("SELECT IFNULL(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE TC = 'VS' AND "
                                  "IdComprobante = '000100000001X' AND IdArticulo = 'PINTURA' AND Anulado = 0"))
                                .toInt()};
        bool alguna = false;
        for (int primero : {0, 1}) {
            Estado e = antes;
            bool grabado[2];
            grabado[primero] = aplica(e, ordenes[primero]);
            grabado[1 - primero] = aplica(e, ordenes[1 - primero]);
            alguna = alguna || (grabado[0] == grabadoA && grabado[1] == grabadoB && e.lote == ahora.lote &&
                                e.serie == ahora.serie && e.salida1 == ahora.salida1);
        }
        EXPECT_TRUE(alguna) << "A " << (grabadoA ? "grabado" : "rechazado") << ", B "
                            << (grabadoB ? "grabado" : "rechazado") << "; C000 " << ahora.lote << ", S000 "
                            << ahora.serie << ", salida 1 " << ahora.salida1 << "\n"
                            << Resultado(L("A"), ronda).toStdString() << "\n"
                            << Resultado(L("B"), ronda).toStdString();
        // The kept balances are the plain sums of the rows stored.
        EXPECT_EQ(Filas(L("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES k WHERE ABS(k.CANTIDAD - (SELECT IFNULL(SUM("
                          "m.Cantidad), 0) FROM V_MV_STOCK m WHERE m.Anulado = 0 AND m.IdArticulo = k.IdArticulo AND "
                          "IFNULL(m.NroLote, '') = IFNULL(k.NroLote, '') AND IFNULL(m.NroSerie, '') = "
                          "IFNULL(k.NroSerie, ''))) > 0.00001")),
                  QStringList{L("0")});
    }
    Termina(*a, *b, kRondas);
}

// One station of the tests above: each round, the voucher it was given put
// on the window (a new one typed in, or exit 1 called up by its number and
// its quantity changed), saved from the toolbar; what came of it is written
// down for the test. Its voucher is "TYPE NUMBER LOT-QUANTITY SERIAL [M|A]":
// the lot's quantity of C000, the serial S000 taken when SERIAL is 1, M for
// the voucher called up and changed to that quantity, A for it called up and
// annulled; a type IR is a
// receipt into the lot. Given in the environment for every round, or in a
// file of the round. Run only as a process started by them.
TEST(Estacion, DISABLED_TomaLoteYSerie)
{
    const QString cita = qEnvironmentVariable(kCarpeta);
    ASSERT_FALSE(cita.isEmpty());
    const QString nombre = qEnvironmentVariable(kNombre);
    auto operador = std::make_shared<OperadorEstacion>();
    auto anterior = ui::install(operador);
    QTemporaryDir hogar;
    qputenv("PANOL_HOME", hogar.path().toUtf8());

    ConectaEstacion(QStringLiteral("ESTACION") + nombre);
    const auto en = [&](const QString &archivo, int ronda) {
        return cita + QLatin1Char('/') + archivo + QLatin1Char('-') + nombre + QLatin1Char('-') + QString::number(ronda);
    };
    const QString FF = QString(QChar(0xFF));

    for (int ronda = 0;; ++ronda) {
        ASSERT_TRUE(Espera(cita + QStringLiteral("/ronda-") + QString::number(ronda), 120000));
        // The test ends the run with a round that has no voucher.
        if (QFile::exists(cita + QStringLiteral("/fin-") + QString::number(ronda)))
            break;
        QString orden = qEnvironmentVariable(kTipo);
        QFile deRonda(en(QStringLiteral("orden"), ronda));
        if (deRonda.open(QIODevice::ReadOnly))
            orden = QString::fromUtf8(deRonda.readAll());
        const QStringList comprobante = orden.split(QLatin1Char(' '));
        ASSERT_GE(comprobante.size(), 4) << orden.toStdString();
        const QString tc = comprobante[0];
        const QString numero = QStringLiteral("%1").arg(comprobante[1].toInt(), 8, 10, QLatin1Char('0'));
        const QString lote = comprobante[2];
        const bool serie = comprobante[3] == QStringLiteral("1");
        const bool modifica = comprobante.size() > 4;
        const bool anula = modifica && comprobante[4] == QStringLiteral("A");
        const bool ingreso = tc == QStringLiteral("IR");

        VentanaGrabacion f;
        f.NombreTabla = QStringLiteral("V_MV_Stock");
        f.CmbLista->addItem(QStringLiteral("%1 - COMPROBANTE").arg(tc, 4));
        f.CmbLista->setCurrentIndex(0);
        f.Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0001"));
        f.Campo(QStringLiteral("NUMERO"))->setText(numero);
        f.Campo(QStringLiteral("LETRA"))->setText(QStringLiteral("X"));
        f.Campo(QStringLiteral("FECHA"))->setText(QStringLiteral("13/12/2026"));
        f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
        f.Campo(QStringLiteral("IdMotivoStock"))->setText(QStringLiteral("1"));
        if (modifica) {
            // Called up by its number: Enter in the letter box.
            f.gPermiteModificar = true;
            QLineEdit *letra = f.Campo(QStringLiteral("LETRA"));
            QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
            QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
            QCoreApplication::processEvents();
            ASSERT_TRUE(f.lEsModificacion) << operador->vistos.join(QStringLiteral(" | ")).toStdString();
            ASSERT_EQ(f.MSFlexGrid2->TextMatrix(1, 0).trimmed(), QStringLiteral("PINTURA"));
        }
        if (modifica && !anula) {
            f.MSFlexGrid2->SetTextMatrix(1, LineaArticulo::Cantidad, lote);
            f.MSFlexGrid2->SetTextMatrix(1, LineaArticulo::CantidadUD, lote);
            f.MSFlexGrid2->SetTextMatrix(1, LineaArticulo::AuxNroSerie, QStringLiteral("|") + lote + QStringLiteral("|"));
        } else if (!modifica) {
            f.MSFlexGrid2->SetCols(LineaArticulo::Columnas);
            f.MSFlexGrid2->SetRows(serie ? 3 : 2);
            // A receipt names the lot it brings in; an exit, what it takes of it.
            const QList<QPair<int, QString>> pintura{
                {0, QStringLiteral("PINTURA")}, {1, QStringLiteral("PINTURA")}, {5, QStringLiteral("UN")},
                {6, QStringLiteral("1")}, {8, lote}, {76, lote}, {21, QStringLiteral("0")}, {22, QStringLiteral("-1")},
                {23, QStringLiteral("|C000|")},
                {24, ingreso ? QStringLiteral("||") : QStringLiteral("|") + lote + QStringLiteral("|")}};
            for (const auto &[col, v] : pintura)
                f.MSFlexGrid2->SetTextMatrix(1, col, v);
            if (serie) {
                const QList<QPair<int, QString>> taladro{
                    {0, QStringLiteral("TALADRO")}, {1, QStringLiteral("TALADRO")}, {5, QStringLiteral("UN")},
                    {6, QStringLiteral("1")}, {8, QStringLiteral("1")}, {76, QStringLiteral("1")},
                    {21, QStringLiteral("-1")}, {22, QStringLiteral("0")},
                    {23, QStringLiteral("|") + FF + QStringLiteral("S000|")}, {24, QStringLiteral("|1|")}};
                for (const auto &[col, v] : taladro)
                    f.MSFlexGrid2->SetTextMatrix(2, col, v);
            }
            f.lEsAlta = true;
        }
        operador->vistos.clear();
        Marca(en(QStringLiteral("listo"), ronda));
        ASSERT_TRUE(Espera(cita + QStringLiteral("/ya-") + QString::number(ronda), 60000));
        // Every save's first statement waits at the door until the test lets
        // both stations in: both have read what they read before it.
        dbtext::gTrace = [&, primero = true](const QString &sql) mutable {
            if (!primero || !sql.startsWith(QLatin1String("BEGIN TRANSACTION")))
                return;
            primero = false;
            Marca(en(QStringLiteral("puerta"), ronda));
            EXPECT_TRUE(Espera(cita + QStringLiteral("/pasen-") + QString::number(ronda), 60000));
        };
        QString clave = anula ? QStringLiteral("BORRAR") : QStringLiteral("GRABAR");
        f.Toolvex1_Event9(clave);
        // A station that met no door (refused before its first statement)
        // opens it for the test all the same.
        if (!QFile::exists(en(QStringLiteral("puerta"), ronda)))
            Marca(en(QStringLiteral("puerta"), ronda));
        dbtext::gTrace = nullptr;
        Marca(en(QStringLiteral("hecho"), ronda),
              ((f.lHayError ? QStringLiteral("rechazado\n") : QStringLiteral("grabado\n")) +
               operador->vistos.join(QStringLiteral("\n")))
                  .toUtf8());
    }
    dbtext::gTrace = nullptr;
    ui::install(anterior);
}

} // namespace
