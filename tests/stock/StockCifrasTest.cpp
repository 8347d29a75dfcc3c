// The one comparison of stock figures kept to four decimals, and the
// one-piece rule of serial numbers every check of serials asks.
#include "stock/Stock_Cifras.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Par {
    double a, b, redondeos;
    bool iguales, menor;
};

TEST(StockCifras, TwoFiguresAreTheSameWithinHalfTheLastPlaceForEachRounding)
{
    const Par pares[] = {
        {2, 2, 0, true, false},
        // The noise of a sum of four-decimal figures.
        {0.1 + 0.2, 0.3, 0, true, false},
        // One place apart, with no rounding between them: two figures.
        {1.9999, 2, 0, false, true},
        {2, 1.9999, 0, false, false},
        // One rounding each side of a figure cut to four decimals.
        {2.00005, 2, 1, true, false},
        {2.0001, 2, 1, false, false},
        {2.0001, 2, 2, true, false},
        {-0.0001, 0, 1, false, true},
    };
    for (const Par &p : pares) {
        SCOPED_TRACE(std::to_string(p.a) + " / " + std::to_string(p.b) + " / " + std::to_string(p.redondeos));
        EXPECT_EQ(stockcifras::Iguales(p.a, p.b, p.redondeos), p.iguales);
        EXPECT_EQ(stockcifras::Menor(p.a, p.b, p.redondeos), p.menor);
    }
}

struct Piezas {
    double cantidad, piezas, redondeos;
    bool aLoSumo, cabe;
};

TEST(StockCifras, EachSerialNumberIsOnePiece)
{
    const Piezas casos[] = {
        {1, 1, 0, false, true},
        {2, 1, 0, false, false},
        {3, 3, 0, false, true},
        {2, 3, 0, false, false},
        // A count posts only the numbers whose balance changes.
        {2, 3, 1, true, true},
        {4, 3, 1, true, false},
        // A tenth of a box of ten is one piece; three tenths of a box of
        // three, cut to four decimals, is one piece too.
        {0.1, 1, 1, true, true},
        {1.00004, 1, 1, false, true},
        {1.0001, 1, 1, false, false},
        {-1, 1, 0, false, false},
    };
    for (const Piezas &c : casos) {
        SCOPED_TRACE(std::to_string(c.cantidad) + " for " + std::to_string(c.piezas));
        EXPECT_EQ(stockcifras::UnaPiezaCadaSerie(c.cantidad, c.piezas, c.redondeos, c.aLoSumo), c.cabe);
    }
    EXPECT_EQ(stockcifras::CadaSerieUnaPieza(), QStringLiteral(" y cada serie es una sola pieza"));
}

// What a figure in bundles names in pieces, and what a row takes of its lot:
// the lot's holding where it takes the lot to its last piece, else the
// whole pieces its figure names, else its figure by the factor; in the
// article's own unit nothing is rounded.
struct Toma {
    double enLinea, factor, saldo;
    std::optional<double> piezas;
    double toma, da;
};

