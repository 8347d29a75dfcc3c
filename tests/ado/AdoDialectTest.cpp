// The program's own statements, run on the embedded engine, give the rows
// SQL Server gives. Each case: fixture rows, the statement exactly as the
// program sends it, and what the program reads back. A fresh database per
// case, built from this file's tables only (not from schema/), so the cases
// stay independent of the program's schema.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Script run ahead of each case's own fixture, so one table set serves every case. Column order
// and count matter here: many fixtures insert without a column list, SELECT * cases such as A01
// and A02 render the columns in declaration order, and A51 expects error 213 because its four
// selected values do not fit AUX_MV_CPTE. Keys matter too. B12's second row repeats (TC,
// IDCOMPROBANTE, SECUENCIA) and must fail, and A20 starts from IDs 56 and 57 and expects the next
// to be 58.
const char *kTables = R"(
CREATE TABLE V_TA_UNIDAD (IdUnidad varchar(4) COLLATE SUITE, Descripcion varchar(50) COLLATE SUITE);
CREATE TABLE V_TA_CPTE (Codigo varchar(4) COLLATE SUITE, SISTEMA varchar(10) COLLATE SUITE, X_SUC_DEFAULT varchar(4) COLLATE SUITE);
CREATE TABLE V_MV_CPTEACCIONES (ID integer PRIMARY KEY AUTOINCREMENT, TC varchar(4) COLLATE SUITE, IdComprobante varchar(14) COLLATE SUITE,
  IdComplemento int DEFAULT 0, Tipo_accion varchar(2) COLLATE SUITE, FECHAHORA datetime, Usuario varchar(50) COLLATE SUITE,
  PC varchar(50) COLLATE SUITE, SYSTEMUSER varchar(255) COLLATE SUITE, Proceso varchar(255) COLLATE SUITE,
  ProcesoLote varchar(25) COLLATE SUITE, Cuenta varchar(15) COLLATE SUITE);
CREATE TABLE VT_MA_ARTICULOS (DESCRIPCION varchar(100) COLLATE SUITE, IDARTICULO varchar(25) COLLATE SUITE, SUSPENDIDO bit NOT NULL DEFAULT 0);
CREATE TABLE V_TA_FAMILIAS (IdFamilia varchar(10) COLLATE SUITE, Descripcion varchar(50) COLLATE SUITE);
CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25) COLLATE SUITE, DESCRIPCION varchar(100) COLLATE SUITE, DescripAbrev varchar(30) COLLATE SUITE, IDUNIDAD varchar(4) COLLATE SUITE, UD_TTE varchar(4) COLLATE SUITE,
  CODIGOBARRADUN varchar(20) COLLATE SUITE, CODIGOBARRA varchar(20) COLLATE SUITE, SUSPENDIDO bit NOT NULL DEFAULT 0,
  SUSPENDIDOV bit NOT NULL DEFAULT 0);
CREATE TABLE V_MV_STOCK (ID integer PRIMARY KEY AUTOINCREMENT, TC varchar(4) COLLATE SUITE, IDCOMPROBANTE varchar(14) COLLATE SUITE,
  IDCOMPLEMENTO int DEFAULT 0, Idcomprobante_origen varchar(14) COLLATE SUITE, Tc_origen varchar(4) COLLATE SUITE,
  NroLote varchar(25) COLLATE SUITE, Cant_BL float, anulado bit, idarticulo varchar(25) COLLATE SUITE, IDDeposito varchar(4) COLLATE SUITE);
CREATE TABLE TA_CONFIGURACION (GRUPO varchar(50) COLLATE SUITE, CLAVE varchar(100) COLLATE SUITE, VALOR varchar(255) COLLATE SUITE,
  valoraux varchar(255) COLLATE SUITE, DESCRIPCION varchar(255) COLLATE SUITE);
CREATE TABLE SolicitudPnl (NroSolicitud varchar(14) COLLATE SUITE);
CREATE TABLE TA_COTIZACION (ID int PRIMARY KEY, FECHA_HORA datetime);
CREATE TABLE AUX_MV_CPTE (ID integer PRIMARY KEY AUTOINCREMENT, Usuario varchar(50) COLLATE SUITE, TC varchar(4) COLLATE SUITE,
  IdComprobante varchar(14) COLLATE SUITE, IdComplemento int, Tipo varchar(4) COLLATE SUITE, SECCION varchar(25) COLLATE SUITE);
CREATE TABLE ma_destinatarios (Cliente varchar(5) COLLATE SUITE, Codigo varchar(2) COLLATE SUITE, Sucursal varchar(4) COLLATE SUITE,
  Nombre varchar(50) COLLATE SUITE, Domicilio varchar(50) COLLATE SUITE);
