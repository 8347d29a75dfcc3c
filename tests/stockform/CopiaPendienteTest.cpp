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

#include <cstdlib>
#include <random>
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

// EMPRESA2's sums by hand: the transfer's copy `copia` ("ART|   2|q") with
// `mas` more of `articulo` in warehouse 2.
QStringList CopiaMas(const QStringList &copia, const QString &articulo, int mas)
{
    QMap<QString, int> porArticulo;
    for (const QString &fila : copia)
        porArticulo[fila.section(QLatin1Char('|'), 0, 0)] += fila.section(QLatin1Char('|'), 2).toInt();
    porArticulo[articulo] += mas;
    QStringList filas;
    for (auto it = porArticulo.cbegin(); it != porArticulo.cend(); ++it)
        if (it.value() != 0)
            filas << it.key() + QStringLiteral("|   2|") + QString::number(it.value());
    return filas;
}

enum class Cambio { Nueva, Baja, Anula };

Cambio CambioDe(const QString &nombre)
{
    return nombre == QLatin1String("baja") ? Cambio::Baja : nombre == QLatin1String("anula") ? Cambio::Anula : Cambio::Nueva;
}

// "ARTICLE:quantity;..." as the station is told its lines.
using Lineas = std::vector<std::pair<QString, int>>;

QString LineasComoTexto(const Lineas &lineas)
{
    QStringList t;
    for (const auto &[articulo, cantidad] : lineas)
        t << articulo + QLatin1Char(':') + QString::number(cantidad);
    return t.join(QLatin1Char(';'));
}

