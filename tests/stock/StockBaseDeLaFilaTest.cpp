// Every row the posting writes carries its base figure in the article's own
// unit, whoever hands it the voucher: a line whose base cell is blank takes
// it from its quantity by its coefficient, a line kept in another unit with
// no base unit of its own is taken to the article's, a quantity confirmed
// in another unit than the article's is checked and then posted by the
// quantity. A line whose base figure says another quantity than the line is
// refused by line before anything is written. Each shape is posted in text
// mode (the batch run after) and in direct mode, and read back as rows and
// as kept balances against a figure written here.
#include "StockDb.h"
#include "support/MainDb.h"

#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QMap>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

using Linea = QMap<int, QString>;

class BaseDeLaFilaTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        // A box of screws holds a hundred; the article's unit is UN.
        return L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'DEPOSITODEFAULT', '1'), ('DATOS', 'MOTIVOSTOCKDEFAULT', '1');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES, Signo) VALUES
    ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'S', -1), ('AJP', 0, 'AJUSTE POSITIVO', 'STOCK', 'E', 1);
INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL');
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote) VALUES
    ('TORN', 'TORNILLO', 'UN', 10, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TORN', 'CJ', 'UN', 100);
-- PIEZA kept by lot in units, in bundles of 21.
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('BL', 'BULTO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote) VALUES
    ('PIEZA', 'PIEZA DE CHAPA', 'UN', 10, 0, 1);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('PIEZA', 'BL', 'UN', 21);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        IdDeposito) VALUES ('AJP', '000100000009X', 'TORN', '', 'UN', 200, 200, 'UN', '   1');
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
    void Confirma(bool si)
    {
        gBaseDatos().gCnn().Execute(L("DELETE FROM TA_CONFIGURACION WHERE Clave = 'ConfirmaUDEquiv'"));
        gBaseDatos().gCnn().Execute(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', "
                                      "'ConfirmaUDEquiv', '") +
                                    L(si ? "SI" : "NO") + L("')"));
    }
    // Posts `lineas` as voucher `tc` 000100000002X; text mode runs the batch
    // after. Whether it was refused.
    bool Postea(const char *tc, const std::vector<Linea> &lineas, bool texto)
    {
        auto grid = GrillaDeLineas(lineas);
        bool hayError = false;
        const QString sql = PosteaGrilla(*grid, L(tc), texto, hayError);
        if (!hayError && texto) {
            QString lote = L("BEGIN TRANSACTION \r") + sql + L("\rCOMMIT TRANSACTION");
            gBaseDatos().EjecutaConsultaSQL(lote);
            EXPECT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
        }
        return hayError;
    }
    QStringList Propias()
    {
        return testsupport::FilasDe(gBaseDatos().gCnn(),
                                    L("SELECT IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK WHERE "
                                      "IdComprobante = '000100000002X' ORDER BY ID"));
    }
    double Saldo()
    {
        return Lee(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'TORN'")).toDouble();
    }
    // The same balance as a plain sum of the stored rows, each taken to
    // units here: a box row by a hundred.
    double SumaPlana()
    {
        return Lee(L("SELECT IFNULL(SUM(CASE WHEN IdUnidadBase = 'CJ' THEN 100 ELSE 1 END * CantidadUD), 0) FROM "
                     "V_MV_STOCK WHERE IdArticulo = 'TORN' AND Anulado = 0"))
            .toDouble();
    }
};

struct Caso {
    const char *nombre;
    const char *tc;
    bool confirma;
    Linea linea;
    const char *fila;  // the row stored: unit | quantity | base figure | base unit
    double saldo;      // the article's balance after it, in units
};

Linea Torn(std::initializer_list<std::pair<const int, QString>> celdas)
{
    Linea l{{0, L("TORN")}, {1, L("TORNILLO")}};
    for (const auto &c : celdas)
        l.insert(c.first, c.second);
    return l;
}