TEST(StockCifras, ARowTakesTheWholePiecesItsFigureNamesOrItsLotsWholeHolding)
{
    const Toma casos[] = {
        // Shares typed in bundles of 7 from lots of 10: 5 and 4, never 5,0001.
        {0.7143, 7, 10, 5, 5, 5},
        {0.5714, 7, 10, 4, 4, 4},
        {0.1429, 7, 0, 1, 1, 1},
        {-0.2857, 7, 0, -2, -2, -2},
        {0.0476, 21, 0, 1, 1, 1},
        {0.3333, 12, 20, 4, 4, 4},
        // No whole pieces: the figure by the factor.
        {0.3, 7, 10, std::nullopt, 2.1, 2.1},
        {0.1428, 7, 10, std::nullopt, 0.9996, 0.9996},
        // A lot taken to its last piece gives what it holds, its crumb
        // beyond the line's pieces.
        {0.1429, 7, 1.0003, 1, 1.0003, 1},
        {0.0476, 21, 0.9995, 1, 0.9995, 1},
        {0.0476, 21, 1.0012, 1, 1.0012, 1.0012},
        // Weighed as the pieces it names: 1 piece of 21 from 1,0021 is
        // within a bundle row's rounding of it (as the window takes it),
        // from 1,0025 not; 2 of 7 from 2,0007 leave just its crumb.
        {0.0476, 21, 1.0021, 1, 1.0021, 1.0021},
        {0.0476, 21, 1.0025, 1, 1, 1},
        {0.2857, 7, 2.0007, 2, 2.0007, 2},
        {0.3571, 7, 2.5, std::nullopt, 2.5, 2.5},
        // The article's own unit: as typed, a crumb going with its lot.
        {1234.5677, 1, 1234.5678, std::nullopt, 1234.5677, 1234.5677},
        {1234.5678, 1, 1234.5678, std::nullopt, 1234.5678, 1234.5678},
        {1, 1, 1.0004, 1, 1.0004, 1},
        {1, 1, 1.0012, 1, 1, 1},
        {0.0036, 1, 0.0041, std::nullopt, 0.0036, 0.0036},
    };
    for (const Toma &c : casos) {
        SCOPED_TRACE(std::to_string(c.enLinea) + " at " + std::to_string(c.factor) + " of " + std::to_string(c.saldo));
        EXPECT_EQ(stockcifras::Piezas(c.enLinea, c.factor), c.piezas);
        EXPECT_NEAR(stockcifras::TomaDeLote(c.enLinea, c.factor, c.saldo), c.toma, 1e-9);
        EXPECT_NEAR(stockcifras::PiezasQueDa(c.enLinea, c.factor, c.saldo), c.da, 1e-9);
    }
    EXPECT_NEAR(stockcifras::Miga(1.0003), 0.0003, 1e-12);
    EXPECT_NEAR(stockcifras::Miga(0.9996), -0.0004, 1e-12);
    EXPECT_EQ(stockcifras::Miga(1.001), 0);
    EXPECT_EQ(stockcifras::Miga(0.0041), 0);
    EXPECT_EQ(stockcifras::Miga(3), 0);
    // A proposal leaving 0,0005 of a lot of 0,0041 makes a crumb; one
    // leaving a lot's own crumb, or a thousandth and more, does not.
    EXPECT_TRUE(stockcifras::DejaMiga(0.0041, 0.0036));
    EXPECT_FALSE(stockcifras::DejaMiga(2.0006, 1));
    EXPECT_FALSE(stockcifras::DejaMiga(1, 0.0036));
    EXPECT_EQ(stockcifras::HolguraDeFila(1), 0);
    EXPECT_EQ(stockcifras::DiezMilesimos(0.1 + 0.2) + stockcifras::DiezMilesimos(0.7), 10000);
}

struct Nombradas {
    double enLinea, factor;
    std::optional<double> piezas;
};

TEST(StockCifras, ABundleFigureNamesThePiecesItsFourDecimalsWrite)
{
    const Nombradas casos[] = {
        // One, two and five pieces of 7, 21 and 12 as four decimals write them.
        {0.1429, 7, 1}, {0.2857, 7, 2}, {0.7143, 7, 5}, {0.0476, 21, 1}, {0.0952, 21, 2},
        {0.2381, 21, 5}, {0.0833, 12, 1}, {0.4167, 12, 5}, {-0.1429, 7, -1}, {1.2857, 7, 9},
        {0, 7, 0}, {3, 7, 21},
        // A figure one place off names no whole pieces.
        {0.1428, 7, std::nullopt}, {0.143, 7, std::nullopt}, {0.0477, 21, std::nullopt},
        {0.15, 7, std::nullopt},
        // A unit no larger than a piece is no bundle: its figure is itself.
        {1.0003, 1, std::nullopt}, {0.5, 0.5, std::nullopt}, {2, 0, std::nullopt},
    };
    for (const Nombradas &c : casos) {
        SCOPED_TRACE(std::to_string(c.enLinea) + " at " + std::to_string(c.factor));
        EXPECT_EQ(stockcifras::PiezasQueNombra(c.enLinea, c.factor), c.piezas);
    }
}

} // namespace
