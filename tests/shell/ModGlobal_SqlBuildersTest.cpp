// Statement texts built from the shared field list.
#include "shell/ModGlobal_SqlBuilders.h"

#include "db/DB_Dll.h"
#include "vb/VbError.h"
#include "support/TestGlobals.h"

#include <gtest/gtest.h>

namespace {

using namespace ModGlobal;

class SqlBuilders : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        gCamposSQL.clear();
    }
    void TearDown() override
    {
        gCamposSQL.clear();
        PanolTest::TearDown();
    }
};

TEST_F(SqlBuilders, AgregaCampoSQLDropsQuotesAndWritesLiterals)
{
    QString a = QStringLiteral("D'Angelo");
    AgregaCampoSQL(QStringLiteral("NOMBRE"), a, QStringLiteral("'"), true);
    EXPECT_EQ(a, QStringLiteral("DAngelo"));  // in the caller's variable too
    QString b = QStringLiteral("nUlL");
    AgregaCampoSQL(QStringLiteral("OBS"), b, QStringLiteral("'"), false);
    QString c = QStringLiteral("12,5");
    AgregaCampoSQL(QStringLiteral("CANTIDAD"), c, QStringLiteral("@"), false);
    QString d = QStringLiteral("7");
    AgregaCampoSQL(QStringLiteral("SECUENCIA"), d, QString(), false);
    ASSERT_EQ(gCamposSQL.size(), 4u);
    EXPECT_EQ(gCamposSQL[0].Campo, QStringLiteral("NOMBRE"));
    EXPECT_EQ(gCamposSQL[0].Valor, QStringLiteral("'DAngelo'"));
    EXPECT_EQ(gCamposSQL[1].Valor, QStringLiteral("Null"));
    EXPECT_EQ(gCamposSQL[2].Valor, QStringLiteral("12.5"));
    EXPECT_EQ(gCamposSQL[3].Valor, QStringLiteral("7"));

    // A new list starts over with one entry.
    QString e = QStringLiteral("X");
    AgregaCampoSQL(QStringLiteral("TC"), e, QStringLiteral("'"), true);
    ASSERT_EQ(gCamposSQL.size(), 1u);
    EXPECT_EQ(gCamposSQL[0].Valor, QStringLiteral("'X'"));

    // Asked to keep a typed text whole: the quote stays and the literal
    // doubles it, so it cannot end the literal early.
    QString f = QStringLiteral("Llave O'Brien");
    AgregaCampoSQL(QStringLiteral("DESCRIPCION"), f, QStringLiteral("'"), false, false);
    EXPECT_EQ(f, QStringLiteral("Llave O'Brien"));
    EXPECT_EQ(gCamposSQL.back().Valor, QStringLiteral("'Llave O''Brien'"));
}

// A number literal reads the typed text once, with the regional separators
// (thousands "." and decimal ",").
TEST_F(SqlBuilders, TheNumberLiteralReadsTheTypedTextOnce)
{
    const std::pair<const char *, const char *> casos[] = {
        {"1.234,56", "1234.56"}, {"70,25", "70.25"}, {"1.000,5", "1000.5"}, {" 95 ", "95"}, {"", "0"}, {"-0,5", "-0.5"}};
    for (const auto &[tecleado, literal] : casos) {
        QString v = QString::fromLatin1(tecleado);
        AgregaCampoSQL(QStringLiteral("PRECIO1"), v, QStringLiteral("@"), true);
        EXPECT_EQ(gCamposSQL.back().Valor, QString::fromLatin1(literal)) << tecleado;
    }
}

TEST_F(SqlBuilders, InsertAndUpdateTexts)
{
    QStringList sentencias;
    QString v1 = QStringLiteral("x"), v2 = QStringLiteral("3");
    AgregaCampoSQL(QStringLiteral("a"), v1, QStringLiteral("'"), true);
    AgregaCampoSQL(QStringLiteral("b"), v2, QStringLiteral("@"), false);
    QString cond;
    ArmaSentenciaSQL(gCamposSQL, sentencias, QStringLiteral("T"), false, cond, true);
    EXPECT_EQ(sentencias.at(0), QStringLiteral("INSERT INTO T (a,b) VALUES ('x',3)"));
    ASSERT_EQ(gCamposSQL.size(), 2u);  // kept

    cond = QStringLiteral("id=1");
    ArmaSentenciaSQL(gCamposSQL, sentencias, QStringLiteral("T"), true, cond, false);
    EXPECT_EQ(sentencias.at(1), QStringLiteral("UPDATE T SET a = 'x',b = 3  WHERE id=1"));
    EXPECT_EQ(cond, QStringLiteral(" WHERE id=1"));
    // Reset to one empty entry: the next statement must start a new list.
    ASSERT_EQ(gCamposSQL.size(), 1u);
    EXPECT_TRUE(gCamposSQL[0].Campo.isEmpty());

    QString v3 = QStringLiteral("y");
    AgregaCampoSQL(QStringLiteral("a"), v3, QStringLiteral("'"), true);
    cond = QStringLiteral("id in (select id from U where x=1)");
    const QString antes = cond;
    ArmaSentenciaSQL(gCamposSQL, sentencias, QStringLiteral("T"), true, cond, false);
    EXPECT_EQ(cond, antes);
    EXPECT_EQ(sentencias.at(2), QStringLiteral("UPDATE T SET a = 'y' id in (select id from U where x=1)"));
}