CREATE TABLE MV_ASIENTOS (TC varchar(4) COLLATE SUITE, SUCURSAL varchar(4) COLLATE SUITE, NUMERO varchar(8) COLLATE SUITE,
  LETRA varchar(1) COLLATE SUITE, CUENTA varchar(15) COLLATE SUITE, FECHA datetime, IMPORTE money, [NUMERO ASIENTO] int,
  MES_OPERATIVO int, PERIODO int, TIPO_REG varchar(3) COLLATE SUITE);
CREATE TABLE v_ta_tipoarticulo (idTipo varchar(4) COLLATE SUITE, Descripcion varchar(50) COLLATE SUITE);
CREATE TABLE V_TA_TECNICOS (IDTECNICO varchar(4) COLLATE SUITE, DESCRIPCION varchar(50) COLLATE SUITE);
CREATE TABLE stk_despachos (NroLote varchar(25) COLLATE SUITE);
CREATE TABLE TA_TAREAS (USUARIO varchar(50) COLLATE SUITE, TAREA int);
CREATE TABLE TA_MENU (Clave int, Proceso varchar(100) COLLATE SUITE, Nombre varchar(50) COLLATE SUITE);
CREATE TABLE C_MV_CPTE (TC varchar(4) COLLATE SUITE, SUCURSAL varchar(4) COLLATE SUITE, NUMERO int, LETRA varchar(1) COLLATE SUITE,
  IDCOMPROBANTE varchar(14) COLLATE SUITE, fecharecepcion datetime, cerrada bit NOT NULL DEFAULT 0);
CREATE TABLE C_MV_CPTEinsumos (TC varchar(4) COLLATE SUITE, IDCOMPROBANTE varchar(14) COLLATE SUITE, controladopor varchar(50) COLLATE SUITE,
  Recepcionado float, RecepcionadoUD float);
CREATE TABLE VT_TA_CPTE (SISTEMA varchar(10) COLLATE SUITE, CODIGO varchar(4) COLLATE SUITE, DESCRIPCION varchar(50) COLLATE SUITE);
CREATE TABLE V_MV_CargosAplicados (CUENTA varchar(15) COLLATE SUITE, SALDO money);
CREATE TABLE V_TA_DEPOSITO (IdDeposito varchar(4) COLLATE SUITE, Descripcion varchar(50) COLLATE SUITE);
CREATE TABLE v_ta_rubros (idrubro varchar(4) COLLATE SUITE, descripcion varchar(50) COLLATE SUITE);
CREATE TABLE V_MV_FALTANTES (FechaHora datetime, IdArticulo varchar(25) COLLATE SUITE, Descripcion varchar(250) COLLATE SUITE,
  Usuario varchar(50) COLLATE SUITE);
CREATE TABLE Control_Acceso (ID integer PRIMARY KEY AUTOINCREMENT, EGRESO datetime);
CREATE TABLE SOLICITUDPNLDET (NROSOLICITUD varchar(14) COLLATE SUITE, CANTIDAD float, fhhsautorizacion datetime,
  observaciones varchar(100) COLLATE SUITE, IdArticulo varchar(25) COLLATE SUITE, Estado int, FhHsConfirmacion datetime);
CREATE TABLE V_PR_PENDIENTES (TC varchar(4) COLLATE SUITE, IDCOMPROBANTE varchar(14) COLLATE SUITE, fecha datetime);
CREATE TABLE V_TA_TPV (CODIGO varchar(4) COLLATE SUITE, CONECTADO bit NOT NULL DEFAULT 1, ULTIMA_DETECCION datetime);
CREATE TABLE TA_USUARIOS (nombre varchar(50) COLLATE SUITE);
CREATE TABLE V_MV_CPTE (TC varchar(4) COLLATE SUITE, NOMBRE varchar(50) COLLATE SUITE, IDCOMPROBANTE varchar(14) COLLATE SUITE, IDCOMPLEMENTO int);
CREATE TABLE VT_RubroTipoArtDesc (IDARTICULO varchar(25) COLLATE SUITE, Precio1 money);
CREATE TABLE b_articulos_equivalencias (IdArticulo1 varchar(25) COLLATE SUITE, IdArticulo2 varchar(25) COLLATE SUITE);
CREATE TABLE Stk_Stock_UDKG (IDArticulo varchar(25) COLLATE SUITE, CantidadUD float);
CREATE TABLE V_MV_CPTEINSUMOS (TC varchar(4) COLLATE SUITE, IDCOMPROBANTE varchar(14) COLLATE SUITE, SECUENCIA int,
  IDARTICULO varchar(25) COLLATE SUITE, PRIMARY KEY (TC, IDCOMPROBANTE, SECUENCIA));
CREATE TABLE V_MV_CTROL_CPTE (TC varchar(4) COLLATE SUITE, SUCURSAL varchar(4) COLLATE SUITE, NUMERO varchar(8) COLLATE SUITE,
  LETRA varchar(1) COLLATE SUITE, PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA));
)";

