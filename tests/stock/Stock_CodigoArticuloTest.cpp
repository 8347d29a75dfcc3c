// Article code decoding on a real embedded database: scale barcodes under
// every template, the quantity and lot prefixes, the minus forms, the order of
// the lookup statements (seen by the statement spy) and hostile codes.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/ScriptedOperator.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_CodigoArticulo.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Numeric codes are stored as the program writes them: right-aligned to 25.
const char *Fixture = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, idTipo, CodigoBarra, CODIGOBARRADUN, UD_TTE,
                            CODIGOBARRA3, codigoArtProveedor, CuentaProveedor) VALUES
    ('TORN-M8X20', 'TORNILLO M8 X 20', 'UN', 'MA01', printf('%25s', '7790001000011'),
     printf('%25s', '17790001000018'), 'CJ', NULL, 'BUL-820', '2001'),
    (printf('%25s', '77777'), 'QUESO DE MAQUINA', 'KG', 'MA01', NULL, NULL, NULL, NULL, NULL, NULL),
    (printf('%25s', '88888'), 'BANDEJA DE FIAMBRE', 'UN', 'MA01', NULL, NULL, NULL, 'FIAMB-3', NULL, NULL),
    ('GRASA-EP2', 'GRASA LITIO EP2', 'KG', 'MA06', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO V_MA_PRECIOS (IdArticulo, IdLista, TipoLista, IDARTICULOPROVEEDOR, idunidad) VALUES
    ('GRASA-EP2', '   7', 'C', 'YPF-EP2', 'BAL'),
    ('BORRADO', '   7', 'C', 'YPF-OLD', 'TAM'),
    ('TORN-M8X20', '   7', 'V', 'YPF-EP2', 'UN');
)";

// What one call gives back.
struct Resultado {
    bool encontrado = false;
    QString codigo;
    QString descripcion;
    QString unidad;
    double cantidad = 0;
    vb::Currency importe;
    QString lote;
    bool barraPrimero = false;
    std::shared_ptr<ado::Recordset> rs;
};

// What a call passes besides the code; the outputs start at values a call
// must visibly keep or replace.
struct Llamada {
    bool barraPrimero = false;
    QString cuenta;
    QString lista;
    double cantidad = 3;
    vb::Currency importe = vb::Currency::FromRaw(70000);  // 7
    QString lote = QStringLiteral("L-PREVIO");

    Llamada &Barra() { barraPrimero = true; return *this; }
    Llamada &Proveedor(const QString &c, const QString &l = QString()) { cuenta = c; lista = l; return *this; }
    Llamada &EnCero() { cantidad = 0; importe = vb::Currency(); return *this; }
};

class CodigoArticuloTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(Fixture));
        testsupport::ConectaBaseDatos(*db_);
        dbtext::gTrace = [this](const QString &s) { trazas << s; };
    }
    void TearDown() override
    {
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }

    static void Plantilla(const QString &tipo, const QString &decimales = QStringLiteral("2"))
    {
        ModGlobal::gTipoEAN = tipo;
        ModGlobal::gDecimalesEAN = decimales;
    }

    Resultado Busca(const QString &codigo, const Llamada &ll = {})
    {
        Resultado r;
        r.codigo = codigo;
        r.descripcion = QStringLiteral("SIN CAMBIO");
        r.unidad = QStringLiteral("SIN CAMBIO");
        r.cantidad = ll.cantidad;
        r.importe = ll.importe;
        r.lote = ll.lote;
        r.barraPrimero = ll.barraPrimero;
        int16_t aviso = 0;
        r.encontrado = ModGlobal::BuscaArticuloPorCodigo(r.codigo, r.rs, true, r.barraPrimero,
                                                         r.descripcion, ll.cuenta, r.unidad, ll.lista, r.cantidad,
                                                         r.importe, r.lote, QString(), aviso);
        return r;
    }

    long Articulos()
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"), gBaseDatos().gCnn());
        return rs.Value(0).toLongLong();
    }

    static vb::Currency Moneda(double v) { return vb::Currency::FromDouble(v); }
    static QString Ancho25(const QString &codigo) { return QString(25 - codigo.size(), QLatin1Char(' ')) + codigo; }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    QStringList trazas;
};

