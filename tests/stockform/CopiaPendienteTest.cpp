// A transfer of 5 screws and 2 nuts into EMPRESA2 whose station dies at this
// database's commit, after EMPRESA2's (a child process of the test program,
// killed there): saved new, lowered to 3, annulled. The save left a trace
// here before EMPRESA2 was written; the next opening of the window, or the
// next save, puts EMPRESA2's side back to what this database holds and tells
// the person, and both companies' balances agree by hand.
#include "GrabacionFixture.h"

#include "ado/sqlite/Engine.h"
#include "stockform/FrmMvStock_Grabacion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Saldos = std::pair<QStringList, QStringList>;

// What each company holds, by hand: the goods of `lineas` left here and
// arrived there.
Saldos PorLineas(const std::vector<std::pair<const char *, int>> &lineas)
{
    QStringList aqui, alli;
    for (const auto &[articulo, cantidad] : lineas) {
        aqui << QStringLiteral("%1|   1|%2").arg(QString::fromLatin1(articulo)).arg(-cantidad);
        alli << QStringLiteral("%1|   2|%2").arg(QString::fromLatin1(articulo)).arg(cantidad);
    }
    return {aqui, alli};
}

enum class Cambio { Nueva, Baja, Anula };

Cambio CambioDe(const QString &nombre)
{
    return nombre == QLatin1String("baja") ? Cambio::Baja : nombre == QLatin1String("anula") ? Cambio::Anula : Cambio::Nueva;
}

// The window's transfer as the person leaves it for `c`: new at 5 screws,
// lowered to 3, or called up for its annulment.
void PreparaVentana(FrmMvStockPrueba &f, Cambio c)
{
    f.CmbLista->clear();
    f.CmbLista->addItem(QStringLiteral("  TR - TRANSFERENCIA"));
    f.CmbLista->setCurrentIndex(0);
    const std::pair<const char *, const char *> textos[] = {
        {"SUCURSAL", "0001"},  {"NUMERO", "00000002"},    {"LETRA", "X"},          {"FECHA", "13/12/2026"},
        {"IdDeposito", "1"}, {"IdMotivoStock", "1"}, {"IdDepositoDestino", "2"},
    };
    for (const auto &[campo, texto] : textos)
        f.Campo(QString::fromLatin1(campo))->setText(QString::fromLatin1(texto));
    const std::pair<const char *, const char *> lineas[] = {{"TORN", c == Cambio::Baja ? "3" : "5"}, {"TUERCA", "2"}};
    f.MSFlexGrid2->SetCols(117);
    f.MSFlexGrid2->SetRows(3);
    for (int fila = 1; fila <= 2; ++fila) {
        const QString art = QString::fromLatin1(lineas[fila - 1].first);
        for (const auto &[col, valor] : std::initializer_list<std::pair<int, QString>>{
                 {0, art}, {1, art}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")},
                 {8, QString::fromLatin1(lineas[fila - 1].second)}})
            f.MSFlexGrid2->SetTextMatrix(fila, col, valor);
    }
    f.pEsTransferencia = true;
    f.EmpresaRemota = QStringLiteral("EMPRESA2");
    f.lEsAlta = c == Cambio::Nueva;
    f.lEsModificacion = c == Cambio::Baja;
    f.lEsBaja = c == Cambio::Anula;
    f.lHayError = false;
    f.rsMovimiento.reset();
    if (c == Cambio::Anula) {
        f.rsMovimiento = std::make_unique<ado::Recordset>();
        gBaseDatos().AbrirRecordset(QStringLiteral("Select * from v_mv_stock  with(nolock) where "
                                                   "idcomprobante='000100000002X' and tc='TR'"),
                                    *f.rsMovimiento, &gBaseDatos().gCnn(), ado::adOpenDynamic, ado::adLockOptimistic,
                                    -1, true);
    }
}

// The station's state while it runs: EMPRESA2 written, and the folder where
// it says it reached this database's commit.
bool gOtraEscrita = false;
QString gCita;

