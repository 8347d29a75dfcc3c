// The dialect translator: each program text, translated, runs on SQLite
// (with stand-ins for the collations and functions the engine registers) and
// gives the server's rows.
#include "TsqlTestDb.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tsql;
using tsqltest::TestDb;

namespace {

// The breaks are named so that a batch can hold a lone CR as well as CR LF, both of which the
// translator has to pass over between statements.
const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");

// One program text with the database state it needs and the result it must give. The lists below
// fill the fields by position, so a new field has to go last or the lists must change with it.
struct Case {
    const char *name;
    // This text reaches SQLite untranslated, so its dates have to be in the stored form, such as
    // '2023-03-05 09:10:00'. The pointer is only borrowed: case A39 takes it from a temporary byte
    // array, which lives until the runCases call ends. Moving that list into a named variable
    // would leave the pointer dangling.
    const char *fixture;  // SQLite text run first
    // A QString and not a plain literal, because some texts are put together from pieces with CR,
    // LF or the character 255 between them.
    QString tsql;         // the program's text
    // NULL is written out and an empty text leaves nothing, so "EF|ABCDEF|" ends in an empty third
    // column. An empty string stands for a query without rows, and a failure is expected as a text
    // starting with "error: ".
    const char *expected; // rows "a|b;c|d" of the query results, " / " between results
};

// Runs the cases in order and compares the text that run() gives with the expected one. A mismatch
// is recorded and the loop goes on, so one run shows the failures of the whole list.
void runCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        // A new database per case keeps rows, identity values and altered tables from reaching the
        // next one. A51 relies on it when it expects the first identity value, 1.
        TestDb db;
        // An empty fixture is skipped. The first character is read without a null check, so a case
        // without a fixture has to give "" and not a null pointer.
        if (*c.fixture)
            db.exec(QString::fromUtf8(c.fixture));
        // Both the fixture and the expected rows are decoded as UTF-8, which accented data such as
        // "Pañol" needs. The case name and the program text are printed on failure because the
        // loop itself gives no hint of which case it was in.
        EXPECT_EQ(db.run(c.tsql), QString::fromUtf8(c.expected)) << c.name << "\n" << c.tsql.toStdString();
    }
}

} // namespace

// TOP has to act after the sort: A03 inserts ID 9 before 7 and expects 7. A share is rounded up,
// so 50 percent of five rows is 2.5 and gives three. In A06 the inner query looks for a shorter
// code that sorts before the outer one: '0101' and '0102' find '01', while '02' finds none, as
// '01' is just as long and '0101' longer, and so gives NULL.
TEST(TsqlDialect, TopHintsOwnersAndSubqueries)
{
    // Comparisons ignore case and trailing blanks but the stored text comes back as it is: A02
    // finds 'ir  ' by 'IR' and returns it with its blanks. In A55 voucher 1 has quantities 3 and
    // 2, and the descending sort picks 3; voucher 2 has none, so its NULL fails the test for more
    // than 0. The three-part name must still lead to the column types, or 'C1' + '02' would be
    // added as numbers and not joined to "C102".
    runCases({
        {"A01 TOP 1 with(nolock), LTRIM(RTRIM()) compared in the suite's collation",
         "INSERT INTO V_TA_UNIDAD VALUES ('UN','UNIDAD'),('KG','KILOGRAMO');",
         QStringLiteral("SELECT TOP 1  * FROM V_TA_UNIDAD with(nolock)  WHERE LTRIM(RTRIM(IdUnidad)) ='un'"), "UN|UNIDAD"},
        {"A02", "INSERT INTO V_TA_CPTE (Codigo, SISTEMA) VALUES ('ir  ','STOCK');",
         QStringLiteral("SELECT TOP 1 * FROM V_TA_CPTE with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='IR' "), "ir  |STOCK|NULL|NULL|NULL"},
        {"A03 LIMIT after the caller's ORDER BY",
         "INSERT INTO V_MV_CPTEACCIONES (ID,TC,IdComprobante,Tipo_accion) VALUES (9,'SI','0001000000123X','B'),(7,'SI','0001000000123X','A');",
         QStringLiteral("SELECT TOP 1 ID, Tipo_accion FROM V_MV_cpteACCIONES with(nolock)   WHERE IDCOMPROBANTE = '0001000000123X' AND TC = 'SI' ORDER BY ID"),
         "7|A"},
        {"A05 TOP 0", "INSERT INTO AUX_MV_CPTE (TC) VALUES ('X');", QStringLiteral("SELECT TOP 0 * FROM AUX_MV_CPTE"), ""},
        {"A06 TOP 100 PERCENT and a correlated TOP 1 with ORDER BY, dbo. owner",
         "INSERT INTO V_TA_FAMILIAS (IdFamilia) VALUES ('01'),('0101'),('0102'),('02');",
         QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"),
         "01|NULL;0101|01;0102|01;02|NULL"},
        {"TOP n PERCENT below 100 keeps that share, rounded up",
         "INSERT INTO V_TA_FAMILIAS (IdFamilia) VALUES ('01'),('02'),('03'),('04'),('05');",
         QStringLiteral("SELECT TOP 50 PERCENT IdFamilia FROM V_TA_FAMILIAS ORDER BY IdFamilia"), "01;02;03"},
        {"A53 [db].DBO.table of the current database",
         "INSERT INTO V_TA_DEPOSITO VALUES ('   1','CENTRAL');",
         QStringLiteral("SELECT IdDeposito,Descripcion FROM [EMPRESA1].DBO.V_TA_DEPOSITO WHERE IDDEPOSITO = '   1'"), "   1|CENTRAL"},
        {"the columns of a three-part name are typed from the catalog",
         "INSERT INTO MA_DESTINATARIOS (Cliente, Codigo) VALUES ('C1','02');",
         QStringLiteral("SELECT Cliente + Codigo FROM [EMPRESA1].dbo.MA_DESTINATARIOS"), "C102"},
        {"A18 N'' literals and dbo.T.col names",
         "INSERT INTO V_MV_STOCK (TC,IDCOMPROBANTE,IDCOMPLEMENTO) VALUES ('RM','0001',0),('FC','0002',0);",
         QStringLiteral("SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE FROM dbo.V_MV_Stock WHERE (dbo.V_MV_Stock.TC = N'RM') ORDER BY dbo.V_MV_Stock.IDCOMPROBANTE"),
         "RM|0001"},
        {"A55 TOP 1 inside a derived table's correlated subquery",
         "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,ANULADA) VALUES ('NP','1',0),('NP','2',0);"
         "INSERT INTO C_MV_CpteInsumos (TC,IdComprobante,CANTIDADUD) VALUES ('NP','1',3),('NP','1',2);",
         QStringLiteral(" SELECT * FROM ( SELECT IDCOMPROBANTE , (Select top 1 c_mv_cpteinsumos.cantidadud from c_mv_cpteinsumos WHERE c_mv_cpteinsumos.cantidadud > 0 and c_mv_cpteinsumos.TC=C_MV_CPTE.tc and  c_mv_cpteinsumos.idcomprobante= C_MV_CPTE.idcomprobante ORDER BY cantidadud DESC) as preparado FROM C_MV_CPTE  with(nolock)  WHERE TC = 'NP' AND anulada = 0) as a WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC"),
         "1|3"},
        {"A20 @@IDENTITY keeps the FROM: one row per table row",
         "INSERT INTO AUX_MV_CPTE (TC) VALUES ('A'),('B'),('C');",
         QStringLiteral("SELECT @@IDENTITY AS ID FROM AUX_MV_CPTE"), "3;3;3"},
        {"A54 'FC'AND without a blank",
         "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA) VALUES ('FC','1','PEREZ SA'),('FC','2','GOMEZ');",
         QStringLiteral("SELECT IDCOMPROBANTE FROM C_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND CUENTA LIKE '%perez%'  ORDER BY IDCOMPROBANTE DESC"),
         "1"},
    });
}