TEST_F(BaseDeLaFilaTest, EveryRowCarriesItsBaseFigureInTheArticlesUnit)
{
    const std::vector<Caso> casos = {
        // Posted as the callers outside the window post: the coefficient in
        // its cell, the base cell blank.
        {"a box confirmed as a box, base cell blank, out", "VS", true,
         Torn({{5, L("CJ")}, {8, L("1")}, {9, L("100")}, {32, L("*")}, {43, L("UN")}, {10, L("CJ")}, {11, L("1")}}),
         "CJ|-1|-100|UN", 100},
        {"a box confirmed as a box, base cell blank, in", "AJP", true,
         Torn({{5, L("CJ")}, {8, L("1")}, {9, L("100")}, {32, L("*")}, {43, L("UN")}, {10, L("CJ")}, {11, L("1")}}),
         "CJ|1|100|UN", 300},
        {"a box, base cell blank, out", "VS", false,
         Torn({{5, L("CJ")}, {8, L("2")}, {9, L("100")}, {32, L("*")}, {43, L("UN")}}), "CJ|-2|-200|UN", 0},
        {"a box, base cell 0, in", "AJP", false,
         Torn({{5, L("CJ")}, {8, L("2")}, {9, L("100")}, {32, L("*")}, {43, L("UN")}, {76, L("0")}}), "CJ|2|200|UN",
         400},
        // A line called up from a row kept in its own unit, its unit then
        // typed over: no base unit of its own.
        {"a box with no base unit of its own, out", "VS", false,
         Torn({{5, L("CJ")}, {8, L("1")}, {9, L("100")}, {32, L("*")}, {76, L("100")}}), "CJ|-1|-100|UN", 100},
        {"a box with no base unit nor coefficient, in", "AJP", false, Torn({{5, L("CJ")}, {8, L("1")}}),
         "CJ|1|100|UN", 300},
        // Units confirmed as boxes: checked, then posted by the quantity.
        {"units confirmed as a box, out", "VS", true,
         Torn({{5, L("UN")}, {8, L("100")}, {43, L("UN")}, {76, L("100")}, {10, L("CJ")}, {11, L("1")}}),
         "UN|-100|-100|UN", 100},
        {"units confirmed as boxes, in", "AJP", true,
         Torn({{5, L("UN")}, {8, L("200")}, {43, L("UN")}, {76, L("200")}, {10, L("CJ")}, {11, L("2")}}),
         "UN|200|200|UN", 400},
        // What stood right stays as it was.
        {"units confirmed as units", "VS", true,
         Torn({{5, L("UN")}, {8, L("5")}, {43, L("UN")}, {76, L("5")}, {10, L("UN")}, {11, L("5")}}), "UN|-5|-5|UN",
         195},
        {"a box with its base cell", "VS", false,
         Torn({{5, L("CJ")}, {8, L("1")}, {9, L("100")}, {32, L("*")}, {43, L("UN")}, {76, L("100")}}),
         "CJ|-1|-100|UN", 100},
        {"units", "VS", false, Torn({{5, L("UN")}, {8, L("7")}}), "UN|-7|-7|UN", 193},
        // A unit the article has no equivalence for, and no coefficient: it
        // counts as it stands, in direct mode as in text mode (the posting
        // writes a blank coefficient cell as 1 while it builds the row, so a
        // second building of the rows would take it to units by that 1).
        {"a pack with no equivalence nor coefficient, in", "AJP", false, Torn({{5, L("PQ")}, {8, L("3")}}),
         "PQ|3|3|PQ", 203},
    };
    for (const bool texto : {true, false}) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? ", text mode" : ", direct mode"));
            gBaseDatos().gCnn().Execute(L("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'"));
            Confirma(c.confirma);
            ASSERT_NEAR(Saldo(), 200, 1e-9);
            EXPECT_FALSE(Postea(c.tc, {c.linea}, texto)) << ops->prompts().join(L(" | ")).toStdString();
            ops->clear();
            EXPECT_EQ(Propias(), QStringList{L(c.fila)});
            EXPECT_NEAR(Saldo(), c.saldo, 1e-9);
            EXPECT_NEAR(SumaPlana(), c.saldo, 1e-9);
        }
    }
}

TEST_F(BaseDeLaFilaTest, ALineWhoseBaseFigureSaysAnotherQuantityIsRefused)
{
    const Linea torn = Torn({{5, L("CJ")}, {8, L("1")}, {9, L("100")}, {32, L("*")}, {43, L("UN")}, {76, L("50")}});
    const Linea unidades = Torn({{5, L("UN")}, {8, L("3")}, {43, L("UN")}, {76, L("30")}});
    struct Rechazo {
        const char *nombre;
        Linea linea;
        const char *mensaje;
    };
    const Rechazo rechazos[] = {
        {"half a box's units for a box", torn,
         "La línea 1 (artículo TORN) no se puede grabar: su cantidad en la unidad del artículo 50 UN no equivale a "
         "la cantidad 1 CJ.\r\nNo se grabó ningún movimiento."},
        {"thirty units for three", unidades,
         "La línea 1 (artículo TORN) no se puede grabar: su cantidad en la unidad del artículo 30 UN no equivale a "
         "la cantidad 3 UN.\r\nNo se grabó ningún movimiento."},
    };
    Confirma(false);
    for (const bool texto : {true, false}) {
        for (const Rechazo &r : rechazos) {
            SCOPED_TRACE(std::string(r.nombre) + (texto ? ", text mode" : ", direct mode"));
            ops->clear();
            ops->answerMsg(ui::vbOK);
            EXPECT_TRUE(Postea("VS", {r.linea}, texto));
            ASSERT_FALSE(ops->prompts().isEmpty());
            EXPECT_EQ(ops->prompts().back(), L(r.mensaje));
            EXPECT_EQ(Propias(), QStringList());
            EXPECT_NEAR(Saldo(), 200, 1e-9);
        }
    }
}

