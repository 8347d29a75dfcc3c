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