// This database's commit after EMPRESA2 was written: the station says so
// and waits there for the test to kill it.
int AlConfirmarAqui(void *)
{
    if (!gOtraEscrita)
        return 0;
    QFile en(gCita + QStringLiteral("/en-commit"));
    (void)en.open(QIODevice::WriteOnly);
    en.close();
    QThread::sleep(60);  // the test kills the station here
    return 0;
}

// A station that makes the change PANOL_PRUEBA_CAMBIO names (nueva, baja,
// anula) of the transfer 0001-00000002-X into EMPRESA2 and dies at this
// database's commit. Run only as a process started by the test below.
TEST(EstacionCopiaPendiente, DISABLED_MuereEntreLosDosCommits)
{
    gCita = qEnvironmentVariable("PANOL_PRUEBA_ESTACION");
    ASSERT_FALSE(gCita.isEmpty());
    const Cambio cambio = CambioDe(qEnvironmentVariable("PANOL_PRUEBA_CAMBIO"));
    auto operador = std::make_shared<testsupport::ScriptedOperator>();
    auto anterior = ui::install(operador);
    ConectaEstacion(QStringLiteral("ESTACION"));
    gBaseDatos().gProveedor = QStringLiteral("SQLOLEDB");  // as the test's, which registered the other company
    dbtext::gTrace = [](const QString &sql) {
        if (sql.contains(QStringLiteral("INSERT INTO V_TA_DEPOSITO")) ||
            sql.startsWith(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = ")))
            gOtraEscrita = true;
    };
    auto *motor = dynamic_cast<ado::sqlite::SqliteEngine *>(gBaseDatos().gCnn().engine());
    ASSERT_NE(motor, nullptr);
    sqlite3_commit_hook(motor->handle(), &AlConfirmarAqui, nullptr);
    {
        VentanaGrabacion f;
        f.NombreTabla = QStringLiteral("V_MV_Stock");
        PreparaVentana(f, cambio);
        if (cambio == Cambio::Anula)
            operador->answerMsg(ui::vbYes);
        f.ActualizarDatos();
    }
    sqlite3_commit_hook(motor->handle(), nullptr, nullptr);
    dbtext::gTrace = nullptr;
    QFile hecho(gCita + QStringLiteral("/hecho"));
    (void)hecho.open(QIODevice::WriteOnly);
    hecho.close();
    ui::install(anterior);
}

class CopiaPendienteTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L("UPDATE V_TA_DEPOSITO SET Empresa = 'EMPRESA2' WHERE IdDeposito = '   2';");
    }
    void SetUp() override
    {
        GrabacionTest::SetUp();
        OtraEmpresa();
    }
    void EnAmbas(const QString &sql)
    {
        Ejecuta(sql);
        ado::Connection cnn;
        cnn.Open(remota_);
        cnn.Execute(sql);
    }
    // The station started for `cambio` and killed at this database's commit.
    void Mata(const char *cambio)
    {
        QTemporaryDir cita;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(L("PANOL_DATOS"), db_->DataFolder());
        env.insert(L("PANOL_PRUEBA_ESTACION"), cita.path());
        env.insert(L("PANOL_PRUEBA_CAMBIO"), L(cambio));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {L("--gtest_also_run_disabled_tests"),
                 L("--gtest_filter=EstacionCopiaPendiente.DISABLED_MuereEntreLosDosCommits")});
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(cita.path() + L("/en-commit")) && !QFile::exists(cita.path() + L("/hecho")) &&
               p.state() != QProcess::NotRunning && t.elapsed() < 60000)
            QThread::msleep(10);
        const bool enCommit = QFile::exists(cita.path() + L("/en-commit"));
        p.kill();  // SIGKILL: nothing of the station runs after it
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_TRUE(enCommit) << p.readAll().toStdString();
    }
    // Each side's kept balances are the balances by hand and the plain sums
    // of its live rows.
    void CompruebaSaldos(const Saldos &esperados)
    {
        const QString saldos = L("SELECT IDARTICULO, IDDEPOSITO, STOCK FROM STK_SALDOS WHERE STOCK <> 0 "
                                 "ORDER BY IDARTICULO");
        EXPECT_EQ(Filas(saldos), esperados.first);
        EXPECT_EQ(Remotas(saldos), esperados.second);
        EXPECT_EQ(Filas(kSumas), esperados.first);
        EXPECT_EQ(Remotas(kSumas), esperados.second);
    }
    const QString kSumas = L("SELECT IdArticulo, IdDeposito, SUM(Cantidad) FROM V_MV_STOCK WHERE Anulado = 0 "
                             "GROUP BY IdArticulo, IdDeposito HAVING SUM(Cantidad) <> 0 ORDER BY IdArticulo");
};