// The two worked examples of the scale layouts, with and without the minus,
// for an article kept in kilograms and one that is not.
TEST_F(CodigoArticuloTest, WorkedExamplesGiveTheirAmountsAndQuantities)
{
    ModGlobal::gUnidadKG = QStringLiteral("KG");
    struct Caso {
        const char *tipo;
        const char *codigo;
        const char *articulo;
        double cantidad;
        double importe;
    };
    const Caso casos[] = {
        // 2, five code digits, six total digits (1500), a closing digit.
        {"2CCCCCTTTTTT0", "2777770015007", "77777", 1, 15},
        {"2CCCCCTTTTTT0", "-2777770015007", "77777", -1, -15},
        // 0, a filler digit, five code digits, five weight digits (1250), a closing digit.
        {"0CCCCCPPPPP", "0977777012503", "77777", 1.25, 0},
        {"0CCCCCPPPPP", "0988888012503", "88888", 1250, 0},
        // Minus form without the filler digit.
        {"0CCCCCPPPPP", "-077777012503", "77777", -1.25, 0},
        {"0CCCCCPPPPP", "-088888012503", "88888", -1250, 0},
        // No adjustment once the decoding is off: after a quantity prefix,
        // or for a text that is no scale code.
        {"0CCCCCPPPPP", "4*88888", "88888", 4, 0},
        {"0CCCCCQQQQQ", "TORN-M8X20", "TORN-M8X20", 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        Plantilla(QString::fromLatin1(c.tipo));
        trazas.clear();
        const Resultado r = Busca(QString::fromLatin1(c.codigo), Llamada().EnCero());
        EXPECT_TRUE(r.encontrado);
        const QString articulo = QString::fromLatin1(c.articulo);
        const QString guardado = articulo.startsWith(QLatin1Char('T')) ? articulo : Ancho25(articulo);
        EXPECT_EQ(r.codigo, guardado);
        EXPECT_DOUBLE_EQ(r.cantidad, c.cantidad);
        EXPECT_EQ(r.importe, Moneda(c.importe));
        // The decoded code is what is looked up, as an article code first.
        ASSERT_FALSE(trazas.isEmpty());
        EXPECT_EQ(trazas.first(), QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = '") +
                                      guardado + QStringLiteral("'"));
    }
}

// Every template on a 12-character code (start 1), a 13-digit code (start 2)
// and the same with a minus (sign -1). Nothing is found, so the code comes
// back as decoded; quantity 3 and amount 7 were passed in, so "kept" shows.
TEST_F(CodigoArticuloTest, EveryTemplateCutsCodeQuantityAndAmount)
{
    const QString doce = QStringLiteral("123456789012");
    const QString trece = QStringLiteral("2123456789012");
    const QString menos = QStringLiteral("-2123456789012");
    struct Caso {
        const char *tipo;
        QString codigo;
        const char *queda;
        double cantidad;
        double importe;
    };
    const Caso casos[] = {
        {"2CCCCCTTTTTT0", doce, "12345", 1, 6789.01},
        {"2CCCCCTTTTTT0", trece, "12345", 1, 6789.01},
        {"2CCCCCTTTTTT0", menos, "12345", -1, -6789.01},
        {"0CCCCCPPPPPP", doce, "12345", 678.901, 7},
        {"0CCCCCPPPPPP", trece, "12345", 567.89, 7},
        {"0CCCCCPPPPPP", menos, "12345", -567.89, 7},
        {"0CCCCCTTTTT", doce, "23456", 1, 789.01},
        {"0CCCCCTTTTT", trece, "23456", 1, 789.01},
        {"0CCCCCTTTTT", menos, "23456", -1, -789.01},
        {"CCCCCTTTTTT", doce, "12345", 1, 6789.01},
        {"CCCCCTTTTTT", trece, "12345", 1, 789.01},
        {"CCCCCTTTTTT", menos, "12345", -1, -789.01},
        {"CCCC0TTTTTT", doce, "1234", 1, 7},
        {"CCCC0TTTTTT", trece, "1234", 1, 7},
        {"CCCC0TTTTTT", menos, "1234", -1, 7},
        {"CCCCCCTTTTT", doce, "123456", 1, 789.01},
        {"CCCCCCTTTTT", trece, "123456", 1, 789.01},
        {"CCCCCCTTTTT", menos, "123456", -1, 789.01},
        {"CCCCC0PPPPP", doce, "1234", 3, 7},
        {"CCCCC0PPPPP", trece, "1234", 3, 7},
        {"CCCCC0PPPPP", menos, "1234", 3, 7},
        {"CCCCC0QQQQQ", doce, "12345", 3, 7},
        {"CCCCC0QQQQQ", trece, "12345", 3, 7},
        {"CCCCC0QQQQQ", menos, "12345", 3, 7},
        {"CCCCCCPPPPP", doce, "123456", 78.901, 7},
        {"CCCCCCPPPPP", trece, "123456", 78.901, 7},
        {"CCCCCCPPPPP", menos, "123456", -78.901, 7},
        {"CCCCCTTTTT", doce, "23456", 1, 789.01},
        {"CCCCCTTTTT", trece, "23456", 1, 789.01},
        {"CCCCCTTTTT", menos, "23456", -1, 789.01},
        {"CCCCTTTTT", doce, "3456", 1, 789.01},
        {"CCCCTTTTT", trece, "3456", 1, 789.01},
        {"CCCCTTTTT", menos, "3456", -1, 789.01},
        {"CCCCCCQQQQQ", doce, "123456", 789.01, 7},
        {"CCCCCCQQQQQ", trece, "123456", 789.01, 7},
        // A minus signs the quantity, never the article code.
        {"CCCCCCQQQQQ", menos, "123456", -789.01, 7},
        // The code digits read as a number: leading zeros go.
        {"CCCCCCQQQQQ", QStringLiteral("000123456789"), "123", 456.78, 7},
        {"00CCCCPPPPP", doce, "3456", 78.901, 7},
        {"00CCCCPPPPP", trece, "3456", 78.901, 7},
        {"00CCCCPPPPP", menos, "3456", -78.901, 7},
        {"00CCCCQQQQQ", doce, "3456", 789.01, 7},
        {"00CCCCQQQQQ", trece, "3456", 789.01, 7},
        {"00CCCCQQQQQ", menos, "3456", -789.01, 7},
        {"0CCCCCPPPPP", doce, "23456", 78.901, 7},
        {"0CCCCCPPPPP", trece, "23456", 78.901, 7},
        {"0CCCCCPPPPP", menos, "23456", -78.901, 7},
        {"0CCCCCQQQQQ", doce, "23456", 789.01, 7},
        {"0CCCCCQQQQQ", trece, "23456", 789.01, 7},
        {"0CCCCCQQQQQ", menos, "23456", -789.01, 7},
        {"CCCCCPPPPPP", doce, "23456", 78.901, 7},
        {"CCCCCPPPPPP", trece, "23456", 78.901, 7},
        {"CCCCCPPPPPP", menos, "23456", -78.901, 7},
        // Templates are named without regard to case.
        {"2ccccctttttt0", trece, "12345", 1, 6789.01},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.codigo.toStdString());
        Plantilla(QString::fromLatin1(c.tipo));
        const Resultado r = Busca(c.codigo);
        EXPECT_FALSE(r.encontrado);
        EXPECT_EQ(r.codigo, QString::fromLatin1(c.queda));
        EXPECT_DOUBLE_EQ(r.cantidad, c.cantidad);
        EXPECT_EQ(r.importe, Moneda(c.importe));
    }
}

