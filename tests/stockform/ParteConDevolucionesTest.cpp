// A consumption part with live returns, annulled from the return-of-part
// window: its BORRAR names the returns and, once the person agrees, annuls
// the part and every one of them in one unit of work. Every balance is then
// where it stood before the part; a station killed at that unit's commit
// leaves the part and its returns standing and every balance as it was.
#include "GrabacionFixture.h"

#include "ado/sqlite/Engine.h"
#include "stock/Stock.h"
#include "stockform/DevolucionesConsumo.h"
#include "vb/Vb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

// The window's header for voucher `tc` number `numero` (the type item ending
// in its code, as the window's list writes it), Enter in the letter box
// calling it up.
void Llama(FrmMvStockPrueba &f, const char *tc, const QString &numero)
{
    f.CmbLista->clear();
    f.CmbLista->addItem(QStringLiteral("%1 - DESCRIPCION %1").arg(L(tc), 4));
    f.CmbLista->setCurrentIndex(0);
    const std::pair<const char *, QString> textos[] = {
        {"SUCURSAL", L("0001")}, {"NUMERO", numero},       {"LETRA", L("X")},
        {"FECHA", L("13/12/2026")}, {"IdDeposito", L("1")}, {"IdMotivoStock", L("1")},
    };
    for (const auto &[campo, texto] : textos)
        f.Campo(L(campo))->setText(texto);
    f.MSFlexGrid2->SetCols(117);
    f.MSFlexGrid2->SetRows(2);
    f.gPermiteModificar = true;
    QLineEdit *letra = f.Campo(L("LETRA"));
    QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, L("\r")));
    QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, L("\r")));
    QCoreApplication::processEvents();
}

// The part called up in the return-of-part window and annulled from the
// toolbar: the removal confirmed, the annulment confirmed, the question
// about its returns answered `conDevoluciones`, and the last notice taken.
void AnulaParte(FrmMvStockPrueba &f, testsupport::ScriptedOperator &ops, const QString &numero, int conDevoluciones)
{
    Llama(f, "DVPE", numero);
    // The part's header names the voucher it came from, which the window
    // does not take as an origin of its own.
    f.Campo(L("TC_Origen"))->setText(QString());
    ops.answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(conDevoluciones).answerMsg(ui::vbOK);
    QString borrar = L("BORRAR");
    f.Toolvex1_Event9(borrar);
}

// The station's meeting folder and whether it has flagged the returns.
QString gCita;
bool gDevolucionesMarcadas = false;

// This database's commit once the returns were flagged: the station says so
// and waits there for the test to kill it.
int AlConfirmar(void *)
{
    if (!gDevolucionesMarcadas)
        return 0;
    QFile en(gCita + L("/en-commit"));
    (void)en.open(QIODevice::WriteOnly);
    en.close();
    QThread::sleep(60);
    return 0;
}