Lineas LineasDelTexto(const QString &texto)
{
    Lineas lineas;
    for (const QString &l : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        lineas.push_back({l.section(QLatin1Char(':'), 0, 0), l.section(QLatin1Char(':'), 1).toInt()});
    return lineas;
}

const Lineas kGuardada{{QStringLiteral("TORN"), 5}, {QStringLiteral("TUERCA"), 2}};

// The window's transfer 0001-00000002-X out of warehouse 1 as the person
// leaves it for `c` (a new one, a change, or the stored one called up for
// its annulment): its lines and destination, the company the destination's
// lookup names (EMPRESA2's warehouses 2 and 3, this company's 4).
void PreparaVentana(FrmMvStockPrueba &f, Cambio c, const Lineas &lineas = kGuardada, const QString &destino = QStringLiteral("2"),
                    const QString &desde = QStringLiteral("1"))
{
    f.CmbLista->clear();
    f.CmbLista->addItem(QStringLiteral("  TR - TRANSFERENCIA"));
    f.CmbLista->setCurrentIndex(0);
    const std::pair<const char *, QString> textos[] = {
        {"SUCURSAL", QStringLiteral("0001")}, {"NUMERO", QStringLiteral("00000002")}, {"LETRA", QStringLiteral("X")},
        {"FECHA", QStringLiteral("13/12/2026")}, {"IdDeposito", QStringLiteral("1")},
        {"IdMotivoStock", QStringLiteral("1")}, {"IdDepositoDestino", destino},
    };
    for (const auto &[campo, texto] : textos)
        f.Campo(QString::fromLatin1(campo))->setText(texto);
    f.MSFlexGrid2->SetCols(117);
    f.MSFlexGrid2->SetRows(int(lineas.size()) + 1);
    for (int fila = 1; fila <= int(lineas.size()); ++fila) {
        const QString art = lineas[fila - 1].first;
        const QString cantidad = QString::number(lineas[fila - 1].second);
        for (const auto &[col, valor] : std::initializer_list<std::pair<int, QString>>{
                 {0, art}, {1, art}, {5, QStringLiteral("UN")}, {6, desde}, {8, cantidad}})
            f.MSFlexGrid2->SetTextMatrix(fila, col, valor);
        // FILTRO is kept by lots: its line takes all it moves from lot L1;
        // another article's line names none (the grid may be the window's
        // earlier one).
        const bool lote = art == QLatin1String("FILTRO");
        for (const auto &[col, valor] : std::initializer_list<std::pair<int, QString>>{
                 {21, QStringLiteral("0")}, {22, QStringLiteral("-1")}, {23, QStringLiteral("|L1|")},
                 {24, QLatin1Char('|') + cantidad + QLatin1Char('|')}})
            f.MSFlexGrid2->SetTextMatrix(fila, col, lote ? valor : QString());
    }
    f.pEsTransferencia = true;
    f.EmpresaRemota = destino == QLatin1String("4") ? QString() : QStringLiteral("EMPRESA2");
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

// The station's state while it runs: EMPRESA2 written, the statements
// traced, and the folder where it says where it stopped.
bool gOtraEscrita = false;
int gTrazadas = 0;
QString gCita;

// Says where the station stopped and waits there for the test to kill it.
void EsperaLaMuerte(const char *donde)
{
    QFile en(gCita + QLatin1Char('/') + QString::fromLatin1(donde));
    (void)en.open(QIODevice::WriteOnly);
    en.close();
    QThread::sleep(60);  // the test kills the station here
}

// This database's commit after EMPRESA2 was written.
int AlConfirmarAqui(void *)
{
    if (gOtraEscrita)
        EsperaLaMuerte("en-commit");
    return 0;
}

// A station that makes a change (PANOL_PRUEBA_CAMBIO: nueva, baja for any
// change, anula) of the transfer 0001-00000002-X (PANOL_PRUEBA_LINEAS, its
// lines; PANOL_PRUEBA_DESTINO, its destination; PANOL_PRUEBA_DESDE, the
// warehouse its lines leave from) and dies at this database's
// commit after EMPRESA2's, or at the statement PANOL_PRUEBA_MORIR_EN counts
// (from 1) when given. Run only as a process started by the tests below.
TEST(EstacionCopiaPendiente, DISABLED_MuereEntreLosDosCommits)
{
    gCita = qEnvironmentVariable("PANOL_PRUEBA_ESTACION");
    ASSERT_FALSE(gCita.isEmpty());
    const Cambio cambio = CambioDe(qEnvironmentVariable("PANOL_PRUEBA_CAMBIO"));
    const QString lineas = qEnvironmentVariable("PANOL_PRUEBA_LINEAS");
    const QString destino = qEnvironmentVariable("PANOL_PRUEBA_DESTINO");
    const QString desde = qEnvironmentVariable("PANOL_PRUEBA_DESDE");
    static int morirEn = 0;
    morirEn = qEnvironmentVariableIntValue("PANOL_PRUEBA_MORIR_EN");
    auto operador = std::make_shared<testsupport::ScriptedOperator>();
    auto anterior = ui::install(operador);
    ConectaEstacion(QStringLiteral("ESTACION"));
    gBaseDatos().gProveedor = QStringLiteral("SQLOLEDB");  // as the test's, which registered the other company
    dbtext::gTrace = [](const QString &sql) {
        if (sql.contains(QStringLiteral("INSERT INTO V_TA_DEPOSITO")) ||
            sql.startsWith(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = ")))
            gOtraEscrita = true;
        if (++gTrazadas == morirEn)
            EsperaLaMuerte("en-statement");
    };
    auto *motor = dynamic_cast<ado::sqlite::SqliteEngine *>(gBaseDatos().gCnn().engine());
    ASSERT_NE(motor, nullptr);
    if (morirEn == 0)
        sqlite3_commit_hook(motor->handle(), &AlConfirmarAqui, nullptr);
    {
        VentanaGrabacion f;
        f.NombreTabla = QStringLiteral("V_MV_Stock");
        PreparaVentana(f, cambio, lineas.isEmpty() ? kGuardada : LineasDelTexto(lineas),
                       destino.isEmpty() ? QStringLiteral("2") : destino, desde.isEmpty() ? QStringLiteral("1") : desde);
        if (cambio == Cambio::Anula)
            operador->answerMsg(ui::vbYes);
        operador->answerMsg(ui::vbOK).answerMsg(ui::vbOK);  // whatever the save has to say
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
        return GrabacionTest::Datos() +
               L("UPDATE V_TA_DEPOSITO SET Empresa = 'EMPRESA2' WHERE IdDeposito = '   2';"
                 "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Empresa) VALUES ('   3', 'PLANTA SUR', 'EMPRESA2'),"
                 " ('   4', 'ANEXO', '');"
                 "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) "
                 "VALUES ('FILTRO', 'FILTRO', 'UN', 10, 0, 1, 0);");
    }
    void SetUp() override
    {
        GrabacionTest::SetUp();
        OtraEmpresa();
        // EMPRESA2's stations open the stock window on its own types.
        EnLaOtra(L("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras, "
                   "X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES "
                   "('VS', 0, 'VALE DE SALIDA', 'STOCK', 'H', 'S', -1, 'X', '0001', 1, 99999999, 1),"
                   "('AJN', 0, 'AJUSTE NEGATIVO', 'STOCK', 'H', 'S', -1, 'X', '0001', 1, 99999999, 1)"));
    }
    void EnAmbas(const QString &sql)
    {
        Ejecuta(sql);
        EnLaOtra(sql);
    }
    void EnLaOtra(const QString &sql)
    {
        ado::Connection cnn;
        cnn.Open(remota_);
        cnn.Execute(sql);
    }
    // Both companies without vouchers nor traces, lot L1 of 10 filters here.
    void VaciaConLote()
    {
        for (const char *t : {"DELETE FROM V_MV_STOCK", "DELETE FROM V_MV_CPTEACCIONES", "DELETE FROM V_MV_CTROL_CPTE"})
            EnAmbas(L(t));
        Ejecuta(L("DELETE FROM TA_COPIA_PENDIENTE"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                  "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000008X', 'FILTRO', 'L1', 'UN', '   1', 10, 10, 'UN')"));
    }
    // EMPRESA2's own voucher `tc` of `cantidad` of `articulo` in warehouse 2
    // (of lot L1 for FILTRO).
    void EnLaOtraMueve(const char *tc, const QString &articulo, int cantidad)
    {
        EnLaOtra(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                   "CantidadUD, IdUnidadBase) VALUES ('%1', '000100000009X', '%2', %3, 'UN', '   2', %4, %4, 'UN')")
                     .arg(L(tc), articulo, articulo == L("FILTRO") ? L("'L1'") : L("NULL"))
                     .arg(cantidad));
    }
    // This company's own voucher `tc` of `cantidad` of `articulo` in
    // warehouse `deposito` (of lot L1 for FILTRO).
    void AquiMueve(const char *tc, const QString &articulo, int cantidad, const QString &deposito = L("1"))
    {
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                  "CantidadUD, IdUnidadBase) VALUES ('%1', '000100000009X', '%2', %3, 'UN', '%4', %5, %5, 'UN')")
                    .arg(L(tc), articulo, articulo == L("FILTRO") ? L("'L1'") : L("NULL"), deposito.rightJustified(4))
                    .arg(cantidad));
    }
    // The stock window opened by a station of EMPRESA2 on its own database,
    // its box answered when it `dice` one: what that person is told.
    QString AbreComoLaOtra(bool dice = true)
    {
        DB_Dll &o = gBaseDatos();
        const QString cadena = o.gConnString, nombre = o.gDBName;
        o.gCnn().Close();
        o.gConnString = remota_;
        o.gDBName = L("EMPRESA2");
        o.gCnn().Open(remota_);
        const QString dicho = AbreDeNuevo(dice);
        o.gCnn().Close();
        o.gConnString = cadena;
        o.gDBName = nombre;
        o.gCnn().Open(cadena);
        return dicho;
    }
    // Each side's kept balances (by article and warehouse, and by lot) are
    // the plain sums of its live rows; the article's are returned, here's
    // then there's.
    Saldos CompruebaSumas()
    {
        const QString lotes = L("SELECT IdArticulo, IdDeposito, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE "
                                "CANTIDAD <> 0 AND NroLote IS NOT NULL ORDER BY IdArticulo, IdDeposito, NroLote");
        const QString sumasLotes = L("SELECT IdArticulo, IdDeposito, NroLote, SUM(Cantidad) FROM V_MV_STOCK WHERE "
                                     "Anulado = 0 AND NroLote IS NOT NULL GROUP BY IdArticulo, IdDeposito, NroLote "
                                     "HAVING SUM(Cantidad) <> 0 ORDER BY IdArticulo, IdDeposito, NroLote");
        EXPECT_EQ(Filas(kSaldos), Filas(kSumasPorDeposito));
        EXPECT_EQ(Remotas(kSaldos), Remotas(kSumasPorDeposito));
        EXPECT_EQ(Filas(lotes), Filas(sumasLotes));
        EXPECT_EQ(Remotas(lotes), Remotas(sumasLotes));
        return {Filas(kSumasPorDeposito), Remotas(kSumasPorDeposito)};
    }
    // The traces as a database of an earlier build holds them: a table
    // without what a finish here needs.
    void ComoTrazaVieja()
    {
        const char *columnas = "Clave, Empresa, TC, IdComprobante, Marca, Deposito, Reactiva, Borra, Ids, Filas";
        const char *tabla = " (Clave varchar(20) NOT NULL PRIMARY KEY, Empresa varchar(100), TC varchar(4), "
                            "IdComprobante varchar(13), Marca bigint, Deposito varchar(10), Reactiva int NOT NULL "
                            "DEFAULT 0, Borra text, Ids text, Filas text)";
        Ejecuta(L("CREATE TABLE TA_TRAZA_VIEJA") + L(tabla));
        Ejecuta(L("INSERT INTO TA_TRAZA_VIEJA (%1) SELECT %1 FROM TA_COPIA_PENDIENTE").arg(L(columnas)));
        Ejecuta(L("DROP TABLE TA_COPIA_PENDIENTE"));
        Ejecuta(L("CREATE TABLE TA_COPIA_PENDIENTE") + L(tabla));
        Ejecuta(L("INSERT INTO TA_COPIA_PENDIENTE (%1) SELECT %1 FROM TA_TRAZA_VIEJA").arg(L(columnas)));
        Ejecuta(L("DROP TABLE TA_TRAZA_VIEJA"));
        ASSERT_EQ(Uno(L("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")), L("1"));
    }
    // The window opened again, its box answered when it `dice` one: what
    // the person is told.
    QString AbreDeNuevo(bool dice = true)
    {
        ops->clear();
        if (dice)
            ops->answerMsg(ui::vbOK);
        {
            VentanaGrabacion w;
            w.pLlamadaInterna = true;
            w.Form_Load();
        }
        return ops->prompts().join(L(" | "));
    }
    // The station started for `cambio` and killed at this database's commit
    // (or at statement `morirEn`): whether it was killed.
    bool Corre(const char *cambio, const Lineas &lineas = kGuardada, const QString &destino = L("2"), int morirEn = 0,
               const QString &desde = L("1"))
    {
        QTemporaryDir cita;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(L("PANOL_DATOS"), db_->DataFolder());
        env.insert(L("PANOL_PRUEBA_ESTACION"), cita.path());
        env.insert(L("PANOL_PRUEBA_CAMBIO"), L(cambio));
        env.insert(L("PANOL_PRUEBA_LINEAS"), LineasComoTexto(lineas));
        env.insert(L("PANOL_PRUEBA_DESTINO"), destino);
        env.insert(L("PANOL_PRUEBA_MORIR_EN"), QString::number(morirEn));
        env.insert(L("PANOL_PRUEBA_DESDE"), desde);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {L("--gtest_also_run_disabled_tests"),
                 L("--gtest_filter=EstacionCopiaPendiente.DISABLED_MuereEntreLosDosCommits")});
        QElapsedTimer t;
        t.start();
        const auto parada = [&] {
            return QFile::exists(cita.path() + L("/en-commit")) || QFile::exists(cita.path() + L("/en-statement"));
        };
        while (!parada() && !QFile::exists(cita.path() + L("/hecho")) && p.state() != QProcess::NotRunning &&
               t.elapsed() < 60000)
            QThread::msleep(10);
        const bool muerta = parada();
        p.kill();  // SIGKILL: nothing of the station runs after it
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(muerta || QFile::exists(cita.path() + L("/hecho"))) << p.readAll().toStdString();
        return muerta;
    }
    // Killed at this database's commit: new or annulled at 5 screws, or
    // lowered to 3.
    static Lineas LineasDe(Cambio c) { return c == Cambio::Baja ? Lineas{{L("TORN"), 3}, {L("TUERCA"), 2}} : kGuardada; }
    void Mata(const char *cambio) { ASSERT_TRUE(Corre(cambio, LineasDe(CambioDe(L(cambio))))); }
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
    // Each company holds what the other does not: EMPRESA2's live copy is
    // the transfer here when its destination is EMPRESA2's, and nothing
    // otherwise; each side's kept balances are the plain sums of its rows.
    // Empty when they agree, else what each holds.
    QString Desacuerdo()
    {
        const QString transferidas = L("SELECT IdArticulo, SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'TR' AND "
                                       "Anulado = 0 AND %1 GROUP BY IdArticulo HAVING SUM(Cantidad) <> 0 "
                                       "ORDER BY IdArticulo");
        const QString destino = Uno(L("SELECT MAX(IDDEPOSITO_DESTINO) FROM V_MV_STOCK WHERE TC = 'TR' AND "
                                      "Anulado = 0"));
        QStringList aqui;
        if (destino == L("   2") || destino == L("   3"))
            for (const QString &fila : Filas(transferidas.arg(L("IdDeposito = '   1'"))))
                aqui << fila.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') +
                            QString::number(-fila.section(QLatin1Char('|'), 1).toDouble());
        const QStringList alli = Remotas(transferidas.arg(L("1 = 1")));
        if (aqui == alli && Filas(kSaldos) == Filas(kSumasPorDeposito) && Remotas(kSaldos) == Remotas(kSumasPorDeposito))
            return QString();
        return L("here ") + aqui.join(L(",")) + L(" there ") + alli.join(L(",")) + L("; balances here ") +
               Filas(kSaldos).join(L(",")) + L(" there ") + Remotas(kSaldos).join(L(","));
    }
    const QString kSaldos = L("SELECT IDARTICULO, IDDEPOSITO, STOCK FROM STK_SALDOS WHERE STOCK <> 0 "
                              "ORDER BY IDARTICULO, IDDEPOSITO");
    const QString kSumasPorDeposito = L("SELECT IdArticulo, IdDeposito, SUM(Cantidad) FROM V_MV_STOCK WHERE Anulado = 0 "
                                        "GROUP BY IdArticulo, IdDeposito HAVING SUM(Cantidad) <> 0 "
                                        "ORDER BY IdArticulo, IdDeposito");
    const QString kTransferidas = L("SELECT IdArticulo, IdDeposito, SUM(Cantidad) FROM V_MV_STOCK WHERE Anulado = 0 "
                                    "AND TC = 'TR' GROUP BY IdArticulo, IdDeposito HAVING SUM(Cantidad) <> 0 "
                                    "ORDER BY IdArticulo");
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
                PreparaVentana(*f, cambio, LineasDe(cambio));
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

// A seeded run of stations each killed at a statement drawn at random (or
// left to finish) while saving, changing or annulling the transfer: lines
// raised, lowered, added and deleted, its destination moved between
// EMPRESA2's two warehouses, into this company's own and back. After each,
// the next opening of the window leaves both companies agreeing, and says
// so whenever they did not.
TEST_F(CopiaPendienteTest, StationsKilledAtRandomLeaveBothBooksAgreeingAfterTheNextOpening)
{
    unsigned semilla = 10941;
    if (const char *dada = std::getenv("PENDIENTE_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (PENDIENTE_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto hasta = [&](int n) { return int(azar() % unsigned(n + 1)); };
    const QString destinos[] = {L("2"), L("3"), L("4")};
    int arregladas = 0;
    for (int ronda = 0; ronda < 16; ++ronda) {
        SCOPED_TRACE(ronda);
        const bool hay = Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TR' AND Anulado = 0")) != L("0");
        // An annulled transfer frees its number for the next one.
        if (!hay)
            for (const char *t : {"DELETE FROM V_MV_STOCK", "DELETE FROM V_MV_CPTEACCIONES", "DELETE FROM V_MV_CTROL_CPTE"})
                EnAmbas(L(t));
        const char *cambio = !hay ? "nueva" : hasta(3) == 0 ? "anula" : "baja";
        Lineas lineas;
        for (int k = 0, n = 1 + hasta(2); k < n; ++k)
            lineas.push_back({hasta(1) ? L("TORN") : L("TUERCA"), 1 + hasta(8)});
        // The first round, whatever the seed, a new one into EMPRESA2
        // killed at this database's commit.
        const QString destino = ronda == 0 ? L("2") : destinos[hasta(2)];
        // Left to finish, killed at this database's commit after EMPRESA2
        // was written, or at any statement.
        const int como = ronda == 0 ? 1 : hasta(3);
        const int morirEn = como == 0 ? -1 : como == 1 ? 0 : 1 + hasta(40);
        SCOPED_TRACE(std::string(cambio) + " into " + destino.toStdString() + ", " +
                     LineasComoTexto(lineas).toStdString() + ", killed at " +
                     (morirEn < 0 ? std::string("none") : morirEn == 0 ? std::string("the commit here") : std::to_string(morirEn)));
        const bool muerta = Corre(cambio, lineas, destino, morirEn);
        const QString antes = Desacuerdo();
        ops->clear();
        if (!antes.isEmpty())
            ops->answerMsg(ui::vbOK);
        {
            VentanaGrabacion w;
            w.pLlamadaInterna = true;
            w.Form_Load();
        }
        EXPECT_EQ(Desacuerdo(), QString()) << (muerta ? "killed" : "finished");
        if (!antes.isEmpty()) {
            ++arregladas;
            EXPECT_TRUE(ops->prompts().join(L(" | ")).contains(L("se interrumpió"))) << antes.toStdString();
        }
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")), L("0"));
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    }
    EXPECT_GT(arregladas, 0);
}

// Killed between the two commits, then EMPRESA2 issues from warehouse 2 what
// the transfer brought, and this company may issue from warehouse 1, before
// this station opens again. EMPRESA2's copy is put back where no balance
// there ends below zero; otherwise this side is finished from that copy
// (numbered and recorded as its save), where no balance here ends below
// zero; otherwise both stand as they are, the trace stays, this station is
// told and so, once, is the next station of EMPRESA2 to open the window.
// Each side's balances are the plain sums of its rows and the sums by hand.
TEST_F(CopiaPendienteTest, AnInterruptedTransferIsUndoneThereOrFinishedHereOrLeftWithBothTold)
{
    enum Fin { Deshecha, Terminada, Dejada };
    const Lineas subida{{L("TORN"), 9}, {L("TUERCA"), 2}};
    const struct {
        const char *nombre;
        const char *cambio;
        Lineas lineas;                                   // the change the station dies committing
        const char *articulo;                            // issued there meanwhile ...
        int sale;                                        // ... this many,
        int saleAqui;                                    // and this many of it here
        Fin fin;
        std::vector<std::pair<const char *, int>> aqui;  // the transfer as this database then holds it
        const char *dicho;
        bool vieja = false;  // the trace as an earlier build wrote it
        const char *desde = "1";  // the warehouse the lines leave from
    } casos[] = {
        {"new, all issued there", "nueva", kGuardada, "TORN", 5, 0, Terminada, {{"TORN", 5}, {"TUERCA", 2}},
         "NO SE PUDO DESHACER PORQUE ALLI EL ARTÍCULO TORN EN EL DEPÓSITO 2 QUEDARÍA EN -5 UN; SE TERMINO DE GRABAR "
         "EN ESTA BASE DE DATOS COMO QUEDO EN EMPRESA2"},
        {"new, all issued there, 8 here", "nueva", kGuardada, "TORN", 5, 8, Dejada, {},
         "NI TERMINAR DE GRABAR AQUI PORQUE EL ARTÍCULO TORN EN EL DEPÓSITO 1 QUEDARÍA EN -3 UN. LAS DOS "
         "EMPRESAS QUEDAN COMO ESTAN (SE AVISO EN EMPRESA2)"},
        {"raised 5 to 9, 8 issued there", "baja", subida, "TORN", 8, 0, Terminada, {{"TORN", 9}, {"TUERCA", 2}},
         "QUEDARÍA EN -3 UN; SE TERMINO DE GRABAR EN ESTA BASE DE DATOS"},
        {"raised 5 to 9, 8 issued there, 4 here", "baja", subida, "TORN", 8, 4, Dejada, {{"TORN", 5}, {"TUERCA", 2}},
         "NI TERMINAR DE GRABAR AQUI PORQUE EL ARTÍCULO TORN EN EL DEPÓSITO 1 QUEDARÍA EN -3 UN"},
        {"raised 5 to 9, 4 issued there", "baja", subida, "TORN", 4, 4, Deshecha, {{"TORN", 5}, {"TUERCA", 2}},
         "SU COPIA EN EMPRESA2 QUEDO COMO ESTABA"},
        {"new, lot L1 issued there", "nueva", {{L("FILTRO"), 5}}, "FILTRO", 5, 0, Terminada, {{"FILTRO", 5}},
         "SE TERMINO DE GRABAR EN ESTA BASE DE DATOS"},
        {"new, lot L1 issued there, 8 here", "nueva", {{L("FILTRO"), 5}}, "FILTRO", 5, 8, Dejada, {},
         "NI TERMINAR DE GRABAR AQUI PORQUE EL ARTÍCULO FILTRO"},
        {"new, all issued there, an earlier build's trace", "nueva", kGuardada, "TORN", 5, 0, Dejada, {},
         "NI TERMINAR DE GRABAR AQUI PORQUE SU TRAZA NO DICE CÓMO GRABARLO AQUÍ", true},
        // The copy names the header's warehouse, not the lines' own.
        {"new, all issued there, lines out of warehouse 4", "nueva", kGuardada, "TORN", 5, 0, Dejada, {},
         "NI TERMINAR DE GRABAR AQUI PORQUE SU TRAZA NO DICE CÓMO GRABARLO AQUÍ", false, "4"},
    };
    const QString accion = L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'TR' AND IdComprobante = '000100000002X'");
    const QString filasTr = L("SELECT IdArticulo, IdDeposito, IDDEPOSITO_DESTINO, NroLote, IdUnidad, Cantidad, CantidadUD, "
                              "Anulado FROM V_MV_STOCK WHERE TC = 'TR' ORDER BY IdArticulo, Cantidad");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        VaciaConLote();
        Ejecuta(L("DELETE FROM TA_AVISO_ESTACION"));
        EnLaOtra(L("DELETE FROM TA_AVISO_ESTACION"));
        Ejecuta(L("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 1 WHERE CODIGO = 'TR'"));
        const QString desde = L(c.desde);
        AquiMueve("AJP", L("TORN"), 10, desde);
        AquiMueve("AJP", L("TUERCA"), 10, desde);
        const bool nueva = CambioDe(L(c.cambio)) == Cambio::Nueva;
        if (!nueva) {
            ops->clear();
            PreparaVentana(*f, Cambio::Nueva);
            f->ActualizarDatos();
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        }
        ASSERT_TRUE(Corre(c.cambio, c.lineas, L("2"), 0, desde));
        // An earlier build's databases: EMPRESA2's without the notices.
        if (c.vieja) {
            ComoTrazaVieja();
            EnLaOtra(L("DROP TABLE TA_AVISO_ESTACION"));
        }
        EnLaOtraMueve("AJN", L(c.articulo), -c.sale);
        if (c.saleAqui > 0)
            AquiMueve("VS", L(c.articulo), -c.saleAqui, desde);
        const QString acciones = Uno(accion);
        const QString aviso = AbreDeNuevo();
        EXPECT_TRUE(aviso.contains(L("EL COMPROBANTE TR000100000002X: SU COPIA EN EMPRESA2"))) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(c.dicho))) << aviso.toStdString();

        // By hand: here, 10 screws, 10 nuts and lot L1 of 10 filters less
        // what was issued here and what the transfer takes as this database
        // holds it; there, the copy as it stands less what was issued there.
        QMap<QString, int> aqui{{L("FILTRO"), 10}, {L("TORN"), 10}, {L("TUERCA"), 10}}, alli;
        aqui[L(c.articulo)] -= c.saleAqui;
        for (const auto &[articulo, cantidad] : c.aqui)
            aqui[L(articulo)] -= cantidad;
        if (c.fin == Deshecha)
            for (const auto &[articulo, cantidad] : c.aqui)
                alli[L(articulo)] += cantidad;
        else
            for (const auto &[articulo, cantidad] : c.lineas)
                alli[articulo] += cantidad;
        alli[L(c.articulo)] -= c.sale;
        QStringList aquiPorMano, alliPorMano;
        // Lot L1 of filters stands in warehouse 1, the rest where the lines leave from.
        for (auto it = aqui.cbegin(); it != aqui.cend(); ++it)
            if (it.value() != 0)
                aquiPorMano << it.key() + L("|") + (it.key() == L("FILTRO") ? L("1") : desde).rightJustified(4) +
                                   L("|") + QString::number(it.value());
        for (auto it = alli.cbegin(); it != alli.cend(); ++it)
            if (it.value() != 0)
                alliPorMano << it.key() + L("|   2|") + QString::number(it.value());
        const Saldos sumas = CompruebaSumas();
        EXPECT_EQ(sumas.first, aquiPorMano);
        EXPECT_EQ(sumas.second, alliPorMano);
        EXPECT_EQ(Filas(kTransferidas), PorLineas(c.aqui).first);
        for (const char *sql : {"SELECT COUNT(*) FROM STK_SALDOS WHERE STOCK < 0",
                                "SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE CANTIDAD < 0"}) {
            EXPECT_EQ(Uno(L(sql)), L("0")) << sql;
            EXPECT_EQ(Remotas(L(sql)), QStringList{L("0")}) << sql;
        }
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")), c.fin == Dejada ? L("1") : L("0"));

        if (c.fin != Dejada) {
            // The goods in one company; nothing told there.
            EXPECT_EQ(Desacuerdo(), QString());
            EXPECT_EQ(AbreComoLaOtra(false), QString());
        }
        if (c.fin == Terminada) {
            // Numbered and recorded as its save: a new one's number taken
            // from its book, one audit row more.
            EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'TR' AND NUMERO = '00000002'")), L("1"));
            EXPECT_EQ(Uno(L("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TR'")), L("3"));
            EXPECT_EQ(Uno(accion).toInt(), acciones.toInt() + 1);
            // Saved again as the window shows it, both sides keep their rows.
            const QStringList aquiAntes = Filas(filasTr), alliAntes = Remotas(filasTr);
            ops->clear();
            PreparaVentana(*f, Cambio::Baja, c.lineas);
            f->ActualizarDatos();
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_EQ(Filas(filasTr), aquiAntes);
            EXPECT_EQ(Remotas(filasTr), alliAntes);
            continue;
        }
        if (c.fin == Deshecha)
            continue;
        // EMPRESA2's next station to open the window is told, once, naming
        // the voucher and both reasons; this station opening again tells
        // it no second time.
        const QString alla = AbreComoLaOtra();
        EXPECT_TRUE(alla.contains(L("La transferencia TR 000100000002X de PANOL a esta empresa se interrumpió")))
            << alla.toStdString();
        EXPECT_TRUE(alla.contains(L("No se pudo deshacer aquí porque el artículo ") + L(c.articulo)))
            << alla.toStdString();
        EXPECT_TRUE(alla.contains(L("ni terminar de grabar en PANOL porque ") +
                                  (QString::fromUtf8(c.dicho).contains(L("SU TRAZA")) ? L("su traza no dice")
                                                                                      : L("el artículo ") + L(c.articulo))))
            << alla.toStdString();
        EXPECT_EQ(AbreComoLaOtra(false), QString());
        EXPECT_TRUE(AbreDeNuevo().contains(L("NI TERMINAR DE GRABAR AQUI")));
        EXPECT_EQ(AbreComoLaOtra(false), QString());
        // EMPRESA2 receives more of what it issued: the next opening puts
        // its copy back.
        EnLaOtraMueve("AJP", L(c.articulo), 10);
        const QString otraVez = AbreDeNuevo();
        EXPECT_TRUE(otraVez.contains(L("EL COMPROBANTE TR000100000002X: SU COPIA EN EMPRESA2"))) << otraVez.toStdString();
        EXPECT_EQ(Filas(kTransferidas), PorLineas(c.aqui).first);
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")), L("0"));
        EXPECT_EQ(Desacuerdo(), QString());
    }
}

