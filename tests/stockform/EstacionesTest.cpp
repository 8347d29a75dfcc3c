// Two workstations saving at the same moment, and a workstation that dies in
// the middle of a save, each a real process of this test program on one
// embedded database.
#include "GrabacionFixture.h"

#include "vb/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

void Marca(const QString &archivo, const QByteArray &contenido = QByteArray())
{
    QFile f(archivo);
    if (f.open(QIODevice::WriteOnly))
        f.write(contenido);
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
    EXPECT_EQ(Filas(L("SELECT Error FROM AUX_ERR")), QStringList{L("2627")});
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

    DB_Dll &o = gBaseDatos();
    o.gServidor = QStringLiteral("EMBEBIDO");
    o.gDBName = QStringLiteral("PANOL");
    o.gUsuario = o.gUserPassWord = QStringLiteral("PANOL");
    o.gConnString = testsupport::EmbeddedDb::ConnectionStringFor(o.gServidor, o.gDBName);
    o.gCnn().Open(o.gConnString);
    o.gOpenFlag = true;
    o.gEsAdmin = true;
    ModGlobal::gUsuarioSistema = QStringLiteral("ESTACION") + nombre;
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

} // namespace
