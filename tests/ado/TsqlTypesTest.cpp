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

TEST(TsqlTypes, AUnionOrCaseTakesTheTypeOfHighestPrecedenceOverAllItsMembers)
{
    // UNION: decimal precision max(s1, s2) + max(p1 - s1, p2 - s2), scale max(s1, s2), at most 38
    const struct {
        const char *first, *second;
        rt::Kind kind;
        int prec, scale;
    } cases[] = {
        {"int", "decimal(12,4)", rt::Decimal, 14, 4},      {"decimal(12,4)", "int", rt::Decimal, 14, 4},
        {"decimal(2,1)", "decimal(3,2)", rt::Decimal, 3, 2}, {"decimal(10,2)", "money", rt::Decimal, 19, 4},
        {"int", "money", rt::Money, 19, 4},                 {"money", "float", rt::Float, 0, 0},
        {"int", "bigint", rt::BigInt, 19, 0},               {"bit", "int", rt::Int, 10, 0},
        {"decimal(38,10)", "decimal(38,30)", rt::Decimal, 38, 10},
    };
    for (const auto &c : cases) {
        Out united;
        unitedKind(united, Typed(c.first));
        unitedKind(united, Typed(c.second));
        EXPECT_EQ(united.nk, c.kind) << c.first << " " << c.second;
        EXPECT_EQ(united.prec, c.prec) << c.first << " " << c.second;
        EXPECT_EQ(united.scale, c.scale) << c.first << " " << c.second;
    }
}

TEST(TsqlTypes, ATypeWhereALiteralsDigitsMayNotShowIsMarked)
{
    // a literal's precision and scale stand behind the type only where each
    // of its digits shows; a floor, a cap or a larger other scale hides them
    const auto literal = [](const char *n) {
        Out o;
        literalKind(QString::fromLatin1(n), o);
        o.fromLiteral = QByteArray(n).contains('.') ? kPointLiteral : kWholeLiteral;
        return o;
    };
    const struct {
        Out left;
        const char *op;
        Out right;
        bool hidden;
    } cases[] = {
        {literal("1.5"), "*", Typed("decimal(12,4)"), false},
        {literal("1.5"), "+", Typed("decimal(12,4)"), true},
        {literal("1.5"), "/", literal("3"), true},
        {literal("1.5"), "/", Typed("int"), false},
        {literal("1.5"), "*", Typed("decimal(38,2)"), true},
        {Typed("decimal(10,2)"), "+", Typed("decimal(12,4)"), false},
    };
    for (const auto &c : cases) {
        Out o;
        arithmeticKind(c.left, c.right, QString::fromLatin1(c.op), o);
        EXPECT_EQ(o.hidesLiteral, c.hidden) << c.op << " " << c.left.prec << "," << c.left.scale;
    }
    Out united;
    unitedKind(united, literal("2.5"));
    unitedKind(united, Typed("decimal(12,4)"));
    EXPECT_TRUE(united.hidesLiteral);
    Out same;
    unitedKind(same, Typed("decimal(12,4)"));
    unitedKind(same, Typed("decimal(12,4)"));
    EXPECT_FALSE(same.hidesLiteral);
}

TEST(TsqlTypes, MoneyAndBinaryConstants)
{
    const struct {
        const char *written, *value;
    } money[] = {{"12.50", "12.5"}, {"-1", "-1"}, {"1.23456", "1.2346"}, {"-0.00004", "0"}, {"9.99995", "10"}, {".5", "0.5"}};
    for (const auto &c : money)
        EXPECT_EQ(moneyConstant(QString::fromLatin1(c.written)), QString::fromLatin1(c.value)) << c.written;
    Out b;
    b.binary = QStringLiteral("0x414243");
    EXPECT_EQ(binaryNumber(b, rt::Int), QStringLiteral("4276803"));
    EXPECT_EQ(binaryText(b), QStringLiteral("ABC"));
    b.binary = QStringLiteral("0xFFFFFFFF");
    EXPECT_EQ(binaryNumber(b, rt::Int), QStringLiteral("-1"));
    EXPECT_EQ(binaryNumber(b, rt::BigInt), QStringLiteral("4294967295"));
    b.binary = QStringLiteral("0x0102030405");
    EXPECT_EQ(binaryNumber(b, rt::Int), QStringLiteral("33752069"));
    b.binary = QStringLiteral("0x80F1");
    EXPECT_EQ(binaryText(b), QStringLiteral("€ñ"));
}
