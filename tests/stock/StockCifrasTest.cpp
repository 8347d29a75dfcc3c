// The one comparison of stock figures kept to four decimals, and the
// one-piece rule of serial numbers every check of serials asks.
#include "stock/Stock_Cifras.h"

#include <gtest/gtest.h>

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

} // namespace
