// A count line deleted and its article typed again in one save is a line
// typed: reckoned from now, the balance ends at the figure typed. 30
// received; day 1 a count finds 29 (row -1); day 2 an exit of 5 (24 held);
// day 3 the count called up, the article's line deleted with the Delete key
// and typed again with the figure found then: its row holds the difference
// from the 25 that day's balance holds without the count's row (24 found:
// -1), written there; the difference from the deleted row's day (30) would
// leave 5 fewer than counted, or a lot counted to nothing below zero.
// Called up, it shows what was typed; saved unchanged the rows stay;
// corrected in place, its row moves by the correction only.
// Screws, paint in its lot, bolts counted in boxes of ten, drills by their
// serial numbers; each balance a plain sum written in the test.
#include "ConteoTardioFixture.h"

namespace {

namespace LA = LineaArticulo;
using conteotardio::Caso;
using conteotardio::ConteoTardio;

class ConteoLineaBorradaYTecleadaTest : public ConteoTardio, public ::testing::WithParamInterface<Caso> {};

TEST_P(ConteoLineaBorradaYTecleadaTest, TheLineTypedAgainCountsFromNowAndTheBalanceEndsAtItsFigure)
{
    const Caso &c = GetParam();
    const double k = c.caja, r = c.cifra;
    const auto fila = [&](double d) { return DelArticulo(c.articulo, k, d); };
    const auto articulo = [&](double esperado) {
        Tiene(c.articulo, esperado);
        EXPECT_NEAR(Suma(c.articulo), esperado, 1e-9);
    };
    // Day 1: 30 received, the count finds 29 of them and 12 of 20 TUERCA.
    HastaElConteo({Renglon(c.articulo, k, 30, true)});
    ASSERT_FALSE(HasFatalFailure());
    Llama("SI", "00000002");
    LineaTecleada(c.articulo, k, L("29"));
    ASSERT_FALSE(HasFatalFailure());
    Texto("FECHA", L("11/12/2026"));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DelConteo(), (QStringList{fila(-1), L("TUERCA|||UN|-8|-8")}));
    // Day 2: 5 leave.
    Nuevo("VS", "00000003", {Renglon(c.articulo, k, 5, false)}, "12/12/2026");
    articulo(24 * k);

    // Day 3: the line deleted and typed again, in one save.
    Llama("SI", "00000002");
    const int vieja = LineaDe(c.articulo);
    ASSERT_GT(vieja, 0);
    BorraLinea(vieja);
    ASSERT_EQ(LineaDe(c.articulo), 0) << "the Delete key took the line out";
    LineaTecleada(c.articulo, k, QString::number(r));
    ASSERT_FALSE(HasFatalFailure());
    Texto("FECHA", L("11/12/2026"));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_EQ(DelConteo(), (QStringList{fila(r - 25), L("TUERCA|||UN|-8|-8")}));
    articulo(r * k);
    // The row stands after the exit: nothing between was rewritten at the
    // deleted row's place.
    EXPECT_GT(Uno(L("SELECT MIN(IFNULL(p.Lugar, m.ID)) FROM V_MV_STOCK m LEFT JOIN STK_LUGAR_FILA p ON p.ID = m.ID "
                    "WHERE m.TC = 'SI' AND m.Anulado = 0 AND m.IdArticulo = '") +
                  L(c.articulo) + L("'"))
                  .toDouble(),
              Uno(L("SELECT MAX(ID) FROM V_MV_STOCK WHERE TC = 'VS'")).toDouble());

    // Called up it shows what was typed, and saved unchanged it stays.
    const QStringList guardadas = DelConteo();
    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(c.articulo), LA::Cantidad), QString::number(r));
    TuercaIntacta();
    Graba();
    EXPECT_EQ(DelConteo(), guardadas) << "saved again unchanged";
    articulo(r * k);

    // Corrected in place three up, then back: the row moves by that only.
    for (const double contado : {r + 3, r}) {
        Llama("SI", "00000002");
        const int linea = LineaDe(c.articulo);
        ASSERT_GT(linea, 0);
        Teclea(linea, QString::number(contado));
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(DelConteo(), (QStringList{fila(contado - 25), L("TUERCA|||UN|-8|-8")})) << contado;
        articulo(contado * k);
        Llama("SI", "00000002");
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(c.articulo), LA::Cantidad), QString::number(contado));
        TuercaIntacta();
    }
}