// Which texts are taken for scale codes, what the minus does without a
// template, and the quantity and lot prefixes.
TEST_F(CodigoArticuloTest, ShapesMinusAndPrefixes)
{
    struct Caso {
        const char *tipo;
        bool lotes;
        QString codigo;
        QString queda;
        double cantidad;
        double importe;
        QString lote;
    };
    const QString previo = QStringLiteral("L-PREVIO");
    const Caso casos[] = {
        // No template: the minus still goes, nothing is decoded.
        {"", false, QStringLiteral("-2123456789012"), QStringLiteral("2123456789012"), 3, 7, previo},
        // 13 digits that begin with neither 2 nor 0 are looked up whole.
        {"2CCCCCTTTTTT0", false, QStringLiteral("1123456789012"), QStringLiteral("1123456789012"), 3, 7, previo},
        {"2CCCCCTTTTTT0", false, QStringLiteral("9123456789012"), QStringLiteral("9123456789012"), 3, 7, previo},
        // 12 characters once trimmed but longer with blanks: no value is cut,
        // the code is left alone, the amount passed in takes the sign.
        {"2CCCCCTTTTTT0", false, QStringLiteral("  123456789012  "), QStringLiteral("  123456789012  "), 1, 7, previo},
        // Any 12 characters are cut while a template is configured.
        {"CCCC0TTTTTT", false, QStringLiteral("TORN-M8X20AB"), QStringLiteral("TORN"), 1, 7, previo},
        // A cut that is not a number reads 0.
        {"2CCCCCTTTTTT0", false, QStringLiteral("TORN-M8X20AB"), QStringLiteral("TORN-"), 1, 0, previo},
        // Quantity prefix: taken when not 0, and then no scale decoding.
        {"2CCCCCTTTTTT0", false, QStringLiteral("2*5"), QStringLiteral("5"), 2, 7, previo},
        {"2CCCCCTTTTTT0", false, QStringLiteral("0*1234"), QStringLiteral("0*1234"), 0, 7, previo},
        {"2CCCCCTTTTTT0", false, QStringLiteral("4*  2777770015007"), QStringLiteral("2777770015007"), 4, 7, previo},
        {"2CCCCCTTTTTT0", false, QStringLiteral("2,5*TORN-X"), QStringLiteral("TORN-X"), 2.5, 7, previo},
        {"", false, QStringLiteral("xy*TORN"), QStringLiteral("xy*TORN"), 0, 7, previo},
        // Lot prefix, only while a lot setting is on.
        {"", true, QStringLiteral("123A456"), QStringLiteral("456"), 3, 7, QStringLiteral("123")},
        {"", true, QStringLiteral("123a456"), QStringLiteral("456"), 3, 7, QStringLiteral("123")},
        {"", true, QStringLiteral("A456"), QStringLiteral("456"), 3, 7, QString()},
        {"", true, QStringLiteral("12XA45"), QStringLiteral("12XA45"), 3, 7, previo},
        {"", false, QStringLiteral("123A456"), QStringLiteral("123A456"), 3, 7, previo},
        // Both prefixes: the quantity first, then the lot.
        {"", true, QStringLiteral("6*15A20"), QStringLiteral("20"), 6, 7, QStringLiteral("15")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        Plantilla(QString::fromLatin1(c.tipo));
        ModGlobal::gAsignaLoteIngOP = c.lotes;
        const Resultado r = Busca(c.codigo);
        EXPECT_FALSE(r.encontrado);
        EXPECT_EQ(r.codigo, c.queda);
        EXPECT_DOUBLE_EQ(r.cantidad, c.cantidad);
        EXPECT_EQ(r.importe, Moneda(c.importe));
        EXPECT_EQ(r.lote, c.lote);
    }

    // Three characters or fewer end the barcode-reader mode of the caller.
    EXPECT_FALSE(Busca(QStringLiteral("2*5"), Llamada().Barra()).barraPrimero);
    EXPECT_TRUE(Busca(QStringLiteral("2*55"), Llamada().Barra()).barraPrimero);
}

TEST_F(CodigoArticuloTest, BlankTextRunsNothingAndTouchesNothing)
{
    for (const QString &blanco : {QString(), QStringLiteral("    ")}) {
        const Resultado r = Busca(blanco, Llamada().Barra());
        EXPECT_FALSE(r.encontrado);
        EXPECT_EQ(r.codigo, blanco);
        EXPECT_EQ(r.unidad, QStringLiteral("SIN CAMBIO"));
        EXPECT_EQ(r.descripcion, QStringLiteral("SIN CAMBIO"));
        EXPECT_TRUE(r.barraPrimero);
        EXPECT_DOUBLE_EQ(r.cantidad, 3);
        EXPECT_EQ(r.lote, QStringLiteral("L-PREVIO"));
        EXPECT_EQ(r.rs, nullptr);
    }
    EXPECT_TRUE(trazas.isEmpty());
}

// Without the reader mode, a code found nowhere runs the article statement
// first and last; with it and a supplier's price list, every statement of a
// call runs, twelve at most, and a code with a full stop is tried as typed.
TEST_F(CodigoArticuloTest, LookupChainRunsTheStatementsInOrder)
{
    const QString articulo = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = '");
    const QString barra1 = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  '");
    const QString resto[] = {
        QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  '"),
        QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
                       "CODIGOBARRADUN = '"),
        QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
                       "CODIGOBARRA1 = '"),
        QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB2,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
                       "CODIGOBARRA2 = '"),
        QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB3,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
                       "CODIGOBARRA3 = '"),
        QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB4,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
                       "CODIGOBARRA4 = '"),
    };

    // Numeric codes are fitted to 25 characters.
    QStringList esperadas{articulo + Ancho25(QStringLiteral("4455")) + QStringLiteral("'")};
    for (const QString &p : resto)
        esperadas << p + Ancho25(QStringLiteral("4455")) + QStringLiteral("'");
    esperadas << esperadas.first();
    const Resultado r = Busca(QStringLiteral("4455"));
    EXPECT_FALSE(r.encontrado);
    EXPECT_EQ(trazas, esperadas);
    ASSERT_NE(r.rs, nullptr);
    EXPECT_EQ(r.rs->State(), ado::adStateOpen);
    EXPECT_TRUE(r.rs->BOF());
    EXPECT_EQ(r.unidad, QString());
    EXPECT_EQ(r.descripcion, QStringLiteral("SIN CAMBIO"));

    trazas.clear();
    const QString c = QStringLiteral("XB.12");
    esperadas = QStringList{barra1 + c + QStringLiteral("'"), barra1 + c + QStringLiteral("'")};
    for (const QString &p : resto)
        esperadas << p + c + QStringLiteral("'");
    esperadas << articulo + c + QStringLiteral("'")
              << QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS WHERE "
                                "IDARTICULOPROVEEDOR = 'XB.12' and IDLISTA = '   7' AND TIPOLISTA = 'C'")
              << QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = 'XB.12' "
                                "and CuentaProveedor = '2001'")
              << QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = 'XB.12' "
                                "and CuentaProveedor = '2001'");
    EXPECT_FALSE(
        Busca(c, Llamada().Barra().Proveedor(QStringLiteral(" 2001 "), QStringLiteral(" 7"))).encontrado);
    EXPECT_EQ(trazas, esperadas);

    // A supplier account without a list: only the supplier statement, and no
    // retry for a code without a full stop.
    trazas.clear();
    EXPECT_FALSE(Busca(QStringLiteral("XB-12"), Llamada().Proveedor(QStringLiteral("2001"))).encontrado);
    ASSERT_EQ(trazas.size(), 9);
    EXPECT_TRUE(trazas.last().contains(QStringLiteral("CodigoArtProveedor = 'XB-12' and CuentaProveedor = '2001'")));
}