// A station that annuls the part PANOL_PRUEBA_PARTE with its returns and
// dies at the commit of that unit of work. Run only as a process started by
// the test below.
TEST(EstacionParteConDevoluciones, DISABLED_MuereAlConfirmarLaAnulacion)
{
    gCita = qEnvironmentVariable("PANOL_PRUEBA_ESTACION");
    ASSERT_FALSE(gCita.isEmpty());
    auto operador = std::make_shared<testsupport::ScriptedOperator>();
    auto anterior = ui::install(operador);
    ConectaEstacion(L("ESTACION"));
    dbtext::gTrace = [](const QString &sql) {
        if (sql.startsWith(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'DVPE'")))
            gDevolucionesMarcadas = true;
    };
    auto *motor = dynamic_cast<ado::sqlite::SqliteEngine *>(gBaseDatos().gCnn().engine());
    ASSERT_NE(motor, nullptr);
    sqlite3_commit_hook(motor->handle(), &AlConfirmar, nullptr);
    {
        FrmMvStockPrueba f;
        f.NombreTabla = L("V_MV_Stock");
        AnulaParte(f, *operador, qEnvironmentVariable("PANOL_PRUEBA_PARTE"), ui::vbYes);
    }
    sqlite3_commit_hook(motor->handle(), nullptr, nullptr);
    dbtext::gTrace = nullptr;
    QFile hecho(gCita + L("/hecho"));
    (void)hecho.open(QIODevice::WriteOnly);
    hecho.close();
    ui::install(anterior);
}

class ParteConDevolucionesTest : public GrabacionTest {
protected:
    // 30 screws and 10 nuts on the shelf; a bench consumes 4 screws and 1.5
    // nuts.
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 4);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('BANCO', 'BANCO', 'UN', 300, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('BANCO', 'TORN', NULL, 4), ('BANCO', 'TUERCA', NULL, 1.5);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, Cantidad, IdDeposito) VALUES
    ('AJP', '000100000001X', 'TORN', 'UN', 30, '   1'), ('AJP', '000100000001X', 'TUERCA', 'UN', 10, '   1');
)");
    }

    double Saldo(const char *articulo) { return Stock::ControlStock(L("1"), L(articulo), L("UN")); }
    // Each input's kept balance and the plain sum of its live rows.
    std::map<QString, std::pair<double, double>> Saldos()
    {
        std::map<QString, std::pair<double, double>> s;
        for (const char *a : {"TORN", "TUERCA"})
            s[L(a)] = {Saldo(a), Uno(L("SELECT COALESCE(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                       "IdArticulo = '%1'")
                                     .arg(L(a)))
                                     .toDouble()};
        return s;
    }
    QStringList Movimientos()
    {
        return Filas(L("SELECT ID, TC, IdComprobante, IdArticulo, Cantidad, Id_Origen, Anulado FROM V_MV_STOCK "
                       "ORDER BY ID"));
    }

    // Two benches saved: the consumption part of 8 screws and 3 nuts, its
    // number.
    QString DosBancos()
    {
        Comprobante(L("VS"), L("00000002"), {Art("BANCO", "2")});
        f->CmbLista->setItemText(0, f->CmbLista->itemText(0) + L("   VS"));
        f->lEsAlta = true;
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString grabar = L("GRABAR");
        f->Toolvex1_Event9(grabar);
        EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        return Uno(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'PE'"));
    }
    // A return of the part typed on the return-of-part window and saved:
    // `devuelve` per article, the other lines left at 0, into warehouse
    // `deposito`. The return's number.
    QString Devuelve(const QString &numero, const std::map<QString, double> &devuelve, const char *deposito = "1")
    {
        ops->clear();
        f->Inicializa();
        Llama(*f, "DVPE", numero);
        EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        // The part's header names the voucher it came from, which a return
        // does not take as its origin.
        Texto("TC_Origen", QString());
        for (int fila = 1; fila < f->MSFlexGrid2->Rows(); ++fila) {
            const QString articulo = f->MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed();
            if (articulo.isEmpty())
                continue;
            const auto it = devuelve.find(articulo);
            const QString q = QString::number(it == devuelve.end() ? 0 : it->second);
            f->MSFlexGrid2->SetTextMatrix(fila, FrmMvStock::colCantidad, q);
            f->MSFlexGrid2->SetTextMatrix(fila, 76, q);
            f->MSFlexGrid2->SetTextMatrix(fila, 6, L(deposito));
        }
        // Sure; no proof of loading; the new number, when the part's own
        // (the number on the window) is taken by an earlier return.
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
        QString grabar = L("GRABAR");
        f->Toolvex1_Event9(grabar);
        EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ops->clear();
        return Uno(L("SELECT MAX(IdComprobante) FROM V_MV_STOCK WHERE TC = 'DVPE' AND Anulado = 0"));
    }
    // The part and its returns as the table of cases gives them: the part's
    // number and the returns' numbers, in order.
    std::pair<QString, QStringList> ParteYDevoluciones(const std::vector<std::map<QString, double>> &devoluciones)
    {
        const QString parte = DosBancos();
        QStringList numeros;
        for (const auto &d : devoluciones)
            numeros << Devuelve(vb::Mid(parte, 5, 8), d);
        return {parte, numeros};
    }
    // The part annulled with its returns on this window: told so, and no
    // row of either left live.
    void AnulaConDevoluciones(const QString &parte)
    {
        ops->clear();
        f->Inicializa();
        AnulaParte(*f, *ops, vb::Mid(parte, 5, 8), ui::vbYes);
        EXPECT_EQ(ops->prompts().value(3), L("El Comprobante fue anulado con éxito"))
            << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC IN ('PE', 'DVPE') AND Anulado = 0")), L("0"));
    }
    // The station started to annul `parte` with its returns, killed at its
    // commit: whether it got there.
    bool MuereAlConfirmar(const QString &parte)
    {
        QTemporaryDir cita;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(L("PANOL_DATOS"), db_->DataFolder());
        env.insert(L("PANOL_PRUEBA_ESTACION"), cita.path());
        env.insert(L("PANOL_PRUEBA_PARTE"), vb::Mid(parte, 5, 8));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {L("--gtest_also_run_disabled_tests"),
                 L("--gtest_filter=EstacionParteConDevoluciones.DISABLED_MuereAlConfirmarLaAnulacion")});
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(cita.path() + L("/en-commit")) && !QFile::exists(cita.path() + L("/hecho")) &&
               p.state() != QProcess::NotRunning && t.elapsed() < 60000)
            QThread::msleep(10);
        const bool muerta = QFile::exists(cita.path() + L("/en-commit"));
        p.kill();  // SIGKILL: nothing of the station runs after it
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(muerta) << p.readAll().toStdString();
        return muerta;
    }
};

