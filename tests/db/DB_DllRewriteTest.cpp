// Rewriting of statement texts: restricted SS_ views and the Oracle dialect.
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "support/TestGlobals.h"

#include <gtest/gtest.h>

namespace {

// Pins down, by exact string comparison, how a DB_Dll object rewrites statement texts, with no
// connection opened. In the first half SS_TSinonimos swaps table names for SS_ views, steered by
// the object's gEsAdmin and the global gConfidencialidad. In the second half ORACLE_Dicc and
// FiltraSentenciaOracle turn SQL Server text into Oracle text, and ORACLE_Dicc does so according
// to gConnString. Blanks count in every comparison, so a change in spacing fails a test as surely
// as a wrong name.
class RewriteTest : public testsupport::PanolTest {};

// Rows are filled by position, and the two bools stand side by side: swapping admin and
// confidencialidad still compiles but tests another rule. The in and out texts are UTF-8 bytes,
// which matters for the accented rows.
struct SinonimoCase {
    const char *name;
    bool admin;
    bool confidencialidad;
    const char *in;
    const char *out;
};

// A name is replaced only when the characters around it fit. MA_CUENTAS followed by a blank
// changes, but at the end of the text, or before a comma, a line break or a closing parenthesis,
// it stays. In "X MA_CUENTAS MA_CUENTAS Y" the first match uses up the blank between the names, so
// the second has none before it and is kept.
TEST_F(RewriteTest, RestrictedViewsTable)
{
    const SinonimoCase cases[] = {
        {"table alone is redirected", false, false, "SELECT * FROM MA_CUENTAS WHERE A=1",
         "SELECT * FROM SS_MA_CUENTAS WHERE A=1"},
        {"join with MV_ASIENTOS, confidentiality off: nothing", false, false,
         "SELECT * FROM MV_ASIENTOS A INNER JOIN MA_CUENTAS C ON A.CUENTA = C.CODIGO",
         "SELECT * FROM MV_ASIENTOS A INNER JOIN MA_CUENTAS C ON A.CUENTA = C.CODIGO"},
        {"join with MV_ASIENTOS, confidentiality on: both", false, true,
         "SELECT * FROM MV_ASIENTOS A INNER JOIN MA_CUENTAS C ON A.CUENTA = C.CODIGO",
         "SELECT * FROM SS_MV_ASIENTOS A INNER JOIN SS_MA_CUENTAS C ON A.CUENTA = C.CODIGO"},
        {"name at the very end", false, false, "SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        {"name before a line break", false, false, "SELECT * FROM MA_CUENTAS\nWHERE A=1",
         "SELECT * FROM MA_CUENTAS\nWHERE A=1"},
        {"name before a comma", false, false, "SELECT * FROM MA_CUENTAS, V_TA_CAJAS K WHERE 1=1",
         "SELECT * FROM MA_CUENTAS, SS_V_TA_CAJAS K WHERE 1=1"},
        {"name before a closing parenthesis", false, false, "SELECT * FROM (SELECT * FROM MA_CUENTAS) X",
         "SELECT * FROM (SELECT * FROM MA_CUENTAS) X"},
        {"after a comma only with a dot", false, false, "SELECT X.A,MA_CUENTAS.CODIGO FROM A,MA_CUENTAS WHERE 1=1",
         "SELECT X.A,SS_MA_CUENTAS.CODIGO FROM A,MA_CUENTAS WHERE 1=1"},
        {"after a parenthesis", false, false, "SELECT * FROM (V_TA_DEPOSITO D) WHERE (V_TA_FAMILIAS.X=1)",
         "SELECT * FROM (SS_V_TA_DEPOSITO D) WHERE (SS_V_TA_FAMILIAS.X=1)"},
        {"lower case is recognised, the view is upper case", false, false, "select * from ma_cuentas where a=1",
         "select * from SS_MA_CUENTAS where a=1"},
        {"only MA_CUENTAS after a brace", false, false, "{MA_CUENTAS.CODIGO} {V_TA_CAJAS.X}",
         "{SS_MA_CUENTAS.CODIGO} {V_TA_CAJAS.X}"},
        {"journal accounts and their cost-centre view spelling", false, false,
         "SELECT * FROM AC_CUENTASDIARIO A, AC_CUENTASDIARIO_CCOSTO C WHERE 1=1",
         "SELECT * FROM SS_AC_CUENTASDIARIO A, SS_AC_CUENTAS_DIARIO_CCOSTO C WHERE 1=1"},
        {"marked MV_ASIENTOS never becomes its view", false, true, "SELECT * FROM @admin_MV_ASIENTOS WHERE A=1",
         "SELECT * FROM MV_ASIENTOS WHERE A=1"},
        {"a marker anywhere keeps MA_CUENTAS, others still redirected", false, false,
         "SELECT * FROM MA_CUENTAS C, @Admin_V_TA_CAJAS K, V_TA_DEPOSITO D, SS_MA_CUENTAS S WHERE 1=1",
         "SELECT * FROM MA_CUENTAS C, V_TA_CAJAS K, SS_V_TA_DEPOSITO D, MA_CUENTAS S WHERE 1=1"},
        {"administrator only loses the markers", true, true,
         "SELECT * FROM @ADMIN_MA_CUENTAS , MV_ASIENTOS A WHERE 1=1",
         "SELECT * FROM MA_CUENTAS , MV_ASIENTOS A WHERE 1=1"},
        {"two names in a row: the blank is shared", false, false, "X MA_CUENTAS MA_CUENTAS Y",
         "X SS_MA_CUENTAS MA_CUENTAS Y"},
        {"accented text before the name", false, false, "SELECT 'ÑANDÚ' FROM ma_cuentas WHERE 1=1",
         "SELECT 'ÑANDÚ' FROM SS_MA_CUENTAS WHERE 1=1"},
        {"a long s matches as the case-blind search matches it", false, false, "SELECT * FROM MA_CUENTAſ WHERE 1=1",
         "SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        {"a name cut short is left alone", false, false, "SELECT * FROM MA_CUENTA WHERE 1=1",
         "SELECT * FROM MA_CUENTA WHERE 1=1"},
        {"administrator, marker in lower case after accents", true, false, "SELECT 'é' FROM @admin_MA_CUENTAS",
         "SELECT 'é' FROM MA_CUENTAS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps gEsAdmin from carrying over. gConfidencialidad is global
        // and would carry over, so it is set on each pass, even when false.
        DB_Dll db;
        db.gEsAdmin = c.admin;
        ModGlobal::gConfidencialidad = c.confidencialidad;
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(db.SS_TSinonimos(in), QString::fromUtf8(c.out));
        // The rewritten text comes back as the return value, and the caller's string must stay as
        // it was.
        EXPECT_EQ(in, QString::fromUtf8(c.in));
    }
}

class OracleTest : public testsupport::PanolTest {
protected:
    // The base set-up runs first. The connection string alone is enough to switch ORACLE_Dicc to
    // Oracle, so nothing has to be opened.
    void SetUp() override
    {
        PanolTest::SetUp();
        db.gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=D;User Id=D;Password=D;");
    }
    DB_Dll db;
};

TEST_F(OracleTest, SqlServerConnectionLeavesTextAlone)
{
    // A separate object is used because the fixture's db already carries the Oracle string. The
    // text holds TOP, ISNULL, brackets and a date, all of which the Oracle table below rewrites,
    // so an unchanged result shows that none of those rules ran.
    DB_Dll sql;
    sql.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=S;Database =D;UId=D;Pwd=D;");
    const QString t = QStringLiteral("SELECT TOP 1 ISNULL([A],'') FROM T WHERE F = '01/02/2024'");
    EXPECT_EQ(sql.ORACLE_Dicc(t), t);
}

// TOP n becomes a ROWNUM condition: it opens a WHERE if there is none, joins an existing one with
// AND, and goes before ORDER BY. A date already inside TO_DATE is not wrapped again, only padded:
// '5/1/24' gives '05/01/2024'. A comparison with '' becomes IS NULL, since Oracle treats an empty
// string as null, while a selected '' stays.
TEST_F(OracleTest, TranslationTable)
{
    const std::pair<const char *, const char *> cases[] = {
        {"len", "LENGTH"},
        {"CODIGO", "CODIGO"},
        // TOP with ORDER BY: before, body without the order, the limit, the order.
        {"SELECT TOP 10 CODIGO FROM MA_CUENTAS ORDER BY CODIGO",
         "SELECT  CODIGO FROM MA_CUENTAS    WHERE ROWNUM <= 10  ORDER BY CODIGO"},
        {"SELECT TOP 1 * FROM T WHERE A = 1", "SELECT  * FROM T WHERE A = 1  AND ROWNUM <= 1  "},
        {"SELECT LEN (A), len(B) FROM T", "SELECT LENGTH(A), LENGTH(B) FROM T"},
        {"SELECT [A] FROM [T]", "SELECT \"A\" FROM \"T\""},
        {"SELECT * FROM T WHERE F = '25/12/2024' AND G = '25/12/2024'",
         "SELECT * FROM T WHERE F = TO_DATE('25/12/2024','DD/MM/YYYY') AND G = TO_DATE('25/12/2024','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE F = TO_DATE('5/1/24','DD/MM/YYYY')",
         "SELECT * FROM T WHERE F = TO_DATE('05/01/2024','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE N = 'ABC'", "SELECT * FROM T WHERE N = 'ABC'"},
        {"SELECT CHARINDEX('x', A) FROM T", "SELECT InStr('x', A) FROM T"},
        {"SELECT CONVERT(NVARCHAR, FECHA, 103), CONVERT(INT, N) FROM T",
         "SELECT TO_CHAR( FECHA, 'DD/MM/YYYY'), TO_NUMBER( N) FROM T"},
        {"SELECT '' AS X FROM T WHERE A = '' OR B=''", "SELECT '' AS X FROM T WHERE A  IS NULL  OR B IS NULL "},
        {"SELECT SUBSTRING(A,1,2), ISNULL(B,0) FROM T", "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T"},
        {"SELECT A FROM T WHERE B = 103", "SELECT A FROM T WHERE B = 103"},
    };
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in);
        QString got;
        // If the call throws, got stays empty, the comparison fails as well, and the loop goes on
        // to the next row.
        EXPECT_NO_THROW(got = db.ORACLE_Dicc(QString::fromUtf8(in)));
        EXPECT_EQ(got, QString::fromUtf8(out));
    }
}

TEST_F(OracleTest, UnclosedQuoteRaises)
{
    // A quote without its partner raises vb::Error instead of returning half-translated text.
    EXPECT_THROW(db.ORACLE_Dicc(QStringLiteral("SELECT * FROM T WHERE A = 'x")), vb::Error);
}

TEST_F(OracleTest, FilterDropsWhatOracleCannotTake)
{
    QString a = QStringLiteral("if not exists (select 1 from t)");
    QString b = QStringLiteral("set nocount on");
    QString c = QStringLiteral("INSERT INTO T VALUES (1)");
    EXPECT_EQ(db.FiltraSentenciaOracle(a), QString());
    // The return value is ignored on purpose: the next line looks at b itself, because the filter
    // also empties the caller's variable. That is why the texts are named variables and not
    // literals.
    db.FiltraSentenciaOracle(b);
    EXPECT_EQ(b, QString());
    EXPECT_EQ(db.FiltraSentenciaOracle(c), QStringLiteral("INSERT INTO T VALUES (1)"));
}

} // namespace
