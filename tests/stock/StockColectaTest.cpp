// Collection of lots, serial numbers and positions of a voucher line: the
// members the drivers hand to the dialogs, what they read back, and the
// headless form used while no dialog is installed.
#include "StockDb.h"

#include "stock/Stock_Colecta.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <gtest/gtest.h>
#include <array>
#include <vector>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

const QString Y = QString(QChar(0xFF));

class ColectaTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', '1');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaLote) VALUES ('FILTRO', 'FILTRO', 'UN', 1);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, Cantidad, NroLote) VALUES
    ('AJP', '000100000009X', '   1', 'FILTRO', 3, 'L1'), ('AJP', '000100000009X', '   1', 'FILTRO', 5, 'L2');
)");
    }
    void TearDown() override
    {
        colecta::setAbreLotesySeries({});
        colecta::setAbreLoteyPosicion({});
        StockDbTest::TearDown();
    }
    // A grid whose lines hold (article, column 23, column 24).
    void Grilla(const std::vector<std::array<const char *, 3>> &lineas)
    {
        grid_.SetCols(117);
        grid_.SetRows(int(lineas.size()) + 1);
        for (size_t i = 0; i < lineas.size(); ++i)
            for (int k = 0; k < 3; ++k)
                grid_.SetTextMatrix(int(i) + 1, k == 0 ? 0 : 22 + k, L(lineas[i][k]).replace(L("~"), Y));
    }
    ClsCmnCptes cls_;
    vb::MSFlexGrid grid_;
};

TEST_F(ColectaTest, IncomingLotsAndSerials)
{
    std::vector<colecta::LotesySeries> vistos;
    colecta::setAbreLotesySeries([&](colecta::LotesySeries &m) {
        vistos.push_back(m);
        m.Series = L("  |S1|S2|  ");
        m.Lotes = L(" |L9| ");
    });
    // Quantity 0: empty lists, no dialog.
    QString serie = L("x"), lote = L("x");
    cls_.PideSerieLote(L("MOTOR"), 0, L("|A|"), L("|B|"), serie, lote, true);
    EXPECT_EQ(serie, QString());
    EXPECT_EQ(lote, QString());
    EXPECT_TRUE(vistos.empty());

    // A negative quantity opens it; the lists come back trimmed.
    cls_.PideSerieLote(L("MOTOR"), -2, L("|A|"), L("|B|"), serie, lote, true, false, true);
    ASSERT_EQ(vistos.size(), 1u);
    const colecta::LotesySeries &m = vistos[0];
    EXPECT_EQ(m.Cantidad, -2);
    EXPECT_TRUE(m.EsSerie);
    EXPECT_FALSE(m.EsLote);
    EXPECT_TRUE(m.EsTalle);
    EXPECT_FALSE(m.EsConsultaDeSerieLote);
    EXPECT_EQ(m.SeriesAnteriores, L("|A|"));
    EXPECT_EQ(m.LotesAnteriores, L("|B|"));
    EXPECT_EQ(m.Titulo, L("MOTOR"));
    // Each call starts from fresh members: the results of the last one do not reach the next.
    EXPECT_EQ(m.Series, QString());
    EXPECT_EQ(serie, L("|S1|S2|"));
    EXPECT_EQ(lote, L("|L9|"));
    cls_.PideSerieLote(L("MOTOR"), 1, QString(), QString(), serie, lote);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[1].Series, QString());
    EXPECT_EQ(vistos[1].Lotes, QString());

    // Without a dialog installed the previous entries stand.
    colecta::setAbreLotesySeries({});
    cls_.PideSerieLote(L("MOTOR"), 2, L("|S7|"), L(" |L7| "), serie, lote);
    EXPECT_EQ(serie, L("|S7|"));
    EXPECT_EQ(lote, L("|L7|"));
}

TEST_F(ColectaTest, LotsOfTheGridJoinIntoOneList)
{
    Grilla({{"FILTRO", "|L1~|", "|2|"}, {"TORN", "|X~|", "|9|"}, {"filtro", "|L2~|", "|1|"}, {"FILTRO ", "|Z~|", "|5|"}});
    QString lotes = L("x"), cantidades = L("x");
    cls_.CuentaLotesEnGrilla(grid_, L("FILTRO"), lotes, cantidades);
    // Other articles, and a code that differs by a trailing blank, are not the article.
    EXPECT_EQ(lotes, L("|L1~|L2~|").replace(L("~"), Y));
    EXPECT_EQ(cantidades, L("|2|1|"));
    cls_.CuentaLotesEnGrilla(grid_, L("NADA"), lotes, cantidades);
    EXPECT_EQ(lotes, QString());
    EXPECT_EQ(cantidades, QString());
}

