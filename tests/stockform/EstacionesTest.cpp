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

namespace {

const char *const kCarpeta = "PANOL_PRUEBA_ESTACION";  // where the stations meet
const char *const kModo = "PANOL_PRUEBA_MODO";         // "grabar" or "morir"
const char *const kNombre = "PANOL_PRUEBA_NOMBRE";
const char *const kTipo = "PANOL_PRUEBA_TIPO";          // the voucher type saved; "IR" unless told

bool Espera(const QString &archivo, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(archivo)) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Written aside and renamed: whoever waits for the file reads it whole.
void Marca(const QString &archivo, const QByteArray &contenido = QByteArray())
{
    const QString aparte = archivo + QStringLiteral(".parcial");
    QFile f(aparte);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(contenido);
    f.close();
    QFile::rename(aparte, archivo);
}

// The operator of a station: says yes to saving, no to everything after it,
// and writes down every box.
class OperadorEstacion : public ui::Operator {
public:
    QStringList vistos;
    int MsgBox(const QString &prompt, int, const QString &) override
    {
        vistos << prompt;
        if (prompt.contains(QStringLiteral("Confirma la Grabación")))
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
    // The stations of one run, each with its own voucher: "VS 1", "CO 1" (a
    // new exit of the type), "VS 1 M" (exit 1 called up and changed to take
    // the whole lot), "VS 2" (a new exit of what lot C000 holds).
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
    // The round's stock: lot C000 of PINTURA holds 5, serial S000 of
    // TALADRO its one piece; with `salida1`, exit VS 1 saved on this
    // window has taken 2 of the lot.
    void Existencias(bool salida1)
    {
        for (const char *t : {"V_MV_STOCK", "V_MV_CTROL_CPTE", "V_MV_CPTEACCIONES", "MV_ASIENTOS"})
            Ejecuta(L("DELETE FROM ") + L(t));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, IdDeposito, "
                  "Cantidad, CantidadUD, IdUnidadBase) VALUES "
                  "('AJP', '000100000001X', 'PINTURA', 'C000', NULL, 'UN', '   1', 5, 5, 'UN'), "
                  "('AJP', '000100000001X', 'TALADRO', NULL, 'S000', 'UN', '   1', 1, 1, 'UN')"));
        if (!salida1)
            return;
        Comprobante(L("VS"), L("00000001"), {LineaLote("2")});
        f->lEsAlta = true;
        f->lEsModificacion = false;
        ops->clear();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    }
    static Linea LineaLote(const char *cantidad)
    {
        return {{0, L("PINTURA")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L(cantidad)}, {76, L(cantidad)},
                {21, L("0")}, {22, L("-1")}, {23, L("|C000|")}, {24, L("|") + L(cantidad) + L("|")}};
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
    auto a = Estacion(L("A"), L("VS 1"));
    auto b = Estacion(L("B"), L("CO 1"));
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        SCOPED_TRACE(ronda);
        ASSERT_NO_FATAL_FAILURE(Existencias(false));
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
    auto a = Estacion(L("A"), L("VS 1 M"));
    auto b = Estacion(L("B"), L("VS 2"));
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        SCOPED_TRACE(ronda);
        ASSERT_NO_FATAL_FAILURE(Existencias(true));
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

// One station of the tests above: each round, the voucher it was given put
// on the window (a new one typed in, or exit 1 called up by its number and
// its quantity changed), saved from the toolbar; what came of it is written
// down for the test. Run only as a process started by them.
TEST(Estacion, DISABLED_TomaLoteYSerie)
{
    const QString cita = qEnvironmentVariable(kCarpeta);
    ASSERT_FALSE(cita.isEmpty());
    const QString nombre = qEnvironmentVariable(kNombre);
    const QStringList comprobante = qEnvironmentVariable(kTipo).split(QLatin1Char(' '));
    ASSERT_GE(comprobante.size(), 2);
    const QString tc = comprobante[0];
    const QString numero = QStringLiteral("%1").arg(comprobante[1].toInt(), 8, 10, QLatin1Char('0'));
    const bool modifica = comprobante.size() > 2;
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
            // The whole lot: its own 2 back and the 3 it still holds.
            f.MSFlexGrid2->SetTextMatrix(1, LineaArticulo::Cantidad, QStringLiteral("5"));
            f.MSFlexGrid2->SetTextMatrix(1, LineaArticulo::CantidadUD, QStringLiteral("5"));
            f.MSFlexGrid2->SetTextMatrix(1, LineaArticulo::AuxNroSerie, QStringLiteral("|5|"));
        } else {
            const bool nueva2 = numero == QStringLiteral("00000002");
            const QString lote = nueva2 ? QStringLiteral("3") : QStringLiteral("5");
            f.MSFlexGrid2->SetCols(LineaArticulo::Columnas);
            f.MSFlexGrid2->SetRows(nueva2 ? 2 : 3);
            const QList<QPair<int, QString>> pintura{
                {0, QStringLiteral("PINTURA")}, {1, QStringLiteral("PINTURA")}, {5, QStringLiteral("UN")},
                {6, QStringLiteral("1")}, {8, lote}, {76, lote}, {21, QStringLiteral("0")}, {22, QStringLiteral("-1")},
                {23, QStringLiteral("|C000|")}, {24, QStringLiteral("|") + lote + QStringLiteral("|")}};
            for (const auto &[col, v] : pintura)
                f.MSFlexGrid2->SetTextMatrix(1, col, v);
            if (!nueva2) {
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
        QString clave = QStringLiteral("GRABAR");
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