// One row of the case table, filled by position in kCases, so reordering these fields would
// silently swap texts of the same type. The pointers refer to string literals, which live as long
// as the program, so copying a Case is cheap and leaves nothing dangling.
struct Case {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores, as GoogleTest requires of parameter names.
    const char *id;
    // Appended straight after kTables, so it can rely on the tables existing. Its dates are
    // written year first ('2023-03-31 09:00:00'), unlike the day-first texts many statements
    // carry. Empty when the case starts from empty tables, as in A47.
    const char *fixture;    // plain SQLite, run before the statement
    // May hold several statements in one text, with or without separators between them: B01 runs a
    // DELETE and an INSERT in a single call, and B16 parts its statements with bare carriage
    // returns.
    const char *statement;  // the program's text (dialect)
    // Needed where the statement changes data and the interesting result is what it leaves in the
    // tables, as in A40, whose UPDATE is judged by reading EGRESO back.
    const char *check;      // dialect query read back (empty: the statement's own rows)
    // An empty text means no rows, as in A38. A value may itself contain the separator, since only
    // the joined text is compared: B03 selects two columns, but the second holds a '|', so its
    // expected row looks like three.
    const char *expected;   // rows "a|b;c|d" (NULL for null, dates yyyy-mm-dd hh:mm:ss)
};

// Flattens a recordset into the notation of Case::expected. It reads from the current record to
// the end without going back, so the same recordset cannot be rendered twice. Dates are cut to
// whole seconds, which means a case cannot check milliseconds through a datetime column; it would
// have to convert the value to text in its query.
QString Render(ado::Recordset &rs)
{
    QStringList rows;
    // A closed recordset has no rows to walk. The marker keeps that apart from an open recordset
    // without rows, which renders as an empty text, so a case expecting no rows does not pass on a
    // statement that returned no rowset at all.
    if (rs.State() != ado::adStateOpen)
        return QStringLiteral("<closed>");
    // An empty recordset is at EOF from the start, so the loop body is skipped and the result is
    // the empty text.
    for (; !rs.EOF_(); rs.MoveNext()) {
        QStringList values;
        for (const auto &f : rs.Fields().list()) {
            const QVariant &v = f.Value;
            // Null is tested before the type, because a null can still carry a column type and
            // would otherwise render as an empty text. B02 depends on the difference: its row
            // "NULL|0||0" has a null date first and an empty string third. Bits are spelled 1 and
            // 0 by hand further down, since QVariant would write true and false.
            if (!v.isValid() || v.isNull())
                values << QStringLiteral("NULL");
            else if (v.metaType().id() == QMetaType::QDateTime)
                values << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (v.metaType().id() == QMetaType::Bool)
                values << (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            else
                values << v.toString();
        }
        // Columns are joined in the order the query selects them, so A21's row of a name and a
        // null sum becomes "PEREZ ANA|NULL".
        rows << values.join(QLatin1Char('|'));
    }
    // Rows keep the order the recordset gave, so a case with several different rows needs an ORDER
    // BY for a stable text. One row holding a single empty string renders the same as no rows; a
    // case that must tell them apart should select a second column.
    return rows.join(QLatin1Char(';'));
}

// GoogleTest creates a new object of this class for each case, so each one gets its own database
// and connection and nothing a statement changes reaches the next case.
class Dialect : public ::testing::TestWithParam<Case> {
protected:
    // Builds the database from kTables and the case's fixture while PANOL_SCHEMA points to an
    // empty directory, then puts the variable back and opens the connection the test body uses.
    void SetUp() override
    {
        // The environment belongs to the whole process, so the value is kept here to be put back
        // for tests that run later in the same binary.
        previous_ = qgetenv("PANOL_SCHEMA");
        // Has to come before the database is constructed. The directory is new and empty, so no
        // schema script found through this variable can add tables that clash with those in
        // kTables.
        qputenv("PANOL_SCHEMA", emptySchema_.path().toUtf8());
        // Tables first, since the fixture's INSERTs need them. Both parts are decoded as UTF-8
        // because fixtures hold letters outside ASCII, such as the Ñ in A23 and the ÿ in A39;
        // another decoding would store different letters from those the statement, also read as
        // UTF-8, looks for.
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(kTables) + QString::fromUtf8(GetParam().fixture));
        // The redirection spans only the construction above, so the connection below is opened
        // with the former value back in place.
        qputenv("PANOL_SCHEMA", previous_);
        cnn_ = db_->Open();
    }
    // A member rather than a local of SetUp, because QTemporaryDir deletes its directory when
    // destroyed. Declared first, it is destroyed last, after the database and the connection.
    QTemporaryDir emptySchema_;
    QByteArray previous_;
    // Held by pointer because it can only be built inside SetUp, once the variable is set and the
    // script is put together.
    std::unique_ptr<testsupport::EmbeddedDb> db_;
    // Declared after db_ so that it is destroyed before it: members go in reverse order, and the
    // connection must not outlive the database it was opened from.
    std::unique_ptr<ado::Connection> cnn_;
};

