// A count a site's script writes through the session with values the
// engine rewrites after the row's insert (a description past its width
// with blanks, the voucher type followed by blanks, an empty price through
// a derived select): called up by the stock window it shows what it
// counted, saved again unchanged it keeps its row, and the figure typed
// again moves nothing. Every figure is a plain sum written in the test.
#include "LotesAnuladosFixture.h"

namespace {

struct Escrito {
    const char *nombre;
    const char *tc;           // the voucher type as written
    bool descripcionLarga;    // 250 characters and 10 blanks
    const char *precio;       // the price, through a derived select
};

void PrintTo(const Escrito &c, std::ostream *os)
{
    *os << c.nombre;
}

class ConteoEscritoPorScriptTest : public AnulaYBajaTest, public ::testing::WithParamInterface<Escrito> {};

TEST_P(ConteoEscritoPorScriptTest, TheCountCalledUpShowsWhatItCountedAndSavedAgainMovesNothing)
{
    Nuevo("IR", "00000001", {Recibe("TUERCA", "100")});
    ASSERT_FALSE(HasFatalFailure());
    const Escrito &e = GetParam();
    // Dated as the receipt and with a reason, as the window's save asks.
    const QString sql =
        L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad, "
          "CantidadUD, IdUnidadBase, Fecha, PrecioVenta, IdMotivoStock) SELECT '%1', '000100000030X', 1, '   1', 'TUERCA', "
          "'%2', 'UN', 1, 1, 'UN', (SELECT MAX(Fecha) FROM V_MV_STOCK), d.p, '   1' FROM (SELECT %3 AS p) d")
            .arg(L(e.tc), e.descripcionLarga ? QString(250, QLatin1Char('D')) + QString(10, QLatin1Char(' ')) : L("TUERCA"),
                 L(e.precio));
    gBaseDatos().gCnn().Execute(sql);
    EXPECT_EQ(Vigentes("SI", "00000030"), QStringList(L("TUERCA|||1")));
    EXPECT_NEAR(Total("TUERCA"), 101, 1e-9);

    Llama("SI", "00000030");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("101"));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Vigentes("SI", "00000030"), QStringList(L("TUERCA|||1"))) << "saved again unchanged";
    EXPECT_NEAR(Total("TUERCA"), 101, 1e-9);
    // The 101 typed again over what it shows.
    Llama("SI", "00000030");
    CantidadTecleada(1, L("101"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    EXPECT_EQ(Vigentes("SI", "00000030"), QStringList(L("TUERCA|||1")));
    EXPECT_NEAR(Total("TUERCA"), 101, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Caminos, ConteoEscritoPorScriptTest,
    ::testing::Values(Escrito{"Simple", "SI", false, "5"}, Escrito{"DescripcionLarga", "SI", true, "5"},
                      Escrito{"TipoConBlancos", "SI          ", false, "5"},
                      Escrito{"PrecioVacioPorTablaDerivada", "SI", false, "''"}),
    [](const ::testing::TestParamInfo<Escrito> &i) { return std::string(i.param.nombre); });

} // namespace