// ISNULL takes the type of its first argument, so in A10 the number 0 becomes the text '0', which
// typeof confirms. In A13 style 103 leaves the day alone, so the rows of 09:10 and 17:45 fall into
// one group and 2 + 3 gives 5. A style has no effect from text to text: CONVERT(VARCHAR(5),
// '2023-03-31', 108) merely cuts to "2023-", while the same call on a datetime gives "14:05".
TEST(TsqlDialect, FunctionsAndConvert)
{
    // CHARINDEX ignores case, so in A15 a search for 'e' rules out both ' 1E05' and ' 2e10'. The
    // maximum is one of texts: in A33 ' 1000' beats '  999' because its second character is a
    // digit and not a blank. In A19 the time is dropped before comparing, so IDs 4 and 5 share the
    // day and the larger one wins. The A37 shape takes 15 as the sum and subtracts 0 for the NULL
    // row and 5 for the row where 8 isn't below 5, leaving 10.
    runCases({
        {"A09 ISNULL and the first of duplicated names",
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO,IDUNIDAD,UD_TTE,CODIGOBARRADUN) VALUES ('A1','UN','CJ','17791234000017');",
         QStringLiteral("SELECT IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = '17791234000017'"),
         "UN|CJ"},
        {"A10 isnull(text,0)as without a blank gives the text '0'",
         "INSERT INTO V_MV_STOCK (TC,IDCOMPROBANTE,Tc_origen,Idcomprobante_origen) VALUES ('IR','45','OC','0001000000030A'),('IR','45','OC',NULL);",
         QStringLiteral("Select isnull(Idcomprobante_origen,0)as Idcomprobante_origen, typeof(isnull(Idcomprobante_origen,0)) from v_mv_stock  with(nolock) where tc='IR' and idcomprobante='45' and Tc_origen='OC' group by Idcomprobante_origen order by 1"),
         "0|text;0001000000030A|text"},
        {"A13 CONVERT(VARCHAR(10), date, 103) in the list and in GROUP BY",
         "INSERT INTO SolicitudPnlDet (NroSolicitud,Cantidad,FhHsAutorizacion) VALUES ('1',2,'2023-03-05 09:10:00'),('1',3,'2023-03-05 17:45:00');",
         QStringLiteral("SELECT SUM(SOLICITUDPNLDET.CANTIDAD) AS CANTIDAD, CONVERT(VARCHAR(10), SOLICITUDPNLDET.fhhsautorizacion, 103) as fhhsautorizacion FROM SOLICITUDPNLDET WHERE not SOLICITUDPNLDET.fhhsautorizacion is null GROUP BY CONVERT(VARCHAR(10), SOLICITUDPNLDET.fhhsautorizacion, 103)"),
         "5|05/03/2023"},
        {"A14 LEFT(x,n)",
         "INSERT INTO TA_CONFIGURACION (Clave,Descripcion) VALUES ('TALLE_ART_EXTRA','XL'),('COLOR_ART_X','XL');",
         QStringLiteral("SELECT Clave FROM TA_CONFIGURACION WHERE LEFT(CLAVE,10) ='TALLE_ART_' AND DESCRIPCION = 'XL'"), "TALLE_ART_EXTRA"},
        {"RIGHT(x,n), also longer than the text",
         "INSERT INTO TA_CONFIGURACION (Clave) VALUES ('ABCDEF');",
         QStringLiteral("SELECT RIGHT(Clave,2), RIGHT(Clave, 10), RIGHT(Clave, 0) FROM TA_CONFIGURACION"), "EF|ABCDEF|"},
        {"A15 SUBSTRING and CHARINDEX",
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES (' 1000'),(' 1E05'),(' 2e10'),('A001');",
         QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0"),
         " 1000"},
        {"A16 LEN(LTRIM(RTRIM()))",
         "INSERT INTO V_TA_FAMILIAS (IdFamilia) VALUES ('01'),('0101'),('0102'),('0201');",
         QStringLiteral("SELECT MAX(Idfamilia) AS Maximo From v_ta_familias WHERE substring(idfamilia,1,2) = '01' and LEN(LTRIM(RTRIM(Idfamilia))) = 4 "),
         "0102"},
        {"A17 SUBSTRING in GROUP BY",
         "INSERT INTO SolicitudPnl (NroSolicitud) VALUES ('0001000000001A'),('0001000000002A'),('0002000000001A');",
         QStringLiteral("SELECT     SUBSTRING(NroSolicitud, 1, 4) AS Suc From SolicitudPnl GROUP BY SUBSTRING(NroSolicitud, 1, 4)"), "0001;0002"},
        {"A19 DBO.FN_SOLO_FECHA compared with a short date",
         "INSERT INTO TA_COTIZACION (ID,FECHA_HORA) VALUES (4,'2023-03-31 09:00:00'),(5,'2023-03-31 16:00:00'),(6,'2023-04-01 10:00:00');",
         QStringLiteral("SELECT top 1 ID FROM TA_COTIZACION WITH(NOLOCK) WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '31/03/2023' AND ID = (SELECT MAX(ID) AS ELID FROM TA_COTIZACION WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '31/03/2023' )"),
         "5"},
        {"A11 SELECT without FROM, getDate()", "",
         QStringLiteral("select  length(getDate()) >= 19 as fecha"), "1"},
        {"CONVERT to numbers and dates, CAST", "",
         QStringLiteral("SELECT CONVERT(INT, '12'), CONVERT(datetime, '31/03/2023', 103), CAST('1.50' AS money), CONVERT(VARCHAR(5), CONVERT(datetime, '31/03/2023 14:05:09'), 108), CONVERT(VARCHAR(5), '2023-03-31', 108)"),
         "12|2023-03-31 00:00:00|1.5|14:05|2023-"},
        {"A33 SUBSTRING compared with a blank",
         "INSERT INTO V_MV_STOCK (NroLote) VALUES ('  998'),('  999'),(' 1000'),('L0045');",
         QStringLiteral("SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') "), " 1000"},
        {"A27 join and a user with a trailing blank",
         "INSERT INTO TA_USUARIOS VALUES ('JUAN','Pañol');INSERT INTO V_TA_RUBROS VALUES ('JUAN','FRMQUELVO');",
         QStringLiteral("SELECT TA_USUARIOS.Nombre FROM TA_USUARIOS  with(nolock) INNER JOIN V_TA_RUBROS ON TA_USUARIOS.USUARIO = V_TA_RUBROS.IdRubro  WHERE (TA_USUARIOS.USUARIO = 'juan ') AND (V_TA_RUBROS.Descripcion LIKE '%FrmQuelvo%')"),
         "Pañol"},
        {"A26 trailing blank of a literal against LTRIM(RTRIM())",
         "INSERT INTO stk_despachos VALUES ('l0045','D1');",
         QStringLiteral(" select * from stk_despachos where ltrim(rtrim(NroLote)) = 'L0045 '"), "l0045|D1"},
        {"CASE with ISNULL inside an aggregate (A37 shape)",
         "INSERT INTO C_MV_CpteInsumos (IDARTICULO,CANTIDADUD,RECEPCIONADOUD) VALUES ('A100',10,NULL),('A100',5,8);",
         QStringLiteral(" SELECT SUM(CANTIDADUD) - SUM(CASE WHEN isnull(RECEPCIONADOUD,0)<CANTIDADUD THEN isnull(RECEPCIONADOUD,0) ELSE CANTIDADUD END) AS SUMACANTIDAD  FROM C_MV_CpteInsumos where idarticulo = 'A100'"),
         "10"},
    });
}

