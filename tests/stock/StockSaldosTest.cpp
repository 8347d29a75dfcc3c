// Stock balance questions on a real embedded database: the balance views
// follow the movement rows, the unit and warehouse defaults, the lot and
// serial filters, and the reserve of pending storeroom requests.
#include "support/EmbeddedDb.h"
#include "support/ScriptedOperator.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "vouchers/ClsCmnCptes.h"
#include "stock/Stock.h"
#include "briscanet2/BriscaNet2.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const char *Fixture = R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', 'PA01');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO) VALUES
    ('PA01', 'PAÑOL CENTRAL', '   1'), ('PA02', 'PAÑOL NORTE', '   2');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaLote, UsaSerie) VALUES
    ('TORN', 'TORNILLO', 'UN', 0, 0),
    ('FILTRO', 'FILTRO', 'UN', 1, 0),
    ('MOTOR', 'MOTOR', 'UN', 0, 1),
    ('BOMBA', 'BOMBA', 'UN', 1, 1);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 100), ('TORN', 'UN', 'GR', 8);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        NroLote, NroSerie, IdPosicion, Anulado) VALUES
    ('AJP', '000100000001X', 'PA01', 'TORN', 'UN', 300, 300, 'UN', NULL, NULL, '', 0),
    ('AJP', '000100000001X', 'PA01', 'TORN', 'CJ', 1, 100, 'UN', NULL, NULL, '', 0),
    ('VS',  '000100000001X', 'PA01', 'TORN', 'UN', -50, -50, 'UN', NULL, NULL, '', 0),
    ('VS',  '000100000002X', 'PA01', 'TORN', 'UN', -1000, -1000, 'UN', NULL, NULL, '', 1),
    ('AJP', '000100000002X', 'PA02', 'TORN', 'UN', 25, 25, 'UN', NULL, NULL, '', 0),
    ('AJP', '000100000003X', 'PA01', 'FILTRO', 'UN', 5, 5, 'UN', 'L1', NULL, 'PA01-A1', 0),
    ('AJP', '000100000003X', 'PA01', 'FILTRO', 'UN', 10, 10, 'UN', 'L2', NULL, 'PA01-A2', 0),
    ('AJP', '000100000003X', 'PA01', 'FILTRO', 'UN', 7, 7, 'UN', 'L3', 'S-9', 'PA01-A2', 0),
    ('AJP', '000100000004X', 'PA01', 'MOTOR', 'UN', 1, 1, 'UN', NULL, 'S-1', '', 0),
    ('AJP', '000100000004X', 'PA01', 'MOTOR', 'UN', 1, 1, 'UN', NULL, 'S-2', '', 0),
    ('AJP', '000100000004X', 'PA01', 'MOTOR', 'UN', 4, 4, 'UN', 'L9', 'S-3', '', 0),
    ('AJP', '000100000005X', 'PA01', 'BOMBA', 'UN', 2, 2, 'UN', 'L1', 'S-1', '', 0),
    ('AJP', '000100000005X', 'PA01', 'BOMBA', 'UN', 3, 3, 'UN', NULL, NULL, '', 0);
INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio, Finalizada) VALUES
    ('000100000001X', '   1', 0), ('000100000002X', '   2', 0), ('000100000003X', '   1', 1);
INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad, Estado) VALUES
    ('000100000001X', 1, 'TORN', 1.25, 0),
    ('000100000002X', 1, 'TORN', 1.25, 0),
    ('000100000001X', 2, 'TORN', 7, 1),
    ('000100000001X', 3, 'TORN', 9, 2),
    ('000100000003X', 1, 'TORN', 11, 0),
    ('000100000001X', 4, 'FILTRO', 3.5, 0),
    ('000100000001X', 5, '12', 4, 0);
)";

class StockSaldosTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(Fixture));
        db_->Open(gBaseDatos().gCnn());
        gBaseDatos().gOpenFlag = true;
        gBaseDatos().gEsAdmin = true;
    }
    void TearDown() override
    {
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    void Ejecuta(const QString &sql)
    {
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }
    std::unique_ptr<testsupport::EmbeddedDb> db_;
    ClsCmnCptes cpte;
};