// Runs the statement, then the check if there is one, and compares the rendered rows with the
// expected text. In A20 the INSERT receives ID 58, and the check then selects @@IDENTITY once for
// each of the three rows now in the table, which gives "58;58;58".
TEST_P(Dialect, GivesTheServersResult)
{
    const Case &c = GetParam();
    // "<error N>" at the start of the expected text: the call fails with native N
    // (the program passes it over) and the rest is what the check reads.
    QString expected = QString::fromUtf8(c.expected);
    // Zero stands for "no error expected" in the tests below, so an expected text cannot ask for
    // an error whose native number is 0.
    long expectedNative = 0;
    // "<error " is seven characters long, so the number starts at index 7. For A51's "<error
    // 213>1" the '>' is at index 10, mid(7, 3) gives "213", and the text left to compare is "1".
    if (expected.startsWith(QStringLiteral("<error "))) {
        const int close = int(expected.indexOf(QLatin1Char('>')));
        expectedNative = expected.mid(7, close - 7).toLong();
        // What follows the marker is in the usual row notation, and is empty when a case checks
        // the error alone.
        expected = expected.mid(close + 1);
    }
    // Declared outside the try block because the rows are read after it. It stays null if the
    // statement throws, until a check assigns it.
    std::shared_ptr<ado::Recordset> rs;
    try {
        rs = cnn_->Execute(QString::fromUtf8(c.statement));
        // Reached only when the statement did not throw, so a case that expects an error fails
        // here. The test carries on after the failure, and the comparison below still shows what
        // the statement did to the tables.
        EXPECT_EQ(expectedNative, 0) << c.id << ": no error";
    } catch (const vb::Error &e) {
        // Compares the native number and not the message, so wording may change without breaking a
        // case; the description is only printed on a mismatch.
        EXPECT_EQ(e.NativeError, expectedNative) << c.id << ": " << e.Description.toStdString();
        // With no error expected there is nothing more to compare, and rs is still null. An
        // expected error goes on instead, because what the failed call left behind is part of the
        // result.
        if (expectedNative == 0)
            return;
    }
    // Runs on the same connection as the statement, which B16 needs because its transaction is
    // still open, and A20 because @@IDENTITY belongs to the session. It also runs after an
    // expected error: B12's second INSERT fails with 2627, yet the check must find "1;2", showing
    // that the first and third rows went in. This call is outside the try block, so an error in
    // the check itself ends the test as an uncaught exception.
    if (*c.check)
        rs = cnn_->Execute(QString::fromUtf8(c.check));
    // Leaves before rs is dereferenced, as it is null after a throw when the case has no check. An
    // error case that lists rows after its marker therefore must have a check to read them from.
    if (expectedNative != 0 && expected.isEmpty())
        return;
    // Compared as std::string so that GoogleTest prints both texts legibly on a failure, with the
    // case and its statement beside them.
    EXPECT_EQ(Render(*rs).toStdString(), expected.toStdString()) << c.id << ": " << c.statement;
}

