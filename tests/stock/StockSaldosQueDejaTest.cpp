// The posting reckons the balances its rows leave before it writes any:
// every lot, serial number and position a voucher touches, from the stored
// rows without the voucher's own plus its new ones. A voucher that would
// leave a serial at two pieces, a lot below zero or a lot taken whole at a
// crumb is refused by line, in text mode and in direct mode alike, and
// nothing is written; a sound one is stored, and every balance is the
// figure written here by hand.
#include "StockDb.h"

#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "vouchers/ClsCmnCptes.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

const QString Y = QString(QChar(0xFF));  // the lot/serial pair separator

using Linea = QMap<int, QString>;

class SaldosQueDejaTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'DEPOSITODEFAULT', '1'), ('DATOS', 'MOTIVOSTOCKDEFAULT', '1');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES, Signo) VALUES
    ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'S', -1), ('AJP', 0, 'AJUSTE POSITIVO', 'STOCK', 'E', 1),
    ('SI', 0, 'INVENTARIO', 'STOCK', 'E', 1), ('TR', 0, 'TRANSFERENCIA', 'STOCK', 'S', -1);
INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL'), ('   2', 'PLANTA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote) VALUES
    ('TORN', 'TORNILLO', 'UN', 10, 0, 0),
    ('TALADRO', 'TALADRO', 'UN', 500, 1, 0),
    ('FILTRO', 'FILTRO', 'UN', 35, 0, 1),
    ('PINT', 'PINTURA', 'UN', 10, 0, 1);
-- A box of screws holds ten, a box of drills ten, a box of paint three.
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 10), ('TALADRO', 'CJ', 'UN', 10), ('PINT', 'CJ', 'UN', 3);
-- Screws: 500 on no position, 30 at P-1. S1 and S2 at A02 of warehouse 1;
-- S3 left warehouse 2 in boxes. The filter's L1 holds 5, the paint's L1 2.
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, CantidadUD,
                        IdUnidadBase, IdDeposito) VALUES
    ('AJP', '000100000009X', 'TORN', NULL, NULL, '', 'UN', 500, 500, 'UN', '   1'),
    ('AJP', '000100000009X', 'TORN', NULL, NULL, 'P-1', 'UN', 30, 30, 'UN', '   1'),
    ('AJP', '000100000009X', 'TALADRO', NULL, 'S1', 'A02', 'UN', 1, 1, 'UN', '   1'),
    ('AJP', '000100000009X', 'TALADRO', NULL, 'S2', 'A02', 'UN', 1, 1, 'UN', '   1'),
    ('AJP', '000100000009X', 'TALADRO', NULL, 'S3', '', 'UN', 1, 1, 'UN', '   2'),
    ('VS', '000100000008X', 'TALADRO', NULL, 'S3', '', 'CJ', -0.1, -1, 'UN', '   2'),
    ('AJP', '000100000009X', 'FILTRO', 'L1', NULL, '', 'UN', 5, 5, 'UN', '   1'),
    ('AJP', '000100000009X', 'PINT', 'L1', NULL, '', 'UN', 2, 2, 'UN', '   1');
)");
    }
    void SetUp() override
    {
        StockDbTest::SetUp();
        DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
        ModGlobal::gUsuarioSistema = L("ALMACEN");
    }
    void TearDown() override
    {
        DB_Dll::setClock(nullptr);
        StockDbTest::TearDown();
    }

    QString Postea(const std::vector<Linea> &lineas, const QString &tc, bool texto, bool &hayError)
    {
        grid_ = GrillaDeLineas(lineas);
        return PosteaGrilla(*grid_, tc, texto, hayError);
    }
    void Corre(const QString &sql)
    {
        gBaseDatos().EjecutaConsultaSQL(L("BEGIN TRANSACTION \r") + sql + L("\rCOMMIT TRANSACTION"));
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }
    // Every lot and serial balance, by warehouse and position.
    QStringList Saldos()
    {
        return testsupport::FilasDe(
            gBaseDatos().gCnn(),
            L("SELECT IdArticulo, IdDeposito, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), IFNULL(IdPosicion, ''), "
              "CANTIDAD FROM STK_SERIES_Y_LOTES ORDER BY IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion"));
    }
    // The article's stock on no position and at each position of warehouse 1
    // that holds any.
    QStringList PorPosicion(const char *articulo)
    {
        return testsupport::FilasDe(
            gBaseDatos().gCnn(),
            L("SELECT ISNULL(LTRIM(RTRIM(IdPosicion)), ''), SUM(CantidadUD) FROM V_MV_STOCK WHERE IdArticulo = '") +
                L(articulo) +
                L("' AND IdDeposito = '   1' GROUP BY ISNULL(LTRIM(RTRIM(IdPosicion)), '') HAVING SUM(CantidadUD) <> 0 "
                  "ORDER BY 1"));
    }

    // Posted in text mode and in direct mode, the voucher is refused with
    // `motivo` and nothing is written.
    void Rechaza(const std::vector<Linea> &lineas, const QString &tc, const QString &motivo)
    {
        const QStringList antes = Saldos();
        const QString filas = Lee(L("SELECT COUNT(*) FROM V_MV_STOCK"));
        for (bool texto : {true, false}) {
            SCOPED_TRACE(texto ? "text mode" : "direct mode");
            ops->clear();
            ops->answerMsg(ui::vbOK);
            bool hayError = false;
            const QString sql = Postea(lineas, tc, texto, hayError);
            EXPECT_TRUE(hayError);
            EXPECT_EQ(sql, QString());
            ASSERT_EQ(ops->prompts().size(), 1) << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_EQ(ops->prompts()[0], motivo + L("\r\nNo se grabó ningún movimiento."));
            EXPECT_EQ(Saldos(), antes);
            EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM V_MV_STOCK")), filas);
        }
    }

    // Posted in text mode and sound: the batch replaces the voucher's rows,
    // as a save of a stored voucher does.
    void Guarda(const std::vector<Linea> &lineas, const QString &tc)
    {
        ops->clear();
        bool hayError = true;
        const QString sql = Postea(lineas, tc, true, hayError);
        ASSERT_FALSE(hayError) << ops->prompts().join(L(" | ")).toStdString();
        Corre(L("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'\r") + sql);
    }

    std::unique_ptr<vb::MSFlexGrid> grid_;
};

