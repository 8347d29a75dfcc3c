// A line typed into a stored count on a later day stands on that day: 10
// received; day 1 a count of TUERCA (20 held, 12 counted); day 2 an exit of
// 4 (6 on the shelf); day 3 the count called up, a line of the article
// typed, 5 counted and saved: it stores -1, not the -5 the count's first
// save would make of it; day 4 an exit of 1 stays after it. Called up, each
// line shows what it counted; saved unchanged the rows stay; corrected by
// one down and up, its row moves by exactly that. Screws, paint in its lot,
// bolts counted in boxes of ten, and a drill counted by its serial number;
// every balance is a plain sum written in the test.
#include "ConteoTardioFixture.h"

namespace {

namespace LA = LineaArticulo;
using conteotardio::Caso;
using conteotardio::ConteoTardio;

class ConteoLineaTardiaTest : public ConteoTardio, public ::testing::WithParamInterface<Caso> {};

TEST_P(ConteoLineaTardiaTest, TheLineCountsTheStockOfTheDayItWasTypedAndKeepsItsPlace)
{
    const Caso &c = GetParam();
    const double k = c.caja;
    const auto fila = [&](double d) { return DelArticulo(c.articulo, k, d); };
    const auto articulo = [&](double esperado) {
        Tiene(c.articulo, esperado);
    };
    HastaElConteo({Renglon(c.articulo, k, 10, true)});
    ASSERT_FALSE(HasFatalFailure());
    Nuevo("VS", "00000003", {Renglon(c.articulo, k, 4, false)}, "12/12/2026");
    articulo(6 * k);

    // Day 3: the line typed into the stored count, 5 counted against the 6 held.
    Llama("SI", "00000002");
    const int nueva = LineaLibre();
    for (const auto &[col, texto] : DeConteo(c.articulo, k).toStdMap())
        f->MSFlexGrid2->SetTextMatrix(nueva, col, texto);
    Teclea(nueva, L("5"));
    ASSERT_FALSE(HasFatalFailure());
    Texto("FECHA", L("11/12/2026"));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DelConteo(), (QStringList{fila(-1), L("TUERCA|||UN|-8|-8")}));
    articulo(5 * k);
    EXPECT_NEAR(Suma(c.articulo), 10 * k - 4 * k - k, 1e-9);

    // Day 4: one more leaves; the count still stands where each line was typed.
    Nuevo("VS", "00000004", {Renglon(c.articulo, k, 1, false)}, "13/12/2026");
    articulo(4 * k);
    const QStringList guardadas = DelConteo();
    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(c.articulo), LA::Cantidad), L("5")) << "the call-up shows what was counted";
    TuercaIntacta();
    Graba();
    EXPECT_EQ(DelConteo(), guardadas) << "saved again unchanged";
    articulo(4 * k);

    // Corrected one down, then one up: the row moves by exactly that.
    for (const auto &[contado, diferencia] : {std::pair{4.0, -2.0}, std::pair{5.0, -1.0}}) {
        Llama("SI", "00000002");
        const int linea = LineaDe(c.articulo);
        ASSERT_GT(linea, 0);
        Teclea(linea, QString::number(contado));
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(DelConteo(), (QStringList{fila(diferencia), L("TUERCA|||UN|-8|-8")})) << contado;
        articulo((10 - 4 - 1 + diferencia) * k);
        EXPECT_NEAR(Suma(c.articulo), (10 - 4 - 1 + diferencia) * k, 1e-9);
        Llama("SI", "00000002");
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(c.articulo), LA::Cantidad), QString::number(contado));
        TuercaIntacta();
    }
}

INSTANTIATE_TEST_SUITE_P(Lineas, ConteoLineaTardiaTest,
                         ::testing::Values(Caso{"Tornillos", "TORN", 1}, Caso{"PinturaEnSuLote", "LOTE", 1},
                                           Caso{"TornillosEnCajas", "TORN", 10}),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Two drills received, S1 taken out on day 2; on day 3 both are found on
// the shelf and typed into the count of day 1: S1 comes back (+1), S2 was
// there all along and posts nothing. The count's first save would have
// found S1 there and posted nothing, leaving S1 out of the stock.
TEST_F(ConteoTardio, ASerialFoundOnALaterDayComesBackOnItsOwnNumber)
{
    HastaElConteo({RecibeSerie("S1"), RecibeSerie("S2")});
    ASSERT_FALSE(HasFatalFailure());
    Nuevo("VS", "00000003", {SacaSerie("S1")}, "12/12/2026");
    ASSERT_NEAR(Serie("SERIE", "S1"), 0, 1e-9);

    Llama("SI", "00000002");
    const int nueva = LineaLibre();
    for (const auto &[col, texto] :
         Linea{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
               {22, L("0")}, {23, L("||")}, {24, L("|S1|S2|")}}
             .toStdMap())
        f->MSFlexGrid2->SetTextMatrix(nueva, col, texto);
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DelConteo(), (QStringList{L("SERIE||S1|UN|1|1"), L("TUERCA|||UN|-8|-8")}));
    EXPECT_NEAR(Serie("SERIE", "S1"), 1, 1e-9);
    EXPECT_NEAR(Serie("SERIE", "S2"), 1, 1e-9);
    EXPECT_NEAR(Suma("SERIE"), 1 + 1 - 1 + 1, 1e-9);

    // Saved unchanged after S2 leaves too: S1's row stays, S2's exit stays.
    Nuevo("VS", "00000004", {SacaSerie("S2")}, "13/12/2026");
    const QStringList guardadas = DelConteo();
    Llama("SI", "00000002");
    const int linea = LineaDe("SERIE");
    ASSERT_GT(linea, 0);
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(linea, LA::Cantidad), L("1")) << "S1, as it was counted";
    TuercaIntacta();
    Graba();
    EXPECT_EQ(DelConteo(), guardadas) << "saved again unchanged";
    EXPECT_NEAR(Serie("SERIE", "S1"), 1, 1e-9);
    EXPECT_NEAR(Serie("SERIE", "S2"), 0, 1e-9);
    EXPECT_NEAR(Total("SERIE"), 1, 1e-9);
    EXPECT_NEAR(Suma("SERIE"), 1 + 1 - 1 + 1 - 1, 1e-9);
}

} // namespace