TEST_F(CodigoArticuloTest, FirstStatementThatFindsEndsTheChain)
{
    // The DUN barcode is the third statement without the reader mode.
    Resultado r = Busca(QStringLiteral("17790001000018"));
    EXPECT_TRUE(r.encontrado);
    EXPECT_EQ(trazas.size(), 3);
    EXPECT_EQ(r.codigo, QStringLiteral("TORN-M8X20"));
    EXPECT_EQ(r.descripcion, QStringLiteral("TORNILLO M8 X 20"));
    EXPECT_EQ(r.unidad, QStringLiteral("UN"));  // the base unit, not the package's
    ASSERT_NE(r.rs, nullptr);
    EXPECT_FALSE(r.rs->BOF());
    EXPECT_EQ(r.rs->Value(QStringLiteral("codigoArtProveedor")).toString(), QStringLiteral("BUL-820"));

    // The caller's own recordset is the one handed back.
    trazas.clear();
    auto propio = std::make_shared<ado::Recordset>();
    r = Resultado{};
    r.rs = propio;
    r.codigo = QStringLiteral("FIAMB-3");
    bool barra = false;
    int16_t aviso = 0;
    EXPECT_TRUE(ModGlobal::BuscaArticuloPorCodigo(r.codigo, r.rs, false, barra, r.descripcion, QString(), r.unidad,
                                                  QString(), r.cantidad, r.importe, r.lote, QString(), aviso));
    EXPECT_EQ(r.rs, propio);
    EXPECT_EQ(r.codigo, Ancho25(QStringLiteral("88888")));
    EXPECT_EQ(trazas.size(), 6);  // found as its fourth further barcode
    EXPECT_EQ(propio->LockType, ado::adLockOptimistic);

    // Reader mode: a 13-digit barcode is found before any cut, and with the
    // counted layout an article not kept in kilograms comes back with 1.
    ModGlobal::gUnidadKG = QStringLiteral("KG");
    Plantilla(QStringLiteral("0CCCCCQQQQQ"));
    trazas.clear();
    r = Busca(QStringLiteral("7790001000011"), Llamada().Barra().EnCero());
    EXPECT_TRUE(r.encontrado);
    EXPECT_EQ(trazas.size(), 1);
    EXPECT_EQ(r.codigo, QStringLiteral("TORN-M8X20"));
    EXPECT_DOUBLE_EQ(r.cantidad, 1);
}

