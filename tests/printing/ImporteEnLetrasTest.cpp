// Amounts in words: the worked values of the printed vouchers and receipts.
#include "printing/ModGlobal_ImporteEnLetras.h"
#include "support/QtPrinters.h"
#include "support/TestGlobals.h"
#include "vb/Regional.h"

#include <gtest/gtest.h>

using namespace ModGlobal;

namespace {

class ImporteEnLetrasTest : public testsupport::PanolTest {};

TEST_F(ImporteEnLetrasTest, WholeNumbers)
{
    // 100 alone is cien but becomes ciento when more follows, and 1000 keeps its un. Text that is
    // no number gives cero, and the points of 1.000.000 are taken as thousands marks.
    const std::pair<const char *, const char *> casos[] = {
        {"0", "cero"}, {"1", "un"}, {"15", "quince"}, {"16", "dieciseis"}, {"21", "veintiun"},
        {"31", "treinta y un"}, {"100", "cien"}, {"101", "ciento un"}, {"115", "ciento quince"},
        {"1000", "un mil"}, {"1001", "un mil un"}, {"1100", "un mil cien"}, {"21000", "veintiun mil"},
        {"100000", "cien mil"}, {"1000000", "un millón"}, {"1000005", "un millón cinco"},
        {"2000000", "dos millones"}, {"2500000", "dos millones quinientos mil"},
        {"1000000000", "un mil millones"}, {"-1234", "menos un mil doscientos treinta y cuatro"},
        {"abc", "cero"}, {"1.000.000", "un millón"}};
    // UTF-8 because of the accent in millón; the number is streamed so that a failure names its
    // row.
    for (const auto &[numero, texto] : casos)
        EXPECT_EQ(NumeroEnLetras(QString::fromUtf8(numero)), QString::fromUtf8(texto)) << numero;
}

TEST_F(ImporteEnLetrasTest, AmountsWithCurrencyAndCents)
{
    struct Caso {
        const char *importe;
        int ancho;
        const char *moneda;  // nullptr: not given
        const char *texto;
    };
    // Decimals are cut, not rounded: 1234,567 gives 56. Whether they were typed matters too: 1234
    // would get con 00/100 like 21 does, while 1234,00 gets no cents phrase at all. The minus is
    // lost when the whole part is zero, as in -0,5.
    const Caso casos[] = {
        {"0", 0, nullptr, "cero con 00/100"},
        {"1", 0, "Pesos", "un Pesos con 00/100"},
        {"21", 0, "Pesos", "veintiun Pesos con 00/100"},
        {"100", 0, "Pesos", "cien Pesos con 00/100"},
        {"1234,5", 0, "Pesos", "un mil doscientos treinta y cuatro Pesos con 50/100"},
        {"1234,05", 0, "Pesos", "un mil doscientos treinta y cuatro Pesos con 05/100"},
        {"1234,567", 0, "Pesos", "un mil doscientos treinta y cuatro Pesos con 56/100"},
        {"1234,00", 0, "Pesos", "un mil doscientos treinta y cuatro Pesos"},
        {"2 500 000,5", 0, nullptr, "dos millones quinientos mil con 50/100"},
        {"1.000.000,50", 0, "Pesos", "un millón Pesos con 50/100"},
        {"-15,25", 0, "Pesos", "menos quince Pesos con 25/100"},
        {"0,5", 0, nullptr, "cero con 50/100"},
        {"-0,5", 0, nullptr, "cero con 50/100"},
        {"1 234,5", 0, " Pesos ", "un mil doscientos treinta y cuatro Pesos con 50/100"},
        {"1234.5", 0, "Pesos", "un mil doscientos treinta y cuatro Pesos con 50/100"},
    };
    for (const auto &c : casos) {
        // A null pointer becomes an absent currency, not an empty one.
        const auto moneda = c.moneda ? std::optional<QString>(QString::fromUtf8(c.moneda)) : std::nullopt;
        EXPECT_EQ(ImporteEnLetras(QString::fromUtf8(c.importe), c.ancho, moneda), QString::fromUtf8(c.texto))
            << c.importe;
    }
}

TEST_F(ImporteEnLetrasTest, WidthFitsBeforeTheZeroCentsPhrase)
{
    // "veintiun Pesos" has 14 characters and is padded to 30; the 11 characters of the zero cents
    // phrase are added after that, so the result is 41 long, over the width asked for.
    const QString sinDecimales = ImporteEnLetras(QStringLiteral("21"), 30, QStringLiteral("Pesos"));
    EXPECT_EQ(sinDecimales, QStringLiteral("veintiun Pesos").leftJustified(30) + QStringLiteral(" con 00/100"));
    EXPECT_EQ(sinDecimales.size(), 41);
    // Typed cents count toward the width: 25 characters padded with 5 blanks.
    EXPECT_EQ(ImporteEnLetras(QStringLiteral("21,5"), 30, QStringLiteral("Pesos")),
              QStringLiteral("veintiun Pesos con 50/100").leftJustified(30));
    // A text longer than the width is cut, here after ten characters, and the currency and cents
    // go with the rest.
    EXPECT_EQ(ImporteEnLetras(QStringLiteral("1234,5"), 10, QStringLiteral("Pesos")), QStringLiteral("un mil dos"));
    // The fourth argument changes nothing.
    EXPECT_EQ(ImporteEnLetras(QStringLiteral("7,1"), 0, QStringLiteral("Pesos"), QStringLiteral("Centavos")),
              ImporteEnLetras(QStringLiteral("7,1"), 0, QStringLiteral("Pesos")));
}

TEST_F(ImporteEnLetrasTest, PointAsRegionalDecimalSeparator)
{
    regional::Settings s;
    // Both separators are swapped together, since with the point as decimal the comma has to group
    // thousands, as in 1,000,000.50 below.
    s.decimal = QLatin1Char('.');
    s.thousands = QLatin1Char(',');
    regional::Set(s);
    EXPECT_EQ(ImporteEnLetras(QStringLiteral("1234.5"), 0, QStringLiteral("Pesos")),
              QStringLiteral("un mil doscientos treinta y cuatro Pesos con 50/100"));
    EXPECT_EQ(ImporteEnLetras(QStringLiteral("1,000,000.50"), 0, QStringLiteral("Pesos")),
              QStringLiteral("un millón Pesos con 50/100"));
}

} // namespace