// The same operator means different things by the types on its sides. Between text columns +
// joins, and a NULL part makes the whole NULL; with a number on one side it adds, so 2 + '3' is 5.
// Comparison follows the same rule: the text '0001' equals the number 1, and a number column
// equals '0001'. In A30 the quoted 99999999 is compared as a number, so the equal row is left out
// and 120 remains.
TEST(TsqlDialect, TypesDecideConcatenationAndComparison)
{
    // Day-first reading decides A36: '01/03/2023' is the first of March and keeps one row, whereas
    // the third of January would keep all three. In A31 a comparison with null is never true, so
    // the row with 5 stays out and the sum is 2. For the function results, ' ab' fails the first
    // query, since LTRIM gives 'ab' and UPPER(RTRIM()) gives ' AB'; the other two rows pass.
    // Grouping by LTRIM then puts 'ab' and 'AB ' together as one group of two.
    runCases({
        {"A21 + between text columns concatenates; NULL propagates",
         "INSERT INTO MA_DESTINATARIOS VALUES ('C0001','12','0001','PEREZ JUAN','X'),('C0002',NULL,'0001','PEREZ ANA','Y');",
         QStringLiteral("SELECT  Nombre, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre LIKE '%perez%'  ORDER BY Nombre"),
         "PEREZ ANA|NULL;PEREZ JUAN|C0001120001"},
        {"A22 SUCURSAL + NUMERO + LETRA compared with a literal",
         "INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,CUENTA,IMPORTE) VALUES ('FC','0001','00000123','A','C0001',10.5),('FC','0001','00000124','A','C0001',3);",
         QStringLiteral("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL + NUMERO + LETRA = '000100000123a'  AND CUENTA = 'C0001' "),
         "10.5"},
        {"+ between numbers stays arithmetic; a text literal meeting a number adds",
         "INSERT INTO MV_ASIENTOS (TC,IMPORTE,[NUMERO ASIENTO]) VALUES ('FC',10,2);",
         QStringLiteral("SELECT IMPORTE + 5, [NUMERO ASIENTO] + '3' FROM MV_ASIENTOS"), "15|5"},
        {"A29 a text column compared with a number compares as a number",
         "INSERT INTO V_TA_CPTE (Codigo,X_SUC_DEFAULT) VALUES ('IR','0001'),('IR','0002');",
         QStringLiteral("Select X_SUC_DEFAULT from v_ta_cpte  with(nolock)  where codigo = 'IR' and X_SUC_DEFAULT = 1"), "0001"},
        {"a text column in a list of numbers compares as a number",
         "INSERT INTO V_TA_CPTE (Codigo,X_SUC_DEFAULT) VALUES ('IR','0001'),('OC','0002'),('SI','0003');",
         QStringLiteral("Select Codigo from v_ta_cpte where X_SUC_DEFAULT IN (1, '2') ORDER BY 1"), "IR;OC"},
        {"function results compared with each other, grouped and ordered in the suite's collation",
         "INSERT INTO V_TA_CPTE (Codigo,SISTEMA) VALUES (' ab','STOCK'),('AB ','stock'),('x','STOCK');",
         QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE LTRIM(Codigo) = UPPER(RTRIM(Codigo)) SELECT LTRIM(Codigo), COUNT(*) FROM V_TA_CPTE GROUP BY LTRIM(Codigo) ORDER BY LTRIM(Codigo)"),
         "2 / ab|2;x|1"},
        {"A30 a number column compared with a quoted number",
         "INSERT INTO C_MV_CPTE (TC,SUCURSAL,LETRA,NUMERO) VALUES ('OC','0001','X',120),('OC','0001','X',99999999);",
         QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND SUCURSAL = '0001' AND NUMERO < '99999999' AND LETRA = 'X' "),
         "120"},
        {"a number column equals '0001'",
         "INSERT INTO V_TA_CPTE (Codigo,X_ULTIMO_NRO) VALUES ('IR',1),('OC',2);",
         QStringLiteral("SELECT Codigo FROM V_TA_CPTE WHERE X_ULTIMO_NRO = '0001' OR X_ULTIMO_NRO IN ('0003')"), "IR"},
        {"A31 = null matches nothing",
         "INSERT INTO V_MV_STOCK (IDARTICULO,IDDEPOSITO,anulado,Cant_BL) VALUES ('A100','   1',0,2),('A100','   1',NULL,5),('A100','   1',1,7);",
         QStringLiteral("Select sum(Cant_BL) as Cant_BL from v_MV_stock where (anulado = 0 or anulado = null) and idarticulo = 'A100' and IDDeposito = '   1'"),
         "2"},
        {"A35 NOT IN with the suite's collation",
         "INSERT INTO V_TA_CPTE (Codigo,SISTEMA,DESCRIPCION) VALUES ('ajp ','STOCK','A'),('IR','STOCK','B'),('SI','STOCK','C');",
         QStringLiteral("SELECT CODIGO FROM V_TA_CPTE  with(nolock) WHERE SISTEMA = 'STOCK' AND CODIGO NOT IN('AJP','AJN','TR','PE','DVPE','TRP') ORDER BY DESCRIPCION"),
         "IR;SI"},
        {"IN with a function on the left takes the suite's collation",
         "INSERT INTO V_TA_CPTE (Codigo) VALUES (' ajp'),('IR');",
         QStringLiteral("SELECT CODIGO FROM V_TA_CPTE WHERE LTRIM(CODIGO) IN ('AJP ','X')"), " ajp"},
        {"A36 a day-first date compared with a date column",
         "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,FECHA) VALUES ('PR','1','2023-03-15 00:00:00'),('PR','2','2023-02-28 00:00:00'),('PR','3','2023-01-03 00:00:00');",
         QStringLiteral(" SELECT IDCOMPROBANTE FROM C_MV_CPTE with(nolock)  WHERE TC = 'PR' and fecha >= '01/03/2023'  ORDER BY IDCOMPROBANTE DESC"),
         "1"},
        {"A37 date and time cut-off on a qualified column",
         "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,FECHA) VALUES ('OC','1','2023-03-02 14:29:59'),('OC','2','2023-03-02 14:30:00');",
         QStringLiteral("SELECT c_mv_cpte.IDCOMPROBANTE FROM C_MV_CPTE where c_mv_cpte.fecha >= '02/03/2023 14:30:00'"), "2"},
        {"A38 an empty text against a date is 1900-01-01",
         "INSERT INTO MV_ASIENTOS (TC,FECHA) VALUES ('FC','2023-03-31 00:00:00');",
         QStringLiteral("SELECT TC, [NUMERO ASIENTO] FROM MV_ASIENTOS with(nolock) WHERE TC='FC' AND FECHA='' GROUP BY TC, [NUMERO ASIENTO]"), ""},
        {"A39 bracketed names and CHR(255) in a literal",
         QString::fromUtf8("INSERT INTO MV_ASIENTOS (TC,MES_OPERATIVO,PERIODO,TIPO_REG,[NUMERO ASIENTO]) VALUES ('X',3,2023,'\xC3\xBFRS',7),('X',3,2023,'',12),('X',4,2023,'',40);").toUtf8().constData(),
         QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WITH(NOLOCK) WHERE MES_OPERATIVO = 3 AND (TIPO_REG = '") + QChar(255)
             + QStringLiteral("RS' OR TIPO_REG = '') AND PERIODO = 2023"),
         "12"},
        {"BETWEEN with date literals",
         "INSERT INTO C_MV_CPTE (IDCOMPROBANTE,FECHA) VALUES ('1','2023-03-10 00:00:00'),('2','2023-04-10 00:00:00');",
         QStringLiteral("SELECT IDCOMPROBANTE FROM C_MV_CPTE WHERE FECHA BETWEEN '01/03/2023' AND '31/03/2023'"), "1"},
        {"COLLATE Latin1_General_CI_AI joins without regard to accents",
         "INSERT INTO V_TA_TipoArticulo VALUES ('t1','ACME');INSERT INTO V_MA_ARTICULOS (IDARTICULO,IDTIPO) VALUES ('A1','T1');",
         QStringLiteral("SELECT dbo.V_TA_TipoArticulo.Descripcion FROM dbo.V_MA_ARTICULOS INNER JOIN dbo.V_TA_TipoArticulo ON dbo.V_TA_TipoArticulo.IdTipo COLLATE Latin1_General_CI_AI = dbo.V_MA_ARTICULOS.IDTIPO COLLATE Latin1_General_CI_AI"),
         "ACME"},
    });
}

// When several joins come before their ON clauses, the clauses close them from the inside out,
// like brackets. In A JOIN B JOIN C ON x ON y, x belongs to B and C and y to A and the pair. A
// translation that attached each ON to the nearest table on its left in written order would test
// columns against the wrong tables.
TEST(TsqlDialect, NestedJoins)
{
    // In A08 the pair of article and brand is joined first and then hung on the request lines by
    // the LEFT JOIN, so the line for Z999, which has no article, survives with two NULLs. In A07
    // the RIGHT JOIN keeps the articles without a brand, but the WHERE on the brand's key then
    // drops those rows, since their key is NULL; only b200 is left, which matches 'B200' without
    // regard to case.
    runCases({
        {"A08 A LEFT OUTER JOIN B RIGHT OUTER JOIN C ON x ON y",
         "INSERT INTO SolicitudPnl (NroSolicitud,UNEGOCIO,Finalizada) VALUES ('0001000000012X','   1',0);"
         "INSERT INTO SolicitudPnlDet (NroSolicitud,IdArticulo,Cantidad,Estado) VALUES ('0001000000012X','a100',5,0),('0001000000012X','Z999',1,0);"
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO,IDTIPO,CODIGOBARRA) VALUES ('A100','T1','779');"
         "INSERT INTO V_TA_TipoArticulo VALUES ('t1','ACME');",
         QStringLiteral("SELECT     dbo.SolicitudPnlDet.IdArticulo, SUM(dbo.SolicitudPnlDet.Cantidad) AS CANTIDAD, dbo.V_MA_ARTICULOS.CODIGOBARRA,   dbo.V_TA_TipoArticulo.Descripcion AS Marca  FROM         dbo.SolicitudPnl INNER JOIN   dbo.SolicitudPnlDet ON dbo.SolicitudPnl.NroSolicitud = dbo.SolicitudPnlDet.NroSolicitud LEFT OUTER JOIN   dbo.V_TA_TipoArticulo RIGHT OUTER JOIN   dbo.V_MA_ARTICULOS ON   dbo.V_TA_TipoArticulo.IdTipo COLLATE Latin1_General_CI_AI = dbo.V_MA_ARTICULOS.IDTIPO COLLATE Latin1_General_CI_AI ON   dbo.SolicitudPnlDet.IdArticulo COLLATE Latin1_General_CI_AI = dbo.V_MA_ARTICULOS.IDARTICULO COLLATE Latin1_General_CI_AI  Where (SolicitudPnlDet.Estado = 0) AND (dbo.SolicitudPnl.UNEGOCIO = '   1') And (dbo.SolicitudPnl.Finalizada = 0)  GROUP BY dbo.SolicitudPnlDet.IdArticulo, dbo.V_MA_ARTICULOS.CODIGOBARRA, dbo.V_TA_TipoArticulo.Descripcion ORDER BY 1"),
         "a100|5|779|ACME;Z999|1|NULL|NULL"},
        {"A07 RIGHT OUTER JOIN chain with aliases inside a derived table with TOP",
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO,DESCRIPCION) VALUES ('A100','X'),('b200','Y'),('C300','Z');"
         "INSERT INTO V_TA_TipoArticulo VALUES ('B200','T');",
         QStringLiteral("SELECT IDARTICULO,DESCRIPCION FROM( SELECT TOP 50 m.IDARTICULO, m.DESCRIPCION FROM dbo.V_TA_TipoArticulo RIGHT OUTER JOIN dbo.V_MA_ARTICULOS AS m ON dbo.V_TA_TipoArticulo.IdTipo  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI  WHERE (dbo.V_TA_TipoArticulo.IdTipo = 'B200') ) AS A WHERE IDARTICULO <> 'A100'"),
         "b200|Y"},
        {"JOIN ... JOIN ... ON ... ON ...",
         "INSERT INTO SolicitudPnl (NroSolicitud) VALUES ('1');INSERT INTO SolicitudPnlDet (NroSolicitud,IdArticulo) VALUES ('1','A');"
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO,DESCRIPCION) VALUES ('a','ART');",
         QStringLiteral("SELECT V_MA_ARTICULOS.DESCRIPCION FROM SolicitudPnl JOIN SolicitudPnlDet JOIN V_MA_ARTICULOS ON SolicitudPnlDet.IdArticulo = V_MA_ARTICULOS.IDARTICULO ON SolicitudPnl.NroSolicitud = SolicitudPnlDet.NroSolicitud"),
         "ART"},
        {"old-style comma join",
         "INSERT INTO SolicitudPnl (NroSolicitud,UNEGOCIO) VALUES ('1','U');INSERT INTO SolicitudPnlDet (NroSolicitud,IdArticulo) VALUES ('1','A');",
         QStringLiteral("SELECT unegocio, IdArticulo FROM SolicitudPnl, SolicitudPnlDet WHERE SolicitudPnl.NroSolicitud = SolicitudPnlDet.NroSolicitud"),
         "U|A"},
    });
}