TEST_F(StockSaldosTest, BalanceInAUnitFollowsTheMovementsAndSkipsAnnulledRows)
{
    // 300 + 100 (one box counted in its base quantity) - 50; the annulled 1000 does not count.
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("UN")), 350);
    // Equivalent units both ways: 1 CJ = 100 UN, 1 UN = 8 GR.
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("CJ")), 3.5);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("GR")), 2800);
    // Blank warehouse: every warehouse.
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QString(), QStringLiteral("TORN"), QStringLiteral("UN")), 375);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA02"), QStringLiteral("TORN"), QStringLiteral("UN")), 25);
    // No row, no article.
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA02"), QStringLiteral("FILTRO"), QStringLiteral("UN")), 0);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA01"), QStringLiteral("  "), QStringLiteral("UN")), 0);

    // A new egress moves the figure at once.
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, "
                           "CantidadUD, IdUnidadBase) VALUES ('SPNL', '000100000001X', 'PA01', 'TORN', 'UN', -8, -8, 'UN')"));
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("UN")), 342);
    // Annulling it gives the quantity back.
    Ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = 1 WHERE TC = 'SPNL'"));
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("UN")), 350);
}

TEST_F(StockSaldosTest, UnitsAndKilogramsSettingReadsThePerWarehouseBalance)
{
    ModGlobal::gUsaStockUdKg = true;
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("XX")), 350);
    // Without a warehouse no row matches.
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QString(), QStringLiteral("TORN"), QStringLiteral("UN")), 0);
}

TEST_F(StockSaldosTest, ObtieneStockDefaultsToTheDefaultWarehouseAndTheArticlesUnit)
{
    QString dep = ClsCmnCptes::Ignorar, lote = QStringLiteral("ignorar"), serie = QStringLiteral("IGNORAR"),
            pos = QStringLiteral("Ignorar"), unidad = QStringLiteral("Ignorar");
    EXPECT_DOUBLE_EQ(cpte.ObtieneStock(QStringLiteral("TORN"), dep, lote, serie, pos, unidad), 350);
    // The caller's arguments receive the warehouse and unit used.
    EXPECT_EQ(dep, QStringLiteral("PA01"));
    EXPECT_EQ(unidad, QStringLiteral("UN"));

    // A blank warehouse: all warehouses.
    EXPECT_DOUBLE_EQ(cpte.ObtieneStock(QStringLiteral("TORN"), QString()), 375);
    // A given unit, as the article list asks it.
    dep = QStringLiteral("PA01");
    unidad = QStringLiteral("CJ");
    EXPECT_DOUBLE_EQ(cpte.ObtieneStock(QStringLiteral("TORN"), dep, lote, serie, pos, unidad), 3.5);
    EXPECT_EQ(dep, QStringLiteral("PA01"));
}