Linea Torn(const char *cantidad, const char *unidad = "UN")
{
    Linea l{{0, L("TORN")}, {1, L("TORNILLO")}, {5, L(unidad)}, {8, L(cantidad)}};
    if (QString::fromUtf8(unidad) == L("CJ")) {
        l[9] = L("10");
        l[32] = L("*");
        l[43] = L("UN");
        l[76] = QString::number(QString::fromUtf8(cantidad).toDouble() * 10);
    }
    return l;
}
Linea SerieQueEntra(const char *serie, const char *posicion = "")
{
    return {{0, L("TALADRO")}, {1, L("TALADRO")}, {4, L(posicion)}, {5, L("UN")}, {8, L("1")}, {21, L("-1")},
            {23, L("||")}, {24, L("|") + L(serie) + L("|")}};
}

struct Rechazado {
    const char *nombre;
    const char *tc;
    std::vector<Linea> lineas;
    const char *motivo;
};

void PrintTo(const Rechazado &r, std::ostream *os)
{
    *os << r.nombre;
}

std::vector<Rechazado> Rechazados()
{
    std::vector<Rechazado> t;
    // A new serial on two lines of one receipt would hold two pieces.
    t.push_back({"UnaSerieNuevaEnDosLineas", "AJP", {SerieQueEntra("N7"), SerieQueEntra("N7")},
                 "La línea 2 (artículo TALADRO) no se puede grabar: la serie N7 quedaría con 2 piezas y cada serie "
                 "es una sola pieza."});
    // A count that lists at A03 a drill booked at A02 of the same warehouse.
    t.push_back({"UnaSerieContadaEnOtraPosicion", "SI", {SerieQueEntra("S1", "A03")},
                 "La línea 1 (artículo TALADRO) no se puede grabar: la serie S1 está en stock en el depósito 1 "
                 "(CENTRAL), posición A02."});
    // A count line of a serial typed 2 after the call-up (its serial flag
    // off): the one serial would post two pieces.
    t.push_back({"UnaSerieContadaPorDos", "SI",
                 {{{0, L("TALADRO")}, {1, L("TALADRO")}, {4, L("A02")}, {5, L("UN")}, {8, L("1")}, {21, L("0")},
                   {23, L("||")}, {24, L("|S1|")}}},
                 "La línea 1 (artículo TALADRO) no se puede grabar: la serie S1 quedaría con 2 piezas y cada serie "
                 "es una sola pieza."});
    // An exit of 6 from a lot of 5.
    t.push_back({"UnLoteBajoCero", "VS",
                 {Torn("1"), {{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {8, L("6")}, {22, L("-1")},
                              {23, L("|L1") + Y + L("|")}, {24, L("|6|")}}},
                 "La línea 2 (artículo FILTRO) no se puede grabar: el lote L1 en el depósito 1 (CENTRAL) quedaría "
                 "en -1 UN."});
    // The lot of 2 paint cans taken as 0,6671 boxes: 2,0013 cans, past
    // what a row's rounding in boxes of 3 may carry.
    t.push_back({"UnLoteQueQuedaraBajoCeroMasQueElRedondeo", "VS",
                 {{{0, L("PINT")}, {1, L("PINTURA")}, {5, L("CJ")}, {8, L("0.6671")}, {9, L("3")}, {32, L("*")},
                   {43, L("UN")}, {22, L("-1")}, {23, L("|L1") + Y + L("|")}, {24, L("|0.6671|")}}},
                 "La línea 1 (artículo PINT) no se puede grabar: el lote L1 en el depósito 1 (CENTRAL) quedaría "
                 "en -0,0013 UN."});
    // An exit of a serial from a position that does not hold it.
    t.push_back({"UnaSerieQueSaleDeOtraPosicion", "VS",
                 {{{0, L("TALADRO")}, {1, L("TALADRO")}, {4, L("A03")}, {5, L("UN")}, {8, L("1")}, {21, L("-1")},
                   {23, L("|") + Y + L("S1|")}, {24, L("|1|")}}},
                 "La línea 1 (artículo TALADRO) no se puede grabar: la posición A03 del depósito 1 tiene 0 UN y "
                 "el comprobante saca 1 UN de ella."});
    // A count that names no lot of an article kept by lots: it would set the
    // article and leave L1 holding its 5.
    t.push_back({"UnConteoSinLote", "SI", {{{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {8, L("-5")}}},
                 "La línea 1 (artículo FILTRO) no se puede grabar: el artículo se lleva por lote y la línea mueve -5 "
                 "UN sin lote: indique el lote de cada cantidad."});
    t.push_back({"UnConteoSinSerie", "SI",
                 {{{0, L("TALADRO")}, {1, L("TALADRO")}, {4, L("A02")}, {5, L("UN")}, {8, L("-2")}}},
                 "La línea 1 (artículo TALADRO) no se puede grabar: el artículo se lleva por serie y la línea mueve -2 "
                 "UN sin serie: indique la serie de cada pieza."});
    // More than the stock on no position, of an article kept partly at positions.
    t.push_back({"UnaSalidaSinPosicionMayorQueLoQueHaySinPosicion", "VS", {Torn("501")},
                 "La línea 1 (artículo TORN) no se puede grabar: sin posición el depósito 1 tiene 500 UN y el "
                 "comprobante saca 501 UN."});
    return t;
}

class RechazadosTest : public SaldosQueDejaTest, public ::testing::WithParamInterface<Rechazado> {};

TEST_P(RechazadosTest, TheLineIsRefusedByNameAndNothingIsWritten)
{
    const Rechazado &r = GetParam();
    Rechaza(r.lineas, L(r.tc), L(r.motivo));
}

INSTANTIATE_TEST_SUITE_P(Vales, RechazadosTest, ::testing::ValuesIn(Rechazados()),
                         [](const ::testing::TestParamInfo<Rechazado> &i) { return std::string(i.param.nombre); });

// Sound vouchers are stored, and leave the balances written here by hand.
struct Sano {
    const char *nombre;
    const char *tc;
    std::vector<Linea> lineas;
    QStringList torn;     // screws on no position and at P-1, warehouse 1
    QStringList saldos;   // the lot and serial balances that change, as they end
};

std::vector<Sano> Sanos()
{
    const QString Dep1 = L("   1"), Dep2 = L("   2");
    std::vector<Sano> t;
    // Exits with no position of an article kept partly at positions take
    // what stands on none.
    t.push_back({"SalidaSinPosicion", "VS", {Torn("5")}, {L("|495"), L("P-1|30")}, {}});
    t.push_back({"SalidaSinPosicionEnCajas", "VS", {Torn("2", "CJ")}, {L("|480"), L("P-1|30")}, {}});
    t.push_back({"TransferenciaSinPosicion", "TR", {Torn("5")}, {L("|495"), L("P-1|30")}, {}});
    t.push_back({"SalidaDeLaPosicion", "VS",
                 {[] {
                     Linea l = Torn("30");
                     l[4] = L("P-1");
                     return l;
                 }()},
                 {L("|500")}, {}});
    // S3 left warehouse 2 as a tenth of a box: it may come in here.
    t.push_back({"SerieQueSalioEnCajasYVuelveAEntrar", "AJP", {SerieQueEntra("S3")}, {L("|500"), L("P-1|30")},
                 {L("TALADRO|   1||S3||1")}});
    // A quote in a serial received is stored once: it was doubled twice.
    t.push_back({"SerieConComilla", "AJP", {SerieQueEntra("O'B")}, {L("|500"), L("P-1|30")},
                 {L("TALADRO|   1||O'B||1")}});
    // A drill moved from A02 to A03 by a count of both positions.
    t.push_back({"SerieQueElConteoMueveDePosicion", "SI",
                 {{{0, L("TALADRO")}, {1, L("TALADRO")}, {4, L("A02")}, {5, L("UN")}, {8, L("-1")}, {21, L("-1")},
                   {23, L("||")}, {24, L("|S1|")}},
                  SerieQueEntra("S1", "A03")},
                 {L("|500"), L("P-1|30")},
                 {L("TALADRO|   1||S1|A03|1")}});
    // The lot of 5 filters taken whole.
    t.push_back({"LoteTomadoEntero", "VS",
                 {{{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {8, L("5")}, {22, L("-1")},
                   {23, L("|L1") + Y + L("|")}, {24, L("|5|")}}},
                 {L("|500"), L("P-1|30")},
                 {}});
    return t;
}

void PrintTo(const Sano &s, std::ostream *os)
{
    *os << s.nombre;
}

class SanosTest : public SaldosQueDejaTest, public ::testing::WithParamInterface<Sano> {};

TEST_P(SanosTest, TheVoucherIsStoredAndSavedAgainUnchangedLeavesTheSameBalances)
{
    const Sano &s = GetParam();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez == 1 ? "saved" : "saved again unchanged");
        bool hayError = true;
        const QString sql = Postea(s.lineas, L(s.tc), true, hayError);
        ASSERT_FALSE(hayError) << ops->prompts().join(L(" | ")).toStdString();
        // A save of a stored voucher replaces its rows.
        Corre(L("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'\r") + sql);
        EXPECT_EQ(PorPosicion("TORN"), s.torn);
        const QStringList saldos = Saldos();
        for (const QString &saldo : s.saldos)
            EXPECT_TRUE(saldos.contains(saldo)) << saldos.join(L("\n")).toStdString();
        // Nothing holds a serial twice, or a lot below zero.
        EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM (SELECT NroSerie FROM STK_SERIES_Y_LOTES WHERE NroSerie IS NOT NULL "
                        "GROUP BY IdArticulo, NroSerie HAVING SUM(CANTIDAD) > 1) t")),
                  L("0"));
        EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE CANTIDAD < 0")), L("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Vales, SanosTest, ::testing::ValuesIn(Sanos()),
                         [](const ::testing::TestParamInfo<Sano> &i) { return std::string(i.param.nombre); });