// Most texts end in a SELECT that reads back what was written, with nothing but a blank before it,
// so they also check that the translator finds where one statement stops and the next begins. The
// count mismatch case stands apart: two values for seven columns must come back as an error. The
// seven leave out the identity column, which is how A51 can insert seven values and still get ID
// 1.
TEST(TsqlDialect, WritingStatements)
{
    // A bit column turns a value into 0 or 1 on writing and in comparison: row A gets 1 from -1
    // and later 1 from 2, and both 'true' and -1 find it. In A45 the second and third IF find the
    // row of the first, the third in spite of its capitals, so one row remains. In A46 one NULL
    // row is enough for the UPDATE to reach both. In A49 the default counts for rows added later,
    // so JUAN keeps NULL and ANA gets an empty text.
    runCases({
        {"A40 UPDATE SET a 'dd/mm/yy hh:mm' date",
         "INSERT INTO CONTROL_ACCESO (ID) VALUES (57);",
         QStringLiteral("UPDATE CONTROL_ACCESO  SET EGRESO = '31/03/23 18:05' WHERE EGRESO IS NULL AND  ID = 57 SELECT EGRESO FROM CONTROL_ACCESO"),
         "2023-03-31 18:05:00"},
        {"A41 and A43 dates with seconds and at midnight",
         "INSERT INTO SolicitudPnlDet (NroSolicitud) VALUES ('0001000000012X'),('0001000000012X');INSERT INTO C_MV_CPTE (IDCOMPROBANTE) VALUES ('01');",
         QStringLiteral("UPDATE SolicitudPnlDet SET FhHsConfirmacion ='31/03/2023 14:05:09' WHERE NroSolicitud = '0001000000012X'")
             + QStringLiteral(" UPDATE C_MV_CPTE SET CERRADA = 0, FECHA = '31/03/2023' WHERE IDCOMPROBANTE = '01'")
             + QStringLiteral(" SELECT FhHsConfirmacion FROM SolicitudPnlDet SELECT FECHA FROM C_MV_CPTE"),
         "2023-03-31 14:05:09;2023-03-31 14:05:09 / 2023-03-31 00:00:00"},
        {"A42 INSERT of a day-first date and time",
         "",
         QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('05/04/2023 09:15:00','A100','TORNILLO 3/8','sa') SELECT * FROM V_MV_FALTANTES"),
         "2023-04-05 09:15:00|A100|TORNILLO 3/8|sa"},
        {"A44 voucher action row, quoted numbers into a number column",
         "",
         QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,Proceso,ProcesoLote,Cuenta) VALUES ('SI','0001000000123X',0,'A','31/03/23 18:05','JUAN','PC01','Panol','Panol 0','','') SELECT FECHAHORA, IdComplemento FROM V_MV_CPTEACCIONES"),
         "2023-03-31 18:05:00|0"},
        {"bit columns keep 0 or 1: -1, 'True' and other non-zero values are 1",
         "",
         QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, SUSPENDIDO, SUSPENDIDOV) VALUES ('A', -1, 'False') ")
             + QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, SUSPENDIDO, SUSPENDIDOV) VALUES ('B', 0, 'True') ")
             + QStringLiteral("UPDATE V_MA_ARTICULOS SET SUSPENDIDOV = 2 WHERE IDARTICULO = 'A' ")
             + QStringLiteral("SELECT IDARTICULO, SUSPENDIDO, SUSPENDIDOV FROM V_MA_ARTICULOS WHERE SUSPENDIDO = 'true' OR SUSPENDIDO = -1"),
         "A|1|1"},
        {"numbers into a text column keep their written form",
         "",
         QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, COLUMNA1) VALUES (21, -1.50) SELECT TC, COLUMNA1 FROM AUX_MV_CPTE"), "21|-1.50"},
        {"A45 IF NOT EXISTS(...) INSERT, three runs",
         "",
         QStringLiteral("if not exists(select Usuario from Aux_MV_Cpte where Usuario = 'PC01|juan' and TC = 'FC' and IdComprobante = '000100000123A' and IdComplemento = '0')  INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento) VALUES ('PC01|juan','FC','000100000123A','0') ")
             + QStringLiteral("if not exists(select Usuario from Aux_MV_Cpte where Usuario = 'PC01|juan' and TC = 'FC' and IdComprobante = '000100000123A' and IdComplemento = '0')  INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento) VALUES ('PC01|juan','FC','000100000123A','0') ")
             + QStringLiteral("if not exists(select Usuario from Aux_MV_Cpte where Usuario = 'PC01|JUAN' and TC = 'FC')  INSERT INTO Aux_MV_Cpte(Usuario,TC) VALUES ('PC01|JUAN','FC') ")
             + QStringLiteral("SELECT Usuario, IdComplemento, typeof(IdComplemento) FROM Aux_MV_Cpte"),
         "PC01|juan|0|integer"},
        {"A46 IF EXISTS(...) UPDATE every row once one qualifies",
         "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,FECHARECEPCION) VALUES ('OC','0001000000045A',NULL),('OC','0001000000045A','2023-03-10 00:00:00');",
         QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where TC='OC' and IDCOMPROBANTE='0001000000045A' and fecharecepcion is null)  UPDATE c_mv_cpte set FechaRecepcion='31/03/2023' where TC='OC' and IDCOMPROBANTE='0001000000045A' SELECT FECHARECEPCION FROM C_MV_CPTE"),
         "2023-03-31 00:00:00;2023-03-31 00:00:00"},
        {"A47 IF NOT EXISTS with the row already there",
         "INSERT INTO V_TA_DEPOSITO VALUES ('   1','X');",
         QStringLiteral("IF NOT EXISTS(SELECT * FROM V_TA_DEPOSITO WHERE IdDeposito='   1') INSERT INTO V_TA_DEPOSITO (IdDeposito,Descripcion) VALUES ('   1','DEPOSITO CENTRAL') SELECT COUNT(*) FROM V_TA_DEPOSITO"),
         "1"},
        {"A48 IF EXISTS and its UPDATE across CR LF",
         "INSERT INTO V_TA_RUBROS VALUES ('  12','HERRAM.');",
         QStringLiteral("if exists(select idrubro from v_ta_rubros where idrubro = '  12') ") + CR + LF
             + QStringLiteral(" update v_ta_rubros set descripcion = 'HERRAMIENTAS' where idrubro = '  12' ") + CR + LF
             + QStringLiteral("select descripcion from v_ta_rubros"),
         "HERRAMIENTAS"},
        {"IF EXISTS ... DELETE",
         "INSERT INTO V_TA_RUBROS VALUES ('1','A'),('2','B');",
         QStringLiteral("IF EXISTS (SELECT * FROM V_TA_RUBROS WHERE IdRubro = '2') DELETE V_TA_RUBROS WHERE IdRubro = '1' SELECT IdRubro FROM V_TA_RUBROS"), "2"},
        {"A50 DELETE t WHERE without FROM, and the padded key",
         "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO) VALUES ('f    ','U     '),('g','U');",
         QStringLiteral("DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'F' AND USUARIO= 'u' SELECT FORMULARIO FROM TA_CONFIG_FORM"), "g"},
        {"B01 DELETE and INSERT joined by a blank",
         "INSERT INTO TA_CONFIGURACION (Grupo,Clave,Valor) VALUES ('DATOS','STOCK_DIASANALISIS_OCPENDIENTE','15');",
         QStringLiteral("DELETE ta_configuracion where clave='STOCK_DIASANALISIS_OCPENDIENTE' INSERT into ta_configuracion (grupo,clave,valor) values('DATOS','STOCK_DIASANALISIS_OCPENDIENTE','30') SELECT valor FROM ta_configuracion"),
         "30"},
        {"A51 INSERT INTO t SELECT without a column list leaves the identity out",
         "INSERT INTO V_TA_DEPOSITO VALUES ('1','A');",
         QStringLiteral(" INSERT INTO AUX_MV_CPTE SELECT 'TC', 'U', 'T', 'S', IdDeposito, 0, Descripcion FROM V_TA_DEPOSITO SELECT ID, TC, COLUMNA1 FROM AUX_MV_CPTE"),
         "1|TC|A"},
        {"INSERT ... SELECT with a count mismatch fails",
         "",
         QStringLiteral("INSERT INTO AUX_MV_CPTE SELECT 'TC', 'U' FROM V_TA_DEPOSITO"),
         "error: 2 values for 7 columns [INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, Seccion, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1) SELECT 'TC', 'U' FROM V_TA_DEPOSITO]"},
        {"A49 ALTER TABLE dbo.T ADD ... CONSTRAINT DF_ DEFAULT: old rows NULL, new rows the default",
         "INSERT INTO TA_USUARIOS VALUES ('JUAN','Juan');",
         QStringLiteral("ALTER TABLE dbo.TA_USUARIOS ADD MAILFIRMA varchar(100) Null  CONSTRAINT DF_TA_USUARIOS_MAILFIRMA DEFAULT ('') INSERT INTO TA_USUARIOS (Usuario) VALUES ('ANA') SELECT Usuario, MAILFIRMA FROM TA_USUARIOS WHERE MAILFIRMA = '' OR MAILFIRMA IS NULL ORDER BY Usuario"),
         "ANA|;JUAN|NULL"},
        {"UPDATE ... FROM with the target joined",
         "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,CUENTA) VALUES ('OC','1','X'),('OC','2','Y');"
         "INSERT INTO C_MV_CpteInsumos (TC,IdComprobante,CUENTA) VALUES ('OC','1',NULL),('OC','2',NULL);",
         QStringLiteral("UPDATE i SET CUENTA = c.CUENTA FROM C_MV_CpteInsumos i INNER JOIN C_MV_CPTE c ON c.TC = i.TC AND c.IDCOMPROBANTE = i.IdComprobante WHERE c.IDCOMPROBANTE = '2' SELECT IdComprobante, CUENTA FROM C_MV_CpteInsumos ORDER BY 1"),
         "1|NULL;2|Y"},
        {"DELETE t FROM t JOIN ...",
         "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,ANULADA) VALUES ('OC','1',1),('OC','2',0);"
         "INSERT INTO C_MV_CpteInsumos (TC,IdComprobante) VALUES ('OC','1'),('OC','2');",
         QStringLiteral("DELETE C_MV_CpteInsumos FROM C_MV_CpteInsumos INNER JOIN C_MV_CPTE ON C_MV_CPTE.IDCOMPROBANTE = C_MV_CpteInsumos.IdComprobante WHERE C_MV_CPTE.ANULADA = 1 SELECT IdComprobante FROM C_MV_CpteInsumos"),
         "2"},
        {"B15 keyword and CR inside a literal stay there",
         "",
         QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('05/04/2023 09:15:00','A100','CAJA") + CR
             + QStringLiteral(" UPDATE 3/8','sa') SELECT Descripcion FROM V_MV_FALTANTES"),
         "CAJA\r UPDATE 3/8"},
        {"a quote inside a literal never breaks out",
         "INSERT INTO V_TA_RUBROS VALUES ('1','A');",
         QStringLiteral("INSERT INTO V_TA_RUBROS VALUES ('2','x''); DELETE FROM V_TA_RUBROS; --') SELECT Descripcion FROM V_TA_RUBROS ORDER BY IdRubro"),
         "A;x'); DELETE FROM V_TA_RUBROS; --"},
        {"TRUNCATE TABLE", "INSERT INTO V_TA_RUBROS VALUES ('1','A');",
         QStringLiteral("TRUNCATE TABLE V_TA_RUBROS SELECT COUNT(*) FROM V_TA_RUBROS"), "0"},
    });
}

