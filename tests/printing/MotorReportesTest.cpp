// The report engine: demo documents to PDF (text read back with pdftotext,
// pages rendered for the eye), selections turned into SQL, formulas, the
// destinations and a report without a form.
#include "ImpresionFixture.h"
#include "support/SinDerechoDeEscritura.h"

#include "db/DB_Dll.h"
#include "printing/ModGlobal_Reportes.h"
#include "printing/PlantillasReporte.h"
#include "printing/SeleccionReporte.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <sys/stat.h>

using namespace impresion_test;

namespace {

// Runs the printing engine on database rows and on documents built in memory, then judges what
// comes out: text read back from PDF, HTML, RTF and spreadsheet files, resolved paths, error
// numbers and recorded message boxes. Many tests call Abre first and then print through APdf,
// Prepara or ImprimeReporte with a selection, an order and a list of optional formulas. Expected
// totals are mostly summed from the same tables at run time, so they follow the rows instead of
// fixed figures. Settings made through BriscaNet2::Reportes outlast a single call, so the order of
// destination, property, formula and start-up calls matters.
class MotorReportesTest : public ImpresionTest {};

// Reads the first field of the first row as a double, with no check that a row exists. The callers
// here therefore pass COUNT or SUM queries without grouping, which return one row.
double Suma(const QString &sql)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    return rs.Value(0).toDouble();
}

TEST_F(MotorReportesTest, StoreroomRequestPrintsItsHeaderLinesAndTotalToPdf)
{
    Abre();
    // The selection names its field in braces, as {table.field}, and the number is the stored form
    // without dashes: 000100000001X is expected on paper as 0001-00000001-X.
    const QString pdf = APdf(QStringLiteral("SOLICITUDPNL"), QStringLiteral("{SOLICITUDPNL.NroSolicitud}='000100000001X'"));
    const QString t = Texto(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("TALLERES DEL SUR S.A."))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("SOLICITUD DE PAÑOL")));
    EXPECT_TRUE(t.contains(QStringLiteral("N° 0001-00000001-X")));
    EXPECT_TRUE(t.contains(QStringLiteral("REPARACION BOMBA 3")));
    EXPECT_TRUE(t.contains(QStringLiteral("TORN-M8X20")));
    EXPECT_TRUE(t.contains(QStringLiteral("TORNILLO M8 X 20")));
    EXPECT_TRUE(t.contains(QStringLiteral("0001-00000123-X")));
    EXPECT_FALSE(t.contains(QStringLiteral("CAMBIO ACEITE PRENSA")));  // another request
    // One total per unit, never one over different units.
    EXPECT_EQ(TotalesPorUnidad(t), SumasPorUnidad(QStringLiteral("SELECT UniMed, Cantidad FROM SOLICITUDPNLDET WHERE "
                                                                 "NroSolicitud = '000100000001X'")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de 1")));
    // Rendering the pages is a check of its own: a PDF could hold the right text and still give no
    // page image.
    EXPECT_FALSE(Paginas(pdf, QStringLiteral("Reporte_SOLICITUDPNL")).isEmpty());
}

TEST_F(MotorReportesTest, StockVoucherPrintsItsLotsOnNumberedLinesOverPages)
{
    Abre();
    // The optional arguments are the sort list, where a leading plus asks for ascending order, and
    // five formula places. An empty place is std::nullopt, so the heading formula stays in the
    // fourth one.
    const QString pdf = APdf(QStringLiteral("STK5.RPT"), QStringLiteral("{V_MV_STOCK.TC} = 'AJP' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000001X' "),
                             {QStringLiteral("+{V_MV_STOCK.Secuencia}")},
                             {std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Encabezado = 'ORIGINAL'"), std::nullopt});
    const QString t = Texto(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("AJUSTE POSITIVO DE STOCK")));  // the type's description
    EXPECT_TRUE(t.contains(QStringLiteral("N° 0001-00000001-X")));
    EXPECT_TRUE(t.contains(QStringLiteral("ORIGINAL")));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\b4\\s+FILTRO-HID.*L2026-11"))));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\b5\\s+FILTRO-HID.*L2026-12"))));
    // Quantities print with a decimal comma, so the pattern looks for 12,5 and not 12.5.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("GRASA-EP2.*12,5"))));
    EXPECT_TRUE(t.indexOf(QStringLiteral("TORN-M8X20")) < t.indexOf(QStringLiteral("GUANTE-NIT9")));
    // The row count is also the highest line number expected: with n rows, n must be printed in
    // front of a line and n + 1 must not.
    const long lineas = long(Suma(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'AJP' AND IdComprobante = '000100000001X'")));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\b%1\\s+\\S+").arg(lineas))));
    // MultilineOption lets the caret match at the start of each text line. Without it only the
    // first line of the whole text would be tested, and a surplus numbered line further down would
    // go unseen.
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("^\\s*%1\\s+\\S+").arg(lineas + 1), QRegularExpression::MultilineOption)));
    const auto sumas = SumasPorUnidad(QStringLiteral("SELECT IdUnidad, Cantidad FROM V_MV_STOCK WHERE TC = 'AJP' AND "
                                                     "IdComprobante = '000100000001X'"));
    // Needs at least three units in the voucher; with a single one, a grand total over everything
    // would look the same as totals per unit.
    EXPECT_GE(sumas.size(), 3);
    EXPECT_EQ(TotalesPorUnidad(t), sumas) << t.toStdString();
    const QStringList paginas = Paginas(pdf, QStringLiteral("Reporte_STK5"));
    ASSERT_FALSE(paginas.isEmpty());
    // Ties the page count printed in the footer to the number of pages really rendered from the
    // same PDF.
    EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de %1").arg(paginas.size())));
}

// A transfer posts each line twice, leaving the origin and entering the
// destination: its form prints each line once, as moved, towards the
// destination, and totals what moved.
TEST_F(MotorReportesTest, ATransferPrintsEachLineOnceAsMoved)
{
    Abre(QStringLiteral(
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IDDEPOSITO_DESTINO, IdArticulo,"
        " Descripcion, IdUnidad, Cantidad) VALUES"
        " ('TR', '000100000040X', 1, '2026-12-12', 'PA01', 'PA02', 'TORN-M8X20', 'TORNILLO M8 X 20', 'UN', -7),"
        " ('TR', '000100000040X', 2, '2026-12-12', 'PA01', 'PA02', 'GRASA-EP2', 'GRASA EP2', 'KG', -1.5),"
        " ('TR', '000100000040X', 1, '2026-12-12', 'PA02', 'PA01', 'TORN-M8X20', 'TORNILLO M8 X 20', 'UN', 7),"
        " ('TR', '000100000040X', 2, '2026-12-12', 'PA02', 'PA01', 'GRASA-EP2', 'GRASA EP2', 'KG', 1.5);"));
    const QString pdf = APdf(QStringLiteral("STK7.RPT"),
                             QStringLiteral("{V_MV_STOCK.TC} = 'TR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000040X' "));
    const QString t = Texto(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("TRANSFERENCIA ENTRE DEPOSITOS"))) << t.toStdString();
    // Two stored rows carry this article under sequence 1, so a count of 2 would mean that both
    // sides of the transfer were printed.
    EXPECT_EQ(t.count(QStringLiteral("TORN-M8X20")), 1) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Depósito destino:?\\s+PA02"))));
    // The expected totals come from the leaving rows with their sign turned: -7 becomes 7 UN and
    // -1.5 becomes 1.5 KG. Adding both sides would give zero for each unit.
    EXPECT_EQ(TotalesPorUnidad(t), SumasPorUnidad(QStringLiteral("SELECT IdUnidad, -Cantidad FROM V_MV_STOCK WHERE "
                                                                 "TC = 'TR' AND IdComprobante = '000100000040X' AND Cantidad < 0")));
    for (const char *firma : {"Entregó", "Recibió", "Autorizó"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(firma))) << firma;
    // The print must go through without a message box. The recorded prompts are joined into the
    // failure text to show what was asked.
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
}