TEST_F(CodigoArticuloTest, SupplierCodeThroughThePurchaseList)
{
    const Llamada lista = Llamada().Proveedor(QStringLiteral("2001"), QStringLiteral("7"));
    Resultado r = Busca(QStringLiteral("YPF-EP2"), lista);
    EXPECT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, QStringLiteral("GRASA-EP2"));
    EXPECT_EQ(r.descripcion, QStringLiteral("GRASA LITIO EP2"));
    EXPECT_EQ(r.unidad, QStringLiteral("KG"));

    // A list row whose article is gone: not found, with the list's article and unit.
    r = Busca(QStringLiteral("YPF-OLD"), lista);
    EXPECT_FALSE(r.encontrado);
    EXPECT_EQ(r.codigo, QStringLiteral("BORRADO"));
    EXPECT_EQ(r.unidad, QStringLiteral("TAM"));
    EXPECT_EQ(r.descripcion, QStringLiteral("SIN CAMBIO"));

    // Not in the list: the supplier's code on the article itself.
    r = Busca(QStringLiteral("BUL-820"), lista);
    EXPECT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, QStringLiteral("TORN-M8X20"));
    // Another supplier's account does not find it.
    EXPECT_FALSE(Busca(QStringLiteral("BUL-820"), Llamada().Proveedor(QStringLiteral("2002"))).encontrado);
}