// Several cases pin results that are easy to "correct" by mistake. A31 expects 2 and not 7,
// because "anulado = null" matches no row, not even one with a null. A24 counts 3, since each '_'
// in LIKE stands for any one character and so lets NPSXIMPRESION2 in. A25 finds JUAN PEREZ and not
// the text "[J]uan", because the brackets form a character class. A49 expects NULL in the existing
// row, since adding a nullable column with a default does not fill rows already there.
const Case kCases[] = {
    {"A01", "INSERT INTO V_TA_UNIDAD VALUES ('UN','UNIDAD'),('KG','KILOGRAMO');",
     "SELECT TOP 1  * FROM V_TA_UNIDAD with(nolock)  WHERE LTRIM(RTRIM(IdUnidad)) ='un'", "", "UN|UNIDAD"},
    {"A02", "INSERT INTO V_TA_CPTE VALUES ('ir  ','STOCK','0001');",
     "SELECT TOP 1 * FROM V_TA_CPTE with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='IR' ", "", "ir  |STOCK|0001"},
    {"A03", "INSERT INTO V_MV_CPTEACCIONES (ID,TC,IdComprobante,Tipo_accion) VALUES (9,'SI','0001000000123X','B'),(7,'SI','0001000000123X','A');",
     "SELECT TOP 1 ID, Tipo_accion FROM V_MV_cpteACCIONES with(nolock)   WHERE IDCOMPROBANTE = '0001000000123X' AND TC = 'SI' ORDER BY ID", "",
     "7|A"},
    {"A04", "INSERT INTO VT_MA_ARTICULOS VALUES ('BULON','A2',0),('arandela','A1',0),('Clavo','A3',1);",
     "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION", "",
     "arandela|A1;BULON|A2"},
    {"A06", "INSERT INTO V_TA_FAMILIAS (IdFamilia) VALUES ('01'),('0101'),('0102'),('02');",
     "SELECT     TOP 100 PERCENT IdFamilia, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     "", "01|NULL;0101|01;0102|01;02|NULL"},
    {"A10", "INSERT INTO V_MV_STOCK (TC,IDCOMPROBANTE,Idcomprobante_origen,Tc_origen) VALUES ('IR','0001000000045A','0001000000030A','OC'),('IR','0001000000045A',NULL,'OC');",
     "Select isnull(Idcomprobante_origen,0)as Idcomprobante_origen from v_mv_stock  with(nolock) where tc='IR' and idcomprobante='0001000000045A' and Tc_origen='OC' group by Idcomprobante_origen order by 1",
     "", "0;0001000000030A"},
    {"A12", "", "SELECT @@TRANCOUNT", "", "0"},
    {"A14", "INSERT INTO TA_CONFIGURACION (CLAVE, DESCRIPCION) VALUES ('TALLE_ART_EXTRA','XL'),('COLOR_ART_X','XL');",
     "SELECT CLAVE FROM TA_CONFIGURACION WHERE LEFT(CLAVE,10) ='TALLE_ART_' AND DESCRIPCION = 'XL'", "", "TALLE_ART_EXTRA"},
    {"A15", "INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES (' 1000'),(' 1E05'),(' 2e10'),('A001');",
     "SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0", "",
     " 1000"},
    {"A16", "INSERT INTO V_TA_FAMILIAS (IdFamilia) VALUES ('01'),('0101'),('0102'),('0201');",
     "SELECT MAX(Idfamilia) AS Maximo From v_ta_familias WHERE substring(idfamilia,1,2) = '01' and LEN(LTRIM(RTRIM(Idfamilia))) = 4 ", "", "0102"},
    {"A17", "INSERT INTO SolicitudPnl VALUES ('0001000000001X'),('0001000000002X'),('0002000000001X');",
     "SELECT     SUBSTRING(NroSolicitud, 1, 4) AS Suc From SolicitudPnl GROUP BY SUBSTRING(NroSolicitud, 1, 4) ORDER BY 1", "", "0001;0002"},
    {"A19", "INSERT INTO TA_COTIZACION VALUES (4,'2023-03-31 09:00:00'),(5,'2023-03-31 16:00:00'),(6,'2023-04-01 10:00:00');",
     "SELECT top 1 ID FROM TA_COTIZACION WITH(NOLOCK) WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '31/03/2023' AND ID = (SELECT MAX(ID) AS ELID FROM TA_COTIZACION WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '31/03/2023' )",
     "", "5"},
    {"A20", "INSERT INTO AUX_MV_CPTE (ID, TC) VALUES (56,'FC'),(57,'FC');",
     "INSERT INTO AUX_MV_CPTE (TC) VALUES ('FC')", "SELECT @@IDENTITY AS ID FROM AUX_MV_CPTE", "58;58;58"},
    {"A21", "INSERT INTO ma_destinatarios VALUES ('C0001','12','0001','PEREZ JUAN','X'),('C0002',NULL,'0001','PEREZ ANA','Y');",
     "SELECT  Nombre, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre LIKE '%perez%'  ORDER BY Nombre", "",
     "PEREZ ANA|NULL;PEREZ JUAN|C0001120001"},
    {"A22", "INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,CUENTA,IMPORTE) VALUES ('FC','0001','00000123','A','C0001',10.5);",
     "SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL + NUMERO + LETRA = '000100000123A'  AND CUENTA = 'C0001' ", "", "10.5"},
    {"A23", "INSERT INTO v_ta_tipoarticulo VALUES ('T1','PAÑOL CENTRAL'),('T2','Panol sur');",
     "select Descripcion, idTipo from v_ta_tipoarticulo where descripcion like '%pañol%' order by descripcion", "", "PAÑOL CENTRAL|T1"},
    {"A24", "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('NPS_IMPRESION_1'),('NPSXIMPRESION2'),('nps_impresion_x'),('OTRA');",
     "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'", "", "3"},
    {"A25", "INSERT INTO V_TA_TECNICOS VALUES ('T1','JUAN PEREZ'),('T2','[J]uan');",
     "SELECT top 1000 DESCRIPCION,IDTECNICO FROM V_TA_TECNICOS with(nolock)    WHERE DESCRIPCION LIKE '%[J]uan%'", "", "JUAN PEREZ|T1"},
    {"A26", "INSERT INTO stk_despachos VALUES ('l0045');",
     " select * from stk_despachos where ltrim(rtrim(NroLote)) = 'L0045 '", "", "l0045"},
    {"A27", "INSERT INTO TA_TAREAS VALUES ('JUAN',12); INSERT INTO TA_MENU VALUES (12,'FRMQUELVO','Pañol');",
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'juan ') AND (TA_MENU.Proceso LIKE '%FrmQuelvo%')",
     "", "JUAN|FRMQUELVO|12|Pañol"},
    {"A28", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ASIGNACIONAUTOMATICADELOTEING','SI');",
     "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'AsignacionAutomaticaDeLoteING'", "", "SI|NULL"},
    {"A29", "INSERT INTO V_TA_CPTE VALUES ('IR','STOCK','0001'),('IR','STOCK','0002');",
     "Select Codigo, X_SUC_DEFAULT from v_ta_cpte  with(nolock)  where codigo = 'IR' and X_SUC_DEFAULT = 1", "", "IR|0001"},
    {"A30", "INSERT INTO C_MV_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('OC','0001',120,'X'),('OC','0001',99999999,'X');",
     "SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND SUCURSAL = '0001' AND NUMERO < '99999999' AND LETRA = 'X' ", "",
     "120"},
    {"A31", "INSERT INTO V_MV_STOCK (idarticulo,IDDeposito,anulado,Cant_BL) VALUES ('A100','   1',0,2),('A100','   1',NULL,5),('A100','   1',1,7);",
     "Select sum(Cant_BL) as Cant_BL from v_MV_stock where (anulado = 0 or anulado = null) and idarticulo = 'A100' and IDDeposito = '   1'", "", "2"},
    {"A32", "INSERT INTO V_MA_ARTICULOS (IDARTICULO, CODIGOBARRA) VALUES ('A','7790001'),('B','   '),('C',NULL);",
     "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE CODIGOBARRA<>'' AND SUSPENDIDO=0 AND SUSPENDIDOV=0", "", "A"},
    {"A33", "INSERT INTO V_MV_STOCK (NroLote) VALUES ('  998'),('  999'),(' 1000'),('L0045');",
     "SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') ", "", " 1000"},
    {"A34", "", "SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = 'C9999'", "", "NULL"},
    {"A35", "INSERT INTO VT_TA_CPTE VALUES ('STOCK','ajp ','x'),('STOCK','IR','a'),('STOCK','SI','b');",
     "SELECT CODIGO FROM VT_TA_CPTE  with(nolock) WHERE SISTEMA = 'STOCK' AND CODIGO NOT IN('AJP','AJN','TR','PE','DVPE','TRP') ORDER BY DESCRIPCION",
     "", "IR;SI"},
    {"A39", "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO],MES_OPERATIVO,PERIODO,TIPO_REG) VALUES (7,3,2023,'ÿRS'),(12,3,2023,''),(30,4,2023,'');",
     "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WITH(NOLOCK) WHERE MES_OPERATIVO = 3 AND (TIPO_REG = 'ÿRS' OR TIPO_REG = '') AND PERIODO = 2023",
     "", "12"},
    {"A40", "INSERT INTO Control_Acceso (ID, EGRESO) VALUES (57, NULL);",
     "UPDATE CONTROL_ACCESO  SET EGRESO = '31/03/23 18:05' WHERE EGRESO IS NULL AND  ID = 57", "SELECT EGRESO FROM Control_Acceso",
     "2023-03-31 18:05:00"},
    {"A42", "", "INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('05/04/2023 09:15:00','A100','TORNILLO 3/8','sa')",
     "SELECT FechaHora, Descripcion FROM V_MV_FALTANTES", "2023-04-05 09:15:00|TORNILLO 3/8"},
    {"A45", "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) VALUES ('PC01|JUAN','FC','000100000123A',0,'XX','L0045');",
     "if not exists(select Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION from Aux_MV_Cpte where Usuario = 'PC01|juan' and TC = 'FC' and IdComprobante = '000100000123A' and IdComplemento = '0' and Tipo = 'XX' and SECCION = 'L0045')  INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) VALUES ('PC01|juan','FC','000100000123A','0','XX','L0045')",
     "SELECT COUNT(*) FROM AUX_MV_CPTE", "1"},
    {"A46", "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,fecharecepcion) VALUES ('OC','0001000000045A',NULL),('OC','0001000000045A','2023-03-10 00:00:00');",
     "if exists(select * from c_mv_cpte  with(nolock)  where TC='OC' and IDCOMPROBANTE='0001000000045A' and fecharecepcion is null)  UPDATE c_mv_cpte set FechaRecepcion='31/03/2023' where TC='OC' and IDCOMPROBANTE='0001000000045A'",
     "SELECT fecharecepcion FROM C_MV_CPTE", "2023-03-31 00:00:00;2023-03-31 00:00:00"},
    {"A47", "",
     "IF NOT EXISTS(SELECT * FROM V_TA_DEPOSITO WHERE IdDeposito='   1') INSERT INTO V_TA_DEPOSITO (IdDeposito,Descripcion) VALUES ('   1','DEPOSITO CENTRAL')",
     "SELECT IdDeposito, Descripcion FROM V_TA_DEPOSITO", "   1|DEPOSITO CENTRAL"},
    {"A48", "INSERT INTO v_ta_rubros VALUES ('  12','HERRAM.');",
     "if exists(select idrubro from v_ta_rubros where idrubro = '  12') \r\n update v_ta_rubros set descripcion = 'HERRAMIENTAS' where idrubro = '  12' ",
     "SELECT descripcion FROM v_ta_rubros", "HERRAMIENTAS"},
    {"A50", "INSERT INTO V_MV_STOCK (TC,IDCOMPROBANTE,IDCOMPLEMENTO) VALUES ('SI','0001000000123X',0),('SI','0001000000123X',0),('SI','0001000000123X',0),('SI','X',0);",
     "DELETE V_MV_STOCK WHERE TC = 'SI' AND IDCOMPROBANTE = '0001000000123X' AND IDCOMPLEMENTO = 0", "SELECT COUNT(*) FROM V_MV_STOCK", "1"},
    {"A53", "INSERT INTO V_TA_DEPOSITO VALUES ('   1','CENTRAL');",
     "SELECT IdDeposito,Descripcion FROM [PANOL].DBO.V_TA_DEPOSITO WHERE IDDEPOSITO = '   1'", "", "   1|CENTRAL"},
    {"A13", "INSERT INTO SOLICITUDPNLDET (NROSOLICITUD, CANTIDAD, fhhsautorizacion) VALUES ('1', 2, '2023-03-05 09:10:00'),('1', 3, '2023-03-05 17:45:00');",
     "SELECT SUM(SOLICITUDPNLDET.CANTIDAD) AS CANTIDAD, CONVERT(VARCHAR(10), SOLICITUDPNLDET.fhhsautorizacion, 103) as fhhsautorizacion FROM SOLICITUDPNLDET WHERE not SOLICITUDPNLDET.fhhsautorizacion is null GROUP BY SOLICITUDPNLDET.NROSOLICITUD, CONVERT(VARCHAR(10), SOLICITUDPNLDET.fhhsautorizacion, 103)",
     "", "5|05/03/2023"},
    {"A36", "INSERT INTO V_PR_PENDIENTES VALUES ('PR','3','2023-03-15 00:00:00'),('PR','2','2023-02-28 00:00:00'),('PR','1','2023-01-03 00:00:00');",
     " SELECT IDCOMPROBANTE FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR' and fecha >= '01/03/2023'  ORDER BY IDCOMPROBANTE DESC", "", "3"},
    {"A38", "INSERT INTO MV_ASIENTOS (TC, FECHA) VALUES ('FC', '2023-03-31 00:00:00');",
     "SELECT TC FROM MV_ASIENTOS with(nolock) WHERE TC='FC' AND FECHA='' GROUP BY TC", "", ""},
    {"A41", "INSERT INTO SOLICITUDPNLDET (NROSOLICITUD) VALUES ('0001000000012X'),('0001000000012X');",
     "UPDATE SolicitudPnlDet SET FhHsConfirmacion ='31/03/2023 14:05:09' WHERE NroSolicitud = '0001000000012X'",
     "SELECT FhHsConfirmacion FROM SOLICITUDPNLDET", "2023-03-31 14:05:09;2023-03-31 14:05:09"},
    {"A43", "INSERT INTO V_TA_TPV (CODIGO) VALUES ('01');",
     "UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = '31/03/2023' WHERE CODIGO = '01'", "SELECT CONECTADO, ULTIMA_DETECCION FROM V_TA_TPV",
     "0|2023-03-31 00:00:00"},
    {"A44", "",
     " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,Proceso,ProcesoLote,Cuenta) VALUES ('SI','0001000000123X',0,'A','31/03/23 18:05','JUAN','PC01','Panol','Panol 0','','')",
     "SELECT FECHAHORA, IdComplemento FROM V_MV_CPTEACCIONES", "2023-03-31 18:05:00|0"},
    {"A49", "INSERT INTO TA_USUARIOS VALUES ('juan');",
     "ALTER TABLE dbo.TA_USUARIOS ADD MAILFIRMA varchar(100) Null  CONSTRAINT DF_TA_USUARIOS_MAILFIRMA DEFAULT ('')",
     "SELECT nombre, MAILFIRMA FROM TA_USUARIOS", "juan|NULL"},
    {"A54", "INSERT INTO V_MV_CPTE VALUES ('FC','PEREZ SA','2',0),('FC','GOMEZ','1',0),('FC','perez sa','1',0);",
     "SELECT IDCOMPROBANTE FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%perez%'  ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC", "",
     "2;1"},
    {"B02", "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,fecharecepcion,cerrada) VALUES ('OC','0001000000045A','2023-03-10 00:00:00',1); INSERT INTO C_MV_CPTEinsumos VALUES ('OC','0001000000045A','X',1,1);",
     "UPDATE C_MV_CPTE SET fecharecepcion=null, cerrada=0 WHERE TC = 'OC' AND IDCOMPROBANTE = '0001000000045A'  UPDATE C_MV_CPTEinsumos SET controladopor='', Recepcionado = 0, RecepcionadoUD = 0 WHERE TC = 'OC' AND IDCOMPROBANTE = '0001000000045A'",
     "SELECT fecharecepcion, cerrada, controladopor, Recepcionado FROM C_MV_CPTE, C_MV_CPTEinsumos", "NULL|0||0"},
    {"A07", "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A100','UNO'),('b200','DOS'),('C300','TRES'); INSERT INTO b_articulos_equivalencias VALUES ('A100','B200'); INSERT INTO VT_RubroTipoArtDesc VALUES ('B200', 2.5); INSERT INTO Stk_Stock_UDKG VALUES ('B200', 4);",
     "SELECT IDARTICULO,DESCRIPCION,CANTIDADUD,Precio1 AS PRECIO FROM( SELECT TOP 50 m.IDARTICULO, m.DESCRIPCION, m.DescripAbrev, s.CantidadUD, dbo.VT_RubroTipoArtDesc.Precio1 FROM dbo.VT_RubroTipoArtDesc RIGHT OUTER JOIN dbo.V_MA_ARTICULOS AS m ON dbo.VT_RubroTipoArtDesc.IDARTICULO  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI  RIGHT OUTER JOIN dbo.b_articulos_equivalencias AS e ON e.IdArticulo1  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI OR e.IdArticulo2  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI LEFT OUTER JOIN dbo.Stk_Stock_UDKG AS s ON m.IDARTICULO  COLLATE Latin1_General_CI_AI = s.IDArticulo COLLATE Latin1_General_CI_AI  WHERE (e.IdArticulo1 = 'A100') OR (e.IdArticulo2 = 'A100') ) AS A WHERE IDARTICULO <> 'A100'",
     "", "b200|DOS|4|2.5"},
    {"A51", "INSERT INTO AUX_MV_CPTE (TC, IdComprobante) VALUES ('CB','0001000000077X');",
     " INSERT INTO AUX_MV_CPTE SELECT TC, USUARIO, '2', IDCOMPROBANTE FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = '0001000000077X' AND TC = 'CB' ",
     "SELECT COUNT(*) FROM AUX_MV_CPTE", "<error 213>1"},
    {"B12", "",
     "\r\nINSERT INTO V_MV_CPTEINSUMOS(TC,IDCOMPROBANTE,SECUENCIA,IDARTICULO)  VALUES ('RM','0001000000200A',1,'A100')\r\nINSERT INTO V_MV_CPTEINSUMOS(TC,IDCOMPROBANTE,SECUENCIA,IDARTICULO)  VALUES ('RM','0001000000200A',1,'A100')\r\nINSERT INTO V_MV_CPTEINSUMOS(TC,IDCOMPROBANTE,SECUENCIA,IDARTICULO)  VALUES ('RM','0001000000200A',2,'B200')",
     "SELECT SECUENCIA FROM V_MV_CPTEINSUMOS ORDER BY SECUENCIA", "<error 2627>1;2"},
    {"B01", "INSERT INTO TA_CONFIGURACION (grupo,clave,valor) VALUES ('DATOS','STOCK_DIASANALISIS_OCPENDIENTE','15');",
     "DELETE ta_configuracion where clave='STOCK_DIASANALISIS_OCPENDIENTE' INSERT into ta_configuracion (grupo,clave,valor) values('DATOS','STOCK_DIASANALISIS_OCPENDIENTE','30')",
     "SELECT valor FROM TA_CONFIGURACION", "30"},
    {"B03", "INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE) VALUES ('OC','0001000000045A'); INSERT INTO C_MV_CPTEinsumos (TC,IDCOMPROBANTE) VALUES ('OC','0001000000045A');",
     "UPDATE C_MV_CPTE SET fecharecepcion='15/03/2023 10:20:00', cerrada=0 WHERE TC='OC' AND IDCOMPROBANTE = '0001000000045A' UPDATE C_MV_CPTEinsumos SET controladopor='RECEPCIONADO|0001000000050A'  WHERE TC = 'OC' AND IDCOMPROBANTE = '0001000000045A'",
     "SELECT fecharecepcion, controladopor FROM C_MV_CPTE, C_MV_CPTEinsumos", "2023-03-15 10:20:00|RECEPCIONADO|0001000000050A"},
    {"B16", "",
     "BEGIN TRANSACTION \r\r\r\n\rDELETE V_TA_DEPOSITO WHERE IdDeposito = 0\rDELETE v_ta_rubros WHERE idrubro = 0\rINSERT INTO V_TA_DEPOSITO (IdDeposito,Descripcion) VALUES (13,'PEDIDO SEMANAL')\r",
     "SELECT COUNT(*) FROM V_TA_DEPOSITO", "1"},
};

// Makes one test per element of kCases, named by its id, for example
// Program/Dialect.GivesTheServersResult/A01, so a single case can be picked with a filter. A new
// entry in the array is enough to add a test. Two entries with the same id would give two tests
// the same name, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Program, Dialect, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.id); });

} // namespace