TEST_F(MotorReportesTest, SelectionsBecomeSqlWithTheirOwnLiterals)
{
    // Stands in for the lookup of a form's tables, so the parser can be tested without a database.
    // It puts the table in capitals, keeps the field as written inside brackets, and throws for
    // OTRA to play a table that the form does not read. For example, {v_mv_cpte.tc} becomes
    // V_MV_CPTE.[tc].
    const printing::ColumnaDe columna = [](const QString &t, const QString &c) {
        if (t.compare(QLatin1String("OTRA"), Qt::CaseInsensitive) == 0)
            throw vb::Error(5, QStringLiteral("no leída"));
        return t.toUpper() + QStringLiteral(".[") + c + QLatin1Char(']');
    };
    // Pairs of a selection and the exact SQL expected for it. They fix that an empty selection
    // stays empty, blanks around operators and brackets are evened out, and/or/not come out in
    // capitals, a field name may hold a blank, and negative decimals pass unchanged. A doubled
    // quote stays inside its literal, so the words after it remain part of the value.
    const std::pair<const char *, const char *> casos[] = {
        {"", ""},
        {"{V_MV_STOCK.TC} = 'AJP' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000001X' ",
         "V_MV_STOCK.[TC] = 'AJP' AND V_MV_STOCK.[IDCOMPROBANTE] = '000100000001X'"},
        {"({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '1' )",
         "(V_MV_CPTE.[tc] = 'OT') AND (V_MV_CPTE.[IDCOMPROBANTE] = '1')"},
        {"{MV_ASIENTOS.MES_OPERATIVO} = 5 AND {MV_ASIENTOS.NUMERO ASIENTO} = 120 or not {T.F} <> -2.5",
         "MV_ASIENTOS.[MES_OPERATIVO] = 5 AND MV_ASIENTOS.[NUMERO ASIENTO] = 120 OR NOT T.[F] <> -2.5"},
        {"{C_MV_CPTE.CUENTA}= 'O''Brien'", "C_MV_CPTE.[CUENTA] = 'O''Brien'"},
        {"{T.F} = 'x'' OR ''1''=''1'", "T.[F] = 'x'' OR ''1''=''1'"},
    };
    // The inputs go through fromUtf8 because the table holds plain char pointers; the failing
    // input is streamed so that the pair can be found.
    for (const auto &[entrada, sql] : casos)
        EXPECT_EQ(printing::SeleccionASql(QString::fromUtf8(entrada), columna), QString::fromUtf8(sql)) << entrada;
    // Inputs that must throw instead of giving partial SQL: an unclosed literal, text after a
    // semicolon, two fields with no operator between them, an unclosed bracket, an AND with
    // nothing after it, a table the lookup refuses, and a bare word used as a value.
    for (const char *mala : {"{T.F} = 'abierta", "{T.F} = 1; DROP TABLE T", "{T.F} = 1 {T.G}", "({T.F} = 1",
                             "{T.F} = 1 AND", "{OTRA.F} = 1", "{T.F} = x"})
        EXPECT_THROW(printing::SeleccionASql(QString::fromUtf8(mala), columna), vb::Error) << mala;
    // The sign before the field gives the direction, plus for ASC and minus for DESC. The empty
    // entry in the middle is skipped and leaves no stray comma in the list.
    EXPECT_EQ(printing::OrdenASql({QStringLiteral("+{V_Mv_CpteInsumos.Id}"), QString(), QStringLiteral("-{T.F}")}, columna),
              QStringLiteral("V_MV_CPTEINSUMOS.[Id] ASC, T.[F] DESC"));
}

TEST_F(MotorReportesTest, AQuoteInASelectionValueFindsNothingAndAnUnreadTableIsRefused)
{
    Abre();
    // With the doubled quotes undone, the value is the single text x' OR '1'='1. No request has
    // that number, so the result is empty; had the quotes ended the literal, the OR would have let
    // rows through.
    const auto doc = Motor().Prepara(QStringLiteral("SOLICITUDPNL"), {QString()},
                                     QStringLiteral("{SOLICITUDPNL.NroSolicitud}='x'' OR ''1''=''1'"), {});
    EXPECT_TRUE(doc.filas.isEmpty());
    // Prepara has to throw here. FAIL records a fatal failure and returns from the test, so a call
    // that does not throw never reaches the checks in the catch block.
    try {
        Motor().Prepara(QStringLiteral("SOLICITUDPNL"), {QString()}, QStringLiteral("{V_MV_STOCK.TC}='AJP'"), {});
        FAIL() << "a table the form does not read";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 5);
        // The message must name the refused table, so that whoever reads it can tell which part of
        // the selection the form does not cover.
        EXPECT_TRUE(e.Description.contains(QStringLiteral("V_MV_STOCK")));
    }
}

TEST_F(MotorReportesTest, FormulasOfThePrintWinAndValuesAreTakenLiterally)
{
    QString nombre, valor;
    // The value runs between the first and the last quote, so the apostrophe inside O'Higgins
    // belongs to it and needs no doubling, unlike in a selection.
    EXPECT_TRUE(printing::LeeFormula(QStringLiteral("EMPRESA = 'O'Higgins S.A.'"), nombre, valor));
    EXPECT_EQ(nombre, QStringLiteral("EMPRESA"));
    EXPECT_EQ(valor, QStringLiteral("O'Higgins S.A."));
    // Blanks around the equals sign are optional and one after the closing quote is ignored.
    EXPECT_TRUE(printing::LeeFormula(QStringLiteral("CodigoPostal='ORIGINAL' "), nombre, valor));
    EXPECT_EQ(valor, QStringLiteral("ORIGINAL"));
    // An empty text is no formula: the function returns false, which is how unused formula places
    // can be passed over.
    EXPECT_FALSE(printing::LeeFormula(QString(), nombre, valor));

    Abre();
    // These formulas are set on the shared engine before the print. Localidad is then given again
    // in the call to Prepara and Condicion IVA is not, so the result shows both outcomes: the
    // first is replaced and the second is kept.
    BriscaNet2::Reportes().AsignaFormulas({QStringLiteral("Localidad= 'X'"), QStringLiteral("Condicion IVA= 'IVA:RI'"), QString()});
    const auto doc = Motor().Prepara(QStringLiteral("SOLICITUDPNL"), {QString()}, QString(),
                                     {QStringLiteral("Localidad='Ingresos Brutos: 123'"), std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt});
    // Formula names are looked up in capitals, whatever letter case they were assigned in. The
    // colon inside a value is ordinary text.
    EXPECT_EQ(doc.formulas.value(QStringLiteral("LOCALIDAD")), QStringLiteral("Ingresos Brutos: 123"));
    EXPECT_EQ(doc.formulas.value(QStringLiteral("CONDICION IVA")), QStringLiteral("IVA:RI"));
}