// The divisor of T and Q digits; a setting outside 0 to 4 stops a T or Q
// decoding with error 11 and leaves P layouts alone.
TEST_F(CodigoArticuloTest, DecimalsSettingGivesTheDivisor)
{
    const struct {
        const char *decimales;
        double cantidad;
    } casos[] = {{"", 1250}, {"0", 1250}, {"1", 125}, {"2", 12.5}, {"3", 1.25}, {"4", 0.125}, {"2 dec", 12.5}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.decimales);
        Plantilla(QStringLiteral("0CCCCCQQQQQ"), QString::fromLatin1(c.decimales));
        EXPECT_DOUBLE_EQ(Busca(QStringLiteral("0900001012503")).cantidad, c.cantidad);
    }

    for (const char *tipo : {"0CCCCCQQQQQ", "CCCCCCTTTTT"}) {
        Plantilla(QString::fromLatin1(tipo), QStringLiteral("5"));
        try {
            Busca(QStringLiteral("0900001012503"));
            ADD_FAILURE() << tipo << " decoded without a divisor";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, 11);
        }
    }
    Plantilla(QStringLiteral("0CCCCCPPPPP"), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(Busca(QStringLiteral("0900001012503")).cantidad, 1.25);

    // The counted layout whose code digits are no number.
    Plantilla(QStringLiteral("CCCCCCQQQQQ"));
    try {
        Busca(QStringLiteral("ABCDEF123456"));
        ADD_FAILURE() << "a code of letters read as a number";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 13);
    }
}