INSTANTIATE_TEST_SUITE_P(Lineas, ConteoLineaBorradaYTecleadaTest,
                         ::testing::Values(Caso{"Tornillos", "TORN", 1, 24},
                                           Caso{"TornillosHallados", "TORN", 1, 26},
                                           Caso{"PinturaEnSuLote", "LOTE", 1, 24},
                                           Caso{"PinturaEnSuLoteANada", "LOTE", 1, 0},
                                           Caso{"TornillosEnCajas", "TORN", 10, 23}),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Two drills received; day 1 the count finds S1 and S3, which was not in
// the books (+1); day 2 S1 taken out; day 3 the drills' line deleted and
// typed again finding S1 and S3: reckoned from that day, where neither is
// held without the count's row, both come back. From the deleted row's
// day S1 would be held there already and stay out.
TEST_F(ConteoTardio, ASerialLineDeletedAndTypedAgainCountsTheSerialsOfThatDay)
{
    const auto serial = [](const char *series, const char *cuantas) {
        return Linea{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L(cuantas)}, {21, L("-1")},
                     {22, L("0")}, {23, L("||")}, {24, L(series)}};
    };
    const auto tecleada = [&](const Linea &linea) {
        const int nueva = LineaLibre();
        for (const auto &[col, texto] : linea.toStdMap())
            f->MSFlexGrid2->SetTextMatrix(nueva, col, texto);
    };
    HastaElConteo({RecibeSerie("S1"), RecibeSerie("S2")});
    ASSERT_FALSE(HasFatalFailure());
    Llama("SI", "00000002");
    tecleada(serial("|S1|S3|", "2"));
    Texto("FECHA", L("11/12/2026"));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DelConteo(), (QStringList{L("SERIE||S3|UN|1|1"), L("TUERCA|||UN|-8|-8")}));
    Nuevo("VS", "00000003", {SacaSerie("S1")}, "12/12/2026");

    Llama("SI", "00000002");
    const int vieja = LineaDe("SERIE");
    ASSERT_GT(vieja, 0);
    BorraLinea(vieja);
    ASSERT_EQ(LineaDe("SERIE"), 0);
    tecleada(serial("|S1|S3|", "2"));
    Texto("FECHA", L("11/12/2026"));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_EQ(DelConteo(), (QStringList{L("SERIE||S1|UN|1|1"), L("SERIE||S3|UN|1|1"), L("TUERCA|||UN|-8|-8")}));
    EXPECT_NEAR(Serie("SERIE", "S1"), 1, 1e-9);
    EXPECT_NEAR(Serie("SERIE", "S2"), 1, 1e-9);
    EXPECT_NEAR(Serie("SERIE", "S3"), 1, 1e-9);
    EXPECT_NEAR(Total("SERIE"), 3, 1e-9);
    EXPECT_NEAR(Suma("SERIE"), 2 - 1 + 2, 1e-9);

    // Called up it shows the two it found, and saved unchanged it stays.
    const QStringList guardadas = DelConteo();
    Llama("SI", "00000002");
    double mostradas = 0;
    for (int fila = 1; fila < f->MSFlexGrid2->Rows(); ++fila)
        if (f->MSFlexGrid2->TextMatrix(fila, 0).trimmed() == L("SERIE"))
            mostradas += f->MSFlexGrid2->TextMatrix(fila, LA::Cantidad).toDouble();
    EXPECT_EQ(mostradas, 2);
    TuercaIntacta();
    Graba();
    EXPECT_EQ(DelConteo(), guardadas) << "saved again unchanged";
    EXPECT_NEAR(Total("SERIE"), 3, 1e-9);
}

} // namespace