TEST_F(MotorReportesTest, DestinationsScreenMailAndAMissingForm)
{
    Abre();
    auto &r = BriscaNet2::Reportes();
    // No destination chosen (0) previews on the screen.
    r.DestinoLet(0);
    QString vista;
    // The callback answers the modal dialog in place of an operator, and returning Rejected closes
    // the preview. The object name is copied out because the dialog is not looked at again after
    // the call.
    ops->answerModal([&](QDialog *d) {
        vista = d->objectName();
        EXPECT_NE(qobject_cast<QPrintPreviewDialog *>(d), nullptr);
        return int(QDialog::Rejected);
    });
    r.ImprimeReporte(QStringLiteral("SOLICITUDPNL"), {QString()}, QStringLiteral("{SOLICITUDPNL.NroSolicitud}='000100000002X'"),
                     ModGlobal::gCadenaDSN);
    EXPECT_EQ(vista, QStringLiteral("VistaPreviaReporte"));

    // Mail: a private PDF handed to the mail composer, gone once the mail is done.
    r.DestinoLet(r.DestinoCorreo());
    QString adjunto, asunto, texto;
    // The file's text and permissions have to be read inside this handler, since the PDF no longer
    // exists once ImprimeReporte has returned.
    printing::RegistraCorreoReportes([&](const QString &pdf, const QString &titulo) {
        adjunto = pdf;
        asunto = titulo;
        texto = Texto(pdf);
        // Removes the owner's read and write bits and expects nothing to be left, so a group,
        // other or execute bit fails the check. Both the Owner and the User flags are masked
        // because Qt may report the same right under each.
        EXPECT_EQ(QFileInfo(pdf).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                   | QFileDevice::WriteUser),
                  QFileDevice::Permissions());
    });
    // The name is in small letters on purpose: the form must still be found, and the attachment
    // checked below carries it in capitals.
    r.ImprimeReporte(QStringLiteral("solicitudpnl"), {QString()}, QStringLiteral("{SOLICITUDPNL.NroSolicitud}='000100000002X'"),
                     ModGlobal::gCadenaDSN);
    // Puts an empty handler in place of the lambda, which refers to locals of this test and must
    // not be called after they are gone.
    printing::RegistraCorreoReportes({});
    EXPECT_TRUE(adjunto.contains(QStringLiteral("E-MAILS/SOLICITUDPNL-"))) << adjunto.toStdString();
    // The property goes on naming the path of the last file even though that file has been
    // removed, as the existence check a few lines down shows.
    EXPECT_EQ(r.Propiedad(QStringLiteral("ArchivoGenerado")).toString(), adjunto);
    EXPECT_EQ(asunto, QStringLiteral("SOLICITUD DE PAÑOL"));
    EXPECT_TRUE(texto.contains(QStringLiteral("CAMBIO ACEITE PRENSA")));
    EXPECT_FALSE(QFileInfo::exists(adjunto));

    // A report name without a form.
    try {
        // No form of this name exists, so the error must be 53, the number Visual Basic uses for a
        // file that is not found.
        APdf(QStringLiteral("SCOT-Z"), QString());
        FAIL() << "no form";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 53);
        EXPECT_TRUE(e.Description.startsWith(QStringLiteral("No se encuentra el Formulario ")));
    }
    // A file that is no form of ours.
    QFile otro(home() + QStringLiteral("/VIEJO.rpt"));
    ASSERT_TRUE(otro.open(QIODevice::WriteOnly));
    otro.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 binario");
    otro.close();
    EXPECT_THROW(APdf(QStringLiteral("VIEJO"), QString()), vb::Error);
}

// The stock voucher form as an earlier release wrote it, unchanged.
QByteArray FormularioStockAnterior()
{
    // Keep this text byte for byte. The start-up recognises the earlier form by its exact content,
    // and a single added line break is enough for it to count as changed on site, as the STK7.RPT
    // check below shows. Indentation or key order must not be tidied either.
    return R"json({
  "titulo": "COMPROBANTE DE STOCK",
  "consulta": "SELECT V_MV_STOCK.TC, V_MV_STOCK.IdComprobante, V_MV_STOCK.Fecha, V_MV_STOCK.IdDeposito, V_MV_STOCK.IDDEPOSITO_DESTINO, V_MV_STOCK.IdArticulo, V_MV_STOCK.Descripcion, V_MV_STOCK.NroLote, V_MV_STOCK.NroSerie, V_MV_STOCK.IdUnidad, V_MV_STOCK.Cantidad, V_MV_STOCK.Tc_Origen, V_MV_STOCK.IdComprobante_Origen, V_MV_STOCK.UNEGOCIO FROM V_MV_STOCK",
  "tablas": {"V_MV_STOCK": "V_MV_STOCK"},
  "orden": "V_MV_STOCK.Secuencia, V_MV_STOCK.ID",
  "numero": "IdComprobante", "formatoNumero": "comprobante",
  "encabezado": [
    {"etiqueta": "Tipo", "campo": "TC"},
    {"etiqueta": "Fecha", "campo": "Fecha", "formato": "fecha"},
    {"etiqueta": "Depósito", "campo": "IdDeposito"},
    {"etiqueta": "Depósito destino", "campo": "IDDEPOSITO_DESTINO"},
    {"etiqueta": "Origen", "campo": "Tc_Origen"},
    {"etiqueta": "Comprobante origen", "campo": "IdComprobante_Origen", "formato": "comprobante"},
    {"etiqueta": "Unidad de negocio", "campo": "UNEGOCIO"}
  ],
  "columnas": [
    {"titulo": "Artículo", "campo": "IdArticulo", "ancho": 3.3},
    {"titulo": "Descripción", "campo": "Descripcion", "ancho": 5.6},
    {"titulo": "Depósito", "campo": "IdDeposito", "ancho": 1.9},
    {"titulo": "Lote", "campo": "NroLote", "ancho": 2.3},
    {"titulo": "Serie", "campo": "NroSerie", "ancho": 2.3},
    {"titulo": "Unidad", "campo": "IdUnidad", "ancho": 1.6},
    {"titulo": "Cantidad", "campo": "Cantidad", "formato": "numero", "ancho": 2, "derecha": true, "total": true}
  ],
  "etiquetaTotal": "Total de unidades"
})json";
}

