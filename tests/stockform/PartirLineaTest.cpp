// A voucher line that issues two request lines is split in two: each piece
// keeps its share of the quantities and of the lots and serials by their
// entries, and a line whose entries cannot be divided there stays whole.
#include "GrabacionFixture.h"

namespace {

class PartirLineaTest : public GrabacionTest {};

struct Caso {
    const char *nombre;
    QMap<int, QString> celdas;  // the line before the split (columns beyond the article's)
    double cantidad;              // what the first piece keeps, in the line's unit
    bool parte;                   // false: nothing changes
    // Each piece's quantity, equivalent and base quantity, lots, entries
    // and base-unit entries, as the grid shows them (regional decimals).
    QString primera, segunda;
};

QString Piezas(vb::MSFlexGrid &g, int fila)
{
    QStringList c;
    for (int col : {8, 11, 76, 23, 24, 45})
        c << g.TextMatrix(fila, col);
    return c.join(QLatin1Char('/'));
}

TEST_F(PartirLineaTest, EachPieceKeepsItsShareOfQuantitiesLotsAndSerials)
{
    const QString ff = QString(QChar(0xFF));
    const Caso casos[] = {
        {"plain", {{8, "5"}, {11, "5"}, {76, "5"}}, 2, true, {"2/2/2///"}, {"3/3/3///"}},
        // Boxes of 100 screws: the base quantity follows the share.
        {"another unit", {{5, "CJ"}, {8, "0.1"}, {11, "0.1"}, {76, "10"}}, 0.03, true, {"0,03/0,03/3///"},
         {"0,07/0,07/7///"}},
        // Whole lots while they fit, the lot at the cut divided.
        {"lots", {{8, "7"}, {76, "7"}, {23, "|A" + ff + "|B" + ff + "|"}, {24, "|6|1|"}, {45, "|6|1|"}}, 1, true,
         {"1//1/|A" + ff + "|/|1|/|1|"}, {"6//6/|A" + ff + "|B" + ff + "|/|5|1|/|5|1|"}},
        {"lots at their border", {{8, "7"}, {23, "|A|B|"}, {24, "|6|1|"}}, 6, true, {"6///|A|/|6|/"},
         {"1///|B|/|1|/"}},
        {"one lot for the line", {{8, "2"}, {23, "|A|"}}, 1, true, {"1///|A|//"}, {"1///|A|//"}},
        // The lot dialog writes "-" for a listed lot it left blank: it holds
        // nothing and stays with the rest.
        {"lots the dialog left blank", {{8, "2"}, {76, "2"}, {23, "|A" + ff + "|B" + ff + "|" + ff + "|"},
                                        {24, "|2|-|-|"}, {45, "|2|-|-|"}},
         1, true, {"1//1/|A" + ff + "|/|1|/|1|"}, {"1//1/|A" + ff + "|B" + ff + "|" + ff + "|/|1|-|-|/|1|-|-|"}},
        // Serials: one piece each, with the lot each one carries.
        {"serials", {{21, "-1"}, {8, "3"}, {23, "|A|A|B|"}, {24, "|S1|S2|S3|"}}, 2, true, {"2///|A|A|/|S1|S2|/"},
         {"1///|B|/|S3|/"}},
        {"part of a serial", {{21, "-1"}, {8, "3"}, {24, "|S1|S2|S3|"}}, 1.5, false, {}, {}},
        {"several lots without their quantities", {{8, "3"}, {23, "|A|B|"}}, 1, false, {}, {}},
        {"nothing beyond the cut", {{8, "3"}}, 3, false, {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Linea linea = Art("TORN", "1");
        for (auto it = c.celdas.begin(); it != c.celdas.end(); ++it)
            linea[it.key()] = it.value();
        f->MSFlexGrid2->SetRows(1);  // no cell of the case before
        Comprobante(L("SPNL"), L("00000007"), {linea, Art("TUERCA", "1")});
        vb::MSFlexGrid &g = *f->MSFlexGrid2;
        const QString antes = Piezas(g, 1);
        const int filas = g.Rows();
        EXPECT_EQ(f->PartirLinea(1, c.cantidad), c.parte);
        if (!c.parte) {
            EXPECT_EQ(g.Rows(), filas);
            EXPECT_EQ(Piezas(g, 1), antes);
            continue;
        }
        ASSERT_EQ(g.Rows(), filas + 1);
        EXPECT_EQ(Piezas(g, 1), c.primera);
        EXPECT_EQ(Piezas(g, 2), c.segunda);
        // Both pieces are the same article; the line after them is untouched.
        EXPECT_EQ(g.TextMatrix(2, 0), "TORN");
        EXPECT_EQ(g.TextMatrix(3, 0), "TUERCA");
    }
}

} // namespace
