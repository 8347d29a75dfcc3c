// The server's type rules as the translator applies them, one table per rule:
// a declared type's kind, the precedence among numbers, and the precision
// and scale arithmetic gives (the server's table for decimal results).
#include "ado/tsql/TsqlTypes.h"

#include <gtest/gtest.h>

using namespace tsql::gen;

namespace {

Out Typed(const char *decl)
{
    Out o;
    o.nk = kindOf(QString::fromLatin1(decl), &o.prec, &o.scale);
    return o;
}

} // namespace

TEST(TsqlTypes, DeclaredTypesGiveTheirKindPrecisionAndScale)
{
    const struct {
        const char *decl;
        rt::Kind kind;
        int prec, scale;
    } cases[] = {
        {"int", rt::Int, 10, 0},          {"smallint", rt::Int, 10, 0},     {"bit", rt::Bit, 1, 0},
        {"bigint", rt::BigInt, 19, 0},    {"money", rt::Money, 19, 4},      {"smallmoney", rt::Money, 19, 4},
        {"float", rt::Float, 0, 0},       {"decimal(10,2)", rt::Decimal, 10, 2}, {"numeric(8)", rt::Decimal, 8, 0},
        {"decimal", rt::Decimal, 18, 0},  {"datetime", rt::Date, 0, 0},     {"varchar(10)", rt::Unknown, 0, 0},
    };
    for (const auto &c : cases) {
        const Out o = Typed(c.decl);
        EXPECT_EQ(o.nk, c.kind) << c.decl;
        EXPECT_EQ(o.prec, c.prec) << c.decl;
        EXPECT_EQ(o.scale, c.scale) << c.decl;
    }
}

TEST(TsqlTypes, ArithmeticTakesTheTypeOfHigherPrecedenceAndTheServersScale)
{
    // Precision, scale, and length: e1 op e2 for decimal operands.
    const struct {
        const char *left, *op, *right;
        rt::Kind kind;
        int prec, scale;
    } cases[] = {
        {"int", "/", "int", rt::Int, 0, 0},
        {"money", "*", "int", rt::Money, 0, 0},
        {"int", "+", "money", rt::Money, 0, 0},
        {"decimal(10,2)", "+", "money", rt::Decimal, 20, 4},
        {"float", "*", "decimal(10,2)", rt::Float, 0, 0},
        {"decimal(10,2)", "+", "decimal(5,4)", rt::Decimal, 13, 4},
        {"decimal(10,2)", "*", "decimal(5,4)", rt::Decimal, 16, 6},
        {"decimal(10,2)", "/", "decimal(5,4)", rt::Decimal, 20, 8},
        {"decimal(38,10)", "*", "decimal(38,10)", rt::Decimal, 38, 6},
        {"bit", "+", "bit", rt::Int, 0, 0},
    };
    for (const auto &c : cases) {
        Out o;
        arithmeticKind(Typed(c.left), Typed(c.right), QString::fromLatin1(c.op), o);
        EXPECT_EQ(o.nk, c.kind) << c.left << c.op << c.right;
        if (o.nk == rt::Decimal) {
            EXPECT_EQ(o.prec, c.prec) << c.left << c.op << c.right;
            EXPECT_EQ(o.scale, c.scale) << c.left << c.op << c.right;
        }
    }
}

TEST(TsqlTypes, NumberLiteralsAndNumericTexts)
{
    const struct {
        const char *literal;
        rt::Kind kind;
        int prec, scale;
    } literals[] = {{"12", rt::Int, 2, 0}, {"1.25", rt::Decimal, 3, 2}, {"1e3", rt::Float, 0, 0}, {"3000000000", rt::Decimal, 10, 0}};
    for (const auto &c : literals) {
        Out o;
        literalKind(QString::fromLatin1(c.literal), o);
        EXPECT_EQ(o.nk, c.kind) << c.literal;
        EXPECT_EQ(o.prec, c.prec) << c.literal;
        EXPECT_EQ(o.scale, c.scale) << c.literal;
    }
    const struct {
        const char *text;
        const char *number;  // nullptr: no number
    } texts[] = {{"0001", "1"}, {" -0012.50 ", "-12.50"}, {"", "0"}, {".5", "0.5"}, {"1e3", nullptr}, {"12a", nullptr}, {"-", nullptr}};
    for (const auto &c : texts) {
        QString n;
        EXPECT_EQ(numericText(QString::fromLatin1(c.text), n), c.number != nullptr) << c.text;
        if (c.number) {
            EXPECT_EQ(n, QString::fromLatin1(c.number)) << c.text;
        }
    }
}