// A lot of one piece taken whole as a part of a bundle of 21 (0,0476, whose
// product is 0,9996), its equivalent confirmed in units as that product or
// as the one piece: the row takes the lot's exact piece, never the share of
// the confirmed figure by the line's four-decimal product (1,0004 of a lot
// of one). A lot holding less than the piece the line takes is refused.
TEST_F(BaseDeLaFilaTest, ALotOfOneTakenWholeAsAPartOfABundleTakesItsExactPiece)
{
    const auto pieza = [](const char *confirmada) {
        return Linea{{0, L("PIEZA")}, {1, L("PIEZA DE CHAPA")}, {5, L("BL")},       {8, L("0,0476")},
                     {9, L("21")},    {32, L("*")},             {43, L("UN")},      {76, L("0,9996")},
                     {10, L("UN")},   {11, L(confirmada)},      {22, L("-1")},      {23, L("|H1\xc3\xbf|")},
                     {24, L("|0,0476|")}, {45, L("|1|")}};
    };
    const auto lote = [&] {
        return Lee(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PIEZA' AND "
                     "NroLote = 'H1'"))
            .toDouble();
    };
    Confirma(true);
    for (const bool texto : {true, false})
        for (const char *confirmada : {"0,9996", "1"}) {
            SCOPED_TRACE(testing::Message() << "confirmed " << confirmada << (texto ? ", text mode" : ", direct mode"));
            gBaseDatos().gCnn().Execute(L("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'PIEZA'"));
            gBaseDatos().gCnn().Execute(
                L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                  "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000009X', 'PIEZA', 'H1', 'UN', '   1', 1, 1, 'UN')"));
            ops->clear();
            EXPECT_FALSE(Postea("VS", {pieza(confirmada)}, texto)) << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_EQ(Propias(), QStringList{L("BL|-0.0476|-1|UN")});
            EXPECT_NEAR(lote(), 0, 1e-12);

            // Half a piece in the lot: the line's whole piece takes it below zero.
            gBaseDatos().gCnn().Execute(L("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'PIEZA'"));
            gBaseDatos().gCnn().Execute(
                L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                  "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000009X', 'PIEZA', 'H1', 'UN', '   1', 0.5, 0.5, "
                  "'UN')"));
            ops->clear();
            ops->answerMsg(ui::vbOK);
            EXPECT_TRUE(Postea("VS", {pieza(confirmada)}, texto));
            EXPECT_EQ(ops->prompts().value(0),
                      L("La línea 1 (artículo PIEZA) no se puede grabar: el lote H1 en el depósito 1 (CENTRAL) "
                        "quedaría en -0,5 UN.\r\nNo se grabó ningún movimiento."));
            EXPECT_EQ(Propias(), QStringList());
            EXPECT_NEAR(lote(), 0.5, 1e-12);
        }
}