TEST_F(StockSaldosTest, ObtieneStockByLotSerialAndPosition)
{
    struct Caso {
        const char *articulo, *deposito, *lote, *serie, *posicion;
        double esperado;
    };
    const Caso casos[] = {
        // Lots without serials: rows with a serial number do not count.
        {"FILTRO", "PA01", "", "", "Ignorar", 15},
        {"FILTRO", "PA01", "L2", "", "", 10},
        {"FILTRO", "PA01", "", "", "PA01-A2", 10},
        {"FILTRO", "Ignorar", "", "Ignorar", "", 15},
        {"FILTRO", "PA02", "", "", "", 0},
        // Serials without lots: rows with a lot do not count.
        {"MOTOR", "PA01", "", "", "", 2},
        {"MOTOR", "PA01", "", "S-2", "", 1},
        // Both: no NULL condition.
        {"BOMBA", "PA01", "", "", "", 5},
        {"BOMBA", "PA01", "L1", "", "", 2},
        // Neither: every row.
        {"TORN", "", "", "", "", 375},
    };
    for (const Caso &c : casos) {
        QString dep = QString::fromUtf8(c.deposito), lote = QString::fromUtf8(c.lote),
                serie = QString::fromUtf8(c.serie), pos = QString::fromUtf8(c.posicion), unidad = ClsCmnCptes::Ignorar;
        EXPECT_DOUBLE_EQ(cpte.ObtieneStock(QString::fromUtf8(c.articulo), dep, lote, serie, pos, unidad), c.esperado)
            << c.articulo << " " << c.deposito << " " << c.lote << " " << c.serie << " " << c.posicion;
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(StockSaldosTest, ObtieneStockOfAnUnknownArticleByLotReportsTheFailure)
{
    ops->answerMsg(ui::vbIgnore).answerMsg(ui::vbIgnore);
    QString dep = QStringLiteral("PA01"), lote = QString(), serie = QString(), pos = QString(),
            unidad = ClsCmnCptes::Ignorar;
    EXPECT_DOUBLE_EQ(cpte.ObtieneStock(QStringLiteral("NOEXISTE"), dep, lote, serie, pos, unidad), 0);
    ASSERT_GE(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("ObtieneStock"))) << ops->boxes[0].title.toStdString();
    ops->msgAnswers.clear();
}

TEST_F(StockSaldosTest, ReserveCountsOpenLinesInStateZeroOfEveryUnitRoundedToEven)
{
    // 1.25 (unit 1) + 1.25 (unit 2) = 2.5 -> 2; state 1 and 2 lines and the finalized request do not count.
    EXPECT_EQ(Stock::ControStockPnlReseva(QStringLiteral("TORN")), 2);
    EXPECT_EQ(Stock::ControStockPnlReseva(QStringLiteral("FILTRO")), 4);  // 3.5 -> 4
    EXPECT_EQ(Stock::ControStockPnlReseva(QStringLiteral("MOTOR")), 0);   // no line
    EXPECT_EQ(Stock::ControStockPnlReseva(QStringLiteral(" ")), 0);       // no article
    // A numeric code is fitted to the stored width before it is compared.
    Ejecuta(QStringLiteral("UPDATE SOLICITUDPNLDET SET IdArticulo = '                       12' WHERE IdArticulo = '12'"));
    EXPECT_EQ(Stock::ControStockPnlReseva(QStringLiteral("12")), 4);
    // Confirming the request frees its reserve.
    Ejecuta(QStringLiteral("UPDATE SOLICITUDPNL SET Finalizada = 1 WHERE NroSolicitud = '000100000001X'"));
    EXPECT_EQ(Stock::ControStockPnlReseva(QStringLiteral("TORN")), 1);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(StockSaldosTest, AFailedBalanceReadGoesToTheErrorBoxUnderItsRoutineName)
{
    Ejecuta(QStringLiteral("DROP VIEW STK_SALDOS_UNIDADES"));
    ops->answerMsg(ui::vbIgnore).answerMsg(ui::vbIgnore).answerMsg(ui::vbIgnore);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("UN")), 0);
    ASSERT_FALSE(ops->boxes.empty());
    bool conRutina = false;
    for (const auto &b : ops->boxes)
        conRutina = conRutina || b.title.contains(QStringLiteral("ControlStock")) ||
                    b.title.contains(QStringLiteral("AbrirRecordset"));
    EXPECT_TRUE(conRutina);
    ops->msgAnswers.clear();
}

TEST_F(StockSaldosTest, LotBalanceWithAnEmptyLotCountsTheStockWithoutALot)
{
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, Cantidad, NroLote) VALUES "
                           "('AJP', '000100000009X', 'PA01', 'FILTRO', 4, ''), "
                           "('AJP', '000100000009X', 'PA01', 'FILTRO', 6, '                         ')"));
    EXPECT_DOUBLE_EQ(cpte.ObtieneStockLOTE(QStringLiteral("FILTRO"), QStringLiteral("PA01"), QStringLiteral("L2")), 10);
    EXPECT_DOUBLE_EQ(cpte.ObtieneStockLOTE(QStringLiteral(" FILTRO "), QStringLiteral("PA01"), QStringLiteral(" l3 ")), 7);
    EXPECT_DOUBLE_EQ(cpte.ObtieneStockLOTE(QStringLiteral("FILTRO"), QStringLiteral("PA02"), QStringLiteral("L2")), 0);
    // Empty lot: the NULL lots and the empty one (a blank lot compares equal to it here).
    EXPECT_DOUBLE_EQ(cpte.ObtieneStockLOTE(QStringLiteral("TORN"), QStringLiteral("PA01"), QString()), 350);
    EXPECT_DOUBLE_EQ(cpte.ObtieneStockLOTE(QStringLiteral("FILTRO"), QStringLiteral("PA01"), QString()), 10);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(StockSaldosTest, BalanceInTheBaseUnitAndInAnEquivalentUnit)
{
    double base = -1, equiv = -1;
    cpte.ObtieneStockxEquiv(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("UN"), QStringLiteral("CJ"),
                            base, equiv);
    EXPECT_DOUBLE_EQ(base, 350);
    EXPECT_DOUBLE_EQ(equiv, 3.5);
    cpte.ObtieneStockxEquiv(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("UN"), QString(), base, equiv);
    EXPECT_DOUBLE_EQ(base, 350);
    EXPECT_DOUBLE_EQ(equiv, 0);
    // No such equivalence: 0.
    cpte.ObtieneStockxEquiv(QStringLiteral("PA01"), QStringLiteral("TORN"), QStringLiteral("UN"), QStringLiteral("LT"),
                            base, equiv);
    EXPECT_DOUBLE_EQ(equiv, 0);
}