TEST_F(MotorReportesTest, ShippedFormsAreWrittenOnceAndSiteFormsStay)
{
    Abre(QString(), false);
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/STK5.RPT")));
    // Truncate replaces the form that may already be there with one of the site's own, smaller
    // than the shipped one but complete enough to be prepared.
    QFile propio(home() + QStringLiteral("/SOLICITUDPNL.rpt"));
    ASSERT_TRUE(propio.open(QIODevice::WriteOnly | QIODevice::Truncate));
    propio.write(R"({"titulo": "FORMULARIO DEL SITIO", "consulta": "SELECT NroSolicitud FROM SOLICITUDPNL",
                   "tablas": {"SOLICITUDPNL": "SOLICITUDPNL"}, "columnas": [{"titulo": "Nro", "campo": "NroSolicitud"}]})");
    propio.close();
    // A second start over the same folder, in which a file already holds this name. The site's
    // title must still be the one read afterwards.
    BriscaNet2::Reportes().ConfiguraInicio(home());
    const auto doc = Motor().Prepara(QStringLiteral("SOLICITUDPNL"), {QString()}, QString(), {});
    EXPECT_EQ(doc.plantilla->titulo, QStringLiteral("FORMULARIO DEL SITIO"));

    // The stock voucher form as an earlier release wrote it takes the current
    // one; the same form changed on site stays.
    const QByteArray anterior = FormularioStockAnterior();
    // The file closes when f goes out of scope, so the bytes are on disk before the next start
    // reads them. ASSERT_TRUE is allowed here because the lambda returns nothing.
    const auto escribe = [&](const QString &nombre, const QByteArray &texto) {
        QFile f(home() + QLatin1Char('/') + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    };
    // Uses EXPECT_TRUE because the fatal assertions of GoogleTest cannot be used in a function
    // that returns a value; a failed open gives an empty array, and the comparison then fails too.
    const auto lee = [&](const QString &nombre) {
        QFile f(home() + QLatin1Char('/') + nombre);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    escribe(QStringLiteral("STK5.RPT"), anterior);
    // Differs from the earlier form by one trailing line break, the smallest possible change on
    // site, and must come through the start untouched.
    escribe(QStringLiteral("STK7.RPT"), anterior + "\n");
    BriscaNet2::Reportes().ConfiguraInicio(home());
    // Compared with the form built into the program, in UTF-8, so the replacement must be exact
    // and not merely a newer form.
    EXPECT_EQ(lee(QStringLiteral("STK5.RPT")), printing::PlantillasIncluidas().value(QStringLiteral("STK5.RPT")).toUtf8());
    EXPECT_EQ(lee(QStringLiteral("STK7.RPT")), anterior + "\n");
}

} // namespace