// A stored row is given back by the factor it was posted with: paint taken
// half a box when a box held three gives back 1.5, not what a box holds
// since, so the voucher changed to take the lot's two whole is sound.
TEST_F(SaldosQueDejaTest, AStoredRowIsGivenBackByTheFactorItWasPostedWith)
{
    Corre(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, "
            "CantidadUD, IdUnidadBase, IdDeposito) VALUES ('VS', '000100000002X', 'PINT', 'L1', NULL, '', 'CJ', -0.5, "
            "-0.5, 'CJ', '   1')"));
    ASSERT_EQ(Lee(L("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PINT'")), L("0.5"));
    Corre(L("UPDATE S_TA_EQUIV SET Coeficiente = 2 WHERE IdArticulo = 'PINT'"));
    Guarda({{{0, L("PINT")}, {1, L("PINTURA")}, {5, L("UN")}, {8, L("2")}, {22, L("-1")}, {23, L("|L1") + Y + L("|")},
             {24, L("|2|")}}},
           L("VS"));
    EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PINT' AND ABS(CANTIDAD) > 1e-9")),
              L("0"));
}

// A stored exit that took the paint's lot of 2 whole, called up and changed
// to 0,6666 boxes (1,9998 cans): the lot was at 0 before the save, and the
// change takes it to within a row's rounding of what the stored line took,
// so it takes that exactly and leaves no crumb (it was refused once). Saved
// again as it was, it is stored.
TEST_F(SaldosQueDejaTest, ACalledUpLineThatTookALotWholeLeavesNoCrumbWhenChanged)
{
    Corre(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, "
            "CantidadUD, IdUnidadBase, IdDeposito) VALUES ('VS', '000100000002X', 'PINT', 'L1', NULL, '', 'UN', -2, "
            "-2, 'UN', '   1')"));
    ASSERT_EQ(Lee(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PINT'")), L("0"));
    // Changed to 0,6666 boxes (1,9998 cans): the row takes the lot's two
    // cans exactly, and states them.
    Guarda({{{0, L("PINT")}, {1, L("PINTURA")}, {5, L("CJ")}, {8, L("0.6666")}, {9, L("3")}, {32, L("*")},
             {43, L("UN")}, {22, L("-1")}, {23, L("|L1") + Y + L("|")}, {24, L("|0.6666|")}}},
           L("VS"));
    EXPECT_EQ(Lee(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PINT'")), L("0"));
    EXPECT_EQ(Lee(L("SELECT Cantidad || '|' || CantidadUD FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0")),
              L("-0.6667|-2.0"));
    Guarda({{{0, L("PINT")}, {1, L("PINTURA")}, {5, L("UN")}, {8, L("2")}, {22, L("-1")}, {23, L("|L1") + Y + L("|")},
             {24, L("|2|")}}},
           L("VS"));
    EXPECT_EQ(Lee(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PINT'")), L("0"));
}

// A receipt of the filter's lot L9 (10) of which an exit took 4: the
// receipt lowered to 2 would leave L9 at -2 and is refused by line; its lot
// line taken out, and its annulment (no rows left), by article; lowered to
// 4 it leaves L9 at 0.
TEST_F(SaldosQueDejaTest, AReceiptLoweredOrAnnulledAfterItsLotLeftIsRefusedByLot)
{
    Corre(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, "
            "CantidadUD, IdUnidadBase, IdDeposito) VALUES "
            "('AJP', '000100000002X', 'FILTRO', 'L9', NULL, '', 'UN', 10, 10, 'UN', '   1'), "
            "('VS', '000100000003X', 'FILTRO', 'L9', NULL, '', 'UN', -4, -4, 'UN', '   1')"));
    const auto recibe = [](const char *q) {
        return Linea{{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {8, L(q)}, {21, L("0")}, {22, L("-1")},
                     {23, L("|L9|")}, {24, L("||")}};
    };
    Rechaza({recibe("2")}, L("AJP"),
            L("La línea 1 (artículo FILTRO) no se puede grabar: el lote L9 en el depósito 1 (CENTRAL) quedaría en "
              "-2 UN."));
    const saldosquedeja::Rechazo r = saldosquedeja::Revisa({}, L("AJP"), L("000100000002X"));
    EXPECT_EQ(r.linea, saldosquedeja::kSinLinea);
    EXPECT_EQ(r.articulo, L("FILTRO"));
    EXPECT_EQ(r.motivo, L("el lote L9 en el depósito 1 (CENTRAL) quedaría en -4 UN"));

    // The receipt's lot line taken out of it, the screws kept: the article
    // is named, as no line is left to name.
    Rechaza({Torn("1")}, L("AJP"),
            L("El artículo FILTRO no se puede grabar: el lote L9 en el depósito 1 (CENTRAL) quedaría en -4 UN."));

    Guarda({recibe("4")}, L("AJP"));
    EXPECT_EQ(Lee(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'FILTRO' AND NroLote = 'L9'")),
              L("0"));
}
// Three filters of L1 moved to warehouse 2, two of them taken there: the
// transfer annulled would leave L1 at -2 in warehouse 2, and is refused
// there, though warehouse 1 would get its three back.
TEST_F(SaldosQueDejaTest, ATransferAnnulledAfterItsLotLeftTheDestinationIsRefusedThere)
{
    Corre(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, "
            "CantidadUD, IdUnidadBase, IdDeposito) VALUES "
            "('TR', '000100000002X', 'FILTRO', 'L1', NULL, '', 'UN', -3, -3, 'UN', '   1'), "
            "('TR', '000100000002X', 'FILTRO', 'L1', NULL, '', 'UN', 3, 3, 'UN', '   2'), "
            "('VS', '000100000003X', 'FILTRO', 'L1', NULL, '', 'UN', -2, -2, 'UN', '   2')"));
    const saldosquedeja::Rechazo r = saldosquedeja::Revisa({}, L("TR"), L("000100000002X"));
    EXPECT_EQ(r.linea, saldosquedeja::kSinLinea);
    EXPECT_EQ(r.motivo, L("el lote L1 en el depósito 2 (PLANTA) quedaría en -2 UN"));
    // The exit there annulled first, the transfer can go.
    Corre(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'VS'"));
    EXPECT_EQ(saldosquedeja::Revisa({}, L("TR"), L("000100000002X")).linea, 0);
}
// Drill S1 left by exit 5 and came back by a receipt since: the exit's rows
// with the receipt's stand as S1 once. The guard holds each serial to one
// piece at every step of the rows, from what stood before the voucher (the
// stock but its own rows, one piece or none), not only at their end: the
// exit's own earlier row never counts as a second piece of S1. A serial
// whose rows stay as stored is never refused; one whose history the rows
// break is refused naming the voucher that lets them through.
TEST_F(SaldosQueDejaTest, ASerialIsOnePieceAtEveryStepOfAVouchersRows)
{
    Corre(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, "
            "CantidadUD, IdUnidadBase, IdDeposito) VALUES "
            "('VS', '000100000005X', 'TALADRO', NULL, 'S1', 'A02', 'UN', -1, -1, 'UN', '   1'), "
            "('AJP', '000100000006X', 'TALADRO', NULL, 'S1', 'A02', 'UN', 1, 1, 'UN', '   1'), "
            "('VS', '000100000007X', 'TALADRO', NULL, 'S3', '', 'UN', -2, -2, 'UN', '   2'), "
            "('AJP', '000100000006X', 'TALADRO', NULL, 'S3', '', 'UN', 2, 2, 'UN', '   2')"));
    // A line called up carries the place of the stored row it was called up
    // from while it keeps that row's balance (a line typed is a new
    // movement), as the posting writes it.
    const auto lugarDe = [&](const char *voucher) {
        return testsupport::FilasDe(gBaseDatos().gCnn(), L("SELECT ID FROM V_MV_STOCK WHERE IdComprobante = '") +
                                                             L(voucher) + L("' AND TC = 'VS'"))
            .value(0)
            .toDouble();
    };
    const double del5 = lugarDe("000100000005X"), del7 = lugarDe("000100000007X");
    const auto fila = [](int linea, const char *serie, double q, const char *deposito = "   1",
                         const char *posicion = "A02", double lugar = 0) {
        saldosquedeja::Fila f;
        f.lugar = lugar;
        f.linea = linea;
        f.articulo = L("TALADRO");
        f.deposito = L(deposito);
        f.posicion = L(posicion);
        f.serie = L(serie);
        f.unidad = L("UN");
        f.cantidad = f.enLinea = q;
        return f;
    };
    struct Caso {
        const char *nombre;
        const char *voucher;
        std::vector<saldosquedeja::Fila> filas;
        int linea;            // the line refused, 0 when stored
        const char *motivo;
    };
    const std::vector<Caso> casos = {
        {"saved again as it was", "000100000005X", {fila(1, "S1", -1, "   1", "A02", del5)}, 0, ""},
        {"one row taking S1 twice", "000100000005X", {fila(1, "S1", -2, "   1", "A02", del5)}, 1,
         "la serie S1 quedaría con -1 piezas y cada serie es una sola pieza"},
        {"a second line taking S1 again", "000100000005X",
         {fila(1, "S1", -1, "   1", "A02", del5), fila(2, "S1", -1)}, 2,
         "la serie S1 quedaría con -1 piezas y cada serie es una sola pieza"},
        {"a second line taking S2", "000100000005X", {fila(1, "S1", -1, "   1", "A02", del5), fila(2, "S2", -1)}, 0,
         ""},
        // S1 would come back by receipt 6 while in stock: the refusal names
        // the voucher to annul first.
        {"taking S2 instead, S1 left twice", "000100000005X", {fila(1, "S2", -1)}, saldosquedeja::kSinLinea,
         "la serie S1 en el depósito 1 (CENTRAL), posición A02 quedaría con 2 piezas: entra después con el comprobante "
         "AJP 0001-00000006-X; anule primero ese comprobante"},
        {"an earlier build's row of two pieces saved as it was", "000100000007X", {fila(1, "S3", -2, "   2", "", del7)},
         0, ""},
        {"that row made one piece", "000100000007X", {fila(1, "S3", -1, "   2", "", del7)}, 0, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const saldosquedeja::Rechazo r = saldosquedeja::Revisa(c.filas, L("VS"), L(c.voucher));
        EXPECT_EQ(r.linea, c.linea) << r.motivo.toStdString();
        EXPECT_EQ(r.motivo, L(c.motivo));
    }
}
} // namespace