TEST_F(StockSaldosTest, PackagesCountRowsThatAreNotAnnulled)
{
    EXPECT_EQ(Stock::ObtieneStockBultos(QStringLiteral("TORN"), QStringLiteral("PA01")), 0);
    Ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET CANT_BL = 3 WHERE IdArticulo = 'TORN' AND IdDeposito = 'PA01'"));
    // Three rows count; the annulled one does not.
    EXPECT_EQ(Stock::ObtieneStockBultos(QStringLiteral("TORN"), QStringLiteral("PA01")), 9);
    EXPECT_EQ(Stock::ObtieneStockBultos(QStringLiteral("TORN"), QStringLiteral("PA02")), 0);
    EXPECT_EQ(Stock::ObtieneStockBultos(QStringLiteral("NADA"), QStringLiteral("PA01")), 0);
}

TEST_F(StockSaldosTest, LotsWithStockCoverAQuantityInLotOrder)
{
    Ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'FILTRO'"));
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, Cantidad, NroLote) VALUES "
                           "('AJP', '000100000009X', 'PA01', 'FILTRO', 10, 'L2'), "
                           "('AJP', '000100000009X', 'PA01', 'FILTRO', 5, 'L1'), "
                           "('AJP', '000100000009X', 'PA01', 'FILTRO', -3, 'L0'), "
                           "('AJP', '000100000009X', 'PA01', 'FILTRO', 8, NULL), "
                           "('AJP', '000100000009X', 'PA02', 'FILTRO', 4, 'L9')"));
    struct Caso {
        double cantidad;
        std::vector<std::pair<const char *, double>> esperado;
    };
    const Caso casos[] = {
        {8, {{"L1", 5}, {"L2", 3}}},
        {5, {{"L1", 5}, {"L2", 0}}},
        {20, {{"L1", 5}, {"L2", 10}, {"", 0}, {"", 5}}},
        {15, {{"L1", 5}, {"L2", 10}, {"", 0}}},
    };
    auto &fn = BriscaNet2::Funciones();
    for (const Caso &c : casos) {
        std::vector<Stock::LoteAsignado> lotes;
        // The warehouse as the posting hands it over (between quotes) and as a bare code.
        for (const char *deposito : {"'PA01'", "PA01"}) {
            ASSERT_TRUE(Stock::ArticuloTieneLotes(QStringLiteral("FILTRO"), QString::fromUtf8(deposito), lotes,
                                                  c.cantidad))
                << deposito;
            ASSERT_EQ(lotes.size(), c.esperado.size()) << c.cantidad;
            for (size_t i = 0; i < lotes.size(); ++i) {
                EXPECT_EQ(lotes[i].NroLote, fn.AlineaIzquierda(QString::fromUtf8(c.esperado[i].first), 25))
                    << c.cantidad << " #" << i;
                EXPECT_DOUBLE_EQ(lotes[i].Cantidad, c.esperado[i].second) << c.cantidad << " #" << i;
                EXPECT_EQ(lotes[i].Reservado, QStringLiteral("    "));
            }
        }
    }
    // No lot with stock in the warehouse.
    std::vector<Stock::LoteAsignado> lotes;
    EXPECT_FALSE(Stock::ArticuloTieneLotes(QStringLiteral("TORN"), QStringLiteral("PA01"), lotes, 3));
    // The grid marker: False at once, the list untouched.
    lotes = {Stock::LoteAsignado{QStringLiteral("X"), QString(), 1}};
    EXPECT_FALSE(Stock::ArticuloTieneLotes(QStringLiteral("FILTRO"), QStringLiteral("ELDELGRID"), lotes, 3));
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].NroLote, QStringLiteral("X"));
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
