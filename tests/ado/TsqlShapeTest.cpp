// The shape of a batch found again from an earlier text that differs only in
// the values of its free literals, checked against the full scan of the new
// text.
#include "support/QtPrinters.h"
#include "ado/sqlite/ShapeMemo.h"
#include "ado/tsql/TsqlShape.h"
#include "ado/tsql/TsqlTypes.h"

#include <gtest/gtest.h>

using namespace tsql;

namespace {

// SELECT of `n` codes listed one by one, the last one `ultimo`.
QString Lista(int n, const QString &ultimo)
{
    QString sql = QStringLiteral("SELECT * FROM ART WHERE CODIGO IN (");
    for (int i = 1; i < n; ++i)
        sql += QStringLiteral("'ART%1', ").arg(i, 6, 10, QLatin1Char('0'));
    return sql + QLatin1Char('\'') + ultimo + QStringLiteral("')");
}

void ExpectSameShape(const Shape &got, const Shape &full, const QString &sql)
{
    EXPECT_EQ(got.key, full.key) << sql.toStdString();
    ASSERT_EQ(got.free.size(), full.free.size()) << sql.toStdString();
    for (size_t k = 0; k < got.free.size(); ++k) {
        const FreeLiteral &a = got.free[k], &b = full.free[k];
        EXPECT_EQ(a.value, b.value) << sql.toStdString() << " literal " << k;
        EXPECT_EQ(a.pos, b.pos) << sql.toStdString() << " literal " << k;
        EXPECT_EQ(a.len, b.len) << sql.toStdString() << " literal " << k;
        EXPECT_EQ(a.number, b.number) << sql.toStdString() << " literal " << k;
        EXPECT_EQ(a.real, b.real) << sql.toStdString() << " literal " << k;
        EXPECT_EQ(a.national, b.national) << sql.toStdString() << " literal " << k;
    }
}

TEST(Forma, ANewValueGivesTheShapeItsOwnScanGives)
{
    const QString quote = QStringLiteral("SELECT * FROM T WHERE K = 'a' AND J = 'b'");
    const struct {
        const char *earlier;
        QString later;
        bool found;  // found from the earlier text (else the full scan decides)
    } cases[] = {
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'B22 '"), true},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'it''s'"), true},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = ''''"), true},
        {"SELECT D FROM ART WHERE D = N'abc'", QStringLiteral("SELECT D FROM ART WHERE D = N'x''y z'"), true},
        // two values around a free number, which moves with them
        {"UPDATE T SET A = 'x', N = 5 WHERE K = 'k1'", QStringLiteral("UPDATE T SET A = 'a longer one', N = 5 WHERE K = 'k2'"), true},
        // free numbers take new values of their kind, and the text moves with them
        {"UPDATE T SET A = 'x', N = 5 WHERE K = 'k1'", QStringLiteral("UPDATE T SET A = 'x', N = 6 WHERE K = 'k1'"), true},
        {"INSERT INTO T (A, N, M, Q) VALUES ('x', 5, 12.5, 7)",
         QStringLiteral("INSERT INTO T (A, N, M, Q) VALUES ('yy', 123456, 0.25, 70)"), true},
        {"INSERT INTO T (A, N) VALUES (1., 2)", QStringLiteral("INSERT INTO T (A, N) VALUES (33.75, 2)"), true},
        {"SELECT * FROM T WHERE N = 5 AND K = 'a'", QStringLiteral("SELECT * FROM T WHERE N = 50000 AND K = 'a b'"), true},
        // a number of the other kind, written otherwise, or read with what follows it
        {"UPDATE T SET N = 5 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 5.5 WHERE K = 'k'"), false},
        {"UPDATE T SET N = 5.5 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 5 WHERE K = 'k'"), false},
        {"UPDATE T SET N = 5 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = -5 WHERE K = 'k'"), false},
        {"UPDATE T SET N = 5 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 5e3 WHERE K = 'k'"), false},
        {"UPDATE T SET N = 5 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = .5 WHERE K = 'k'"), false},
        {"UPDATE T SET N = 1e5 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 2e5 WHERE K = 'k'"), false},
        {"UPDATE T SET N = 0x1F WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 0x2F WHERE K = 'k'"), false},
        // an int and a whole number beyond its range are numbers of two types
        {"UPDATE T SET N = 5 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 3000000000 WHERE K = 'k'"), false},
        {"UPDATE T SET N = 3000000000 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 2147483647 WHERE K = 'k'"), false},
        {"UPDATE T SET N = 3000000000 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 2147483648 WHERE K = 'k'"), true},
        {"UPDATE T SET N = 5 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 000000000002147483647 WHERE K = 'k'"), true},
        // a number with a point takes another scale: the key is the same, the form tells them apart
        {"UPDATE T SET N = 12.50 WHERE K = 'k'", QStringLiteral("UPDATE T SET N = 1.505 WHERE K = 'k'"), true},
        {"SELECT 5x FROM T WHERE K = 'a'", QStringLiteral("SELECT 0x FROM T WHERE K = 'a'"), false},
        {"SELECT 5 FROM T WHERE K = 'a'", QStringLiteral("SELECT 5 FROM T WHERE K = 'a' AND 1 = 1"), false},
        // a number the shape keeps (a call's argument) stays as it was
        {"SELECT LEFT(A, 3) FROM T WHERE K = 'a'", QStringLiteral("SELECT LEFT(A, 3) FROM T WHERE K = 'b'"), true},
        {"SELECT LEFT(A, 3) FROM T WHERE K = 'a'", QStringLiteral("SELECT LEFT(A, 4) FROM T WHERE K = 'a'"), false},
        // a new value holding quotes and words that look like the rest of the text
        {"SELECT * FROM T WHERE K = 'a' AND J = 'b'", QStringLiteral("SELECT * FROM T WHERE K = 'a'' AND J = ''b' AND J = 'b'"), true},
        {"SELECT 1 FROM T WHERE K = 'a' -- it's", QStringLiteral("SELECT 1 FROM T WHERE K = 'zz' -- it's"), true},
        // a kept date stays as it was; only the free value changes
        {"SELECT 1 FROM T WHERE F = '31/03/2023' AND K = 'a'", QStringLiteral("SELECT 1 FROM T WHERE F = '31/03/2023' AND K = 'bb'"), true},
        // values whose own kind keeps them in the text: a date, a number, empty, a flag, the probes' marks
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = '31/03/2023'"), false},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = '1.5'"), false},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = '-12'"), false},
        // digits only are a kind of their own, free unless they read as a date
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = '123'"), false},
        {"SELECT * FROM ART WHERE CODIGO = '0001'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A1'"), false},
        {"SELECT * FROM ART WHERE CODIGO = '0001'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = '123'"), true},
        {"SELECT * FROM ART WHERE CODIGO = N'0001'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = N'99999999999'"), true},
        {"SELECT * FROM ART WHERE CODIGO = '0001'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = '20230331'"), false},
        {"SELECT * FROM ART WHERE CODIGO = '0001'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = ' 123'"), false},
        {"INSERT INTO C (TC, SUC, NUM) VALUES ('VS', '0001', '00000002')",
         QStringLiteral("INSERT INTO C (TC, SUC, NUM) VALUES ('AJP', '0002', '00000103')"), true},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = ''"), false},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'true'"), false},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'x") + QChar(0xE000) + QStringLiteral("'"), false},
        // other texts
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A1' OR 1 = 1"), false},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A1"), false},
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGO = "), false},
        {"SELECT 1 FROM T WHERE F = '31/03/2023' AND K = 'a'", QStringLiteral("SELECT 1 FROM T WHERE F = '01/04/2023' AND K = 'a'"), false},
        {"SELECT * FROM T WHERE K = 'a' AND J = 'b'", QStringLiteral("SELECT * FROM T WHERE K = 'a' --' AND J = 'b'"), false},
        // a save's rows: some values come again (numbers, digits, quotes), others change
        {"INSERT INTO M (TC, NUM, SEC, ART, DES, CANT, PRE) VALUES ('SPNL', '0001', 1, 'A8', 'it''s 8', -2, 1.5)",
         QStringLiteral("INSERT INTO M (TC, NUM, SEC, ART, DES, CANT, PRE) VALUES ('SPNL', '0001', 2, 'A15', 'it''s 8', -2, 1.5)"), true},
        {"INSERT INTO M (TC, NUM, SEC, ART, DES, CANT, PRE) VALUES ('SPNL', '0001', 1, 'A8', 'it''s 8', -2, 1.5)",
         QStringLiteral("INSERT INTO M (TC, NUM, SEC, ART, DES, CANT, PRE) VALUES ('SPNL', '0001', 1, 'A8', 'it''s 8', -2, 15)"), false},
        {"INSERT INTO M (TC, NUM, SEC, ART, DES, CANT, PRE) VALUES ('SPNL', '0001', 1, 'A8', 'it''s 8', -2, 1.5)",
         QStringLiteral("INSERT INTO M (TC, NUM, SEC, ART, DES, CANT, PRE) VALUES ('SPNL', 'X001', 1, 'A8', 'it''s 8', -2, 1.5)"), false},
        // the same length, parting before the first value
        {"SELECT * FROM ART WHERE CODIGO = 'A1'", QStringLiteral("SELECT * FROM ART WHERE CODIGA = 'A1'"), false},
        // an earlier text that was not shaped finds nothing
        {"DECLARE @x int SELECT * FROM T WHERE K = 'a'", QStringLiteral("DECLARE @x int SELECT * FROM T WHERE K = 'b'"), false},
    };
    for (const auto &c : cases) {
        const QString earlier = QString::fromUtf8(c.earlier);
        const Shape first = ShapeOf(earlier);
        const Shape full = ShapeOf(c.later);
        Shape got;
        got.key = QStringLiteral("untouched");
        const bool found = ReshapeLike(c.later, earlier, first, got);
        EXPECT_EQ(found, c.found) << c.later.toStdString();
        if (found)
            ExpectSameShape(got, full, c.later);
        else
            EXPECT_EQ(got.key, QStringLiteral("untouched")) << c.later.toStdString();
    }
    // the earlier shape is the one of the earlier text, found again
    Shape again;
    ASSERT_TRUE(ReshapeLike(quote, quote, ShapeOf(quote), again));
    ExpectSameShape(again, ShapeOf(quote), quote);
}

} // namespace

namespace {

// A save's statements in a row: each found from the one before within the
// batch, ending where the earlier one ends when a blank follows; its shape
// is what the full scan of the statement alone gives.
TEST(Forma, AStatementInARowEndsWhereTheEarlierOneEnds)
{
    const QString earlier = QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 1, 'it''s')");
    struct Case {
        QString batch;
        qsizetype from;
        qsizetype end;  // -1: not found
    };
    const QString next = QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 22, 'x')");
    const Case cases[] = {
        {earlier + QStringLiteral("\r") + next + QStringLiteral("\rCOMMIT"), earlier.size() + 1, earlier.size() + 1 + next.size()},
        {QStringLiteral("  ") + next, 2, 2 + next.size()},
        {next + QStringLiteral(" AND 1 = 1"), 0, next.size()},  // the caller reads what follows
        {next + QStringLiteral(" ') "), 0, next.size()},
        {next + QStringLiteral(")"), 0, -1},
        {next + QStringLiteral("--"), 0, -1},
        {next + QStringLiteral("\f"), 0, -1},
        // a value read as the lexer reads it, running over what looks like the text's end
        {QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 22, 'x) ') INSERT"), 0, 55},
        {QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 22, 'x)\rINSERT INTO M (TC) VALUES (')"), 0, 82},
        {QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 2.5, 'x')"), 0, -1},
        {QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 22, '31/03/2023')"), 0, -1},
        {QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 22, 'x'"), 0, -1},
        {QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 22, 'x)"), 0, -1},
        {QStringLiteral("INSERT INTO M (TC, SEC, DES) VALUES ('SPNL', 22x, 'x')"), 0, -1},
    };
    const Shape first = ShapeOf(earlier);
    for (const Case &c : cases) {
        Shape got;
        qsizetype end = -7;
        const bool found = ReshapeAt(c.batch, c.from, earlier, first, got, &end);
        EXPECT_EQ(found, c.end >= 0) << c.batch.toStdString();
        if (!found || c.end < 0)
            continue;
        EXPECT_EQ(end, c.end) << c.batch.toStdString();
        const QString alone = c.batch.mid(c.from, end - c.from);
        ExpectSameShape(got, ShapeOf(alone), alone);
    }
}

// The shapes the engine remembers give, for every text, what its own full
// scan gives: texts that begin alike in turn, other values, other forms.
TEST(Forma, TheRememberedShapesGiveWhatTheScanGives)
{
    const QStringList textos{
        QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A1'"),
        QStringLiteral("INSERT INTO S (TC, ID, LOTE, N) VALUES ('VS', '000100000002X', 'L1', 3)"),
        QStringLiteral("INSERT INTO S (TC, ID, LOTE, N) VALUES ('VS', '000100000002X', NULL, 4)"),
        QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'B22'"),
        QStringLiteral("INSERT INTO S (TC, ID, LOTE, N) VALUES ('VS', '000100000003X', 'L2', 5.5)"),
        QStringLiteral("INSERT INTO S (TC, ID, LOTE, N) VALUES ('VS', '000100000003X', NULL, 6)"),
        QStringLiteral("INSERT INTO S (TC, ID, LOTE, N) VALUES ('VS', '000100000003X', 'L2', 7)"),
        QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'B22' OR CODIGO = 'C3'"),
        QStringLiteral("SELECT * FROM ART WHERE CODIGO = '31/03/2023'"),
        QStringLiteral("SELECT * FROM ART WHERE CODIGO = '0001'"),
        QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A1'"),
        QStringLiteral("SELECT * FROM ART WHERE CODIGO = '0002'"),
        QStringLiteral("SELECT 1 FROM T"),
        QStringLiteral("SELECT 2 FROM T"),
        QStringLiteral("DECLARE @x int SELECT * FROM T WHERE K = 'a'"),
        // Lists of thousands of values, longer than the memo keeps, with one
        // value changed: each is shaped on its own.
        Lista(10000, QStringLiteral("A")),
        Lista(10000, QStringLiteral("B")),
        QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'A1'"),
    };
    ado::sqlite::ShapeMemo memo;
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const QString &t : textos) {
            const Shape full = ShapeOf(t);
            const Shape got = memo.of(t);
            EXPECT_EQ(got.stopped, full.stopped) << t.toStdString();
            ExpectSameShape(got, full, t);
        }
}

} // namespace

namespace {

// How a string's value takes part in a shape: free as text, free as digits,
// or kept in the text (empty, a flag's word, a date, a number written with
// an exponent or sign), for codes and words as well as for other values.
TEST(Forma, EachValueTakesPartByItsKind)
{
    const struct {
        const char *valor;
        const char *parte;  // how the key writes it: "S" free text, "D" free digits, "" kept in the text
    } casos[] = {
        {"ART000001", "S"},      {"abc_DEF", "S"},        {"A", "S"},
        {"ABCDEFGHT1", "S"},     {"ABCDEFGH", "S"},       {"ABC DEF", "S"},
        {"12345", "D"},          {"0001", "D"},           {"1234567890", "D"},
        {"20261210", ""},        {"20261399", "D"},       {"1e5", ""},
        {"E", ""},               {"TRUE", ""},            {"false", ""},
        {"", ""},                {" 12", ""},             {"-5", ""},
        {"31/03/2023", ""},      {"2023-03-31", ""},      {"20230331T10:00:00", ""},
        {"10:30", ""},           {"Ñandú", "S"},          {"trueish", "S"},
    };
    for (const auto &c : casos) {
        const QString valor = QString::fromUtf8(c.valor);
        const QString sql = QStringLiteral("SELECT * FROM T WHERE K = '%1' AND N = 'x'").arg(valor);
        const Shape forma = ShapeOf(sql);
        ASSERT_FALSE(forma.key.isEmpty()) << c.valor;
        const bool libre = *c.parte != 0;
        ASSERT_EQ(forma.free.size(), libre ? 2u : 1u) << c.valor;
        if (libre) {
            EXPECT_EQ(forma.free[0].value, valor) << c.valor;
            EXPECT_EQ(forma.free[0].digits, *c.parte == 'D') << c.valor;
            EXPECT_TRUE(forma.key.contains(QStringLiteral("#") + QLatin1Char(*c.parte))) << c.valor;
        } else {
            EXPECT_TRUE(forma.key.contains(valor)) << c.valor;
        }
    }
}

// A free number's type as the translator reads the literal: the key tells
// an int, a whole number beyond it and a number with a point apart (an
// exponent keeps it in the text); precision and scale as the server counts
// a constant's.
TEST(Forma, EachNumberHasItsTypePrecisionAndScale)
{
    const struct {
        const char *numero;
        char parte;  // how the key writes it; 0: kept in the text
        int prec, scale;
    } casos[] = {
        {"0", 'I', 1, 0},           {"7", 'I', 1, 0},           {"0007", 'I', 1, 0},
        {"1234", 'I', 4, 0},        {"2147483647", 'I', 10, 0}, {"2147483648", 'W', 10, 0},
        {"3000000000", 'W', 10, 0}, {"12345678901234", 'W', 14, 0}, {"12.50", 'R', 4, 2},
        {"1.505", 'R', 4, 3},       {"0.5", 'R', 2, 1},         {"123456.789", 'R', 9, 3},
        {"2.", 'R', 1, 0},          {"1e3", 0, 0, 0},           {"2.5E-2", 0, 0, 0},
    };
    for (const auto &c : casos) {
        const QString numero = QString::fromLatin1(c.numero);
        const Shape forma = ShapeOf(QStringLiteral("SELECT N * %1 AS X FROM T WHERE K = 'x'").arg(numero));
        if (!c.parte) {
            ASSERT_EQ(forma.free.size(), 1u) << c.numero;
            EXPECT_TRUE(forma.key.contains(numero)) << c.numero;
            continue;
        }
        ASSERT_EQ(forma.free.size(), 2u) << c.numero;
        EXPECT_TRUE(forma.key.contains(QStringLiteral("#") + QLatin1Char(c.parte))) << c.numero;
        const NumberType t = TypeOfNumber(forma.free[0].value);
        EXPECT_EQ(t.cls, c.parte) << c.numero;
        EXPECT_EQ(t.prec, c.prec) << c.numero;
        EXPECT_EQ(t.scale, c.scale) << c.numero;
        // as the translator types the same literal
        tsql::gen::Out o;
        tsql::gen::literalKind(numero, o);
        EXPECT_EQ(o.nk, t.cls == 'I' ? tsql::runtime::Int : tsql::runtime::Decimal) << c.numero;
        EXPECT_EQ(o.prec, t.prec) << c.numero;
        EXPECT_EQ(o.scale, t.scale) << c.numero;
    }
}

} // namespace