namespace {

TEST_F(MotorReportesTest, PurchaseOrderAndAccountingEntryForms)
{
    // Entry 120 of month 5 balances, with 1234.5 on the debit side and 1234.5 on the credit side.
    // The third row shares type, branch, number, letter and year with it and differs in month and
    // entry number, so only those two conditions keep it off the paper.
    Abre(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('1.1.1', 'Caja Pesos'), ('4.1.1', 'Ventas');"
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, PERIODO, Mes_Operativo, [NUMERO ASIENTO], Fecha, Cuenta, Detalle, [DEBE-HABER], Importe)"
        " VALUES ('RN', '0001', '00000015', 'X', 2021, 5, 120, '2021-05-10 00:00:00', '1.1.1', 'Cobro', 'D', 1234.5),"
        " ('RN', '0001', '00000015', 'X', 2021, 5, 120, '2021-05-10 00:00:00', '4.1.1', 'Venta', 'H', 1234.5),"
        " ('RN', '0001', '00000015', 'X', 2021, 6, 7, '2021-05-10 00:00:00', '1.1.1', 'Otro asiento', 'D', 99);"));
    const QString oc = Texto(APdf(QStringLiteral("OC.RPT"),
                                  QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = '000100000051X' AND {C_MV_CPTE.TC} = 'OC'")));
    EXPECT_TRUE(oc.contains(QStringLiteral("ORDEN DE COMPRA")));
    EXPECT_TRUE(oc.contains(QStringLiteral("FERRETERIA INDUSTRIAL SUR")));
    EXPECT_TRUE(oc.contains(QRegularExpression(QStringLiteral("4\\s+HOJA-SIERRA"))));
    // Ordered and received quantities, per unit.
    const auto pedidas = SumasPorUnidad(QStringLiteral("SELECT IdUnidad, CANTIDAD FROM C_MV_CPTEINSUMOS WHERE TC = 'OC' AND "
                                                       "IdComprobante = '000100000051X'"));
    const auto recibidas = SumasPorUnidad(QStringLiteral("SELECT IdUnidad, RECEPCIONADOUD FROM C_MV_CPTEINSUMOS WHERE TC = 'OC' "
                                                         "AND IdComprobante = '000100000051X'"));
    // Without this the loop below could run zero times and the test would pass without having
    // checked a total.
    ASSERT_FALSE(pedidas.isEmpty());
    for (auto it = pedidas.begin(); it != pedidas.end(); ++it) {
        // The total line of a unit carries two figures, ordered first and received second. The
        // unit from the database is put into the pattern, which must find both figures after it.
        const auto m = QRegularExpression(QStringLiteral("Total %1\\s+([\\d.,]+)\\s+([\\d.,]+)").arg(it.key())).match(oc);
        ASSERT_TRUE(m.hasMatch()) << it.key().toStdString() << "\n" << oc.toStdString();
        EXPECT_DOUBLE_EQ(m.captured(1).remove('.').replace(',', '.').toDouble(), it.value());
        EXPECT_DOUBLE_EQ(m.captured(2).remove('.').replace(',', '.').toDouble(), recibidas.value(it.key()));
    }

    // The year is written as a quoted text although the row was inserted with a number, and one
    // field name contains a blank; the selection must find the entry all the same.
    const QString asiento = Texto(APdf(
        QStringLiteral("Asientos"),
        QStringLiteral("{MV_ASIENTOS.PERIODO} = '2021' AND {MV_ASIENTOS.TC} = 'RN' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
                       "{MV_ASIENTOS.NUMERO} = '00000015' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 5 AND "
                       "{MV_ASIENTOS.NUMERO ASIENTO} = 120"),
        {QString()}, {QStringLiteral("EMPRESA = 'O'Higgins S.A.'"), QStringLiteral("ENQUEMONEDA = '1'"), std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_TRUE(asiento.contains(QStringLiteral("O'Higgins S.A.")));
    EXPECT_TRUE(asiento.contains(QStringLiteral("Caja Pesos")));
    EXPECT_FALSE(asiento.contains(QStringLiteral("Otro asiento")));
    // Debit and credit totals are both 1.234,50. Had the entry of month 6 slipped in, its 99 would
    // have raised the debit total.
    EXPECT_TRUE(asiento.contains(QRegularExpression(QStringLiteral("Totales\\s+1\\.234,50\\s+1\\.234,50"))))
        << asiento.toStdString();
    // Reads the PDF from the salida folder under the test's home, so the path has to match the
    // place where APdf put the report printed above.
    EXPECT_FALSE(Paginas(home() + QStringLiteral("/salida/Asientos.pdf"), QStringLiteral("Reporte_Asientos")).isEmpty());
}

} // namespace

namespace {

// The engine on a machine whose print queues the test chooses; each print
// is recorded as "queue|rows" instead of reaching a print server.
class MotorConColas : public printing::MotorReportes {
public:
    // The queues this machine is said to have. Tests change the three fields directly between
    // prints, and the overrides read them afresh on each call.
    QStringList colas;
    QString predeterminada;
    // Prints in the order they were made, each as the queue name, a bar and the number of rows; a
    // print that fails before it reaches a queue leaves no entry.
    QStringList impresas;

protected:
    // Only the list of queues, the default queue and the final hand-over are replaced. The choice
    // between a named and the default queue stays with the base class, which is the part under
    // test.
    QStringList Colas() const override { return colas; }
    QString ColaPredeterminada() const override { return predeterminada; }
    void ImprimeEnCola(const printing::DocumentoReporte &doc, const QString &cola) override
    {
        impresas << cola + QLatin1Char('|') + QString::number(doc.filas.size());
    }
};

TEST_F(MotorReportesTest, AnUnknownPrinterGoesToTheDefaultOneAndTheOperatorIsToldOncePerName)
{
    Abre();
    auto motor = std::make_shared<MotorConColas>();
    motor->colas = {QStringLiteral("Oficina"), QStringLiteral("Deposito_HP")};
    motor->predeterminada = QStringLiteral("Oficina");
    // The factory hands out the object that the test also holds, so queues can be changed and
    // prints read while the engine is in use.
    BriscaNet2::SetReporteFactory([motor] { return motor; });
    // The engine in use has to be let go before Reportes is called again; otherwise the next call
    // would go on using it and the factory would not be asked.
    BriscaNet2::Release(QStringLiteral("gReportes"));
    auto &r = BriscaNet2::Reportes();
    // The new engine has not been through a start-up yet, so it is told the folder of the forms
    // before it prints.
    r.ConfiguraInicio(home());
    r.DestinoLet(r.DestinoImpresora());
    // Sets the printer name before each print, the empty name included, so a name from the print
    // before cannot carry over.
    const auto imprime = [&](const QString &impresora) {
        r.ImpresoraNombre(impresora);
        r.ImprimeReporte(QStringLiteral("SOLICITUDPNL"), {QString()},
                         QStringLiteral("{SOLICITUDPNL.NroSolicitud}='000100000001X'"), ModGlobal::gCadenaDSN);
    };
    // Suma returns a double, but a whole count such as 3.0 is written as 3, which matches the row
    // count that ImprimeEnCola records as an integer.
    const QString filas = QString::number(
        Suma(QStringLiteral("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud = '000100000001X'")));

    // A known queue, named in another letter case; no name at all: the default one.
    imprime(QStringLiteral("deposito_hp"));
    imprime(QString());
    EXPECT_TRUE(ops->boxes.empty());

    // An unknown name: told once, and every copy after it goes to the default queue.
    ops->answerMsg(ui::vbOK);
    imprime(QStringLiteral("EPSON FX-890"));
    imprime(QStringLiteral("EPSON FX-890"));
    // Four prints in order: the known queue under its installed spelling, the default for the
    // empty name, and the default twice for the unknown name. The rows are counted too, so the
    // redirected prints must hold the full document.
    EXPECT_EQ(motor->impresas, (QStringList{QStringLiteral("Deposito_HP|") + filas, QStringLiteral("Oficina|") + filas,
                                            QStringLiteral("Oficina|") + filas, QStringLiteral("Oficina|") + filas}));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("La impresora EPSON FX-890 no está instalada en este equipo.\r\n"
                                                   "El reporte se imprime en la impresora predeterminada Oficina."));
    EXPECT_EQ(ops->boxes[0].style, ui::vbExclamation);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador"));

    // Another unknown name is told too.
    ops->answerMsg(ui::vbOK);
    imprime(QStringLiteral("Caja 2"));
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[1].prompt.startsWith(QStringLiteral("La impresora Caja 2 no está instalada")));

    // No queue at all: nothing is printed and the print fails.
    motor->colas.clear();
    motor->predeterminada.clear();
    try {
        imprime(QStringLiteral("Oficina"));
        FAIL() << "no printer";
    } catch (const vb::Error &e) {
        // 482 is the number Visual Basic gives a printer error.
        EXPECT_EQ(e.Number, 482);
    }
    // Four prints from before plus the one for Caja 2 make five; the failed print adds none and
    // shows no third box either.
    EXPECT_EQ(motor->impresas.size(), 5);
    EXPECT_EQ(ops->boxes.size(), 2u);
}

} // namespace

namespace {

// Runs a command line tool to its end and returns its standard output. A tool that is missing or
// takes over 30 seconds marks the test as failed but still returns what was read, so a second
// failure further on may have its cause here.
QByteArray Salida(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << programa.toStdString();
    return p.readAllStandardOutput();
}

// The first sheet of a workbook as rows of cell texts (shared strings
// resolved, numbers as written), read with unzip.
QList<QStringList> Hoja(const QString &xlsx)
{
    // A cell of type s holds an index into this list, so the order of reading must be kept. It
    // relies on one text element for each shared string.
    QStringList compartidas;
    QXmlStreamReader ss(Salida(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")}));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            compartidas << ss.readElementText();
    QList<QStringList> filas;
    QXmlStreamReader x(
        Salida(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")}));
    // The position and type are attributes of the cell element, while the value sits in a child
    // element that is read later. Both are kept here until that value arrives.
    QString ref, tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            tipo = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // The reference is taken as one column letter followed by the row: B3 gives row 2 and
            // column 1, counted from zero. This holds for columns A to Z, enough for the sheets
            // read here.
            const int fila = ref.mid(1).toInt() - 1;
            const int col = ref[0].unicode() - 'A';
            // A sheet may leave out empty rows and cells. Filling the gaps with empty entries
            // keeps the indexes equal to the sheet's own, so the callers can address cells by
            // position.
            while (filas.size() <= fila)
                filas << QStringList();
            while (filas[fila].size() <= col)
                filas[fila] << QString();
            filas[fila][col] = tipo == QLatin1String("s") ? compartidas.value(v.toInt()) : v;
        }
    }
    return filas;
}

TEST_F(MotorReportesTest, HtmlRtfAndSpreadsheetFilesHoldTheHeaderTheLinesInOrderAndTheTotals)
{
    Abre();
    auto &r = BriscaNet2::Reportes();
    // Writes the same request as a file of the given type and returns its path. Name and type are
    // set again before each print, and the property ArchivoGenerado must then name exactly the
    // path that was asked for.
    const auto escribe = [&](const char *tipo, const QString &nombre) {
        const QString ruta = home() + QStringLiteral("/salida/") + nombre;
        r.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
        r.AsignaPropiedad(QStringLiteral("PrintFileType"), QString::fromLatin1(tipo));
        r.DestinoLet(r.DestinoArchivo());
        r.ImprimeReporte(QStringLiteral("SOLICITUDPNL"), {QString()},
                         QStringLiteral("{SOLICITUDPNL.NroSolicitud}='000100000001X'"), ModGlobal::gCadenaDSN,
                         {std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Encabezado = 'DUPLICADO'"), std::nullopt});
        EXPECT_EQ(r.Propiedad(QStringLiteral("ArchivoGenerado")).toString(), ruta);
        return ruta;
    };
    // The article codes in line order, read straight from the table. This list is what the order
    // of the printed lines is measured against.
    QStringList articulos;
    {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(
            QStringLiteral("SELECT IdArticulo FROM SOLICITUDPNLDET WHERE NroSolicitud = '000100000001X' ORDER BY Secuencia"), rs);
        for (; !rs.EOF_(); rs.MoveNext())
            articulos << rs.Value(0).toString().trimmed();
    }
    // Order can only be checked with two lines or more.
    ASSERT_GE(articulos.size(), 2);
    // A sum over different units, which no report prints. It serves to check the quantity column
    // of the spreadsheet as a whole.
    const double total = Suma(QStringLiteral("SELECT SUM(Cantidad) FROM SOLICITUDPNLDET WHERE NroSolicitud = '000100000001X'"));
    const auto sumas = SumasPorUnidad(QStringLiteral("SELECT UniMed, Cantidad FROM SOLICITUDPNLDET WHERE NroSolicitud = "
                                                     "'000100000001X' ORDER BY Secuencia"));

    // Header, lines (each article after the one before it) and total of a text.
    const auto revisa = [&](const QString &t) {
        for (const char *c : {"TALLERES DEL SUR S.A.", "SOLICITUD DE PAÑOL", "N° 0001-00000001-X", "DUPLICADO",
                              "Comentario", "REPARACION BOMBA 3", "TORNILLO M8 X 20", "0001-00000123-X"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(c))) << c << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("CAMBIO ACEITE PRENSA")));
        // Each search starts just after the place of the article before. If one is found at 120,
        // the next is looked for from 121 on; a missing or earlier one gives -1 and fails. An
        // article that appears on two lines must therefore be found twice.
        qsizetype desde = 0;
        for (const QString &a : articulos) {
            const qsizetype en = t.indexOf(a, desde);
            EXPECT_GE(en, desde) << a.toStdString() << " out of order";
            desde = en + 1;
        }
        EXPECT_EQ(TotalesPorUnidad(t), sumas) << t.toStdString();
    };

    // HTML: a page a browser reads, the lines as table rows.
    const QString html = escribe("22", QStringLiteral("solicitud.htm"));
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString fuente = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(fuente.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(fuente.contains(QStringLiteral("<td>") + articulos.first() + QStringLiteral("</td>")));
    // Reading the page through QTextDocument leaves plain text without tags, so the same checks
    // serve for HTML and for RTF.
    QTextDocument documento;
    documento.setHtml(fuente);
    revisa(documento.toPlainText());

    // RTF, as unrtf reads it (its text comes out in the code page).
    const QString rtf = escribe("15", QStringLiteral("solicitud.rtf"));
    // The bytes must be decoded as Windows-1252 before the comparison, or the accented words and
    // the degree sign would not match.
    revisa(win1252::Decode(Salida(QStringLiteral("unrtf"), {QStringLiteral("--text"), rtf})));

    // Spreadsheet: xlsx content under the .XLS name; numbers as numbers.
    const QString xls = escribe("25", QStringLiteral("SOLICITUD.XLS"));
    QFile x(xls);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and those begin with the letters PK.
    EXPECT_TRUE(x.read(2) == "PK");
    const auto filas = Hoja(xls);
    QString todo;
    for (const auto &f : filas)
        todo += f.join(QLatin1Char(' ')) + QLatin1Char('\n');
    EXPECT_TRUE(todo.contains(QStringLiteral("TALLERES DEL SUR S.A."))) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("N° 0001-00000001-X")));
    // The label and its value are neighbouring cells; joining a row with blanks makes them one
    // searchable text.
    EXPECT_TRUE(todo.contains(QStringLiteral("Comentario REPARACION BOMBA 3")));
    // The row of column titles is found by its second cell, so the number of header rows above it
    // may vary. value(1) gives an empty text for shorter rows, where a plain index would go out of
    // range.
    const auto cabecera = std::find_if(filas.begin(), filas.end(),
                                       [](const QStringList &f) { return f.value(1) == QStringLiteral("Artículo"); });
    ASSERT_NE(cabecera, filas.end()) << todo.toStdString();
    const int c = cabecera->indexOf(QStringLiteral("Cantidad"));
    ASSERT_GT(c, 0);
    // Index of the first line below the titles: with the titles at index 8, the lines begin at
    // index 9.
    const int primera = int(cabecera - filas.begin()) + 1;
    double suma = 0;
    for (int i = 0; i < articulos.size(); ++i) {
        // The first column numbers the lines from 1, while the list of articles counts from 0.
        EXPECT_EQ(filas.value(primera + i).value(0), QString::number(i + 1));
        EXPECT_EQ(filas.value(primera + i).value(1), articulos[i]);
        suma += filas.value(primera + i).value(c).toDouble();
    }
    EXPECT_DOUBLE_EQ(suma, total);
    // One totals row per unit, its sum a number.
    for (int i = 0; i < sumas.size(); ++i) {
        // The totals follow directly after the last line, one row for each unit, so a blank row in
        // between would break these positions.
        const QStringList totales = filas.value(primera + articulos.size() + i);
        // Takes what follows the first blank of the label, so Total UN gives UN and a unit that
        // itself contains a blank would stay whole.
        const QString unidad = totales.value(0).section(QLatin1Char(' '), 1);
        EXPECT_TRUE(sumas.contains(unidad)) << totales.join('|').toStdString();
        EXPECT_DOUBLE_EQ(totales.value(c).toDouble(), sumas.value(unidad));
    }

    // Any other type is the printed pages.
    EXPECT_TRUE(Texto(escribe("7", QStringLiteral("solicitud.rpt"))).contains(QStringLiteral("SOLICITUD DE PAÑOL")));
}

// A cell the spreadsheet library refuses (a text past its 32,767
// characters) is no file written short of it: the write fails as a file that
// cannot be written does, and leaves nothing behind.
TEST_F(MotorReportesTest, ASpreadsheetCellThatCannotBeWrittenFailsTheFile)
{
    Abre();
    auto &r = BriscaNet2::Reportes();
    const QString ruta = home() + QStringLiteral("/salida/LARGO.XLS");
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
    r.AsignaPropiedad(QStringLiteral("PrintFileType"), QStringLiteral("25"));
    r.DestinoLet(r.DestinoArchivo());
    try {
        r.ImprimeReporte(QStringLiteral("SOLICITUDPNL"), {QString()},
                         QStringLiteral("{SOLICITUDPNL.NroSolicitud}='000100000001X'"), ModGlobal::gCadenaDSN,
                         {std::nullopt, std::nullopt, std::nullopt,
                          QStringLiteral("Encabezado = '") + QString(40000, QLatin1Char('x')) + QStringLiteral("'"),
                          std::nullopt});
        ADD_FAILURE() << "a sheet short of a cell was written";
    } catch (const vb::Error &e) {
        // 75 is the number Visual Basic uses for a path or file access error, and the message must
        // carry the path so that the operator knows which file is meant.
        EXPECT_EQ(e.Number, 75);
        EXPECT_TRUE(e.Description.contains(ruta)) << e.Description.toStdString();
    }
    EXPECT_FALSE(QFile::exists(ruta));
    // The name with .part added must be gone too: a failed write may not leave a half-finished
    // file beside the real name.
    EXPECT_FALSE(QFile::exists(ruta + QStringLiteral(".part")));
}

// Texts too wide for the page: the columns shrink towards their widest
// words and the descriptions go on over lines, each word whole; a word wider
// than all the room a column can get is cut inside it. Nothing is lost, and
// the taller lines take more pages than the same lines with short texts.
TEST_F(MotorReportesTest, TextsTooWideForThePageGoOnOverLinesWithNothingLost)
{
    Abre();
    // Builds a document of 80 lines by hand, with the shipped stock form but no database, so that
    // the length of the descriptions is the only thing that changes between the cases. Field names
    // are in capitals, the way the engine looks them up.
    const auto documento = [](const QString &descripcion, const QString &ultima) {
        printing::DocumentoReporte doc;
        doc.archivo = QStringLiteral("STK5.RPT");
        doc.plantilla = std::make_shared<const printing::Plantilla>(printing::LeePlantilla(
            printing::PlantillasIncluidas().value(QStringLiteral("STK5.RPT")).toUtf8(), QStringLiteral("STK5.RPT")));
        for (int i = 1; i <= 80; ++i) {
            QMap<QString, QVariant> f;
            f[QStringLiteral("TC")] = QStringLiteral("AJP");
            f[QStringLiteral("IDCOMPROBANTE")] = QStringLiteral("000100000001X");
            f[QStringLiteral("IDDEPOSITO")] = QStringLiteral("   1");
            f[QStringLiteral("IDARTICULO")] = QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0'));
            f[QStringLiteral("DESCRIPCION")] = i == 80 ? ultima : descripcion.arg(i);
            // A lot on every fourth line and two units in turn leave some cells empty and give
            // more than one total.
            f[QStringLiteral("NROLOTE")] = i % 4 == 0 ? QStringLiteral("L%1").arg(i) : QString();
            f[QStringLiteral("IDUNIDAD")] = i % 3 == 0 ? QStringLiteral("KG") : QStringLiteral("UN");
            f[QStringLiteral("CANTIDAD")] = 0.5 * i;
            doc.filas << f;
        }
        return doc;
    };
    const QString larga = QStringLiteral(
        "BOMBA CENTRIFUGA DE ACERO INOXIDABLE PARA FLUIDOS CORROSIVOS CON SELLO MECANICO DOBLE, MOTOR TRIFASICO "
        "DE CUATRO POLOS, BRIDAS ANSI Y BASE DE FUNDICION, MODELO %1");
    const QString enorme = QString(260, QLatin1Char('W'));  // wider than the page
    struct Caso {
        const char *nombre;
        QString descripcion, ultima;
        bool palabrasEnteras;  // every column gets at least its widest word
    };
    const QList<Caso> casos = {
        {"short texts", QStringLiteral("BOMBA %1"), QStringLiteral("BOMBA 80"), true},
        {"long texts", larga, larga.arg(80), true},
        {"long texts and a word wider than the page", larga, enorme, false},
    };
    QList<int> paginas;
    // Document and PDF are made anew for each case and the page counts are kept in the same order,
    // which the comparisons after the loop depend on.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString pdf = home() + QStringLiteral("/") + QString::fromLatin1(c.nombre).replace(' ', '_') + QStringLiteral(".pdf");
        printing::EscribePdf(documento(c.descripcion, c.ultima), pdf);
        const QString t = Texto(pdf);
        // The word-by-word check is skipped where words may be cut, since a word broken over two
        // lines cannot be found as one piece.
        for (int i = 1; i <= 80 && c.palabrasEnteras; ++i) {
            for (const QString &palabra : (i < 80 ? c.descripcion.arg(i) : c.ultima).split(QLatin1Char(' ')))
                ASSERT_TRUE(t.contains(palabra)) << palabra.toStdString() << " of line " << i << "\n" << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0'))));
        }
        // The word wider than the page: its letters, however it was cut, all there.
        EXPECT_EQ(t.count(QLatin1Char('W')), c.ultima.count(QLatin1Char('W')));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Página 1 de (\\d+)")).match(t);
        ASSERT_TRUE(m.hasMatch()) << t.toStdString();
        paginas << m.captured(1).toInt();
    }
    // Long descriptions must cost pages compared with short ones. The last case changes a single
    // line, so its page count may equal that of the long texts but not fall below it.
    EXPECT_LT(paginas[0], paginas[1]);
    EXPECT_LE(paginas[1], paginas[2]);
}

} // namespace

// A program folder this station may only read: the shipped forms it lacks go
// to the user's own folder and the reports find them there, the program
// folder left as it was; where the user's folder may not be written either,
// one box names the forms, in Spanish.
TEST_F(MotorReportesTest, AFolderThisStationMayOnlyReadTakesItsFormsFromTheUsersFolderOrSaysSo)
{
    Abre(QString(), false);
    // Declared ahead of the scope guard, so they are destroyed after it: the guard first makes the
    // folders writable again, and only then can they be removed.
    QTemporaryDir programa, usuario, cerrada;
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    // Sets whatever mode it is given, so it serves both to close a folder (0555, read and enter)
    // and to open it again (0700). It returns true when the change was made.
    const auto soloLectura = [](const QString &carpeta, mode_t modo) {
        return ::chmod(QFile::encodeName(carpeta).constData(), modo) == 0;
    };
    ASSERT_TRUE(soloLectura(programa.path(), 0555));
    ASSERT_TRUE(soloLectura(cerrada.path(), 0555));
    // Runs however the test ends, a failed ASSERT included. It restores the environment before the
    // last ConfiguraInicio, so the shared engine is back on the test's home folder for whatever
    // runs next.
    const auto devuelve = qScopeGuard([&] {
        soloLectura(programa.path(), 0700);
        soloLectura(cerrada.path(), 0700);
        qputenv("XDG_DATA_HOME", antes);
        BriscaNet2::Reportes().ConfiguraInicio(home());
    });
    SinDerechoDeEscritura sinDerecho;

    // The data folder must be set before the start-up, because that is when the missing forms are
    // written.
    qputenv("XDG_DATA_HOME", QFile::encodeName(usuario.path()));
    BriscaNet2::Reportes().ConfiguraInicio(programa.path());
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
    // Nothing may be left in the program folder, not even an attempt that was given up halfway.
    EXPECT_TRUE(QDir(programa.path()).isEmpty());
    // Asked for without an extension, the form is found in the panol folder under the user's data
    // folder.
    EXPECT_EQ(Motor().ResuelveArchivo(QStringLiteral("STK5")), usuario.path() + QStringLiteral("/panol/STK5.RPT"));
    // Named by its path in the program folder, as the print dispatcher
    // names a voucher's form: found where the start-up put it all the same.
    qputenv("PANOL_HOME", QFile::encodeName(programa.path()));
    EXPECT_EQ(Motor().ResuelveArchivo(programa.path() + QStringLiteral("/STK5.rpt")),
              usuario.path() + QStringLiteral("/panol/STK5.RPT"));
    EXPECT_TRUE(ModGlobal::ExisteReporte(programa.path() + QStringLiteral("/STK5.rpt")));
    // The fallback must not make every name seem to exist: a form found in neither folder is still
    // reported as missing.
    EXPECT_FALSE(ModGlobal::ExisteReporte(programa.path() + QStringLiteral("/NINGUNO.rpt")));
    // Set back by hand, because the guard above restores XDG_DATA_HOME and not this variable.
    qputenv("PANOL_HOME", QFile::encodeName(home()));
    const auto doc = Motor().Prepara(QStringLiteral("SOLICITUDPNL"), {QString()}, QString(), {});
    EXPECT_FALSE(doc.plantilla->titulo.isEmpty());

    // A second closed program folder, now with a closed data folder too, leaves no place for the
    // forms, and one message box is expected.
    QTemporaryDir otro;
    ASSERT_TRUE(soloLectura(otro.path(), 0555));
    qputenv("XDG_DATA_HOME", QFile::encodeName(cerrada.path()));
    ops->answerMsg(ui::vbOK);
    BriscaNet2::Reportes().ConfiguraInicio(otro.path());
    // This folder is not covered by the guard, so it is opened again before the next ASSERT, which
    // could leave the test early.
    soloLectura(otro.path(), 0700);
    ASSERT_EQ(ops->boxes.size(), 1u);
    const QString aviso = ops->boxes[0].prompt;
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("No se pudieron instalar los formularios de reportes "))) << aviso.toStdString();
    // Goes through the forms built into the program, so a form added later must appear in the
    // message as well without a change to this test.
    for (const QString &nombre : printing::PlantillasIncluidas().keys())
        EXPECT_TRUE(aviso.contains(nombre)) << nombre.toStdString();
    EXPECT_TRUE(aviso.contains(QDir::toNativeSeparators(otro.path())));
}