// A line under confirmed equivalents stores its confirmed figure exactly:
// its rows' base figures sum to it, each lot but the last taking its own
// figure (a lot taken whole its exact stock) and the last what is left. A
// figure that only restates the line's product keeps each lot's own. Each
// row's bundles are its units by the bundle (the last of two lots of a
// bundle of 12 that takes one piece states 0,0833, not the dialog's 0,0834).
// The lots are then the plain difference of their seeds and the rows.
TEST_F(BaseDeLaFilaTest, AConfirmedEquivalentIsStoredExactlyTheLastLotTakingTheRest)
{
    const QString y = QString(QChar(0xFF));
    struct Caso {
        const char *nombre;
        int bulto;
        std::vector<std::pair<const char *, double>> lotes;  // lot and seed, in units
        const char *cantidad, *confirmada;
        QStringList tomas, enBase;  // per lot: in bundles, in units as the lot dialog gives it
        QStringList filas;          // unit | quantity | base figure | base unit
        double total;               // what the rows take, in units
    };
    const Caso casos[] = {
        {"1,381 of a bundle of 21 confirmed as 29: lots of 1, 4 and 10 whole, the last takes 14", 21,
         {{"T1", 1}, {"T4", 4}, {"T10", 10}, {"T26", 20}}, "1.381", "29",
         {L("0.0476"), L("0.1905"), L("0.4762"), L("0.6667")}, {L("1"), L("4"), L("10"), L("14.001")},
         {L("BL|-0.0476|-1|UN"), L("BL|-0.1905|-4|UN"), L("BL|-0.4762|-10|UN"), L("BL|-0.6667|-14|UN")}, 29},
        {"0,2857 of a bundle of 7 confirmed as 2", 7, {{"Q1", 14}}, "0.2857", "2", {L("0.2857")}, {L("1.9999")},
         {L("BL|-0.2857|-2|UN")}, 2},
        {"0,2857 of a bundle of 7 confirmed as its product", 7, {{"Q1", 14}}, "0.2857", "1.9999", {L("0.2857")},
         {L("1.9999")}, {L("BL|-0.2857|-1.9999|UN")}, 1.9999},
        {"the last two pieces of a bundle of 7 confirmed as 2", 7, {{"Q1", 2}}, "0.2857", "2", {L("0.2857")},
         {L("2")}, {L("BL|-0.2857|-2|UN")}, 2},
        {"0,0476 of a bundle of 21 confirmed as 1 from a lot of 4", 21, {{"T4", 4}}, "0.0476", "1", {L("0.0476")},
         {L("0.9996")}, {L("BL|-0.0476|-1|UN")}, 1},
        {"0,1667 of a bundle of 12 confirmed as 2 from lots of 1 and 4", 12, {{"D1", 1}, {"D4", 4}}, "0.1667", "2",
         {L("0.0833"), L("0.0834")}, {L("1"), L("1.0004")}, {L("BL|-0.0833|-1|UN"), L("BL|-0.0833|-1|UN")}, 2},
    };
    Confirma(true);
    for (const bool texto : {true, false})
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? ", text mode" : ", direct mode"));
            gBaseDatos().gCnn().Execute(L("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'PIEZA'"));
            gBaseDatos().gCnn().Execute(
                L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'PIEZA'").arg(c.bulto));
            QString lotes = L("|"), tomas = L("|"), enBase = L("|");
            for (size_t k = 0; k < c.lotes.size(); ++k) {
                gBaseDatos().gCnn().Execute(
                    L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000009X', 'PIEZA', '%1', 'UN', '   1', %2, %2, "
                      "'UN')")
                        .arg(L(c.lotes[k].first))
                        .arg(c.lotes[k].second));
                lotes += L(c.lotes[k].first) + y + L("|");
                tomas += c.tomas[int(k)] + L("|");
                enBase += c.enBase[int(k)] + L("|");
            }
            // The dialog's closing row, which takes nothing.
            const Linea pieza{{0, L("PIEZA")},  {1, L("PIEZA DE CHAPA")}, {5, L("BL")},
                              {8, L(c.cantidad)}, {9, QString::number(c.bulto)}, {32, L("*")},
                              {43, L("UN")},     {10, L("UN")},            {11, L(c.confirmada)},
                              {22, L("-1")},     {23, lotes + y + L("|")}, {24, tomas + L("0|")},
                              {45, enBase + L("0|")}};
            ops->clear();
            EXPECT_FALSE(Postea("VS", {pieza}, texto)) << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_EQ(Propias(), c.filas);
            EXPECT_NEAR(Lee(L("SELECT -SUM(CantidadUD) FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'"))
                            .toDouble(),
                        c.total, 1e-9);
            // Each lot holds its seed less what its row took.
            for (size_t k = 0; k < c.lotes.size(); ++k)
                EXPECT_NEAR(Lee(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = "
                                  "'PIEZA' AND NroLote = '%1'")
                                    .arg(L(c.lotes[k].first)))
                                .toDouble(),
                            c.lotes[k].second +
                                Lee(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE IdComprobante = "
                                      "'000100000002X' AND NroLote = '%1'")
                                        .arg(L(c.lotes[k].first)))
                                    .toDouble(),
                            1e-9)
                    << c.lotes[k].first;
        }
}

} // namespace