struct Caso {
    const char *nombre;
    std::vector<std::map<QString, double>> devoluciones;  // what each return gives back
};

const Caso kCasos[] = {
    {"one return of screws", {{{L("TORN"), 3}}}},
    {"two returns of both articles", {{{L("TORN"), 3}}, {{L("TORN"), 2}, {L("TUERCA"), 1.5}}}},
    {"two returns giving back all the nuts", {{{L("TUERCA"), 0.5}}, {{L("TUERCA"), 2.5}, {L("TORN"), 8}}}},
};

// Annulled from the return-of-part window: asked, the part and every return
// are annulled together, each with its audit row; every balance is what it
// was before the part, kept and summed alike. Refused once first: nothing
// changes.
TEST_F(ParteConDevolucionesTest, APartAndItsLiveReturnsAreAnnulledTogether)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        const std::map<QString, std::pair<double, double>> antesDelParte = Saldos();
        const auto [parte, devoluciones] = ParteYDevoluciones(c.devoluciones);
        ASSERT_EQ(devoluciones.size(), qsizetype(c.devoluciones.size()));
        ASSERT_EQ(devoluciones::DevolucionesDelParte(parte), devoluciones);
        std::map<QString, double> devuelto;
        for (const auto &d : c.devoluciones)
            for (const auto &[articulo, q] : d)
                devuelto[articulo] += q;
        EXPECT_DOUBLE_EQ(Saldo("TORN"), 30 - 8 + devuelto[L("TORN")]);
        EXPECT_DOUBLE_EQ(Saldo("TUERCA"), 10 - 3 + devuelto[L("TUERCA")]);

        // The person says no: nothing is annulled, and the window says why.
        const QStringList filas = Movimientos();
        ops->clear();
        f->Inicializa();
        AnulaParte(*f, *ops, vb::Mid(parte, 5, 8), ui::vbNo);
        EXPECT_EQ(ops->prompts(), (QStringList{L("Confirma la baja de este registro?"),
                                               L("¿Realmente desea anular este comprobante?"),
                                               devoluciones::PreguntaAnularConDevoluciones(devoluciones),
                                               L("El Comprobante no fue anulado\r\n\r\n") +
                                                   devoluciones::AvisoParteDevuelta()}));
        EXPECT_EQ(Movimientos(), filas);

        // Yes: the part and its returns go.
        AnulaConDevoluciones(parte);
        EXPECT_EQ(Saldos(), antesDelParte);
        EXPECT_TRUE(devoluciones::DevolucionesDelParte(parte).isEmpty());
        // Each return's audit row of its annulment; the window writes the
        // part's under its own type too, and the first return took the
        // part's number.
        for (const QString &d : devoluciones)
            EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'DVPE' AND IdComprobante = '%1' AND "
                            "Tipo_accion = 'B'")
                              .arg(d)),
                      d == parte ? L("2") : L("1"))
                << d.toStdString();
        // The bench voucher, whose consumption no live return names any
        // more, is no longer held by them.
        EXPECT_FALSE(devoluciones::ConsumoTieneDevoluciones(L("VS"), L("000100000002X")));
    }
}

// A station killed at the commit of the part's annulment with its two
// returns: the next opening finds the part and both returns standing and
// every balance as before; the annulment made again goes through whole.
TEST_F(ParteConDevolucionesTest, AStationKilledAtTheAnnulmentsCommitLeavesNothingHalfDone)
{
    const auto [parte, devoluciones] = ParteYDevoluciones(kCasos[1].devoluciones);
    ASSERT_EQ(devoluciones.size(), 2);
    const QStringList filas = Movimientos();
    const auto saldos = Saldos();
    const QString acciones = Uno(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"));

    ASSERT_TRUE(MuereAlConfirmar(parte));
    EXPECT_EQ(Movimientos(), filas);
    EXPECT_EQ(Saldos(), saldos);
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), acciones);
    EXPECT_EQ(devoluciones::DevolucionesDelParte(parte), devoluciones);

    AnulaConDevoluciones(parte);
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30);
    EXPECT_DOUBLE_EQ(Saldo("TUERCA"), 10);
}