// A seeded run of stations killed at this database's commit saving a new
// transfer into EMPRESA2 or changing a stored one (screws, nuts, lot L1 of
// filters), each company then issuing part of what it holds before the next
// opening. The opening puts EMPRESA2's copy back, or finishes this side
// from it, both books then agreeing; or leaves both as they stood with the
// trace kept and EMPRESA2 told. No balance of either company ends below zero
// lower than it was, each side's kept balances are the plain sums of its
// rows, and the person is told.
TEST_F(CopiaPendienteTest, BothCompaniesIssuingAtRandomBeforeTheNextOpeningAreNeverTakenBelowZero)
{
    unsigned semilla = 20115;
    if (const char *dada = std::getenv("PENDIENTE_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (PENDIENTE_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto hasta = [&](int n) { return int(azar() % unsigned(n + 1)); };
    // Each kept balance of a side, by all it is kept by.
    const auto saldos = [&](bool alli) {
        QMap<QString, double> m;
        for (const char *sql : {"SELECT 'S', IDARTICULO, IDDEPOSITO, UNIDAD, STOCK FROM STK_SALDOS",
                                "SELECT 'L', IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD "
                                "FROM STK_SERIES_Y_LOTES"})
            for (const QString &fila : alli ? Remotas(L(sql)) : Filas(L(sql)))
                m[fila.section(QLatin1Char('|'), 0, -2)] += fila.section(QLatin1Char('|'), -1).toDouble();
        return m;
    };
    const auto nuncaPeor = [](const QMap<QString, double> &antes, const QMap<QString, double> &despues) {
        for (auto it = despues.cbegin(); it != despues.cend(); ++it)
            EXPECT_TRUE(it.value() >= 0 || it.value() >= antes.value(it.key())) << it.key().toStdString();
    };
    const QString articulos[] = {L("TORN"), L("TUERCA"), L("FILTRO")};
    int deshechas = 0, terminadas = 0, dejadas = 0;
    for (int ronda = 0; ronda < 14; ++ronda) {
        SCOPED_TRACE(ronda);
        VaciaConLote();
        EnLaOtra(L("DELETE FROM TA_AVISO_ESTACION"));
        for (const QString &a : {L("TORN"), L("TUERCA")})
            AquiMueve("AJP", a, 1 + hasta(14));
        // One to three lines, each of another article.
        const auto alAzar = [&] {
            Lineas l;
            for (const QString &a : articulos)
                if (l.empty() || hasta(1) == 1)
                    l.push_back({a, 1 + hasta(8)});
            return l;
        };
        const bool guardada = hasta(1) == 1;
        const Lineas antes = alAzar(), lineas = alAzar();
        if (guardada) {
            ops->clear();
            PreparaVentana(*f, Cambio::Nueva, antes);
            f->ActualizarDatos();
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        }
        SCOPED_TRACE((guardada ? "changed from " + LineasComoTexto(antes).toStdString() + " to " : std::string("new ")) +
                     LineasComoTexto(lineas).toStdString());
        ASSERT_TRUE(Corre(guardada ? "baja" : "nueva", lineas));
        // Each company issues part of what it holds of one article.
        const auto tiene = [&](bool alli, const QString &articulo) {
            const QString sql =
                L("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE Anulado = 0 AND IdArticulo = '%1'").arg(articulo);
            return std::max((alli ? Remotas(sql) : Filas(sql)).value(0).toInt(), 0);
        };
        const QString articulo = articulos[hasta(2)], articuloAqui = articulos[hasta(2)];
        const int sale = hasta(tiene(true, articulo)), saleAqui = hasta(tiene(false, articuloAqui));
        SCOPED_TRACE(articulo.toStdString() + " issued there: " + std::to_string(sale) + "; " +
                     articuloAqui.toStdString() + " issued here: " + std::to_string(saleAqui));
        if (sale > 0)
            EnLaOtraMueve("AJN", articulo, -sale);
        if (saleAqui > 0)
            AquiMueve("VS", articuloAqui, -saleAqui);
        const QMap<QString, double> alliAntes = saldos(true), aquiAntes = saldos(false);
        const QStringList transferidas = Filas(kTransferidas), copia = Remotas(kTransferidas);
        const QString otraVez = AbreDeNuevo();
        EXPECT_TRUE(otraVez.contains(L("EL COMPROBANTE TR000100000002X: SU COPIA EN EMPRESA2"))) << otraVez.toStdString();
        nuncaPeor(alliAntes, saldos(true));
        nuncaPeor(aquiAntes, saldos(false));
        CompruebaSumas();
        if (Uno(L("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")) == L("0")) {
            EXPECT_EQ(Desacuerdo(), QString());
            if (Filas(kTransferidas) == transferidas) {
                ++deshechas;
            } else {
                ++terminadas;
                EXPECT_EQ(Remotas(kTransferidas), copia);
            }
            EXPECT_EQ(AbreComoLaOtra(false), QString());
        } else {
            ++dejadas;
            EXPECT_EQ(Filas(kTransferidas), transferidas);
            EXPECT_EQ(Remotas(kTransferidas), copia);
            EXPECT_EQ(saldos(true), alliAntes);
            EXPECT_EQ(saldos(false), aquiAntes);
            EXPECT_TRUE(AbreComoLaOtra().contains(L("se interrumpió")));
        }
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    }
    // The seed reaches every outcome.
    EXPECT_GT(deshechas, 0);
    EXPECT_GT(terminadas, 0);
    EXPECT_GT(dejadas, 0);
}

// Left as they stood, the transfer is finished here by saving it again: the
// other company's copy is the one that stands, once, and both books agree;
// the next opening finds the copy as this database holds the transfer and
// clears the trace.
TEST_F(CopiaPendienteTest, ATransferLeftAsItStoodIsFinishedBySavingItAgainHere)
{
    VaciaConLote();
    ASSERT_TRUE(Corre("nueva", kGuardada));
    EnLaOtraMueve("AJN", L("TORN"), -5);
    EXPECT_TRUE(AbreDeNuevo().contains(L("NO SE PUDO DESHACER")));
    ops->clear();
    ops->answerMsg(ui::vbOK);  // the trace, still there, told again
    PreparaVentana(*f, Cambio::Nueva);
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Desacuerdo(), QString());
    EXPECT_EQ(Remotas(kTransferidas), PorLineas({{"TORN", 5}, {"TUERCA", 2}}).second);
    EXPECT_EQ(Remotas(kSumas), QStringList{L("TUERCA|   2|2")});
    EXPECT_EQ(AbreDeNuevo(false), QString());
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")), L("0"));
    EXPECT_EQ(Desacuerdo(), QString());
}

} // namespace