// A program folder this station may only read, after a start that put the
// shipped forms it lacked in the user's folder: a form the folder holds
// afterwards (the site's own, put there or changed later) is the one
// printed; the user's copy stands in only where the folder lacks the form or
// holds it as an earlier release shipped it.
TEST_F(MotorReportesTest, AFormInAProgramFolderThisStationMayOnlyReadStandsBeforeTheUsersCopy)
{
    Abre(QString(), false);
    const QString enviado = printing::PlantillasIncluidas().value(QStringLiteral("STK5.RPT"));
    const QString tipo = QStringLiteral(R"({"etiqueta": "Tipo", "campo": "TC"})");
    // If the shipped form no longer held this exact text, the replacement below would do nothing
    // and the site's form would equal the shipped one, making the cases meaningless.
    ASSERT_TRUE(enviado.contains(tipo));
    // Makes a site form by changing the first heading of the shipped one. It works on a copy,
    // since replace changes the text in place and the shipped form is needed again for the next
    // case.
    const auto delSitio = [&](const char *etiqueta) {
        return QString(enviado)
            .replace(tipo, QStringLiteral(R"({"etiqueta": "%1", "campo": "TC"})").arg(QLatin1String(etiqueta)))
            .toUtf8();
    };
    struct Caso {
        const char *nombre;
        // An empty text means that no file is put into the folder at that moment.
        QByteArray alIniciar, despues;  // STK5.RPT in the program folder at the start, and put there after it
        const char *etiqueta;           // the first heading of the form that prints
        bool delPrograma;               // printed from the program folder
        const char *archivo = "STK5.RPT";  // its name in the program folder
    };
    // The label shows whose content was printed and the flag which folder it came from. An earlier
    // release's form in the program folder loses to the user's copy, but a site form put over it
    // wins again. The last case uses a file name in small letters.
    const Caso casos[] = {
        {"nothing in the folder", {}, {}, "Tipo", false},
        {"the site's form put in after the start", {}, delSitio("VALE DEL SITIO"), "VALE DEL SITIO", true},
        {"the site's form changed after the start", delSitio("VALE DEL SITIO"), delSitio("VALE NUEVO"), "VALE NUEVO",
         true},
        {"an earlier release's form", FormularioStockAnterior(), {}, "Tipo", false},
        {"an earlier release's form replaced by the site's after the start", FormularioStockAnterior(),
         delSitio("VALE DEL SITIO"), "VALE DEL SITIO", true},
        {"the site's form put in after the start, named in small letters", {}, delSitio("VALE DEL SITIO"),
         "VALE DEL SITIO", true, "stk5.rpt"},
    };
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    const auto devuelve = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", antes);
        BriscaNet2::Reportes().ConfiguraInicio(home());
    });
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir programa, usuario;
        // Kept as a std::string for the whole round, because the lambdas below take its c_str
        // again each time they change the mode.
        const std::string carpeta = QFile::encodeName(programa.path()).toStdString();
        // Whoever keeps the folder writes into it; the station only reads it.
        const auto pone = [&](const QByteArray &texto) {
            // Opens the folder for the write and closes it again afterwards. An ASSERT that fails
            // in here leaves the lambda only, not the test, which is why HasFatalFailure is asked
            // further down.
            ASSERT_EQ(::chmod(carpeta.c_str(), 0700), 0);
            QFile f(programa.path() + QLatin1Char('/') + QLatin1String(c.archivo));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texto);
            f.close();
            ASSERT_EQ(::chmod(carpeta.c_str(), 0555), 0);
        };
        // Declared after the temporary folder and so run before its removal, which needs the right
        // to write.
        const auto abre = qScopeGuard([&] { ::chmod(carpeta.c_str(), 0700); });
        if (!c.alIniciar.isEmpty())
            pone(c.alIniciar);
        // Needed for the cases that put nothing in at the start, where pone has not closed the
        // folder.
        ASSERT_EQ(::chmod(carpeta.c_str(), 0555), 0);
        SinDerechoDeEscritura sinDerecho;
        qputenv("XDG_DATA_HOME", QFile::encodeName(usuario.path()));
        BriscaNet2::Reportes().ConfiguraInicio(programa.path());
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
        // The site's form arrives after the start and ConfiguraInicio is not called again, so the
        // engine has to compare the two folders when the form is asked for, not just once at
        // start-up.
        if (!c.despues.isEmpty())
            pone(c.despues);
        ASSERT_FALSE(HasFatalFailure());
        const QString esperado = c.delPrograma ? programa.path() + QLatin1Char('/') + QLatin1String(c.archivo)
                                               : usuario.path() + QStringLiteral("/panol/STK5.RPT");
        EXPECT_EQ(Motor().ResuelveArchivo(QStringLiteral("STK5")), esperado);
        // Named by its path in the program folder, as the print dispatcher names it.
        EXPECT_EQ(Motor().ResuelveArchivo(programa.path() + QStringLiteral("/stk5.rpt")), esperado);
        const auto doc = Motor().Prepara(QStringLiteral("STK5"), {QString()}, QString(), {});
        // Guards the call to first() below, which may not be made on an empty list.
        ASSERT_FALSE(doc.plantilla->encabezado.isEmpty());
        // The path alone does not prove what was read; the first heading shows that the form was
        // loaded from the expected content.
        EXPECT_EQ(doc.plantilla->encabezado.first().etiqueta, QString::fromUtf8(c.etiqueta));
    }
}