TEST_F(CopiaPendienteTest, AStationKilledBetweenTheTwoCommitsIsMadeWholeAtTheNextOpeningOrSave)
{
    const std::vector<std::pair<const char *, int>> guardada{{"TORN", 5}, {"TUERCA", 2}};
    const struct {
        const char *nombre;
        const char *cambio;
        std::vector<std::pair<const char *, int>> antes;    // the transfer before the change
        std::vector<std::pair<const char *, int>> despues;  // ... once it stands
        const char *dicho;                                  // what the person is told of EMPRESA2's side
    } casos[] = {
        {"saved new", "nueva", {}, guardada,
         "EL COMPROBANTE TR000100000002X: SU COPIA EN EMPRESA2 FUE ELIMINADA, COMO EN ESTA BASE DE DATOS, DONDE NO "
         "QUEDO GRABADO"},
        {"lowered to 3", "baja", guardada, {{"TORN", 3}, {"TUERCA", 2}},
         "EL COMPROBANTE TR000100000002X: SU COPIA EN EMPRESA2 QUEDO COMO ESTABA, COMO EN ESTA BASE DE DATOS"},
        {"annulled", "anula", guardada, {},
         "EL COMPROBANTE TR000100000002X: SU COPIA EN EMPRESA2 VOLVIO A QUEDAR VIGENTE, COMO EN ESTA BASE DE DATOS"},
    };
    for (const bool alAbrir : {true, false})
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (alAbrir ? ", the next opening" : ", the next save"));
            for (const char *t : {"DELETE FROM V_MV_STOCK", "DELETE FROM V_MV_CPTEACCIONES", "DELETE FROM V_MV_CTROL_CPTE"})
                EnAmbas(L(t));
            Ejecuta(L("DELETE FROM TA_COPIA_PENDIENTE"));
            const Cambio cambio = CambioDe(L(c.cambio));
            if (cambio != Cambio::Nueva) {
                ops->clear();
                PreparaVentana(*f, Cambio::Nueva);
                f->ActualizarDatos();
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            }
            CompruebaSaldos(PorLineas(c.antes));

            Mata(c.cambio);
            // Killed between the two commits: EMPRESA2 holds the change, this
            // database the transfer as it was, and the trace says so.
            EXPECT_EQ(Filas(kSumas), PorLineas(c.antes).first);
            EXPECT_EQ(Remotas(kSumas), PorLineas(c.despues).second);
            EXPECT_NE(Uno(L("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")), L("0"));

            ops->clear();
            ops->answerMsg(ui::vbOK);
            if (alAbrir) {
                VentanaGrabacion w;
                w.pLlamadaInterna = true;
                w.Form_Load();
                // Both sides as this database holds the transfer.
                CompruebaSaldos(PorLineas(c.antes));
            } else {
                // The person makes the change again: the trace is dealt with
                // first, then the change is stored on both sides.
                PreparaVentana(*f, cambio);
                if (cambio == Cambio::Anula)
                    ops->answerMsg(ui::vbYes);
                f->ActualizarDatos();
                EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                CompruebaSaldos(PorLineas(c.despues));
            }
            ASSERT_FALSE(ops->boxes.empty());
            const QString aviso = ops->boxes.front().prompt;
            EXPECT_TRUE(aviso.contains(L("se interrumpió"))) << aviso.toStdString();
            EXPECT_TRUE(aviso.contains(L(c.dicho))) << aviso.toStdString();
            EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")), L("0"));
            EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
        }
}

} // namespace