// Quotes, very long texts and control characters reach every statement as
// plain literal text: nothing is found, nothing is changed, no box is shown.
TEST_F(CodigoArticuloTest, HostileCodesAreLookedUpSafelyAndNotFound)
{
    const long antes = Articulos();
    const QString hostiles[] = {
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("x.' OR '1'='1"),  // a full stop: also tried as typed
        QStringLiteral("'; DELETE FROM V_MA_ARTICULOS; --"),
        QStringLiteral("TORN-M8X20' --"),
        QString(200, QLatin1Char('\'')),
        QString(200, QLatin1Char('9')),
        QStringLiteral("TORN\t-M8\r\nX20\x01\x1b"),
        QStringLiteral("7790001000011") + QChar(0),
        QStringLiteral("' OR 1=1 --x"),  // 12 characters: cut by the template too
    };
    for (const bool plantilla : {false, true}) {
        Plantilla(plantilla ? QStringLiteral("2CCCCCTTTTTT0") : QString());
        for (const QString &h : hostiles) {
            SCOPED_TRACE(h.toStdString());
            const Resultado r = Busca(h, Llamada().Barra().Proveedor(QStringLiteral("2001"), QStringLiteral("7")));
            EXPECT_FALSE(r.encontrado);
            EXPECT_EQ(gBaseDatos().gCnn().Errors().Count(), 0);
        }
    }
    // A hostile supplier account finds nothing either.
    EXPECT_FALSE(Busca(QStringLiteral("BUL-820"), Llamada().Proveedor(QStringLiteral("x' OR '1'='1"))).encontrado);
    EXPECT_EQ(Articulos(), antes);
}

TEST_F(CodigoArticuloTest, TemplateSettingsAreKeptTrimmed)
{
    QString sql = QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                                 "('DATOS', 'TIPOEAN', ' 0CCCCCPPPPP '), ('DATOS', 'DECIMALESEAN', ' 3 ')");
    gBaseDatos().EjecutaConsultaSQL(sql);
    ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0);
    ModGlobal::CargaPlantillaEAN();
    EXPECT_EQ(ModGlobal::gTipoEAN, QStringLiteral("0CCCCCPPPPP"));
    EXPECT_EQ(ModGlobal::gDecimalesEAN, QStringLiteral("3"));
}

} // namespace