TEST_F(ColectaTest, OutgoingLotsFromStock)
{
    Grilla({{"FILTRO", "|L1~|", "|2|"}, {"FILTRO", "|L2~|", "|1|"}});
    QString pares = L("antes"), cantidades = L("antes"), deposito;
    double cantidad = 0;
    // Quantity 0: nothing changes but the default warehouse.
    cls_.PideSerieLote_Salidas(grid_, L("FILTRO"), L("FILTRO"), cantidad, L("|P|"), L("|1|"), pares, cantidades,
                               true, false, false, deposito, false);
    EXPECT_EQ(deposito, L("1"));
    EXPECT_EQ(pares, L("antes"));
    EXPECT_EQ(cantidades, L("antes"));

    // Not shown, without a dialog: the lots of the warehouse in lot order.
    cantidad = 6;
    cls_.PideSerieLote_Salidas(grid_, L("FILTRO"), L("FILTRO"), cantidad, QString(), QString(), pares, cantidades,
                               true, false, false, deposito, false);
    EXPECT_EQ(pares, L("|L1~|L2~|").replace(L("~"), Y));
    EXPECT_EQ(cantidades, L("|3|3|"));
    EXPECT_EQ(cantidad, 6);

    // More than the stock: said, and the line keeps its previous lists.
    ops->answerMsg(ui::vbOK);
    cantidad = 9;
    cls_.PideSerieLote_Salidas(grid_, L("FILTRO"), L("FILTRO"), cantidad, L("|P~|"), L("|1|"), pares, cantidades,
                               true, false, false, deposito, false);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, L("El Stock es Menor a la cantidad solicitada "));
    EXPECT_EQ(pares, L("|P~|"));
    EXPECT_EQ(cantidades, L("|1|"));
    EXPECT_EQ(cantidad, 9);

    // A dialog: the members it is given, and the total the operator accepted.
    colecta::LotesySeries visto;
    colecta::setAbreLotesySeries([&](colecta::LotesySeries &m) {
        visto = m;
        m.Lotes = L("|L2~| ").replace(L("~"), Y);
        m.Series = L("|4| ");
        m.Cantidad = 4;
    });
    cantidad = 5;
    cls_.PideSerieLote_Salidas(grid_, L("FILTRO"), L("FILTRO AIRE"), cantidad, L("|P~|"), L("|1|"), pares,
                               cantidades, true, true, false, deposito);
    EXPECT_TRUE(visto.EsConsultaDeSerieLote);
    EXPECT_TRUE(visto.MostrarForm);
    EXPECT_TRUE(visto.EsLote && visto.EsSerie && !visto.EsTalle);
    EXPECT_EQ(visto.Deposito, L("   1"));
    EXPECT_EQ(visto.Lotes, L("|P~|"));
    EXPECT_EQ(visto.Series, L("|1|"));
    // The line being edited (the grid's current row, 1) does not count against itself.
    EXPECT_EQ(visto.LotesExistentes, L("|L2~|").replace(L("~"), Y));
    EXPECT_EQ(visto.SeriesExistentes, L("|1|"));
    EXPECT_EQ(visto.Titulo, L("FILTRO - FILTRO AIRE"));
    EXPECT_EQ(pares, L("|L2~| ").replace(L("~"), Y));
    EXPECT_EQ(cantidades, L("|4| "));
    EXPECT_EQ(cantidad, 4);
}

TEST_F(ColectaTest, PositionsAndLots)
{
    std::vector<colecta::LoteyPosicion> vistos;
    colecta::setAbreLoteyPosicion([&](colecta::LoteyPosicion &m) {
        vistos.push_back(m);
        m.Posiciones = L(" |A-01*5| ");
        m.Lotes = L(" |L1| ");
    });
    QString posiciones = L("x"), lotes = L("x");
    cls_.PidePosicionLote(L("TORN"), L("UN"), 0, L("01"), L("|B*1|"), QString(), posiciones, lotes);
    EXPECT_TRUE(vistos.empty());
    EXPECT_EQ(posiciones, QString());
    EXPECT_EQ(lotes, QString());

    struct Caso {
        const char *posAnt, *loteAnt;
        bool consulta;
    };
    for (const Caso &c : {Caso{"|B*1|", "", true}, Caso{"", "|L|", true}, Caso{"", "", false}}) {
        vistos.clear();
        cls_.PidePosicionLote(L("TORN"), L("UN"), 5, L("01"), L(c.posAnt), L(c.loteAnt), posiciones, lotes, false, true);
        ASSERT_EQ(vistos.size(), 1u);
        EXPECT_EQ(vistos[0].EsConsultaDePosicionLote, c.consulta) << c.posAnt << c.loteAnt;
        EXPECT_FALSE(vistos[0].EsPosicion);
        EXPECT_TRUE(vistos[0].EsLote);
        EXPECT_EQ(vistos[0].IUNIDAD, L("UN"));
        EXPECT_EQ(vistos[0].Deposito, L("01"));
        EXPECT_EQ(vistos[0].Cantidad1, 5);
        EXPECT_EQ(posiciones, L("|A-01*5|"));
        EXPECT_EQ(lotes, L("|L1|"));
    }
}

} // namespace
