// SQL literals, field-type tests and name functions of the database object.
#include "db/DB_Dll.h"

#include <gtest/gtest.h>

namespace {

// The kind decides the form of the literal: "'" gives a quoted text, "@" a number, and an empty
// kind the value as it stands.
struct LiteralCase {
    QVariant valor;
    QString tipo;
    QString esperado;
};

TEST(DB_DllLiterals, SQLValueWritesNumbersTextsAndNulls)
{
    // No connection is opened: these functions work on their arguments alone.
    DB_Dll db;
    // Null depends on the kind, 0 for a number and NULL for the others. A number takes a point
    // whatever the regional sign, so "1234,5" becomes 1234.5. In a text each inner quote is
    // doubled, which keeps the whole value inside its literal.
    const std::vector<LiteralCase> casos = {
        {QVariant(), QStringLiteral("'"), QStringLiteral("NULL")},
        {QVariant(), QStringLiteral("@"), QStringLiteral("0")},
        {QVariant(), QString(), QStringLiteral("NULL")},
        {1234.5, QStringLiteral("@"), QStringLiteral("1234.5")},
        {3, QStringLiteral("@"), QStringLiteral("3")},
        {2.50, QStringLiteral("@"), QStringLiteral("2.5")},
        {-0.125, QStringLiteral("@"), QStringLiteral("-0.125")},
        {1.23456, QStringLiteral("@"), QStringLiteral("1.2346")},  // money keeps four decimals
        {QStringLiteral("1234,5"), QStringLiteral("@"), QStringLiteral("1234.5")},  // regional text
        {QStringLiteral("12"), QStringLiteral("'"), QStringLiteral("'12'")},
        {QStringLiteral("12"), QString(), QStringLiteral("12")},
        {QStringLiteral(" A1 "), QStringLiteral("'"), QStringLiteral("' A1 '")},
        {QStringLiteral("O'Brien"), QStringLiteral("'"), QStringLiteral("'O''Brien'")},
        {QStringLiteral("x'); DELETE FROM T; --"), QStringLiteral("'"),
         QStringLiteral("'x''); DELETE FROM T; --'")},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(db.SQLValue(c.valor, c.tipo).toString(), c.esperado) << c.valor.toString().toStdString();
        // Both functions must give the same literal for each case, so a change to one has to be
        // made in the other.
        EXPECT_EQ(db.SQLValue2(c.valor, c.tipo).toString(), c.esperado);
    }
}

TEST(DB_DllLiterals, SQLValueOfATextThatIsNoNumberRaises)
{
    DB_Dll db;
    // A text that is no number raises instead of being written as 0, so a bad entry never becomes
    // a valid amount in a statement.
    EXPECT_THROW(db.SQLValue(QStringLiteral("abc"), QStringLiteral("@")), vb::Error);
}

TEST(DB_DllLiterals, TypePredicatesFollowTheAdoNumbers)
{
    DB_Dll db;
    for (int t : {7, 64, 133, 134, 135, 137}) {
        EXPECT_TRUE(db.adodate(t)) << t;
        // Dates are quoted like texts, so ADOComilla alone does not tell the two apart.
        EXPECT_EQ(db.ADOComilla(t), QStringLiteral("'")) << t;
    }
    for (int t : {8, 129, 130, 200, 201, 202, 203}) {
        EXPECT_TRUE(db.ADOText(t)) << t;
        EXPECT_FALSE(db.ADONumeric(t)) << t;
        EXPECT_EQ(db.ADOComilla(t), QStringLiteral("'")) << t;
    }
    for (int t : {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131}) {
        EXPECT_TRUE(db.ADONumeric(t)) << t;
        EXPECT_EQ(db.ADOComilla(t), QString()) << t;
    }
    // Money (6) and yes/no (11) are written without quotes yet are not numeric by this test. Code
    // that must cover them has to ask ADOCurrency and ADOBoolean too.
    EXPECT_FALSE(db.ADONumeric(6));
    EXPECT_FALSE(db.ADONumeric(11));
    EXPECT_TRUE(db.ADOCurrency(6));
    EXPECT_FALSE(db.ADOCurrency(5));
    EXPECT_TRUE(db.ADOBoolean(11));
    EXPECT_EQ(db.ADOComilla(6), QString());
    EXPECT_EQ(db.ADOComilla(11), QString());
    // Null: the plain tests answer False, currency and yes/no raise.
    EXPECT_FALSE(db.adodate(QVariant()));
    EXPECT_FALSE(db.ADOText(QVariant()));
    // The caller has to rule out Null before asking these two.
    EXPECT_THROW(db.ADOCurrency(QVariant()), vb::Error);
    EXPECT_THROW(db.ADOBoolean(QVariant()), vb::Error);
}

TEST(DB_DllLiterals, NameFunctions)
{
    DB_Dll db;
    QString n = QStringLiteral("dbo.Clientes");
    EXPECT_EQ(db.stSTF(n, 0), QStringLiteral("dbo"));
    EXPECT_EQ(db.stSTF(n, 1), QStringLiteral("Clientes"));
    EXPECT_EQ(n, QStringLiteral("dbo.Clientes"));
    n = QStringLiteral("a.b.c");
    // With two dots the first part is cut off and lost: "a.b.c" gives "b.c", and the caller's
    // variable is shortened as well. With one dot, as above, the variable is left alone.
    EXPECT_EQ(db.stSTF(n, 0), QStringLiteral("b.c"));
    EXPECT_EQ(n, QStringLiteral("b.c"));
    n = QStringLiteral("Clientes");
    // A name without a dot is returned whole, even when the second part is asked for.
    EXPECT_EQ(db.stSTF(n, 1), QStringLiteral("Clientes"));

    // Brackets are added just where a blank makes them necessary, and are not doubled when already
    // there.
    EXPECT_EQ(db.AddBrackets(QStringLiteral("Mis Datos")), QStringLiteral("[Mis Datos]"));
    EXPECT_EQ(db.AddBrackets(QStringLiteral("[Mis Datos]")), QStringLiteral("[Mis Datos]"));
    EXPECT_EQ(db.AddBrackets(QStringLiteral("Clientes")), QStringLiteral("Clientes"));

    // The blank in front of the arrow goes too. With nothing before the arrow, as in "->x", there
    // is no name to return and the call raises.
    EXPECT_EQ(db.StripConnect(QStringLiteral("Clientes ->ODBC;DSN=Ventas")), QStringLiteral("Clientes"));
    EXPECT_EQ(db.StripConnect(QStringLiteral("Clientes")), QStringLiteral("Clientes"));
    EXPECT_THROW(db.StripConnect(QStringLiteral("->x")), vb::Error);

    EXPECT_EQ(db.StripBrackets(QStringLiteral("[Mis Datos]")), QStringLiteral("Mis Datos"));
    EXPECT_EQ(db.StripBrackets(QStringLiteral("Clientes")), QStringLiteral("Clientes"));
    // A single bracket is too short to lose a character at each end.
    EXPECT_THROW(db.StripBrackets(QStringLiteral("[")), vb::Error);

    n = QStringLiteral("dbo.Clientes");
    EXPECT_EQ(db.StripOwner(n), QStringLiteral("Clientes"));
    // StripOwner changes the variable it is given, so a caller who still needs the owner must keep
    // a copy.
    EXPECT_EQ(n, QStringLiteral("Clientes"));

    EXPECT_EQ(db.StripFileName(QStringLiteral("C:\\Datos\\base.mdb")), QStringLiteral("C:\\Datos"));
    // Without a backslash there is no folder part, and the file name itself is not returned.
    EXPECT_EQ(db.StripFileName(QStringLiteral("base.mdb")), QString());
}

} // namespace
