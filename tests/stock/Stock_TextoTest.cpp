// The one reading of a quantity written as text: what it reads and what it
// refuses, as the grid, the save, the posting and the collector's import
// all read it.
#include "stock/Stock_Texto.h"
#include "vb/VbError.h"

#include <cmath>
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
        {"1.234.567", NAN},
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

} // namespace