// Checks the translator's own output and not the rows: how a batch is cut up, what kind each piece
// has, where it began in the program's text and which table it concerns.
TEST(TsqlDialect, StatementKindsOffsetsAndTables)
{
    TestDb db;
    // The batch mixes the separators that can stand between statements: blanks, lone CRs, CR LF
    // and nothing but a keyword. It isn't run, so the commit followed by a rollback and the column
    // lists don't have to make sense together.
    const QString batch = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + CR + QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC01')") + CR
        + QStringLiteral("SELECT @@TRANCOUNT") + CR + QStringLiteral("SET NOCOUNT ON") + CR + LF + QStringLiteral("GO") + CR + LF
        + QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ") + QStringLiteral(" COMMIT TRAN ROLLBACK TRANSACTION UPDATE V_TA_RUBROS SET Descripcion = 'x'")
        + QStringLiteral(" select  top 1 * from V_MA_ARTICULOS a inner join V_TA_TipoArticulo t on a.IDTIPO = t.IdTipo");
    // The database is passed in because translation depends on the types of the columns, as in the
    // cases where + joins or adds.
    const Batch b = Translate(batch, db);
    // The error is read only when there is one, as the message is built just on failure.
    ASSERT_FALSE(b.error) << b.error->description.toStdString();
    // The count is asserted because the lines below index up to 9. SET NOCOUNT ON and GO count as
    // statements too, which makes ten out of eight that do something.
    ASSERT_EQ(b.statements.size(), 10u);
    // The kinds stand in the order of the batch. SELECT @@TRANCOUNT has a kind of its own and
    // isn't a plain query, while SET NOCOUNT ON and GO are both Noop.
    const Kind kinds[] = {Kind::Begin, Kind::Modify, Kind::TranCount, Kind::Noop, Kind::Noop, Kind::Query,
                          Kind::Commit, Kind::Rollback, Kind::Modify, Kind::Query};
    // The kinds are cast to int so that a mismatch prints as two numbers, with the index of the
    // statement after them.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(int(b.statements[i].kind), int(kinds[i])) << i;
    // The original text ends with the statement's last word: the blank and the three CRs after it
    // belong to neither this statement nor the next.
    EXPECT_EQ(b.statements[0].original, QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_EQ(b.statements[0].offset, 0);
    // A transaction statement carries no SQLite text, so a caller has to act on its kind and can't
    // simply execute the text.
    EXPECT_TRUE(b.statements[0].sqlite.isEmpty());
    EXPECT_EQ(b.statements[1].original, QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC01')"));
    // Offsets count characters of the whole batch, line breaks included: 17 for BEGIN TRANSACTION,
    // one blank and three CRs put the INSERT at 21.
    EXPECT_EQ(b.statements[1].offset, batch.indexOf(QLatin1String("INSERT")));
    // For a statement on one table the name is given, whether it reads or writes.
    EXPECT_EQ(b.statements[1].table, QStringLiteral("CONTROL_ACCESO"));
    EXPECT_EQ(b.statements[5].table, QStringLiteral("AUX_ERR"));
    // The exact text is compared here: the hint is gone, TOP 1 has moved to the end as LIMIT 1 and
    // the runs of blanks are reduced to one.
    EXPECT_EQ(b.statements[5].sqlite, QStringLiteral("SELECT * FROM AUX_ERR LIMIT 1"));
    EXPECT_EQ(b.statements[8].table, QStringLiteral("V_TA_RUBROS"));
    // A query over a join has no single table to name, so the field stays empty; a reader must
    // allow for that even when the kind is Query.
    EXPECT_TRUE(b.statements[9].table.isEmpty());
}

// Checks that a fault anywhere in a batch rejects the batch as a whole, with the server's error
// number and its wording.
TEST(TsqlDialect, BadInputIsAnErrorAndNothingRuns)
{
    // One database serves the whole list, because these texts are only translated and not run, so
    // no case can change what the next one sees.
    TestDb db;
    // The number of apostrophes decides which error a name like D'ANGELO gives. In the first case
    // the literal closes after D and the last apostrophe opens one that never ends, so error 105
    // quotes the rest, CR included. With O'HARA beside it the apostrophes pair up again, and the
    // fault is the bare word ANGELO, error 102. In 'A100'' the doubled apostrophe is content, so
    // that literal runs to the end of the text.
    struct Case {
        QString sql;
        // The two date errors differ by cause: 242 is for a text shaped like a date whose parts
        // are out of range, such as 31 February, and 241 for one that can't be read as a date at
        // all, such as 'ayer'.
        long native;
        // The wording is compared in full, so the quoted fragment has to keep the program's own
        // spelling, blanks and line break.
        QString description;
    } cases[] = {
        // B08: an apostrophe inside a value that the program did not double
        {QStringLiteral("BEGIN TRANSACTION ") + CR + CR + QStringLiteral("INSERT INTO V_TA_RUBROS VALUES ('1','A')") + CR
             + QStringLiteral("INSERT INTO TA_USUARIOS (Usuario) VALUES ('D'ANGELO')") + CR,
         105, QStringLiteral("Unclosed quotation mark after the character string ')\r'.")},
        {QStringLiteral("UPDATE SOLICITUDPNLDET SET ESTADO = 2 WHERE IDARTICULO = 'A100'' AND ESTADO = 1 "),
         105, QStringLiteral("Unclosed quotation mark after the character string 'A100'' AND ESTADO = 1 '.")},
        {QStringLiteral("INSERT INTO TA_USUARIOS (Usuario, Nombre) VALUES ('D'ANGELO','O'HARA')"), 102,
         QStringLiteral("Incorrect syntax near 'ANGELO'.")},
        {QStringLiteral("SELECT TOP abc * FROM V_TA_RUBROS"), 102, QStringLiteral("Incorrect syntax near 'abc'.")},
        {QStringLiteral("DELETE V_TA_RUBROS MERGE INTO X"), 102, QStringLiteral("Incorrect syntax near 'MERGE'.")},
        {QStringLiteral("SELECT * FROM V_TA_RUBROS WHERE (IdRubro = '1'"), 102, QStringLiteral("Incorrect syntax near '1'.")},
        {QStringLiteral("SELECT * FROM V_TA_RUBROS WHERE IdRubro = '1')"), 102, QStringLiteral("Incorrect syntax near ')'.")},
        {QStringLiteral("SELECT * FROM V_TA_RUBROS WHERE IdRubro = @Codigo"), 137,
         QStringLiteral("Must declare the scalar variable \"@Codigo\".")},
        {QStringLiteral("UPDATE CONTROL_ACCESO SET EGRESO = '31/02/2023'"), 242,
         QStringLiteral("The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.")},
        {QStringLiteral("UPDATE CONTROL_ACCESO SET EGRESO = 'ayer'"), 241,
         QStringLiteral("Conversion failed when converting date and/or time from character string.")},
    };
    for (const auto &c : cases) {
        const Batch b = Translate(c.sql, db);
        // Asserted because the next two lines read through b.error.
        ASSERT_TRUE(b.error) << c.sql.toStdString();
        EXPECT_EQ(b.error->native, c.native) << c.sql.toStdString();
        EXPECT_EQ(b.error->description, c.description) << c.sql.toStdString();
        // The first case opens with a BEGIN TRANSACTION and a correct INSERT, and even these must
        // be missing from the result. Otherwise a caller could run the start of a batch and leave
        // its transaction open.
        EXPECT_TRUE(b.statements.empty());
    }
}

// Calls the date reader directly, without a statement around it, for the forms of text it takes,
// for the settings that change the order of the parts and for the error number it hands back.
TEST(TsqlDialect, DateLiteralForms)
{
    // Two-digit years split at 50: 49 is 2049 and 50 is 1950. With year first and separators the
    // middle part is the day, so "2023-05-04" is 5... read as day 05 of month 04, and "2023-03-31"
    // fails for want of a month 31; the same date with a T and a time is read year, month, day.
    // Rounding can carry all the way up: 23:59:59.999 on 31 December becomes midnight of the next
    // year, while .002 becomes .003.
    struct Case {
        const char *text;
        const char *stored;  // empty: not a date
    } cases[] = {
        {"31/03/2023", "2023-03-31 00:00:00"},
        {"31/03/23 18:05", "2023-03-31 18:05:00"},
        {"5/4/2023 9:15:00", "2023-04-05 09:15:00"},
        {"31/03/2023 14:05:09", "2023-03-31 14:05:09"},
        {"01/01/49", "2049-01-01 00:00:00"},
        {"01/01/50", "1950-01-01 00:00:00"},
        {"20230331", "2023-03-31 00:00:00"},
        // year first with separators: year, day, month under the day-first setting
        {"2023-05-04", "2023-04-05 00:00:00"},
        // the canonical three digits, as a stored date keeps them; datetime
        // rounds to three-hundredths of a second
        {"2023-05-04 14:05:09.250", "2023-04-05 14:05:09.250"},
        {"31/12/2023 23:59:59.999", "2024-01-01 00:00:00"},
        {"31/12/2023 23:59:59.5", "2023-12-31 23:59:59.500"},
        {"31/12/2023 23:59:59.002", "2023-12-31 23:59:59.003"},
        {"2023-03-31", ""},
        {"2023-03-31T14:05:09", "2023-03-31 14:05:09"},
        {"", "1900-01-01 00:00:00"},
        {"29/02/2024", "2024-02-29 00:00:00"},
        {"29/02/2023", ""},
        {"31/13/2023", ""},
        {"ayer", ""},
        {"31/03/2023 25:00", ""},
    };
    for (const auto &c : cases) {
        // Having no value is turned into an empty text, which is how an empty stored column states
        // that the text must be refused. The empty input isn't such a case: it gives 1900-01-01.
        const auto d = DateLiteral(QString::fromLatin1(c.text));
        EXPECT_EQ(d.value_or(QString()), QString::fromLatin1(c.stored)) << c.text;
    }
    // SET DATEFORMAT: the order of the parts; a four-digit year first is read
    // year, month, day unless the day comes before the month
    const struct {
        // The letters give the order of year, month and day. Under "dym" the text "2026-11-06"
        // starts with the year all the same, but day still precedes month, so it is 11 June; under
        // "mdy" the text "13/01/2026" has no month 13 and is refused.
        const char *order, *text, *stored;
    } orders[] = {
        {"mdy", "06/11/2026", "2026-06-11 00:00:00"}, {"ymd", "2026-06-11", "2026-06-11 00:00:00"},
        {"ymd", "26/06/11", "2026-06-11 00:00:00"},   {"ydm", "2026/11/06", "2026-06-11 00:00:00"},
        {"myd", "06/2026/11", "2026-06-11 00:00:00"}, {"dym", "11/2026/06", "2026-06-11 00:00:00"},
        {"dym", "2026-11-06", "2026-06-11 00:00:00"}, {"mdy", "13/01/2026", ""},
    };
    for (const auto &o : orders) {
        // The null pointer says that the error number isn't wanted, and false keeps the reading of
        // datetime, in contrast to the call below that passes true.
        const auto d = DateLiteral(QString::fromLatin1(o.text), nullptr, false, QString::fromLatin1(o.order));
        // The order is printed with the text because the same text can be right under one setting
        // and wrong under another.
        EXPECT_EQ(d.value_or(QString()), QString::fromLatin1(o.stored)) << o.order << " " << o.text;
    }
    // date and datetime2 read it year, month, day
    EXPECT_EQ(DateLiteral(QStringLiteral("2023-03-31"), nullptr, true).value_or(QString()), QStringLiteral("2023-03-31 00:00:00"));
    // Starting from 0 shows that the call itself wrote the number. The text is the one just
    // accepted with true as the third argument; read as a datetime its month would be 31, hence
    // out of range, 242, and not unreadable, 241.
    long native = 0;
    EXPECT_FALSE(DateLiteral(QStringLiteral("2023-03-31"), &native).has_value());
    EXPECT_EQ(native, 242);
}

// Preparing a statement makes SQLite parse it and look up its tables, columns and functions
// without running it, so a piece of dialect left untranslated or a misspelt name shows up even
// with empty tables.
TEST(TsqlDialect, EveryGeneratedTextPreparesOnSqlite)
{
    // Program texts whose results need data the small fixture lacks: they must
    // at least translate and prepare.
    TestDb db;
    // A text added here must hold exactly one statement and name things that exist in the test
    // database. As none of them is run, the table that CREATE TABLE describes isn't there for the
    // others to use.
    const QString texts[] = {
        QStringLiteral("SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM V_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION"),
        QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE CODIGOBARRA<>'' AND SUSPENDIDO=0 AND SUSPENDIDOV=0"),
        QStringLiteral("SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') "),
        QStringLiteral("SELECT SUM (CANTIDAD) AS IMPORTE FROM V_MV_STOCK WHERE IDARTICULO = 'C9999'"),
        QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '1'"),
        QStringLiteral("select Descripcion, idTipo from v_ta_tipoarticulo where descripcion like '%pañol%' order by descripcion"),
        QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS\\_%' ESCAPE '\\'"),
        QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = '1'"),
        QStringLiteral("SELECT a.*, t.Descripcion FROM V_MA_ARTICULOS a LEFT JOIN V_TA_TipoArticulo t ON a.IDTIPO = t.IdTipo WHERE NOT a.IDTIPO IS NULL AND a.IDARTICULO NOT LIKE 'Z%'"),
        QStringLiteral("SELECT DISTINCT TC FROM V_MV_STOCK WHERE IDARTICULO IN (SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO = 1)"),
        QStringLiteral("SELECT TC, COUNT(*) AS N FROM V_MV_STOCK GROUP BY TC HAVING COUNT(*) > 1"),
        QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  13 WHERE CODIGO = 'SI'"),
        QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 1.5 WHERE TC = 'FC'"),
        QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('SI','0001','00000123','X')"),
        QStringLiteral("SELECT * FROM V_TA_RUBROS WHERE IdRubro = 'A' COLLATE SQL_Latin1_General_CP1_CI_AS"),
        QStringLiteral("SELECT CONVERT(NVARCHAR, 12) + 'x', CONVERT(VARCHAR(10), GETDATE(), 112), YEAR(GETDATE()), CURRENT_TIMESTAMP"),
        QStringLiteral("CREATE TABLE dbo.TMP_X ([A B] varchar(10), C int)"),
        QStringLiteral("INSERT INTO V_TA_RUBROS DEFAULT VALUES"),
        QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('1', DEFAULT)"),
        QStringLiteral("SELECT r.IdRubro FROM V_TA_RUBROS r (NOLOCK) INNER JOIN V_TA_RUBROS AS s WITH (NOLOCK, READUNCOMMITTED) ON r.IdRubro = s.IdRubro"),
        QStringLiteral("UPDATE V_TA_RUBROS WITH(ROWLOCK) SET Descripcion = 'x' + Descripcion"),
        QStringLiteral("DELETE FROM V_TA_RUBROS WITH(NOLOCK) WHERE IdRubro LIKE '1%'"),
    };
    for (const auto &t : texts) {
        const Batch b = Translate(t, db);
        // Stops at the first text that fails to translate, since there would be no statement to
        // prepare.
        ASSERT_FALSE(b.error) << t.toStdString() << "\n" << b.error->description.toStdString();
        // One statement is expected from each text, which also catches a keyword inside a
        // statement, such as DEFAULT VALUES or the SELECT within IN, being taken for the start of
        // another.
        ASSERT_EQ(b.statements.size(), 1u) << t.toStdString();
        // An empty answer means that SQLite accepted the text. On failure both the program's text
        // and its translation are printed, as the fault can usually be seen by comparing the two.
        EXPECT_EQ(db.prepareError(b.statements[0].sqlite), QString()) << t.toStdString() << "\n" << b.statements[0].sqlite.toStdString();
    }
}

// Cutting a text at every position ends it once inside each word, literal, bracket and comment it
// contains, which tries the places where a parser could read past its last token.
TEST(TsqlDialect, CutTextsNeverCrash)
{
    // Every prefix of long program texts: statements or an error, never a crash.
    TestDb db;
    // The texts are chosen for their nesting and variety: subqueries in brackets, IF with a
    // following UPDATE, CASE with joins whose ON clauses come late, and both comment forms at the
    // end.
    const QString texts[] = {
        QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"),
        QStringLiteral("if not exists(select Usuario from Aux_MV_Cpte where Usuario = 'PC01|juan' and IdComplemento = '0')  INSERT INTO Aux_MV_Cpte(Usuario,IdComplemento) VALUES ('PC01|juan','0') UPDATE CONTROL_ACCESO  SET EGRESO = '31/03/23 18:05' WHERE EGRESO IS NULL AND  ID = 57"),
        QStringLiteral("SELECT CASE WHEN isnull(RECEPCIONADOUD,0)<CANTIDADUD THEN CONVERT(VARCHAR(10), FECHA, 103) ELSE N'x' END FROM dbo.SolicitudPnl INNER JOIN dbo.SolicitudPnlDet ON a = b LEFT OUTER JOIN dbo.V_TA_TipoArticulo RIGHT OUTER JOIN dbo.V_MA_ARTICULOS ON c COLLATE Latin1_General_CI_AI = d ON e = f WHERE x BETWEEN '01/03/2023' AND '31/03/2023' AND y NOT IN (1, 2) GROUP BY g HAVING COUNT(*) > 1"),
        QStringLiteral("ALTER TABLE dbo.TA_USUARIOS ADD MAILFIRMA varchar(100) Null  CONSTRAINT DF_TA_USUARIOS_MAILFIRMA DEFAULT ('') DELETE a FROM C_MV_CpteInsumos a WHERE a.TC = 'X' /* c */ -- d"),
    };
    // Counted over all the prefixes of all the texts and checked once at the end.
    int errors = 0;
    for (const auto &t : texts) {
        // The bounds take in both ends: length 0 tries an empty batch and the last pass the
        // complete text.
        for (int n = 0; n <= t.size(); ++n) {
            // Either outcome is accepted for a prefix, as a cut may fall where the text is still a
            // whole statement. What isn't accepted is a query or a modification without SQLite
            // text, which would be a statement lost in silence; kinds such as Begin may have none.
            const Batch b = Translate(t.left(n), db);
            if (b.error)
                ++errors;
            else
                for (const auto &s : b.statements)
                    EXPECT_FALSE(s.sqlite.isEmpty() && (s.kind == Kind::Query || s.kind == Kind::Modify)) << t.left(n).toStdString();
        }
        // The complete text has to translate, which shows that the errors counted above come from
        // the cuts and not from the text itself.
        const Batch whole = Translate(t, db);
        EXPECT_FALSE(whole.error) << t.toStdString();
    }
    // At least one cut must be refused, for instance one inside a quoted date. If none were, the
    // translator would be letting broken texts through and the loop above would prove little.
    EXPECT_GT(errors, 0);
}
