// A loader writes each line's quantity in the unit the line names: a
// warehouse loaded whole by "Cargar" into a transfer moves exactly what it
// held, leaving it at 0 and the other warehouse with that, for articles
// with and without a stock unit (boxes of 100 and of 12) and one kept by
// weight; a model or a work order's line in another unit than the line's
// stock unit carries the document's figure in the article's unit whole (7
// units are 0,5833 of a box of 12, and 7 units leave, not 6,9996).
#include "CargaComoTecleadaFixture.h"

#include <map>

namespace {

class CargaEnSuUnidadTest : public CargaComoTecleadaTest {
protected:
    QString Datos() const override
    {
        // CJ100 and CJ12 are kept in units and counted in boxes (their stock
        // unit) of 100 and of 12; GRASA is kept in kilos; SUELTO has no
        // stock unit; PINTURA is kept in units and counted in kilos of 4.
        return CargaComoTecleadaTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UD_STOCK, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('CJ100', 'BULONES', 'UN', 'CJ', 2, 0, 0, 0),
    ('CJ12', 'ARANDELAS', 'UN', 'CJ', 3, 0, 0, 0),
    ('GRASA', 'GRASA', 'KG', NULL, 4, 0, 0, 0),
    ('SUELTO', 'SUELTO', 'UN', NULL, 5, 0, 0, 0),
    ('PINTURA', 'PINTURA', 'UN', 'KG', 6, 0, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('CJ100', 'CJ', 'UN', 100), ('CJ12', 'CJ', 'UN', 12), ('PINTURA', 'KG', 'UN', 4);
)");
    }

    struct Existencia {
        const char *articulo;
        double cantidad;  // in the article's own unit
    };
    // Warehouse 1 holds `existencias`; nothing else is in stock.
    void Tiene(const std::vector<Existencia> &existencias)
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        for (const Existencia &e : existencias)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) SELECT 'AJP', '000100000001X', IdArticulo, IdUnidad, '   1', %1, %1, "
                      "IdUnidad FROM V_MA_ARTICULOS WHERE IdArticulo = '%2'")
                        .arg(QString::number(e.cantidad, 'g', 15), L(e.articulo)));
    }
    // The plain sum of an article's live rows in a warehouse, in its unit.
    double Suma(const char *articulo, const char *deposito)
    {
        return Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND IdArticulo = '%1' AND "
                     "IdDeposito = '%2'")
                       .arg(L(articulo), L(deposito)))
            .toDouble();
    }
    // The kept balance of an article in a warehouse, in its unit.
    double Saldo(const char *articulo, const char *deposito)
    {
        return Uno(L("SELECT IFNULL(SUM(STOCK), 0) FROM STK_SALDOS WHERE IDARTICULO = '%1' AND IDDEPOSITO = '%2'")
                       .arg(L(articulo), L(deposito)))
            .toDouble();
    }
};

// "Cargar" in a transfer from 1 to 2: every line in the article's own unit
// with the whole balance, saved; warehouse 1 is left at 0 and warehouse 2
// holds exactly what 1 held, by the kept balances and by plain sums.
TEST_F(CargaEnSuUnidadTest, CargarMovesAWholeWarehouseInTheUnitItsLinesName)
{
    const std::vector<Existencia> existencias = {
        {"CJ100", 100}, {"CJ12", 7}, {"GRASA", 2.5}, {"SUELTO", 3}, {"PINTURA", 6}};
    const std::map<QString, QString> unidades = {{L("CJ100"), L("UN")}, {L("CJ12"), L("UN")}, {L("GRASA"), L("KG")},
                                                 {L("SUELTO"), L("UN")}, {L("PINTURA"), L("UN")}};
    Tiene(existencias);
    Nuevo(L("TR"), "00000002");
    Texto("IdDepositoDestino", L("2"));
    f->pEsTransferencia = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    f->CmdCargar_Click();
    const vb::MSFlexGrid &g = *f->MSFlexGrid2;
    std::map<QString, QString> lineas;
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.TextMatrix(r, 0).trimmed().isEmpty())
            lineas[g.TextMatrix(r, 0).trimmed()] = g.TextMatrix(r, 5).trimmed() + L(" ") + g.TextMatrix(r, 8);
    std::map<QString, QString> esperadas;
    for (const Existencia &e : existencias)
        esperadas[L(e.articulo)] = unidades.at(L(e.articulo)) + L(" ") + stocktexto::NumeroCuatro(e.cantidad);
    EXPECT_EQ(lineas, esperadas);

    Graba();
    ASSERT_FALSE(HasFatalFailure());
    for (const Existencia &e : existencias) {
        SCOPED_TRACE(e.articulo);
        EXPECT_EQ(Suma(e.articulo, "   1"), 0);
        EXPECT_NEAR(Saldo(e.articulo, "   1"), 0, 1e-9);
        EXPECT_EQ(Suma(e.articulo, "   2"), e.cantidad);
        EXPECT_NEAR(Saldo(e.articulo, "   2"), e.cantidad, 1e-9);
    }
    // Each row names its unit with the figure in it, at the article's cost.
    EXPECT_EQ(GrabacionTest::Filas(L("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD, Costo FROM V_MV_STOCK WHERE "
                                     "TC = 'TR' AND IdDeposito = '   1' ORDER BY IdArticulo")),
              (QStringList{L("CJ100|UN|-100|-100|2"), L("CJ12|UN|-7|-7|3"), L("GRASA|KG|-2.5|-2.5|4"),
                           L("PINTURA|UN|-6|-6|6"), L("SUELTO|UN|-3|-3|5")}));
}

// A model's lines in units of articles counted in boxes, or in kilos of 4:
// each line names its stock unit with the figure in it, to four decimals,
// and leaves exactly the model's units.
TEST_F(CargaEnSuUnidadTest, AModelsLinesLeaveTheModelsFigureWholeInTheStockUnit)
{
    Tiene({{"CJ100", 1000}, {"CJ12", 1000}, {"PINTURA", 1000}, {"SUELTO", 1000}});
    Ejecuta(L("INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, "
              "DepositoDestino, IdMotivoStock) VALUES (7, 'SEMANAL', 'SEMANAL', 'VS', '1', '', '1');"
              "INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES "
              "(7, 'CJ12', 'UN', 7), (7, 'CJ100', 'UN', 250), (7, 'CJ12', 'CJ', 2), (7, 'PINTURA', 'UN', 5), "
              "(7, 'SUELTO', 'UN', 3)"));
    Nuevo(L("VS"), "00000002");
    f->CargarModelo(L("SEMANAL"));
    ASSERT_TRUE(ops->boxes.empty()) << Mensajes().toStdString();
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Filas(L("VS"), "00000002"),
              (QStringList{L("CJ12|CJ|-0.5833|-7|UN"), L("CJ100|CJ|-2.5|-250|UN"), L("CJ12|CJ|-2|-24|UN"),
                           L("PINTURA|KG|-1.25|-5|UN"), L("SUELTO|UN|-3|-3|UN")}));
    EXPECT_EQ(Suma("CJ12", "   1"), 1000 - 7 - 24);
    EXPECT_EQ(Suma("CJ100", "   1"), 750);
    EXPECT_EQ(Suma("PINTURA", "   1"), 995);
    for (const char *a : {"CJ12", "CJ100", "PINTURA", "SUELTO"})
        EXPECT_NEAR(Saldo(a, "   1"), Suma(a, "   1"), 1e-9) << a;
}

} // namespace