// An operator who, as the third box is answered, lets another station's
// work run (committed before the program goes on).
class OperadorConOtraEstacion : public testsupport::ScriptedOperator {
public:
    std::function<void()> otraEstacion;
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        const int respuesta = ScriptedOperator::MsgBox(prompt, style, title);
        if (boxes.size() == 3 && otraEstacion)
            otraEstacion();
        return respuesta;
    }
};

// Another station saves a return of the part after the person agreed to
// annul it with the returns the question named: the annulment stops, nothing
// of it is stored, and the person is told to call the part up again.
TEST_F(ParteConDevolucionesTest, AReturnSavedAfterTheQuestionStopsTheAnnulment)
{
    const auto [parte, devoluciones] = ParteYDevoluciones(kCasos[0].devoluciones);
    const QString fila = Uno(L("SELECT MIN(ID) FROM V_MV_STOCK WHERE TC = 'PE' AND IdArticulo = 'TUERCA'"));
    auto operador = std::make_shared<OperadorConOtraEstacion>();
    operador->otraEstacion = [&] {
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
                  "IdUnidadBase, Anulado, Id_Origen) VALUES ('DVPE', '000900000001X', '   1', 'TUERCA', 'UN', 1, 1, "
                  "'UN', 0, %1)")
                    .arg(fila));
    };
    auto anterior = ui::install(operador);
    f->Inicializa();
    const QStringList antes = Movimientos();
    AnulaParte(*f, *operador, vb::Mid(parte, 5, 8), ui::vbYes);
    ui::install(anterior);
    EXPECT_EQ(operador->prompts().value(2), devoluciones::PreguntaAnularConDevoluciones(devoluciones));
    EXPECT_EQ(operador->prompts().value(3), L("El Comprobante no fue anulado\r\n\r\n") +
                                                devoluciones::AvisoDevolucionesCambiadas())
        << operador->prompts().join(L(" | ")).toStdString();
    QStringList despues = Movimientos();
    ASSERT_FALSE(despues.isEmpty());
    despues.removeLast();  // the other station's return
    EXPECT_EQ(despues, antes);
    EXPECT_DOUBLE_EQ(Saldo("TUERCA"), 10 - 3 + 1);
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30 - 8 + 3);
}

// A lot's part returned into the other warehouse, from which the lot left
// again: annulled with the return, the part would take that warehouse's
// lot below zero. The annulment is refused by the guard a save answers to,
// naming the lot, and nothing changes; once that exit is annulled, the
// part and its return go.
TEST_F(ParteConDevolucionesTest, ThePartAndItsReturnsAreHeldToTheBalancesTheyLeaveTogether)
{
    Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) "
              "VALUES ('ACEITE', 'ACEITE', 'UN', 10, 0, 1, 0)"));
    const char *lote = "L1";
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase, IdMotivoStock, NroLote, Anulado) VALUES "
              "('AJP', '000100000002X', '20261201', 'ACEITE', 'UN', '   1', 10, 10, 'UN', '   1', '%1', 0), "
              "('PE', '000100000007X', '20261202', 'ACEITE', 'UN', '   1', -6, -6, 'UN', '   1', '%1', 0)")
                .arg(L(lote)));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase, IdMotivoStock, NroLote, Anulado, Id_Origen) SELECT 'DVPE', '000100000008X', "
              "'20261203', 'ACEITE', 'UN', '   2', 4, 4, 'UN', '   1', NroLote, 0, ID FROM V_MV_STOCK WHERE TC = 'PE'"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase, IdMotivoStock, NroLote, Anulado) VALUES ('VS', '000100000009X', '20261204', "
              "'ACEITE', 'UN', '   2', -3, -3, 'UN', '   1', '%1', 0)")
                .arg(L(lote)));
    const auto lotes = [&] {
        return Filas(L("SELECT IdDeposito, LTRIM(NroLote), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = "
                       "'ACEITE' ORDER BY IdDeposito"));
    };
    ASSERT_EQ(lotes(), (QStringList{L("   1|L1|4"), L("   2|L1|1")}));
    const QStringList antes = Movimientos();
    f->Inicializa();
    AnulaParte(*f, *ops, L("00000007"), ui::vbYes);
    ASSERT_EQ(ops->prompts().size(), 4) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(ops->prompts()[2], devoluciones::PreguntaAnularConDevoluciones({L("000100000008X")}));
    EXPECT_TRUE(ops->prompts()[3].startsWith(L("El Comprobante no fue anulado\r\n\r\nEl artículo ACEITE no se "
                                               "puede anular: el lote L1 en el depósito 2")))
        << ops->prompts()[3].toStdString();
    EXPECT_TRUE(ops->prompts()[3].contains(L("quedaría en -3"))) << ops->prompts()[3].toStdString();
    EXPECT_EQ(Movimientos(), antes);
    EXPECT_EQ(lotes(), (QStringList{L("   1|L1|4"), L("   2|L1|1")}));

    Ejecuta(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'VS' AND IdComprobante = '000100000009X'"));
    AnulaConDevoluciones(L("000100000007X"));
    EXPECT_EQ(lotes(), QStringList{L("   1|L1|10")});
}