TEST_F(SqlBuilders, ArmaValuesSQLAppendsToTheHeadAndEmptiesTheList)
{
    gCamposSQL = {{QStringLiteral("TC"), QStringLiteral("'SI'")}, {QStringLiteral("N"), QStringLiteral("0")}};
    QString s = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    ArmaValuesSQL(s, gCamposSQL, true);
    EXPECT_EQ(s, QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,N) VALUES ('SI',0)"));
    EXPECT_TRUE(gCamposSQL.empty());
    // One field, none, and a list kept for the caller.
    std::vector<CampoSQL> uno{{QStringLiteral("A"), QStringLiteral("NULL")}}, ninguno;
    QString t = QStringLiteral("X");
    ArmaValuesSQL(t, uno, false);
    EXPECT_EQ(t, QStringLiteral("X(A) VALUES (NULL)"));
    EXPECT_EQ(uno.size(), 1u);
    QString v;
    ArmaValuesSQL(v, ninguno, true);
    EXPECT_EQ(v, QStringLiteral("() VALUES ()"));
}

TEST_F(SqlBuilders, ArmaCondicionAndBuscaEnArray)
{
    const QStringList dos{QStringLiteral("A1"), QStringLiteral("B2")};
    EXPECT_EQ(ArmaCondicion(QStringLiteral(" idarticulo "), QStringLiteral("="), dos, QStringLiteral(" OR "),
                            QStringLiteral("'"), false, false),
              QStringLiteral(" idarticulo ='A1' OR  idarticulo ='B2'"));
    // A quote inside a code stays inside its literal.
    EXPECT_EQ(ArmaCondicion(QStringLiteral("c"), QStringLiteral("="),
                            {QStringLiteral("O'B"), QStringLiteral("X' OR 1=1 --")}, QStringLiteral(" OR "),
                            QStringLiteral("'"), false, false),
              QStringLiteral("c='O''B' OR c='X'' OR 1=1 --'"));
    EXPECT_EQ(ArmaCondicion(QStringLiteral("c"), QStringLiteral("="), {QStringLiteral("1")}, QStringLiteral(" OR "),
                            QString(), true, false),
              QStringLiteral("c=1 OR c is null "));
    EXPECT_EQ(ArmaCondicion(QStringLiteral("c"), QStringLiteral("="),
                            {QStringLiteral(""), QStringLiteral(" "), QStringLiteral("2")}, QStringLiteral(" OR "),
                            QString(), false, true),
              QStringLiteral("c= OR c=2"));
    EXPECT_EQ(ArmaCondicion(QStringLiteral("c"), QStringLiteral("="), {}, QStringLiteral(" OR "), QString(), false,
                            false),
              QStringLiteral("1=1"));

    const QStringList lista{QStringLiteral("Lote1"), QStringLiteral("LOTE2"), QStringLiteral("lote2")};
    EXPECT_EQ(BuscaEnArray(lista, QStringLiteral("lote2"), 0), 1);
    EXPECT_EQ(BuscaEnArray(lista, QStringLiteral("lote2"), 2), 2);
    EXPECT_EQ(BuscaEnArray(lista, QStringLiteral("lote1"), 1), -1);
    EXPECT_EQ(BuscaEnArray(lista, QStringLiteral("lote1"), 5), -1);
}

TEST_F(SqlBuilders, AdaptaSQLOracleTranslatesOnlyOnOracle)
{
    struct Caso {
        const char *sql;
        const char *oracle;
    };
    const Caso casos[] = {
        {"LEN", "LENGTH"},
        {"len", "LENGTH"},
        {"Nombre", "Nombre"},
        {"", ""},
        {"SELECT top 10 * FROM CONTROL_ACCESO", "SELECT  *  FROM CONTROL_ACCESO WHERE ROWNUM <=  10 "},
        {"SELECT TOP 1 * FROM T ORDER BY ID DESC", "SELECT  *  FROM T ORDER BY ID DESC WHERE ROWNUM <=  1 "},
        {"SELECT * FROM T WHERE LEN(X) > 2", "SELECT * FROM T WHERE LEN(X) > 2"},
    };
    DB_Dll &db = gBaseDatos();
    db.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=S;Database =D;UId=D;Pwd=D;");
    for (const Caso &c : casos)
        EXPECT_EQ(AdaptaSQLOracle(QString::fromLatin1(c.sql)), QString::fromLatin1(c.sql)) << c.sql;
    db.gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=D;User Id=D;Password=D;");
    for (const Caso &c : casos)
        EXPECT_EQ(AdaptaSQLOracle(QString::fromLatin1(c.sql)), QString::fromLatin1(c.oracle)) << c.sql;
    // A TOP with nothing to count raises to the caller.
    EXPECT_THROW(AdaptaSQLOracle(QStringLiteral("SELECT top 5 Nombre FROM T")), vb::Error);
    ResetDatabaseObjects();
}

} // namespace
