// The one reading of a quantity written as text: what it reads and what it
// refuses, as the grid, the save, the posting and the collector's import
// all read it.
#include "stock/Stock_Texto.h"
#include "vb/VbError.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(LeeCantidad, ReadsTheRegionalFormAndThePointAndRefusesAnythingElse)
{
    struct Caso {
        const char *texto;
        double valor;  // NAN: no quantity
    };
    const Caso casos[] = {
        {"", 0},
        {"  ", 0},
        {"7", 7},
        {"007", 7},
        {"-2", -2},
        {"+2", 2},
        {"1,5", 1.5},
        {"1.5", 1.5},          // one kind of separator: the decimal one
        {" 3.75 ", 3.75},
        {",5", 0.5},
        {".5", 0.5},
        {"5,", 5},
        {"1.000", 1},          // as the grid reads it
        {"1.234,5", 1234.5},   // both: the points group thousands
        {"12.345.678,25", 12345678.25},
        {"-1.234,5", -1234.5},
        {"1.234,", 1234},
        {"1.5,25", NAN},       // a point not followed by three digits groups nothing
        {"1.23,5", NAN},
        {"1.2345,5", NAN},
        {"1234.567,5", NAN},   // a group of more than three digits before it
        {"1,234.5", NAN},      // a point after the decimal comma
        {".234,5", NAN},
        {"1.234.567", 1234567}, // more than one point: they group, as every window reads them
        {"0.125", 0.125},
        {"0.500", 0.5},
        {"-0.125", -0.125},
        {"00.5", 0.5},
        {"0.1234", 0.1234},
        {"1.234", 1.234},      // a single point is the decimal mark here
        {"0.125.000", NAN},
        {"$5", NAN},
        {"1,5,3", NAN},
        {"1..5", NAN},
        {"1e3", NAN},
        {"5-", NAN},
        {"(5)", NAN},
        {"--1", NAN},
        {"dos", NAN},
        {"2x", NAN},
        {"+.5", 0.5},
        {"-,5", -0.5},
        {"5.", 5},
        {".", NAN},
        {",", NAN},
        {"+", NAN},
        {"-.", NAN},
        {"1.5.", NAN},
        {"5\n", 5},           // a line end after the number, as the reading always allowed
        {"5\n\n", NAN},
        {"\n5", NAN},
        {"5\t", NAN},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const QString t = QString::fromLatin1(c.texto);
        if (std::isnan(c.valor)) {
            EXPECT_FALSE(stocktexto::EsCantidad(t));
            EXPECT_EQ(stocktexto::CantidadOCero(t), 0);
            try {
                stocktexto::LeeCantidad(t);
                ADD_FAILURE() << "read as a number";
            } catch (const vb::Error &e) {
                EXPECT_EQ(e.Number, vb::ErrTypeMismatch);
            }
        } else {
            EXPECT_TRUE(stocktexto::EsCantidad(t));
            EXPECT_DOUBLE_EQ(stocktexto::LeeCantidad(t), c.valor);
            EXPECT_DOUBLE_EQ(stocktexto::CantidadOCero(t), c.valor);
        }
    }
}

// Every plain number reads to the very double the general conversion gives
// (the same bits: a rounding apart is a different quantity posted), short
// ones and ones past fifteen digits alike, and a negative zero stays one.
TEST(LeeCantidad, PlainNumbersReadToTheConversionsOwnDouble)
{
    QStringList textos = {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("-0.000"),
                          QStringLiteral("0.1"), QStringLiteral("0.3"), QStringLiteral("2.675"),
                          QStringLiteral("999999999999999"), QStringLiteral("9999999999999999"),
                          QStringLiteral("0.000000000000001"), QStringLiteral("0.0000000000000001"),
                          QStringLiteral("123456789.123456"), QStringLiteral("1234567890.1234567"),
                          QStringLiteral("-4503599627370497"), QStringLiteral("+00000000000000000012.5")};
    QRandomGenerator azar(20261215);
    for (int i = 0; i < 4000; ++i) {
        const int enteros = int(azar.bounded(0, 12)), decimales = int(azar.bounded(0, 10));
        QString t = azar.bounded(2) ? QStringLiteral("-") : QString();
        for (int d = 0; d < enteros; ++d)
            t += QChar(u'0' + azar.bounded(10));
        if (decimales > 0 || enteros == 0) {
            t += QLatin1Char('.');
            for (int d = 0; d < std::max(decimales, 1); ++d)
                t += QChar(u'0' + azar.bounded(10));
        }
        textos << t;
    }
    for (const QString &t : textos) {
        SCOPED_TRACE(t.toStdString());
        bool ok = false;
        const double esperado = t.toDouble(&ok);
        ASSERT_TRUE(ok);
        const double leido = stocktexto::LeeCantidad(t);
        EXPECT_EQ(std::memcmp(&leido, &esperado, sizeof leido), 0) << leido << " " << esperado;
        // The regional form reads the same.
        QString regional = t;
        regional.replace(QLatin1Char('.'), QLatin1Char(','));
        const double leidoRegional = stocktexto::LeeCantidad(regional);
        EXPECT_EQ(std::memcmp(&leidoRegional, &esperado, sizeof leidoRegional), 0);
    }
}

// Every check keeps a figure to four decimals the same way, and one kept
// figure stays within half its last decimal of the exact one; it is shown
// in the regional form, as the messages show it.
TEST(Stock_TextoTest, AFigureIsKeptToFourDecimalsOneWay)
{
    struct Caso {
        double exacto, guardado;
        const char *mostrado;
    };
    const Caso casos[] = {
        {1.0 / 3, 0.3333, "0,3333"}, {2.0 / 3, 0.6667, "0,6667"}, {-2.0 / 3, -0.6667, "-0,6667"},
        {0.99995, 1, "1"},           {12, 12, "12"},              {0.00004, 0, "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.exacto);
        EXPECT_DOUBLE_EQ(stocktexto::Cuatro(c.exacto), c.guardado);
        EXPECT_LE(std::fabs(stocktexto::Cuatro(c.exacto) - c.exacto), stocktexto::kMedioDecimal + stocktexto::kCero);
        EXPECT_EQ(stocktexto::NumeroCuatro(c.exacto), QString::fromLatin1(c.mostrado));
    }
}

} // namespace