// Seeded lives of one part of 8 screws and 3 nuts: returns of halves into
// either warehouse, another station's exits from both meanwhile, then the
// part annulled with all its returns. Every balance, by warehouse, is then
// the shelf before the part less the other station's exits, kept and summed
// alike. PARTE_SEMILLA repeats a seed.
TEST_F(ParteConDevolucionesTest, SeededReturnsIntoEitherWarehouseGoWithThePart)
{
    unsigned semilla = 20261217;
    int vidas = 3;
    if (const char *e = std::getenv("PARTE_SEMILLA")) {
        semilla = unsigned(std::strtoul(e, nullptr, 10));
        vidas = 1;
    }
    for (int n = 0; n < vidas && !HasFailure(); ++n, ++semilla) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (PARTE_SEMILLA repeats it)");
        std::mt19937 azar(semilla);
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        TearDown();
        SetUp();
        const QString parte = DosBancos();
        const std::map<QString, double> emitido{{L("TORN"), 8}, {L("TUERCA"), 3}};
        std::map<QString, double> devuelto;
        // What each warehouse holds without the part and its returns.
        std::map<std::pair<QString, QString>, double> sinParte{
            {{L("TORN"), L("1")}, 30}, {{L("TUERCA"), L("1")}, 10}, {{L("TORN"), L("2")}, 0}, {{L("TUERCA"), L("2")}, 0}};
        int otras = 0;
        for (int k = 0, devoluciones = 1 + al(3); k < devoluciones; ++k) {
            std::map<QString, double> devuelve;
            for (const auto &[articulo, q] : emitido) {
                const int medios = int((q - devuelto[articulo]) * 2 + 1e-9);
                devuelve[articulo] = medios > 0 ? al(medios + 1) / 2.0 : 0;
            }
            if (devuelve[L("TORN")] + devuelve[L("TUERCA")] == 0)
                devuelve[L("TORN")] = devuelto[L("TORN")] < 8 ? 0.5 : 0;
            if (devuelve[L("TORN")] + devuelve[L("TUERCA")] == 0)
                break;
            const char *deposito = al(2) ? "1" : "2";
            SCOPED_TRACE("return " + std::to_string(k) + " into " + deposito);
            const QString numero = Devuelve(vb::Mid(parte, 5, 8), devuelve, deposito);
            if (HasFailure())
                return;
            EXPECT_EQ(Filas(L("SELECT DISTINCT IdDeposito FROM V_MV_STOCK WHERE TC = 'DVPE' AND IdComprobante = '%1'")
                                .arg(numero)),
                      QStringList{L("   ") + L(deposito)});
            for (const auto &[articulo, q] : devuelve)
                devuelto[articulo] += q;
            // Another station's exit from either warehouse.
            const QString articulo = al(2) ? L("TORN") : L("TUERCA");
            const QString donde = al(2) ? L("1") : L("2");
            const double q = 1 + al(4);
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, "
                      "CantidadUD, IdUnidadBase, Anulado) VALUES ('VS', '0009%1X', '   %2', '%3', 'UN', -%4, -%4, "
                      "'UN', 0)")
                        .arg(++otras, 8, 10, QLatin1Char('0'))
                        .arg(donde, articulo)
                        .arg(q));
            sinParte[{articulo, donde}] -= q;
        }
        ASSERT_FALSE(devoluciones::DevolucionesDelParte(parte).isEmpty());
        AnulaConDevoluciones(parte);
        for (const auto &[clave, saldo] : sinParte) {
            const auto &[articulo, deposito] = clave;
            SCOPED_TRACE(articulo.toStdString() + " in " + deposito.toStdString());
            EXPECT_DOUBLE_EQ(Stock::ControlStock(deposito, articulo, L("UN")), saldo);
            EXPECT_DOUBLE_EQ(Uno(L("SELECT COALESCE(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                   "IdArticulo = '%1' AND IdDeposito = '   %2'")
                                     .arg(articulo, deposito))
                                 .toDouble(),
                             saldo);
        }
    }
}

} // namespace
